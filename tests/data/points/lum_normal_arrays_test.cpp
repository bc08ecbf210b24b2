/*
 * Checks two arrays that store normals as compact codes, 16 bits each in one and 32 in the other,
 * behind the interface of a general point array. Normals go in as vectors, are encoded on the way
 * in and decoded on the way out, so the tests compare both the exact codes and the vectors.
 * Serialised forms are written to memory, compared with hand-built big-endian bytes or their
 * sizes, and read back, also after being cut short or malformed. The output's format level chooses
 * the form, so it is set before the write. Positions count from 1 throughout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/io/chunk_bytes.h"
#include "data/points/lum_normal2_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using namespace chunk_bytes;
using NormalArraysTest = PagedTest;

NaxVector at(const RealPArray& a, int i) {
    return a.point(i);
}

// Overrides the progress hooks of the array itself, so that a write is told to stop the first time
// it reports.
template <class Array>
class Cancelling : public Array {
public:
    bool reportFraction(float) override { return false; }
    bool report(int, int) override { return false; }
};

TEST_F(NormalArraysTest, ArraysAnswerAsRealPArrayWithTheirTags) {
    IPtr<LumNormal2Array> a2(new LumNormal2Array);
    IPtr<LumNormal4Array> a4(new LumNormal4Array);
    EXPECT_EQ(a2->typeTag(), 0x87E6CD);
    EXPECT_EQ(a4->typeTag(), 0x87E6CF);
    EXPECT_STREQ(a2->className(), "RealPArray");
    void* found = nullptr;
    EXPECT_TRUE(a4->queryInterface("IRealPArray", &found, false));
    EXPECT_TRUE(a4->queryInterface("RealPArray", &found, false));
    // The decoding tables are shared and count the arrays using them. The exact numbers hold only
    // while no other such array is alive.
    EXPECT_EQ(Normal2DecodeTable::users(), 1);
    EXPECT_EQ(Normal4SineTable::users(), 1);
    a2.release();
    a4.release();
    EXPECT_EQ(Normal2DecodeTable::users(), 0);
    EXPECT_EQ(Normal4SineTable::users(), 0);
}

TEST_F(NormalArraysTest, SetBeyondTheEndAndNeverWrittenSlots) {
    IPtr<LumNormal2Array> a2(new LumNormal2Array);
    IPtr<LumNormal4Array> a4(new LumNormal4Array);
    // Setting position 10 of an empty array grows it to 10 and leaves 1 to 9 unwritten.
    ASSERT_TRUE(a2->set(10, NaxVector(1, 0, 0)));
    ASSERT_TRUE(a4->set(10, NaxVector(1, 0, 0)));
    EXPECT_EQ(a2->size(), 10);
    EXPECT_EQ(a4->size(), 10);
    // An unwritten slot reads differently in the two arrays: as no normal in the 16-bit one, but
    // as a real direction, -y, in the 32-bit one. Code that leaves gaps can't treat them alike.
    EXPECT_EQ(at(*a2, 5), NaxVector(0, 0, 0));
    EXPECT_EQ(at(*a4, 5), NaxVector(0, -1, 0));
    EXPECT_EQ(at(*a2, 10), NaxVector(1, 0, 0));
    EXPECT_EQ(at(*a4, 10), NaxVector(1, 0, 0));
    EXPECT_EQ(a2->code(10), 16513);
    EXPECT_EQ(a4->code(10), 0x08001000u);
    // Position 0 is refused, since the first normal is at 1.
    EXPECT_FALSE(a2->set(0, NaxVector(1, 0, 0)));
    // A vector this short has no usable direction. It still takes a slot, 11, but is stored as
    // code 0.
    EXPECT_EQ(a2->append(NaxVector(0.05, 0.05, 0.05)), 11);
    EXPECT_EQ(a2->code(11), 0);
    const float up[3] = {0, 1, 0};
    EXPECT_EQ(a4->appendFloats(up), 11);
    EXPECT_EQ(a4->code(11), 0x08002000u);
    EXPECT_GE(a4->capacity(), 11);

    // Removing answers the new size and stops at 0: taking 20 from 11 leaves 0, and so does
    // removing from an empty array.
    EXPECT_EQ(a2->removeLastN(20), 0);
    EXPECT_EQ(a2->removeLast(), 0);
    EXPECT_EQ(a4->removeLastN(3), 8);
    // Unlike a vector's reserve, this one cuts the array when asked for less than it holds: 8
    // normals become 5.
    EXPECT_TRUE(a4->reserve(5));
    EXPECT_EQ(a4->size(), 5);
    EXPECT_FALSE(a4->setSize(-1));
    EXPECT_EQ(a4->size(), 5);
}

TEST_F(NormalArraysTest, KeepPermuteCopyAndConvert) {
    // The 4 is room, not size: the appends below fill positions 1 to 4.
    IPtr<LumNormal4Array> a(new LumNormal4Array(4));
    a->append(NaxVector(1, 0, 0));
    a->append(NaxVector(0, 1, 0));
    a->append(NaxVector(0, 0, 1));
    a->append(NaxVector(0, 0, -1));
    NaxMM::IntArray order(5, 1);
    // Entry i names the old position that moves to i, so new 1 is old 4 and new 2 is old 1. Entry
    // 0 is only filler, as positions start at 1.
    const int perm[] = {0, 4, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        order.set(i, perm[i]);
    a->permute(order);
    EXPECT_EQ(at(*a, 1), NaxVector(0, 0, -1));
    EXPECT_EQ(at(*a, 2), NaxVector(1, 0, 0));

    IPtr<RealPArray> copy(a->copy(true));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->typeTag(), 0x87E6CF);
    EXPECT_EQ(copy->size(), 4);
    EXPECT_EQ(at(*copy, 4), NaxVector(0, 0, 1));

    // Bits stand for positions after the permutation, which are -z, +x, +y, +z. Keeping 2 and 4
    // leaves +x and +z, closed up to positions 1 and 2.
    BitVector mask;
    mask.set(2);
    mask.set(4);
    mask.set(12);  // beyond the normals
    a->keep(mask);
    EXPECT_EQ(a->size(), 2);
    EXPECT_EQ(at(*a, 1), NaxVector(1, 0, 0));
    EXPECT_EQ(at(*a, 2), NaxVector(0, 0, 1));

    IPtr<FloatPArray> floats(new FloatPArray(2));
    floats->append(NaxVector(0, 0, 1));
    floats->append(NaxVector(1, 0, 0));
    IPtr<LumNormal2Array> converted(new LumNormal2Array(*floats));
    EXPECT_EQ(converted->size(), 2);
    EXPECT_EQ(converted->code(1), 0x40C0);
    EXPECT_EQ(converted->code(2), 16513);
}

TEST_F(NormalArraysTest, Transform) {
    IPtr<LumNormal2Array> a2(new LumNormal2Array);
    IPtr<LumNormal4Array> a4(new LumNormal4Array);
    for (RealPArray* a : {static_cast<RealPArray*>(a2.get()), static_cast<RealPArray*>(a4.get())}) {
        a->append(NaxVector(1, 0, 0));
        a->append(NaxVector(0.05, 0, 0));  // no normal
    }
    Matrix4 shift;
    shift.setTranslation(NaxVector(5, 6, 7));
    const uint16_t before2 = a2->code(1);
    // A normal is a direction, so a pure shift must leave its code exactly as it was, with no
    // drift from decoding and encoding again.
    ASSERT_TRUE(a2->transform(shift));
    ASSERT_TRUE(a4->transform(shift));
    EXPECT_EQ(a2->code(1), before2);
    EXPECT_EQ(a4->code(1), 0x08001000u);

    // A quarter turn about z: +x becomes +y.
    const Matrix4 turn(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // The second row of the matrix, 1 0 0, makes the new y the old x, so (1, 0, 0) turns into (0,
    // 1, 0). The 16-bit codes are coarser, hence their wider tolerance below.
    ASSERT_TRUE(a4->transform(turn));
    EXPECT_NEAR(at(*a4, 1).y, 1.0, 1e-6);
    // A slot without a normal must stay so under a rotation, not turn into some direction.
    EXPECT_EQ(a4->code(2), kNoNormal4);
    ASSERT_TRUE(a2->transform(turn));
    EXPECT_NEAR(at(*a2, 1).y, 1.0, 0.001);
    EXPECT_EQ(a2->code(2), kNoNormal2);
}

TEST_F(NormalArraysTest, Normal4CodeFormAtLevel0) {
    IPtr<LumNormal4Array> a(new LumNormal4Array);
    a->append(NaxVector(1, 0, 0));
    a->append(NaxVector(0, 1, 0));
    a->append(NaxVector(0, 0, -1));
    BinMemoryOutput out;
    ASSERT_TRUE(a->write(out, 0));
    Bytes expected;
    // The code form is a tag, a count and one word for each normal.
    for (uint32_t w : {0x0087E6CFu, 3u, 0x08001000u, 0x08002000u, 0x04001000u})
        be(expected, w, 4);
    EXPECT_EQ(written(out), expected);

    IPtr<LumNormal4Array> back(new LumNormal4Array);
    BinMemoryInput in = inputOver(expected);
    ASSERT_TRUE(back->read(in));
    EXPECT_EQ(back->size(), 3);
    EXPECT_EQ(back->code(3), 0x04001000u);

    // Set bits are left out, the reverse of keep(). Two of three normals remain: 4 bytes of tag, 4
    // of count and 2 * 4 of codes make 16.
    BitVector excluded;
    excluded.set(2);
    BinMemoryOutput selected;
    ASSERT_TRUE(a->writeSelection(selected, &excluded));
    EXPECT_EQ(selected.size(), 16);
}

TEST_F(NormalArraysTest, Normal4FloatFormAtLevel1) {
    IPtr<LumNormal4Array> a(new LumNormal4Array);
    a->append(NaxVector(1, 0, 0));
    a->append(NaxVector(0, 1, 0));
    a->append(NaxVector(0, 0, -1));
    BinMemoryOutput out;
    out.setFormatLevel(1);
    ASSERT_TRUE(a->write(out, 0));
    // Tag and count take 8 bytes, three normals of three 4-byte floats take 36, and the scale at
    // the end takes 12.
    EXPECT_EQ(out.size(), 56);
    const Bytes bytes = written(out);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{0x00, 0x87, 0xE2, 0xE7}));

    // Read back through the float path: the stored normals replace the old.
    IPtr<LumNormal4Array> back(new LumNormal4Array);
    // More normals than the input holds, so that a read that only overwrote the front would leave
    // a size of 5.
    for (int i = 0; i < 5; ++i)
        back->append(NaxVector(0, 0, 1));
    BinMemoryInput in = inputOver(bytes);
    ASSERT_TRUE(back->read(in));
    EXPECT_EQ(back->size(), 3);
    EXPECT_EQ(back->code(1), 0x08001000u);
    EXPECT_EQ(back->code(3), 0x04001000u);

    // The same bytes are a float point array's form.
    IPtr<FloatPArray> floats(new FloatPArray);
    BinMemoryInput again = inputOver(bytes);
    ASSERT_TRUE(floats->read(again));
    EXPECT_EQ(floats->point(2), NaxVector(0, 1, 0));

    // Without its scale: false, with the stored normals in place of the
    // earlier ones.
    IPtr<LumNormal4Array> cut(new LumNormal4Array);
    for (int i = 0; i < 4; ++i)
        cut->append(NaxVector(0, 0, 1));
    const Bytes shortBytes(bytes.begin(), bytes.end() - 12);
    BinMemoryInput shortInput = inputOver(shortBytes);
    // A false answer doesn't promise an untouched array: the missing scale is noticed only after
    // the normals were taken over.
    EXPECT_FALSE(cut->read(shortInput));
    EXPECT_EQ(cut->size(), 3);
    EXPECT_EQ(cut->code(1), 0x08001000u);
    // Fewer bytes than the count promises: refused before anything changes.
    const Bytes fewPoints(bytes.begin(), bytes.begin() + 8 + 12);
    // Here 20 bytes are left: the count says 3 normals, or 36 bytes, but only 12 follow.
    BinMemoryInput fewInput = inputOver(fewPoints);
    EXPECT_FALSE(cut->read(fewInput));
    EXPECT_EQ(cut->size(), 3);
}

TEST_F(NormalArraysTest, Normal4RefusesMalformedInput) {
    IPtr<LumNormal4Array> a(new LumNormal4Array);
    a->append(NaxVector(0, 0, 1));
    const auto words = [](std::initializer_list<uint32_t> ws) {
        Bytes out;
        for (uint32_t w : ws)
            be(out, w, 4);
        return out;
    };
    // Each of these has to be refused before the array changes, so the one normal put in above is
    // checked after every read.
    const Bytes cases[] = {
        words({0x0087E6CFu, 0xFFFFFFFFu}),   // negative count
        words({0x0087E6CFu, 1000000u, 1u}),  // more than the input holds
        words({0x0087E2E7u, 0xFFFFFFFFu}),   // negative count, float form
        words({0x0087E2E7u, 1000000u, 0u}), words({0x0087E6CEu, 1u, 1u}),  // unknown tag
    };
    for (const Bytes& bytes : cases) {
        BinMemoryInput in = inputOver(bytes);
        EXPECT_FALSE(a->read(in));
        EXPECT_EQ(a->size(), 1);
        EXPECT_EQ(a->code(1), 0x0C001000u);
    }
    // A stored code outside the table decodes as no normal.
    IPtr<LumNormal4Array> odd(new LumNormal4Array);
    const Bytes bad = words({0x0087E6CFu, 2u, 0xFFFFFFFFu, 16385u << 14 | 1u});
    BinMemoryInput in = inputOver(bad);
    // The read doesn't check the range of the codes; they are stored as they come, and decoding
    // deals with them.
    ASSERT_TRUE(odd->read(in));
    EXPECT_EQ(at(*odd, 1), NaxVector(0, 0, 0));
    EXPECT_EQ(at(*odd, 2), NaxVector(0, 0, 0));
}

TEST_F(NormalArraysTest, Normal2ChunkedFormRoundTrip) {
    IPtr<LumNormal2Array> a(new LumNormal2Array);
    // The comparisons turn into 0 or 1, so the normals run through +x, +y, +z in turn.
    for (int i = 0; i < 5000; ++i)
        a->append(NaxVector(i % 3 == 0, i % 3 == 1, i % 3 == 2));
    a->setFlag(true);
    BinMemoryOutput out;
    out.setFormatLevel(1);  // narrow chunk lengths
    ASSERT_TRUE(a->write(out, 0));
    const Bytes bytes = written(out);
    // outer header 8, codes chunk 8 + 4 + 2 n, flag chunk 8 + 4.
    EXPECT_EQ(bytes.size(), 8u + 12u + 2u * 5000u + 12u);

    IPtr<LumNormal2Array> back(new LumNormal2Array);
    BinMemoryInput in = inputOver(bytes);
    ASSERT_TRUE(back->read(in));
    EXPECT_EQ(back->size(), 5000);
    EXPECT_TRUE(back->flag());
    for (int i = 1; i <= 5000; ++i)
        ASSERT_EQ(back->code(i), a->code(i)) << i;

    // One exclusion at the very start and one just before the end: old 2 becomes the first and old
    // 5000 the last, at position 4998.
    BitVector excluded;
    excluded.set(1);
    excluded.set(4999);
    BinMemoryOutput selected;
    selected.setFormatLevel(1);
    ASSERT_TRUE(a->writeSelection(selected, &excluded));
    IPtr<LumNormal2Array> subset(new LumNormal2Array);
    const Bytes subsetBytes = written(selected);
    BinMemoryInput subsetIn = inputOver(subsetBytes);
    ASSERT_TRUE(subset->read(subsetIn));
    EXPECT_EQ(subset->size(), 4998);
    EXPECT_EQ(subset->code(1), a->code(2));
    EXPECT_EQ(subset->code(4998), a->code(5000));
}

TEST_F(NormalArraysTest, Normal2RefusesMalformedChunks) {
    IPtr<LumNormal2Array> a(new LumNormal2Array);
    a->append(NaxVector(1, 0, 0));
    // Builds an outer chunk holding one codes chunk, with the count given apart from the values so
    // that the two can disagree. A count of 3 with two values promises 6 bytes where 4 follow.
    const auto codes = [](uint32_t count, std::initializer_list<int> values) {
        Bytes payload;
        be(payload, count, 4);
        for (int v : values)
            be(payload, uint32_t(v), 2);
        return chunk(0x87E6CD, 0, chunk(40, 0, payload));
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"negative count", codes(0xFFFFFFFFu, {})},
        {"count beyond the chunk", codes(3, {1, 2})},
        {"no codes chunk", chunk(0x87E6CD, 0, chunk(50, 0, Bytes{0, 0, 0, 1}))},
        {"another outer type", chunk(0x87E6CE, 0, Bytes{})},
    };
    // The same array is used for all the cases, so a refused read that changed it would also show
    // in the later ones.
    for (const Case& c : cases) {
        BinMemoryInput in = inputOver(c.bytes);
        EXPECT_FALSE(a->read(in)) << c.name;
        EXPECT_EQ(a->size(), 1) << c.name;
        EXPECT_EQ(a->code(1), 16513) << c.name;
    }
    // An unknown inner chunk is skipped; out-of-range codes read as none.
    const Bytes odd = chunk(
        0x87E6CD, 3,
        concat({chunk(77, 0, text("later")),
                chunk(40, 0, concat({Bytes{0, 0, 0, 2}, Bytes{0xFF, 0xFF}, Bytes{0x80, 0x01}}))}));
    BinMemoryInput in = inputOver(odd);
    // This read succeeds and replaces the earlier normal with two, since only the structure of the
    // chunks is checked, not the values of the codes.
    ASSERT_TRUE(a->read(in));
    EXPECT_EQ(a->size(), 2);
    EXPECT_EQ(at(*a, 1), NaxVector(0, 0, 0));
    EXPECT_EQ(at(*a, 2), NaxVector(0, 0, 0));
}

TEST_F(NormalArraysTest, TheHostFactoryReadsBothForms) {
    ASSERT_TRUE(addPointArrayServices(host()));
    IPtr<LumNormal2Array> a2(new LumNormal2Array);
    IPtr<LumNormal4Array> a4(new LumNormal4Array);
    a2->append(NaxVector(0, 0, 1));
    a4->append(NaxVector(0, 0, 1));
    for (RealPArray* a : {static_cast<RealPArray*>(a2.get()), static_cast<RealPArray*>(a4.get())}) {
        BinMemoryOutput out;
        // The 32-bit array stays at level 0 because level 1 would write its float form, which
        // carries another tag.
        out.setFormatLevel(a == a2.get() ? 1 : 0);
        ASSERT_TRUE(a->write(out, 0));
        const Bytes bytes = written(out);
        BinMemoryInput in = inputOver(bytes);
        // The same input then goes to read(), which expects the form from its tag on, so choosing
        // the array must not use up those bytes.
        IPtr<IRealPArray> back(RealPArray::arrayForStream(in));
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->read(in));
        NaxVector v;
        back->get(1, v);
        EXPECT_EQ(v, a->point(1));
    }
}

TEST_F(NormalArraysTest, CancelledWritesAnswerFalse) {
    // The three writes below cover the chunked form, the code form and the float form, each with
    // its own loop to stop.
    IPtr<Cancelling<LumNormal2Array>> a2(new Cancelling<LumNormal2Array>);
    IPtr<Cancelling<LumNormal4Array>> a4(new Cancelling<LumNormal4Array>);
    for (int i = 0; i < 10; ++i) {
        a2->append(NaxVector(1, 0, 0));
        a4->append(NaxVector(1, 0, 0));
    }
    BinMemoryOutput out2;
    out2.setFormatLevel(1);
    EXPECT_FALSE(a2->write(out2, 0));
    BinMemoryOutput out4;
    EXPECT_FALSE(a4->write(out4, 0));
    BinMemoryOutput float4;
    float4.setFormatLevel(1);
    EXPECT_FALSE(a4->write(float4, 0));
    // Tag and count, then one normal of ten. What was written before the stop remains in the
    // output, so a caller has to go by the false answer.
    EXPECT_EQ(float4.size(), 8 + 12);  // stopped after the first normal
}

}  // namespace
