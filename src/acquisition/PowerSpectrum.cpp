/*
 * Computes spectra of real blocks with FFTW through one plan and its own aligned buffers. A block
 * is copied into the plan's input, executed, and read from its output as a complex spectrum, as
 * power or, for two blocks, as a phase difference. The methods share these buffers, so each
 * transform overwrites the result of the one before, including what output() returned.
 */
#include "acquisition/PowerSpectrum.h"

#include <algorithm>
#include <fftw3.h>
#include <mutex>
#include <stdexcept>

namespace varnek {

namespace {

// The transform planner keeps process-wide tables; making and destroying plans must not overlap.
std::mutex& plannerMutex() {
    static std::mutex m;
    return m;
}

struct FftwFree {
    void operator()(void* p) const { fftwf_free(p); }
};

// fftwf_malloc aligns the memory for FFTW's vector code, and such memory has to go back through
// fftwf_free, hence the deleter.
template <typename T> std::unique_ptr<T[], FftwFree> alignedArray(std::size_t count) {
    auto* p = static_cast<T*>(fftwf_malloc(sizeof(T) * count));
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    std::fill_n(p, count, T{});
    return std::unique_ptr<T[], FftwFree>(p);
}

} // namespace

struct PowerSpectrum::Plan {
    int n = 0;
    int elements = 0;
    std::unique_ptr<float[], FftwFree> in;
    std::unique_ptr<std::complex<float>[], FftwFree> out;
    std::unique_ptr<std::complex<float>[], FftwFree> first; // spectrum of the first block of a cross pair
    fftwf_plan plan = nullptr;

    // The buffers are sized from n and elements, so those two must stay declared before them. If
    // planning throws, the destructor does not run, but the array members still free their memory.
    explicit Plan(int blockSize)
        : n(blockSize), elements(blockSize / 2 + 1), in(alignedArray<float>(static_cast<std::size_t>(n))),
          out(alignedArray<std::complex<float>>(static_cast<std::size_t>(elements))),
          first(alignedArray<std::complex<float>>(static_cast<std::size_t>(elements))) {
        std::lock_guard lock(plannerMutex());
        // std::complex<float> has the layout of fftwf_complex.
        plan = fftwf_plan_dft_r2c_1d(n, in.get(), reinterpret_cast<fftwf_complex*>(out.get()), FFTW_ESTIMATE);
        if (plan == nullptr) {
            throw std::runtime_error("cannot plan the spectrum transform");
        }
    }
    ~Plan() {
        std::lock_guard lock(plannerMutex());
        fftwf_destroy_plan(plan);
    }
    Plan(const Plan&) = delete;
    Plan& operator=(const Plan&) = delete;

    void run(std::span<const float> block) {
        if (block.size() != static_cast<std::size_t>(n)) {
            throw std::invalid_argument("block size differs from the planned size");
        }
        // The plan is bound to the in and out buffers, so the block has to be copied there first.
        std::copy(block.begin(), block.end(), in.get());
        fftwf_execute(plan);
    }
};

PowerSpectrum::PowerSpectrum(int blockSize) {
    if (blockSize < 2) {
        throw std::invalid_argument("spectrum block size must be at least 2");
    }
    plan_ = std::make_unique<Plan>(blockSize);
}

PowerSpectrum::~PowerSpectrum() = default;
// A moved-from object has no plan left; assign to it before calling a method that uses plan_.
PowerSpectrum::PowerSpectrum(PowerSpectrum&&) noexcept = default;
PowerSpectrum& PowerSpectrum::operator=(PowerSpectrum&&) noexcept = default;

int PowerSpectrum::blockSize() const {
    return plan_->n;
}
int PowerSpectrum::elementCount() const {
    return plan_->elements;
}

std::span<float> PowerSpectrum::input() {
    return {plan_->in.get(), static_cast<std::size_t>(plan_->n)};
}
void PowerSpectrum::execute() {
    // No planner lock is needed, as FFTW allows plans to execute concurrently. The buffers belong
    // to this object, though, so two threads must not transform with the same one at once.
    fftwf_execute(plan_->plan);
}
std::span<const std::complex<float>> PowerSpectrum::output() const {
    return {plan_->out.get(), static_cast<std::size_t>(plan_->elements)};
}

void PowerSpectrum::transform(std::span<const float> block, std::span<std::complex<float>> spectrum) {
    if (spectrum.size() < static_cast<std::size_t>(plan_->elements)) {
        throw std::invalid_argument("spectrum buffer too short");
    }
    plan_->run(block);
    std::copy_n(plan_->out.get(), plan_->elements, spectrum.begin());
}

void PowerSpectrum::powerOf(std::span<const std::complex<float>> spectrum, int blockSize,
                            std::span<float> power) {
    const std::size_t count = std::min(power.size(), spectrum.size());
    const PowerScales scales = powerScales(blockSize);
    // std::complex<float> is an array of two floats; read as such the loop vectorises.
    const auto* ri = reinterpret_cast<const float*>(spectrum.data());
    for (std::size_t k = 0; k < count; ++k) {
        power[k] = elementPower(ri[2 * k], ri[2 * k + 1], scales.inner);
    }
    const auto edge = [&](std::size_t k) {
        if (k < count) {
            power[k] = elementPower(ri[2 * k], ri[2 * k + 1], scales.edge);
        }
    };
    // The loop gave all elements the doubled factor. Element 0 and, for even N, element N / 2 have
    // no mirrored twin, so they are written again with the single one: a constant 1 with N = 4 has
    // X[0] = 4 and power 16 / 16 = 1. With N = 5 the last element, 2, keeps the doubled factor.
    edge(0);
    if (blockSize % 2 == 0) {
        edge(static_cast<std::size_t>(blockSize / 2));
    }
}

void PowerSpectrum::autoPower(std::span<const float> block, std::span<float> power) {
    plan_->run(block);
    powerOf(output(), plan_->n, power);
}

void PowerSpectrum::crossPhase(std::span<const float> first, std::span<const float> second,
                               std::span<float> phase) {
    plan_->run(first);
    // The second run overwrites out, so the first spectrum is put aside here.
    std::copy_n(plan_->out.get(), plan_->elements, plan_->first.get());
    plan_->run(second);
    const std::size_t count = std::min(phase.size(), static_cast<std::size_t>(plan_->elements));
    for (std::size_t k = 0; k < count; ++k) {
        phase[k] = crossPhaseOf(plan_->first[k], plan_->out[k]);
    }
}

} // namespace varnek
