// DistanceInfo and AlignDistanceInfo: the running statistics, merging and
// copying by class, the 40-byte binary form, the summary record and the
// printout.

#include "runtime/distance_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "data/io/chunk_bytes.h"
#include "frame/iptr.h"
#include "runtime/align_distance_info.h"
#include "runtime/deviation_info.h"
#include "runtime/distance_summary.h"

namespace {

using namespace chunk_bytes;

IPtr<DistanceInfo> infoOf(std::initializer_list<double> values) {
    IPtr<DistanceInfo> info(new DistanceInfo);
    for (double v : values)
        info->add(v);
    return info;
}

// The binary form of a DistanceInfo after add(-2), add(4).
Bytes minusTwoAndFour(int version = 0) {
    Bytes bytes;
    be(bytes, 0x0B1C5100u | unsigned(version), 4);
    be(bytes, 2, 4);
    return concat({bytes, doubleBytes({4, -2, 2, 20})});
}

TEST(DistanceInfoTest, RunningStatistics) {
    IPtr<DistanceInfo> info = infoOf({-2, 4});
    EXPECT_EQ(info->count(), 2);
    EXPECT_EQ(info->minimum(), -2);
    EXPECT_EQ(info->maximum(), 4);
    EXPECT_EQ(info->average(), 1);
    EXPECT_EQ(info->stdDev(), 3);

    IPtr<DistanceInfo> empty = infoOf({});
    EXPECT_EQ(empty->minimum(), 0);
    EXPECT_EQ(empty->maximum(), 0);
    EXPECT_EQ(empty->average(), 0);
    EXPECT_EQ(empty->stdDev(), 0);

    // A sum of exactly 0 reports a tiny non-zero average.
    IPtr<DistanceInfo> balanced = infoOf({-1.5, 1.5});
    EXPECT_EQ(balanced->average(), 1e-40);
    EXPECT_DOUBLE_EQ(balanced->stdDev(), 1.5);

    info->reset();
    EXPECT_EQ(info->count(), 0);
    info->add(7);
    EXPECT_EQ(info->minimum(), 7);
    EXPECT_EQ(info->maximum(), 7);
}

TEST(DistanceInfoTest, MergeAndCopyGoByClass) {
    IPtr<DistanceInfo> a = infoOf({1, 5});
    IPtr<DistanceInfo> b = infoOf({-3, 2});
    a->merge(b.get());
    EXPECT_EQ(a->count(), 4);
    EXPECT_EQ(a->minimum(), -3);
    EXPECT_EQ(a->maximum(), 5);
    EXPECT_EQ(a->sum(), 5);

    // An empty object takes the other's extremes; an empty other changes none.
    IPtr<DistanceInfo> empty = infoOf({});
    empty->merge(b.get());
    EXPECT_EQ(empty->minimum(), -3);
    b->merge(infoOf({}).get());
    EXPECT_EQ(b->minimum(), -3);
    EXPECT_EQ(b->maximum(), 2);

    a->merge(a.get());  // with itself: counts double
    EXPECT_EQ(a->count(), 8);
    EXPECT_EQ(a->sum(), 10);

    IPtr<DeviationInfo> other(new DeviationInfo);
    other->add(100);
    a->merge(other.get());
    EXPECT_EQ(a->count(), 8);
    EXPECT_FALSE(a->copyFrom(other.get()));
    EXPECT_FALSE(a->copyFrom(nullptr));
    EXPECT_TRUE(a->copyFrom(b.get()));
    EXPECT_EQ(a->count(), 2);
    EXPECT_EQ(a->sumSq(), 13);

    EXPECT_TRUE(a->scale(-2));
    EXPECT_EQ(a->minimum(), 6);  // the fields scale as they are
    EXPECT_EQ(a->maximum(), -4);
    EXPECT_EQ(a->sum(), 2);
    EXPECT_EQ(a->sumSq(), 52);
}

TEST(DistanceInfoTest, BinaryFormIsFortyBytes) {
    BinMemoryOutput out;
    EXPECT_TRUE(infoOf({-2, 4})->write(out));
    EXPECT_EQ(written(out), minusTwoAndFour());

    const Bytes bytes = minusTwoAndFour(5);  // only the type is compared
    BinMemoryInput in = inputOver(bytes);
    IPtr<DistanceInfo> back = infoOf({});
    EXPECT_TRUE(back->read(in));
    EXPECT_EQ(back->count(), 2);
    EXPECT_EQ(back->average(), 1);
    EXPECT_EQ(back->stdDev(), 3);
    EXPECT_EQ(in.tell(), 40);
}

TEST(DistanceInfoTest, ReadRefusesOtherTypesAndShortInput) {
    Bytes wrong = minusTwoAndFour();
    wrong[1] = 0x1D;
    BinMemoryInput in = inputOver(wrong);
    IPtr<DistanceInfo> info = infoOf({9});
    EXPECT_FALSE(info->read(in));
    EXPECT_EQ(in.tell(), 4);  // nothing but the word
    EXPECT_EQ(info->count(), 1);

    // Cut anywhere after the word: false, and the values stay.
    const Bytes whole = minusTwoAndFour();
    for (size_t cut : {4u, 6u, 8u, 20u, 39u}) {
        SCOPED_TRACE(cut);
        const Bytes part(whole.begin(), whole.begin() + long(cut));
        BinMemoryInput shortIn = inputOver(part);
        IPtr<DistanceInfo> kept = infoOf({9});
        EXPECT_FALSE(kept->read(shortIn));
        EXPECT_EQ(kept->count(), 1);
        EXPECT_EQ(kept->sum(), 9);
    }
}

TEST(DistanceInfoTest, SummaryRecordBothWays) {
    DistanceSummary record;
    record.low = 99;  // the record's first operation clears it
    EXPECT_TRUE(infoOf({-3, -1, 2, 6})->exportSummary(record));
    EXPECT_EQ(record.lowCount, -2);
    EXPECT_EQ(record.highCount, -2);
    EXPECT_EQ(record.low, -3);
    EXPECT_EQ(record.high, 6);
    EXPECT_EQ(record.lowMean, -1);
    EXPECT_EQ(record.highMean, 1);
    EXPECT_EQ(record.mean, 0);
    EXPECT_DOUBLE_EQ(record.deviation, std::sqrt(12.5));

    IPtr<DistanceInfo> back = infoOf({});
    EXPECT_TRUE(back->importSummary(record));
    EXPECT_EQ(back->count(), 4);
    EXPECT_EQ(back->minimum(), -3);
    EXPECT_EQ(back->maximum(), 6);
    EXPECT_EQ(back->sum(), 4);
    EXPECT_DOUBLE_EQ(back->sumSq(), 50);

    // One value: the low side is empty, so the mean is the low side's.
    EXPECT_TRUE(infoOf({5})->exportSummary(record));
    EXPECT_EQ(record.lowCount, 0);
    EXPECT_EQ(record.highCount, -1);
    EXPECT_EQ(record.low, 0);
    EXPECT_EQ(record.highMean, 5);
    EXPECT_EQ(record.mean, 0);
    EXPECT_EQ(record.deviation, 5);

    // A record not made by an export leaves the object empty.
    DistanceSummary positive;
    positive.lowCount = 3;
    positive.highCount = 4;
    positive.high = 10;
    IPtr<DistanceInfo> none = infoOf({1, 2});
    EXPECT_TRUE(none->importSummary(positive));
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(none->maximum(), 0);
}

TEST(DistanceInfoTest, Printout) {
    std::ostringstream text;
    text << *infoOf({-2, 4});
    EXPECT_EQ(text.str(),
              "Distance Info:\n minimum: -2\n average: 1\n maximum: 4\n std-dev: 3\n samples: 2\n");
}

TEST(DistanceInfoTest, NamesAndTheAlignVariant) {
    IPtr<AlignDistanceInfo> align(new AlignDistanceInfo);
    EXPECT_STREQ(align->className(), "DistanceInfo");
    for (const char* name : {"DistanceInfo", "IDistributionInfo", "IDistanceInfo", "INaxUnknown"}) {
        void* found = nullptr;
        EXPECT_TRUE(align->queryInterface(name, &found, false)) << name;
    }
    EXPECT_EQ(align->averageVector(), NaxVector());
    align->addVector(NaxVector(1, 2, 3));
    align->addVector(NaxVector(3, 2, 1));
    EXPECT_EQ(align->averageVector(), NaxVector(2, 2, 2));
    EXPECT_EQ(align->vectorCount(), 2);

    // It merges as a DistanceInfo.
    align->add(4);
    IPtr<DistanceInfo> plain = infoOf({1});
    plain->merge(align.get());
    EXPECT_EQ(plain->count(), 2);
}

}  // namespace
