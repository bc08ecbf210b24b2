// BitVector against a std::vector<bool> model under random operations whose
// indices cluster around the store thresholds (1536, 4095, 4096 and 6144
// words), so that vectors keep moving between the plain and the paged store
// and every word-level path meets block and word edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using Bits = std::vector<bool>;

// Runs the same random operations on a BitVector and on a plain model and compares the two. Each
// step of run picks an operation, applies it to the vector, resizes the model to the vector's
// length with follow and then applies the plain rule to the model bit by bit. Answers are checked
// at once, the whole contents by expectSame at every sixteenth step and at the end. The order
// matters: the model must be resized after the vector's operation and before its bits are written,
// or the write could fall outside it.
class BitVectorDifferential : public PagedTest {
protected:
    // run seeds it again with its own number, so that a failing seed can be repeated by itself.
    std::mt19937 rng{12345};

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(int percent) { return uniform(0, 99) < percent; }

    // An index near a store threshold, a word or block edge, or anywhere.
    int index() {
        // These are word counts. Half of the draws (2 and 3) land within 40 bits of one of these
        // edges, a quarter below 201 and a quarter anywhere up to 224000.
        static const int kWords[] = {0, 1, 32, 1535, 1536, 2048, 4095, 4096, 6143, 6144, 7000};
        switch (uniform(0, 3)) {
            case 0:
                return uniform(0, 200);
            case 1:
                return uniform(0, 7000 * 32);
            default: {
                const int w = kWords[uniform(0, int(std::size(kWords)) - 1)];
                // 40 bits reach past a whole word on either side. For 1536 words the edge is bit
                // 49152 and the result lies in 49112 to 49192; for 0 words negative values become
                // 0.
                return std::max(0, w * 32 + uniform(-40, 40));
            }
        }
    }

    // The model follows the vector's length: bits beyond it are dropped,
    // new ones are zero.
    static void follow(Bits& model, const BitVector& v) { model.resize(size_t(v.lastIndex()) + 1); }

    // Compares length, store, bits, count and walk. The ASSERT macros return from this function
    // alone, so a caller that goes on has to look at HasFatalFailure itself.
    static void expectSame(const BitVector& v, const Bits& model, const char* what) {
        ASSERT_EQ(size_t(v.lastIndex()) + 1, model.size()) << what;
        // The length is a whole number of words and at least one, since an empty vector with last
        // index -1 would fail here.
        ASSERT_EQ(v.lastIndex() % 32, 31) << what;
        // Store thresholds hold whichever path led here.
        if (v.isPaged())
            ASSERT_GE(v.wordCount(), BitVector::kShrinkPlainWords) << what;
        else
            ASSERT_LE(v.wordCount(), BitVector::kPlainCapWords) << what;
        // Word by word, so that a mismatch names its bit.
        long long count = 0;
        for (int w = 0; w < v.wordCount(); ++w) {
            uint32_t expected = 0;
            for (int b = 0; b < 32; ++b)
                if (model[size_t(w) * 32 + size_t(b)]) expected |= 1u << b;
            // The count is taken from the model, so that getNumSet is not checked against the
            // vector's own words.
            count += __builtin_popcount(expected);
            const uint32_t actual = v.word(w);
            if (actual != expected) {
                // The lowest bit in which the two words differ. With 0b1100 against 0b0100 the
                // difference is 0b1000 and bit 3 is named.
                const int b = __builtin_ctz(actual ^ expected);
                FAIL() << what << ": bit " << w * 32 + b << " is " << ((actual >> b) & 1u);
            }
        }
        ASSERT_EQ(v.getNumSet(), count) << what;
        // The walk agrees with the bits.
        long long walked = 0;
        // Starting at -1 includes bit 0. Each stop must be set in the model, and the number of
        // stops must match, so a skipped bit shows up as well.
        for (int m = v.nextSet(-1); m >= 0; m = v.nextSet(m)) {
            ASSERT_TRUE(model[size_t(m)]) << what << " walk " << m;
            ++walked;
        }
        ASSERT_EQ(walked, count) << what;
    }

