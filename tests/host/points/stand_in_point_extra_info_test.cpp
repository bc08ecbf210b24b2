#include "host/points/stand_in_point_extra_info.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "data/points/nax_vector_array.h"
#include "data/points/point_array_fixture.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"

namespace {

using ColourStoreTest = PointArrayTest;

// Green and blue are set to zero, so a point written this way differs from the white default in
// those channels even when r is 1.
void setRed(StandInPointExtraInfo& s, int i, float r) {
    const float rgb[3] = {r, 0.0f, 0.0f};
    s.setColorFloats(i, rgb);
}

float redOf(const INaxPointExtraInfo& s, int i) {
    float rgb[3];
    s.getColorFloats(i, rgb);
    return rgb[0];
}

TEST_F(ColourStoreTest, EveryLookUpMakesANewStore) {
    EXPECT_TRUE(host().hasService(INaxPointExtraInfo::kInterfaceName));
    // Both pointers come with a reference that the test must release itself, which is why the
    // count is already 1 here.
    INaxPointExtraInfo* a = fetchWithReference<INaxPointExtraInfo>();
    INaxPointExtraInfo* b = fetchWithReference<INaxPointExtraInfo>();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(static_cast<INaxUnknown*>(a)->refCount(), 1);
    EXPECT_TRUE(a->isEmpty());
    EXPECT_EQ(a->count(), 0);
    static_cast<INaxUnknown*>(a)->release();
    static_cast<INaxUnknown*>(b)->release();

    host().removeService(INaxPointExtraInfo::kInterfaceName);
    EXPECT_FALSE(host().hasService(INaxPointExtraInfo::kInterfaceName));
    // With the service removed the look-up gives null.
    EXPECT_EQ(fetchWithReference<INaxPointExtraInfo>(), nullptr);
}

TEST_F(ColourStoreTest, EntriesFollowPointIndicesWithASpareAtZero) {
    StandInPointExtraInfo s;
    s.resize(3);
    EXPECT_TRUE(s.isInUse());
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(redOf(s, 3), 1.0f);  // new colours are white
    setRed(s, 3, 0.5f);
    // Index 6 needs the entries 0 to 6, so the count becomes 7.
    setRed(s, 6, 0.25f);  // beyond: grows
    EXPECT_EQ(s.count(), 7);
    EXPECT_EQ(redOf(s, 6), 0.25f);
    EXPECT_EQ(redOf(s, 100), 1.0f);
    // The argument counts points, not entries: 4 points plus the spare make 5. Shrinking from 7
    // keeps the colours below the cut.
    s.setCount(4);
    EXPECT_EQ(s.count(), 5);
    EXPECT_EQ(redOf(s, 3), 0.5f);
    // The destination comes first: point 1 receives the colour of point 3.
    s.copyColor(1, 3);
    EXPECT_EQ(redOf(s, 1), 0.5f);
    s.clearColors();
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.count(), 0);
}

TEST_F(ColourStoreTest, PackedColoursAreEightBitsPerChannel) {
    const float rgb[3] = {1.0f, 0.5f, -3.0f};
    // The top byte is 255, then come red, green and blue. 1.0 gives FF, 0.5 times 255 is 127.5 and
    // becomes 128 or 80 hex, and -3.0 is clamped to 0.
    EXPECT_EQ(static_cast<unsigned>(StandInPointExtraInfo::pack(rgb)), 0xFFFF8000u);
    float back[3];
    StandInPointExtraInfo::unpack(StandInPointExtraInfo::pack(rgb), back);
    EXPECT_EQ(back[0], 1.0f);
    // Packing is lossy: 0.5 comes back as 128/255, a little above one half.
    EXPECT_EQ(back[1], 128.0f / 255.0f);
    EXPECT_EQ(back[2], 0.0f);

    StandInPointExtraInfo s;
    s.resize(2);
    setRed(s, 1, 0.2f);
    NaxMM::IntArray& packed = s.packedColors();
    // 0.2 times 255 is 51, which is 33 hex.
    EXPECT_EQ(static_cast<unsigned>(packed.get(1)), 0xFF330000u);
    packed.set(2, static_cast<int>(0xFF00FF00u));  // written through the packed form
    float c[3];
    s.getColorFloats(2, c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 1.0f);
    EXPECT_EQ(static_cast<unsigned>(s.packedColor(2)), 0xFF00FF00u);
}

