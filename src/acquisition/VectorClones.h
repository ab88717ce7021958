#pragma once
// Hot per-sample and per-line loops are compiled twice, for the baseline x86-64 instruction set and
// for AVX2, and the copy is chosen once at program start from what the processor offers: the
// distributed binary still runs on every x86-64, and the wider registers do twice the work per
// instruction where they exist. Both copies do the same IEEE operations in the same order (AVX2
// brings no fused multiply-add), so their results are identical.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(VARNEK_NO_VECTOR_CLONES)
#define VARNEK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VARNEK_VECTOR_CLONES
#endif