    // A random vector (plain or paged) with its model.
    void randomVector(BitVector& v, Bits& model) {
        v = BitVector(index());
        follow(model, v);
        // follow keeps the bits that a model already has, while the new vector starts empty, so a
        // model used before must be cleared here.
        std::fill(model.begin(), model.end(), false);
        const int kind = uniform(0, 3);
        // Kind 0 leaves the vector empty, 1 sets up to 20 bits, 2 and 3 set up to 3000, with
        // repeats possible. This gives empty, sparse and denser operands.
        const int n = kind == 0 ? 0 : kind == 1 ? uniform(1, 20) : uniform(50, 3000);
        for (int k = 0; k < n; ++k) {
            // Kind 3 gathers its bits around the store edges, the others spread them evenly. Both
            // stay within the last index.
            const int i = kind == 3 ? std::min(index(), v.lastIndex())
                                    : uniform(0, std::max(0, v.lastIndex()));
            v.set(i);
            follow(model, v);
            model[size_t(i)] = true;
        }
        if (kind == 2 && chance(50)) {
            const int a = uniform(0, v.lastIndex());
            // The range is cut at the last index, so the writes to the model below stay inside it.
            const int b = std::min(v.lastIndex(), a + uniform(0, 5000));
            v.setRange(a, b);
            for (int i = a; i <= b; ++i)
                model[size_t(i)] = true;
        }
    }

    // Starts one past i, and any negative i starts at bit 0. The search ends with the length, so
    // even a search for a clear bit answers -1 when none is left, although bits beyond the end
    // count as zero elsewhere.
    static int modelNext(const Bits& m, int i, bool value) {
        for (size_t k = size_t(std::max(i + 1, 0)); k < m.size(); ++k)
            if (m[k] == value) return int(k);
        return -1;
    }
    static int modelPrev(const Bits& m, int i, bool value) {
        if (i <= 0) return -1;
        // Bits past the end are clear, so the one just below i is the answer. With a length of 64,
        // i = 70 gives 69, while i = 64 goes to the loop, which starts at bit 63.
        if (!value && int64_t(i) > int64_t(m.size())) return i - 1;
        for (int k = std::min<int64_t>(i, int64_t(m.size())) - 1; k >= 0; --k)
            if (m[size_t(k)] == value) return k;
        return -1;
    }

