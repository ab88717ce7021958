// Block processing must not touch the heap once configured. Counted through the replaceable global
// allocation functions of this test executable.

#include "SyntheticBlock.h"
#include "acquisition/BlockProcessor.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {
// Atomic, so that allocations made on other threads are counted correctly too.
std::atomic<long> allocationCount{0};
}

void* operator new(std::size_t size) {
    ++allocationCount;
    // malloc(0) may return null, which would be mistaken for a lack of memory.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    // Memory from the operator new above comes from malloc and so has to go back through free.
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace varnek {
namespace {

TEST(BlockProcessingAllocation, ProcessesBlocksWithoutAllocating) {
    test::SyntheticStation s(2048, 1);
    for (int c = 1; c <= 5; ++c) {
        s.setChannel(c, c == 5 ? "M" : "A", 1.0, 0.0, 10.0, c % 3);
        test::addSine(s.rawRow(c), 0.5 * c, 2048.0 / (40 + c));
    }
    for (int c = 6; c <= 8; ++c) {
        s.setTach(c);
        test::addPulses(s.rawRow(c), 5.0, 60.0 + c, 3.0 + c);
    }
    for (int t = 1; t <= 3; ++t) {
        s.setBand(1, 7, t, 0, 1.0f, 1.0f, 2);
        s.setBand(1, 8, t, 1, 10.0f, 500.0f, 1);
    }
    s.st.gLimitCheckOn = true;
    s.live.liveSpectrumWanted = true;
    BlockProcessor bp(s.st);
    int checks = 0;
    bp.setLimitCheckHook([&checks](LiveResults&) { ++checks; });
    const long beforeConfigure = allocationCount.load();
    bp.configure(s.live);
    EXPECT_GT(allocationCount.load(), beforeConfigure); // the counter sees this executable's allocations

    // Taken after configure(), which may allocate. The growth checked above gives the zero below
    // its meaning: a counter that was not linked in would also show no change.
    const long before = allocationCount.load();
    for (int block = 1; block <= 5; ++block) {
        // Blocks 2 and 3 each raise a request, so the snapshot and DC capture paths are measured
        // as well.
        s.live.displaySnapshotRequest = block == 2;
        s.live.dcCaptureRequest = block == 3;
        bp.processBlock(s.raw, block, s.live);
    }
    EXPECT_EQ(allocationCount.load() - before, 0);
    EXPECT_EQ(checks, 5);
    // A speed on the third tach shows that the blocks were really processed.
    EXPECT_GT(s.st.CurrentIndex.Speed[2], 0.0f);
}

} // namespace
} // namespace varnek
