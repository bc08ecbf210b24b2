/*
 * Writes index ranges of a paged int array to a memory stream in blocks, reads them back, and
 * watches the progress reports and results. FractionLog is the callback: it keeps the fractions it
 * is given and can answer false from a chosen report on, which stops the transfer. The reads are
 * fed the bytes that the same test has just written, so the write has to come first.
 */
#include "data/arrays/int_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "frame/progress_callback_base.h"
#include "support/paged_fixture.h"

namespace {

using IntArray = NaxMM::Array<int>;
using IntBlocksTest = PagedTest;

// Records every fraction reported; answers false from report `stopAt` on.
class FractionLog : public ProgressCallbackBase {
public:
    bool reportFraction(float x) override {
        fractions.push_back(x);
        // The size is taken after the push, so stopAt = 2 answers true to the first report and
        // false to the second.
        return static_cast<int>(fractions.size()) < stopAt;
    }
    std::vector<float> fractions;
    int stopAt = 1 << 30;
};

TEST_F(IntBlocksTest, TransferBlockByBlockWithProgress) {
    IntArray source(6000);
    for (int i = 1; i <= 5000; ++i)
        source.set(i, i * 2);
    FractionLog progress;
    BinMemoryOutput out;
    // Blocks end at multiples of 2048 in the array's index, not 2048 elements after the start, so
    // a run from 1 has a first block of 2047.
    ASSERT_TRUE(writeIntBlocks(out, source, 1, 5000, &progress));
    EXPECT_EQ(out.size(), 5000 * 4);
    // Blocks 1..2047, 2048..4095 and 4096..5000, a report after each.
    EXPECT_EQ(progress.fractions, (std::vector<float>{2047 / 5000.0f, 4095 / 5000.0f, 1.0f}));

    IntArray target(10);
    FractionLog readProgress;
    BinMemoryInput in(out.data(), out.size());
    ASSERT_TRUE(readIntBlocks(in, target, 1, 5000, &readProgress));
    EXPECT_EQ(readProgress.fractions.size(), 3u);
    EXPECT_EQ(target.get(0), 0);
    EXPECT_EQ(target.get(1), 2);
    EXPECT_EQ(target.get(5000), 10000);
    EXPECT_GE(target.size(), 5001);
}

TEST_F(IntBlocksTest, ReportsEveryKthBlockForLongRuns) {
    IntArray array(2048 * 120);
    FractionLog progress;
    BinMemoryOutput out;
    ASSERT_TRUE(writeIntBlocks(out, array, 0, 2048 * 120 - 1, &progress));
    // k = 119 / 50 = 2: the counter (1..120) is even 60 times.
    EXPECT_EQ(progress.fractions.size(), 60u);
    EXPECT_TRUE(writeIntBlocks(out, array, 0, 100, nullptr));
}

TEST_F(IntBlocksTest, CancelAndShortInputStopTheTransfer) {
    IntArray array(10000);
    for (int i = 0; i < 10000; ++i)
        array.set(i, i + 1);
    BinMemoryOutput out;
    FractionLog cancel;
    cancel.stopAt = 2;
    EXPECT_FALSE(writeIntBlocks(out, array, 0, 9999, &cancel));
    EXPECT_EQ(out.size(), 4096 * 4);  // two blocks went out

    IntArray target(10);
    BinMemoryInput in(out.data(), out.size());
    EXPECT_FALSE(readIntBlocks(in, target, 0, 9999, nullptr));  // input too short: refused
    EXPECT_EQ(target.get(0), 0);
    // Room for index 9999 would take at least 10000 elements, so 6144 shows the refusal came
    // before the target grew.
    EXPECT_EQ(target.size(), 6144);
}

}  // namespace