    void run(int seed, int steps) {
        rng.seed(seed);
        BitVector v(index());
        Bits model;
        follow(model, v);
        for (int step = 0; step < steps; ++step) {
            const int op = uniform(0, 23);
            // Names seed, step and operation in each failure, which is enough to find the step
            // again.
            SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step << " op " << op);
            switch (op) {
                case 0:
                case 1:
                case 2: {
                    const int i = index();
                    v.set(i);
                    follow(model, v);
                    model[size_t(i)] = true;
                    break;
                }
                case 3: {
                    const int i = index();
                    // Clearing a bit past the end must not lengthen the vector. The model is not
                    // resized here, so a change of length is found by a later comparison.
                    v.clear(i);
                    if (size_t(i) < model.size()) model[size_t(i)] = false;
                    break;
                }
                case 4: {
                    const int i = index();
                    // Taken before the call, since testAndSet answers with the old value. A bit
                    // past the end counts as 0, and the vector then grows to hold it.
                    const bool was = size_t(i) < model.size() && model[size_t(i)];
                    ASSERT_EQ(v.testAndSet(i), was);
                    follow(model, v);
                    model[size_t(i)] = true;
                    break;
                }
                case 5: {
                    const int i = index();
                    const bool was = size_t(i) < model.size() && model[size_t(i)];
                    // Unlike testAndSet, toggle answers with the new value.
                    ASSERT_EQ(v.toggle(i), !was);
                    follow(model, v);
                    model[size_t(i)] = !was;
                    break;
                }
                case 6: {
                    // One less than an index, so that -1, the start of a full walk, is tried too.
                    const int i = index() - 1;
                    ASSERT_EQ(v.nextSet(i), modelNext(model, i, true)) << i;
                    ASSERT_EQ(v.nextClear(i), modelNext(model, i, false)) << i;
                    ASSERT_EQ(v.prevSet(i), modelPrev(model, i, true)) << i;
                    ASSERT_EQ(v.prevClear(i), modelPrev(model, i, false)) << i;
                    break;
                }
                case 7: {
                    const int i = index() / (chance(50) ? 1 : 3);
                    const int before = v.lastIndex();
                    v.resize(i);
                    // At least one word is kept, so lengths below 32 bits are treated as 31. A cut
                    // must end exactly at the word's last bit, as resize(40) gives 63, while
                    // growth may reserve more than was asked for.
                    const int j = std::max(i, 31);
                    if (j < before)
                        ASSERT_EQ(v.lastIndex(), j | 31);
                    else
                        ASSERT_GE(v.lastIndex(), j);
                    follow(model, v);
                    break;
                }
                case 8: {
                    const int n = index();
                    // Sets bits 1 to n and clears all others, bit 0 included; n = 0 therefore
                    // empties the vector.
                    v.setAll(n);
                    follow(model, v);
                    for (size_t k = 0; k < model.size(); ++k)
                        model[k] = k >= 1 && int(k) <= n;
                    break;
                }
                case 9: {
                    const int n = index();
                    // Flips bits 1 to n. Bit 0 and the bits above n keep their values, and the
                    // vector must be long enough for n afterwards.
                    v.invert(n);
                    follow(model, v);
                    for (int k = 1; k <= n; ++k)
                        model[size_t(k)] = !model[size_t(k)];
                    break;
                }
                case 10: {
                    const int a = index();
                    // b can fall up to 5 below a, which is an empty range and must clear nothing.
                    // A range that runs past the end is cut there and does not lengthen the
                    // vector.
                    const int b = a + uniform(-5, 9000);
                    v.clearBits(a, b);
                    for (int k = std::max(a, 0); k <= b && size_t(k) < model.size(); ++k)
                        model[size_t(k)] = false;
                    break;
                }
                case 11: {
                    const int a = index();
                    const int b = a + uniform(-5, 9000);
                    // In contrast to clearBits, the vector must grow to take in b, otherwise the
                    // loop below would write past the model.
                    v.setRange(a, b);
                    follow(model, v);
                    for (int k = std::max(a, 0); k <= b; ++k)
                        model[size_t(k)] = true;
                    break;
                }
                case 12:
                case 13:
                case 14:
                case 15: {
                    BitVector other;
                    Bits om;
                    randomVector(other, om);
                    if (chance(20)) {
                        // Puts the blocks out of memory first, so that the operations below have
                        // to work on blocks that are not loaded.
                        ASSERT_TRUE(memoryManager().unloadEverything());
                    }
                    if (chance(30)) other.getNumSet();  // a known count takes other paths
                    // One pass over the model for both predicates.
                    bool disjoint = true;
                    bool contains = true;
                    for (size_t k = 0; k < om.size(); ++k) {
                        if (!om[k]) continue;
                        const bool here = k < model.size() && model[k];
                        disjoint = disjoint && !here;
                        contains = contains && here;
                    }
                    // Both predicates are asked before the operation changes v. An operand without
                    // set bits is disjoint from v and also contained in it.
                    ASSERT_EQ(v.isDisjoint(other), disjoint);
                    ASSERT_EQ(v.contains(other), contains);
                    if (op == 12) {
                        // Intersection keeps the length of v; its bits beyond the end of other
                        // become zero.
                        v &= other;
                        for (size_t k = 0; k < model.size(); ++k)
                            model[k] = model[k] && k < om.size() && om[k];
                    } else if (op == 13 || op == 14) {
                        op == 13 ? (void)(v |= other) : (void)(v ^= other);
                        // Union and exclusive or may lengthen v to hold the bits of other, so the
                        // model is resized before they are applied.
                        follow(model, v);
                        for (size_t k = 0; k < om.size(); ++k)
                            if (om[k]) model[k] = op == 13 ? true : !model[k];
                    } else {
                        // Removing bits needs no growth, so the part of other beyond v is ignored.
                        v.andNot(other);
                        for (size_t k = 0; k < std::min(om.size(), model.size()); ++k)
                            if (om[k]) model[k] = false;
                    }
                    break;
                }
                case 16: {
                    // Copies, assignment both ways, equality.
                    BitVector copy(v);
                    expectSame(copy, model, "copy");
                    ASSERT_EQ(copy.isPaged(), v.isPaged());
                    BitVector other;
                    Bits om;
                    randomVector(other, om);
                    // The target already has contents and perhaps the other kind of store, both of
                    // which the assignment must replace.
                    other = v;
                    ASSERT_TRUE(other.isEqual(v));
                    ASSERT_TRUE(v.isEqual(other));
                    ASSERT_EQ(other.isPaged(), v.isPaged());
                    for (int m = other.nextSet(-1); m >= 0; m = other.nextSet(m))
                        ASSERT_TRUE(model[size_t(m)]);
                    ASSERT_EQ(other.getNumSet(), v.getNumSet());
                    if (v.getNumSet() > 0) {
                        // One changed bit must break the equality. If the two shared their
                        // storage, the change would show in both and they would still compare
                        // equal.
                        other.toggle(v.nextSet(-1));
                        ASSERT_FALSE(other.isEqual(v));
                    }
                    break;
                }
                case 17: {
                    const int limit = index();
                    long long below = 0, after = 0;
                    for (size_t k = 0; k < model.size(); ++k) {
                        if (model[k] && int(k) < limit) ++below;
                        if (model[k] && int(k) > limit) ++after;
                    }
                    // A set bit 0 makes countBelow answer 0. With bits 0 and 5 and a limit of 10
                    // the answer is 0, with bit 5 alone it is 1. countAfter has no such rule, and
                    // neither count includes the limit itself.
                    if (!model.empty() && model[0]) below = 0;
                    ASSERT_EQ(v.countBelow(limit), below);
                    ASSERT_EQ(v.countAfter(limit), after);
                    break;
                }
                case 18: {
                    // Binary round trip at format levels 0 and 5.
                    BinMemoryOutput out;
                    if (chance(50)) out.setFormatLevel(5);
                    ASSERT_TRUE(v.write(out));
                    BinMemoryInput in(out.data(), out.size());
                    // The target starts with a length of its own, which the read has to replace.
                    BitVector back(3);
                    ASSERT_TRUE(back.read(in));
                    ASSERT_TRUE(back.isEqual(v));
                    ASSERT_EQ(back.lastIndex(), v.lastIndex());
                    // The reader picks the store by the new-vector threshold.
                    ASSERT_EQ(back.isPaged(), v.wordCount() > BitVector::kPlainMaxWords);
                    // The read must use up exactly what was written, or a value stored after the
                    // vector would be read from the wrong place.
                    ASSERT_EQ(in.bytesLeft(), 0);
                    break;
                }
                case 19: {
                    BitVector other;
                    Bits om;
                    randomVector(other, om);
                    // The length is taken from the result, since it need not match that of other;
                    // what is compared is the bits within it.
                    v.assignTrimmed(other);
                    follow(model, v);
                    for (size_t k = 0; k < model.size(); ++k)
                        model[k] = k < om.size() && om[k];
                    break;
                }
                case 20: {
                    if (chance(50)) {
                        // Flips the whole length including bit 0, which invert(n) leaves alone.
                        v.invertAll();
                        model.flip();
                    } else {
                        v.setAllButZero();
                        model.assign(model.size(), true);
                        model[0] = false;
                    }
                    break;
                }
                case 21: {
                    if (chance(70)) {
                        // With bit 0 clear, later countBelow checks compare a real count instead
                        // of the fixed 0.
                        v.clear(0);
                        if (!model.empty()) model[0] = false;
                    } else {
                        v.clearAll();
                        model.assign(model.size(), false);
                    }
                    break;
                }
                case 22: {
                    const int n = uniform(1, 100);
                    v.shiftUp(n);
                    // The old bits are copied before follow can cut or extend the model. Bit k
                    // moves to k + n, so with n = 3 bit 5 becomes bit 8, and the lowest n bits
                    // become zero.
                    Bits old = model;
                    follow(model, v);
                    std::fill(model.begin(), model.end(), false);
                    for (size_t k = 0; k < old.size(); ++k)
                        if (old[k] && k + size_t(n) < model.size()) model[k + size_t(n)] = true;
                    break;
                }
                case 23: {
                    if (chance(50)) {
                        ASSERT_TRUE(memoryManager().unloadEverything());
                    }
                    // One slot more than the five parts, for the end marker: -1 in firsts and the
                    // total count in ordinals.
                    int firsts[6];
                    int ordinals[6];
                    ASSERT_TRUE(v.partition(5, firsts, ordinals));
                    std::vector<int> members;
                    for (size_t k = 0; k < model.size(); ++k)
                        if (model[k]) members.push_back(int(k));
                    const int total = int(members.size());
                    for (int k = 0; k < 5; ++k) {
                        // Part k starts at the member numbered k / 5 of the total, rounded down.
                        // Seven members give 0, 1, 2, 4 and 5. An empty vector gives 0 throughout
                        // and -1 for each first member.
                        ASSERT_EQ(ordinals[k], int(double(k) / 5.0 * total));
                        ASSERT_EQ(firsts[k],
                                  ordinals[k] < total ? members[size_t(ordinals[k])] : -1);
                    }
                    ASSERT_EQ(firsts[5], -1);
                    ASSERT_EQ(ordinals[5], total);
                    break;
                }
            }
            // A full comparison visits each bit, so it is made once in 16 steps. In a run of 300
            // the last one falls on step 287, and the check after the loop covers the rest.
            if (step % 16 == 15) expectSame(v, model, "after step");
            // A failed ASSERT inside expectSame ends that function, not this one. Without this
            // test the run would go on with a vector and model that no longer agree.
            if (HasFatalFailure()) return;
        }
        expectSame(v, model, "at the end");
    }
};

