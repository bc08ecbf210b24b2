// DeviationInfo: signed statistics and the "basic-deviation-info" chunk.

#include "runtime/deviation_info.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "data/io/chunk_bytes.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "frame/iptr.h"
#include "runtime/distance_info.h"

namespace {

using namespace chunk_bytes;

IPtr<DeviationInfo> deviationsOf(std::initializer_list<double> values) {
    IPtr<DeviationInfo> info(new DeviationInfo);
    for (double v : values)
        info->add(v);
    return info;
}

// Builds a version 0 child with a 4-byte payload, the form in which the counts are stored.
Bytes intChunk(int type, int value) {
    Bytes payload;
    be(payload, uint32_t(value), 4);
    return chunk(type, 0, payload);
}

TEST(DeviationInfoTest, SignedStatistics) {
    // Only 2, -1, 0 and 3 are taken in; the values of 1e12 size, NaN and infinity are left out.
    // The sum is 4, so the average is 1, and the positive average is 5 / 2 = 2.5. Zero adds to
    // count but to neither sign.
    IPtr<DeviationInfo> info = deviationsOf({2, -1, 0, 3, 1e12, -1e12, NAN, INFINITY});
    EXPECT_EQ(info->count(), 4);
    EXPECT_EQ(info->positiveCount(), 2);
    EXPECT_EQ(info->negativeCount(), 1);
    EXPECT_EQ(info->minimum(), -1);
    EXPECT_EQ(info->maximum(), 3);
    EXPECT_EQ(info->average(), 1);
    EXPECT_EQ(info->positiveAverage(), 2.5);
    EXPECT_EQ(info->negativeAverage(), -1);
    EXPECT_EQ(info->sumSq(), 14);
    // The mean of the squares, 14 / 4 = 3.5, less the squared average 1 gives 2.5, whose root is
    // the deviation.
    EXPECT_DOUBLE_EQ(info->stdDev(), std::sqrt(14.0 / 4 - 1));

    // With both values left out, the averages and the deviation must give 0 rather than divide by
    // a zero count, and minimum shows its start value.
    IPtr<DeviationInfo> empty = deviationsOf({1e12, -1e12});
    EXPECT_EQ(empty->count(), 0);
    EXPECT_EQ(empty->average(), 0);
    EXPECT_EQ(empty->positiveAverage(), 0);
    EXPECT_EQ(empty->negativeAverage(), 0);
    EXPECT_EQ(empty->stdDev(), 0);
    EXPECT_EQ(empty->minimum(), DBL_MAX);

    IPtr<DeviationInfo> zero = deviationsOf({0});
    EXPECT_EQ(zero->count(), 1);
    EXPECT_EQ(zero->positiveCount() + zero->negativeCount(), 0);
}

TEST(DeviationInfoTest, MergeGoesByClass) {
    IPtr<DeviationInfo> a = deviationsOf({2, -1});
    // Positives 2, 7 and 1 and negatives -1 and -5 are combined, which gives the counts 3 and 2
    // and the negative sum -6.
    a->merge(deviationsOf({-5, 7, 1}).get());
    EXPECT_EQ(a->count(), 5);
    EXPECT_EQ(a->positiveCount(), 3);
    EXPECT_EQ(a->negativeCount(), 2);
    EXPECT_EQ(a->minimum(), -5);
    EXPECT_EQ(a->maximum(), 7);
    EXPECT_EQ(a->negativeSum(), -6);
    // An object of another class is ignored by merge, so the 100 is not taken in and count stays
    // 5.
    IPtr<DistanceInfo> other(new DistanceInfo);
    other->add(100);
    a->merge(other.get());
    EXPECT_EQ(a->count(), 5);
}

TEST(DeviationInfoTest, ChunkBytes) {
    BinMemoryOutput out;
    out.setFormatLevel(1);
    EXPECT_TRUE(deviationsOf({2, -1, 0})->write(out));
    // The values 2, -1 and 0 give count 3, one positive and one negative, minimum -1, maximum 2,
    // sum 1, positive sum 2, negative sum -1 and sum of squares 4 + 1 = 5.
    const Bytes inner = concat({
        intChunk(1, 3),
        intChunk(2, 1),
        intChunk(3, 1),
        chunk(4, 0, doubleBytes({-1})),
        chunk(5, 0, doubleBytes({2})),
        chunk(6, 0, doubleBytes({1})),
        chunk(7, 0, doubleBytes({2})),
        chunk(8, 0, doubleBytes({-1})),
        chunk(9, 0, doubleBytes({5})),
    });
    EXPECT_EQ(written(out), chunk(0x70040, 0, inner));
}

TEST(DeviationInfoTest, RoundTripInAWideFile) {
    BinMemoryOutput out;
    {
        // The inner scope destroys the writer before the bytes are taken from out. The info goes
        // straight to out between two calls of the writer, so both must share one position in the
        // stream.
        ChunkFileWriter writer(&out, true);
        writer.beginFileHeader();
        EXPECT_TRUE(deviationsOf({2, -1, 0, 3})->write(out));
        writer.writeInt(77);  // something after it
    }
    const Bytes bytes = written(out);
    BinMemoryInput in = inputOver(bytes);
    ChunkFileReader reader(&in);
    ASSERT_TRUE(reader.readFileHeader());
    IPtr<DeviationInfo> back(new DeviationInfo);
    // This reads from the same input as reader and has to stop exactly at the end of its chunk, or
    // the 77 would not come back.
    EXPECT_TRUE(back->read(in));
    EXPECT_EQ(back->count(), 4);
    EXPECT_EQ(back->positiveSum(), 5);
    EXPECT_EQ(back->minimum(), -1);
    EXPECT_EQ(back->maximum(), 3);
    int after = 0;
    reader.readInt(after);
    EXPECT_EQ(after, 77);
}

TEST(DeviationInfoTest, ReadSkipsUnknownChildrenAndRefusesBrokenChunks) {
    // Child 42 stands between two known ones, so the value of the second is found only if the
    // unknown payload is skipped by its full length.
    const Bytes known = concat({intChunk(1, 6), chunk(42, 3, text("future")), intChunk(2, 4)});
    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
    };
    // The short value has 4 bytes where child 4 holds an 8-byte double, and the child beyond the
    // input declares 12 payload bytes with none following.
    const Case cases[] = {
        {"unknown child skipped", chunk(0x70040, 0, known), true},
        {"other type", chunk(0x70041, 0, known), false},
        {"newer version", chunk(0x70040, 1, known), false},
        {"value shorter than its type", chunk(0x70040, 0, chunk(4, 0, Bytes{1, 2, 3, 4})), false},
        {"child beyond the input", concat({header(0x70040, 0, 16), header(1, 0, 12)}), false},
        {"nothing", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinMemoryInput in = inputOver(c.bytes);
        // One value added beforehand shows that read replaces the contents: success gives the
        // stored count 6, not 7, and failure gives 0, not 1.
        IPtr<DeviationInfo> info = deviationsOf({5});
        EXPECT_EQ(info->read(in), c.ok);
        if (c.ok) {
            EXPECT_EQ(info->count(), 6);
            EXPECT_EQ(info->positiveCount(), 4);
            // The whole chunk must be consumed, including the child that was skipped.
            EXPECT_EQ(in.tell(), static_cast<int64_t>(c.bytes.size()));
        } else {
            EXPECT_EQ(info->count(), 0);  // reset, nothing half read
            EXPECT_EQ(info->sum(), 0);
        }
    }
}

TEST(DeviationInfoTest, AnswersItsNames) {
    IPtr<DeviationInfo> info(new DeviationInfo);
    for (const char* name :
         {"DeviationInfo", "IDistributionInfo", "IDeviationInfo", "INaxUnknown"}) {
        void* found = nullptr;
        EXPECT_TRUE(info->queryInterface(name, &found, false)) << name;
    }
    void* found = nullptr;
    EXPECT_FALSE(info->queryInterface("IDistanceInfo", &found, false));
}

}  // namespace