TEST_F(ColourStoreTest, ReadersOnSeveralThreadsAllSeeWhatThePackedFormHolds) {
    // The first float read after the packed form was handed out reads it
    // back; the other readers wait for that instead of reading stale floats.
    constexpr int kPoints = 200000;
    StandInPointExtraInfo s;
    s.resize(kPoints);
    NaxMM::IntArray& packed = s.packedColors();
    for (int i = 1; i <= kPoints; ++i)
        packed.set(i,
                   static_cast<int>(0xFF00FF00u));  // green, written through the packed form
    // Each thread counts in its own element, so the counters need no lock.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            // The readers start at the far end, where a conversion running from the front would
            // arrive last, and step by 97 from different offsets. A stale entry would still be
            // white and give a red of 1.
            for (int i = kPoints - t; i >= 1; i -= 97)
                wrong[static_cast<size_t>(t)] += redOf(s, i) != 0.0f;
        });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

TEST_F(ColourStoreTest, ReorderingKeepingAndCopying) {
    StandInPointExtraInfo s;
    s.resize(4);
    for (int i = 1; i <= 4; ++i)
        setRed(s, i, 0.1f * i);
    // Entry i names the old point that moves to place i; entry 0 is unused, hence 5 entries for 4
    // points.
    NaxMM::IntArray order(5);
    order.set(1, 2);
    order.set(2, 3);
    order.set(3, 1);
    order.set(4, 4);
    // The reds 0.1, 0.2, 0.3, 0.4 become 0.2, 0.3, 0.1, 0.4.
    s.permute(order, 4);
    EXPECT_FLOAT_EQ(redOf(s, 1), 0.2f);
    EXPECT_FLOAT_EQ(redOf(s, 3), 0.1f);
    // The same order is applied to places 1 to 3 of the current colours, giving 0.3, 0.1, 0.2,
    // 0.4.
    s.permuteRange(order, 1, 3);
    EXPECT_FLOAT_EQ(redOf(s, 1), 0.3f);

    BitVector mask;
    mask.set(2);
    mask.set(4);
    // Points 2 and 4 move up to places 1 and 2, so the count is 2 plus the spare, and the former
    // point 4 with 0.4 is now point 2.
    s.keep(mask);
    EXPECT_EQ(s.count(), 3);
    EXPECT_FLOAT_EQ(redOf(s, 2), 0.4f);

    IPtr<INaxPointExtraInfo> copy(s.clone());
    EXPECT_TRUE(copy->equals(&s, 2));
    setRed(s, 2, 0.9f);
    EXPECT_FALSE(copy->equals(&s, 2));

    StandInPointExtraInfo other;
    other.resize(1);
    setRed(other, 1, 0.7f);
    // The two stores trade everything, including their sizes: other goes from one point to two,
    // and s is left with the single 0.7.
    other.swapContents(&s);
    EXPECT_EQ(other.count(), 3);
    EXPECT_FLOAT_EQ(redOf(s, 1), 0.7f);
    s.assign(&other);
    EXPECT_TRUE(s.equals(&other, 2));
    s.pageOut();
    s.pageIn();
    EXPECT_TRUE(s.isResident());
}

TEST_F(ColourStoreTest, TheFactoryMakesTheArrayOfEachStreamWord) {
    IPtr<IRealPArrayFactory> factory;
    {
        SPtr<IRealPArrayFactory> service;
        ASSERT_TRUE(service);
        factory = service.get();
    }
    struct Case {
        int word;
        const char* className;
    };
    // Several words may lead to the same class. The last two rows have no class name and stand for
    // words from which no array is made. The cast is needed because that word does not fit a
    // positive int.
    const Case cases[] = {{0x87E2E7, "FloatPArray"},  {0x87DEFF, "FloatPArray"},
                          {0x87E2E5, "DoublePArray"}, {0x87DEFD, "DoublePArray"},
                          {0x87E2E9, "IntPArray"},    {0x0B916B00, "NaxVectorArray"},
                          {0x87E6CF, "RealPArray"},   {static_cast<int>(0x87E6CD00u), "RealPArray"},
                          {0x87E2E9 - 1000, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        IPtr<IRealPArray> made(factory->arrayForWord(c.word, 1024));
        if (!c.className) {
            EXPECT_FALSE(made) << c.word;
            continue;
        }
        ASSERT_TRUE(made) << c.word;
        EXPECT_STREQ(made->className(), c.className);
        EXPECT_EQ(made->size(), 0);
        EXPECT_EQ(made.unknown()->refCount(), 1);
    }
    // By kind: 0 floats, 1 doubles, nothing else.
    IPtr<IRealPArray> floats(factory->create(0, 16));
    IPtr<IRealPArray> doubles(factory->create(1, 1024));
    ASSERT_TRUE(floats && doubles);
    EXPECT_STREQ(floats->className(), "FloatPArray");
    EXPECT_STREQ(doubles->className(), "DoublePArray");
    EXPECT_EQ(doubles->size(), 0);
    EXPECT_FALSE(IPtr<IRealPArray>(factory->create(2, 16)));
}

}  // namespace