// Kept apart from the fixture, because one test suite cannot mix TEST_F and TEST_P; ThresholdWalk
// uses the fixture without a parameter.
class BitVectorDifferentialSeed : public BitVectorDifferential,
                                  public testing::WithParamInterface<int> {};

TEST_P(BitVectorDifferentialSeed, RandomOperationsAcrossTheStoreThresholds) {
    run(GetParam(), 300);
}

// Range leaves out its end, so the seeds are 1 to 6.
INSTANTIATE_TEST_SUITE_P(Seeds, BitVectorDifferentialSeed, testing::Range(1, 7));

// Growth and shrinkage through exactly the threshold word counts.
TEST_F(BitVectorDifferential, ThresholdWalk) {
    const int thresholds[] = {1535, 1536, 4095, 4096, 4097, 6143, 6144, 6145};
    BitVector v(0);
    Bits model;
    follow(model, v);
    for (int words : thresholds) {
        for (int direction = 0; direction < 2; ++direction) {
            // The last bit of the word count, then that of one word less. For 4096 words these are
            // bits 131071 and 131039.
            const int i = words * 32 - 1 - direction * 32;
            v.set(i);
            follow(model, v);
            model[size_t(i)] = true;
            expectSame(v, model, "grown");
            // Growth may have reserved extra words; this cuts them off. As i is the last bit of
            // its word, the vector then ends exactly at i.
            v.resize(i);
            follow(model, v);
            expectSame(v, model, "cut");
            // Leaves two words with last index 63, so each round grows from a small plain vector
            // again, and a vector that had become paged must have changed back.
            v.resize(40);
            follow(model, v);
            expectSame(v, model, "shrunk");
            ASSERT_FALSE(v.isPaged());
        }
    }
}

}  // namespace
