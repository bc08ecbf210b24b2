/*
 * Checks a growable set of int indices, from its sizing and its flat or paged store to searches,
 * set algebra, random thinning, remapping and iteration. A typical case builds a small vector,
 * applies one operation and compares the resulting members and count. Two concerns recur: the
 * cached count, which may be -1 until getNumSet works it out, and the paged store, whose blocks
 * are unloaded and counted through the fixture's memory manager. Random thinning is pinned with
 * scripted draws and then checked statistically with a real generator.
 */
#include "runtime/bit_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "host/services/recording_progress.h"
#include "runtime/iter_stack.h"
#include "runtime/lum_random.h"
#include "runtime/nax_mm_int_array.h"
#include "support/bit_vector_members.h"
#include "support/paged_fixture.h"

namespace {

using BitVectorTest = PagedTest;

// The size n is only a starting point, since set grows the vector when a member lies beyond it.
// Pass n to get a vector longer than its members need.
BitVector withMembers(std::initializer_list<int> list, int n = 0) {
    BitVector v(n);
    for (int m : list)
        v.set(m);
    return v;
}

TEST_F(BitVectorTest, ConstructionPicksWordsAndStore) {
    struct Case {
        int n, words, lastIndex;
        bool paged;
    };
    // A size n gives n / 32 + 1 words, with one word for zero or less, and lastIndex is words x 32
    // - 1. So 32 already needs a second word, and 131040 gives 4096 words, the first size here
    // that is paged.
    const Case cases[] = {
        {0, 1, 31, false},
        {-7, 1, 31, false},
        {10, 1, 31, false},
        {31, 1, 31, false},
        {32, 2, 63, false},
        {131039, 4095, 131039, false},
        {131040, 4096, 131071, true},
        {200000, 6251, 200031, true},
    };
    for (const Case& c : cases) {
        const BitVector v(c.n);
        EXPECT_EQ(v.wordCount(), c.words) << c.n;
        EXPECT_EQ(v.lastIndex(), c.lastIndex) << c.n;
        EXPECT_EQ(v.isPaged(), c.paged) << c.n;
        // A new vector is known to be empty, so its count starts at 0 and not at the unknown -1.
        EXPECT_EQ(v.cachedNumSet(), 0) << c.n;
        EXPECT_EQ(v.tag(), BitVector::kTag);
    }
    // A copy keeps the kind of store of its source.
    BitVector paged(131040);
    paged.set(5);
    const BitVector copy(paged);
    EXPECT_TRUE(copy.isPaged());
    EXPECT_EQ(members(copy), std::vector<int>{5});
}

TEST_F(BitVectorTest, GrowthDoublesAndShrinkingCutsAtTheWord) {
    struct Case {
        int start, index, lastIndex;
    };
    // Growth: lastIndex doubles until it exceeds the index; shrinking cuts
    // to the word of the index (at least one word).
    const Case cases[] = {
        {0, 100, 127},       // 31 -> 62 -> 124: 4 words
        {0, 32, 63},         // 62: 2 words
        {0, 5000, 7967},     // 7936: 249 words
        {1000, 40, 63},      // shrink
        {1000, 3, 31},       // never below one word
        {1000, 1023, 1023},  // unchanged
    };
    for (const Case& c : cases) {
        BitVector v(c.start);
        // For index 5000, 31 doubles eight times to 7936; 7936 / 32 + 1 = 249 words, which end at
        // 7967.
        v.resize(c.index);
        EXPECT_EQ(v.lastIndex(), c.lastIndex) << c.start << " " << c.index;
    }
    BitVector v(0);
    v.set(100);
    EXPECT_EQ(v.lastIndex(), 127);
    EXPECT_EQ(v.getNumSet(), 1);
    // A shrink that drops members makes the count unknown and right.
    v.set(20);
    // Members 20 and 100 are present. Cutting at index 50 keeps the words up to 63, so 100 is lost
    // and the cached count of 2 can no longer be trusted.
    v.resize(50);
    EXPECT_EQ(v.cachedNumSet(), -1);
    EXPECT_EQ(v.getNumSet(), 1);
}

TEST_F(BitVectorTest, GrowthTowardTheLargestIndexDoesNotOverflow) {
    BitVector v(0);
    // Doubling from 31 first passes 1 << 30 at 2080374784. Another doubling would not fit in an
    // int, so growing for INT_MAX has to stop at INT_MAX itself.
    v.set(1 << 30);
    v.set(INT_MAX);
    EXPECT_EQ(v.lastIndex(), INT_MAX);
    EXPECT_TRUE(v.isPaged());
    EXPECT_TRUE(v.isSet(INT_MAX));
    EXPECT_EQ(v.nextSet((1 << 30)), INT_MAX);
    EXPECT_EQ(v.prevSet(INT_MAX), 1 << 30);
    // Searches begin one past the given index, and INT_MAX + 1 would overflow, so the end has to
    // be recognised before the step.
    EXPECT_EQ(v.nextSet(INT_MAX), -1);
    EXPECT_EQ(v.nextClear(INT_MAX - 1), -1);
    EXPECT_EQ(v.getNumSet(), 2);
    // Only the blocks holding bits exist.
    EXPECT_LE(memoryManager().liveUnits(), 2);
}

TEST_F(BitVectorTest, SearchAtTheEdges) {
    BitVector v(100);  // lastIndex 127
    v.set(0);
    v.set(64);
    v.set(127);
    struct Case {
        int (BitVector::*search)(int) const;
        int from, expected;
        const char* name;
    };
    // Searches exclude the starting index, and a negative start means the beginning. Beyond
    // lastIndex the two clear searches differ: nextClear(126) gives -1 because 127 is set and it
    // does not look past the end, while prevClear(130) gives 129 because indices past the end
    // count as clear.
    const Case cases[] = {
        {&BitVector::nextSet, -1, 0, "nextSet(-1)"},
        {&BitVector::nextSet, -9, 0, "nextSet(-9)"},
        {&BitVector::nextSet, 0, 64, "nextSet(0)"},
        {&BitVector::nextSet, 127, -1, "nextSet(lastIndex)"},
        {&BitVector::prevSet, 0, -1, "prevSet(0)"},
        {&BitVector::prevSet, 64, 0, "prevSet(64)"},
        {&BitVector::prevSet, 500, 127, "prevSet beyond"},
        {&BitVector::nextClear, -1, 1, "nextClear(-1)"},
        {&BitVector::nextClear, 126, -1, "nextClear(126)"},
        {&BitVector::prevClear, 1, -1, "prevClear(1)"},
        {&BitVector::prevClear, 128, 126, "prevClear(lastIndex + 1)"},
        {&BitVector::prevClear, 130, 129, "prevClear beyond"},
    };
    for (const Case& c : cases)
        EXPECT_EQ((v.*c.search)(c.from), c.expected) << c.name;

    // Paged: a missing block is skipped whole by the member searches and
    // answers at once for the non-member ones.
    BitVector large(300000);
    large.set(5);
    large.set(290000);
    EXPECT_EQ(large.nextSet(5), 290000);
    EXPECT_EQ(large.prevSet(290000), 5);
    EXPECT_EQ(large.nextClear(4), 6);
    EXPECT_EQ(large.prevClear(290001), 289999);
    ASSERT_TRUE(memoryManager().unloadEverything());
    EXPECT_EQ(large.nextSet(5), 290000);  // reloads

    // A search that starts inside a missing block looks at the whole of the
    // next block's first (or last) word. Blocks hold 65536 bits and exist
    // in triples: blocks 3 to 5 are missing here.
    BitVector edges(500000);
    // These are the last bit of block 2 and the first bit of block 6, the nearest bits on either
    // side of the gap.
    edges.set(3 * 65536 - 1);
    edges.set(6 * 65536);
    // The start is 3 bits into its word. Carrying that offset into the neighbouring block would
    // mask off bit 31 of its last word here, or bit 0 of its first word in the next line.
    EXPECT_EQ(edges.prevSet(3 * 65536 + 3), 3 * 65536 - 1);
    EXPECT_EQ(edges.nextSet(3 * 65536 + 3), 6 * 65536);
    EXPECT_EQ(edges.nextClear(3 * 65536 - 2), 3 * 65536);
    EXPECT_EQ(edges.prevClear(6 * 65536 + 1), 6 * 65536 - 1);
}

TEST_F(BitVectorTest, SetAllInvertAndWholeSetOperations) {
    BitVector v(0);
    // Set first to show that setAll(40) replaces the content: it makes the members exactly 1 to 40
    // and clears bit 0.
    v.set(0);
    v.setAll(40);
    EXPECT_EQ(v.getNumSet(), 40);
    EXPECT_FALSE(v.isSet(0));
    EXPECT_EQ(v.nextSet(-1), 1);
    EXPECT_EQ(v.prevSet(INT_MAX), 40);
    v.setAll(-3);
    EXPECT_EQ(v.getNumSet(), 0);

    v = withMembers({0, 3, 70});
    v.invert(5);  // bits 1..5 flip; 0 and 70 keep
    EXPECT_EQ(members(v), (std::vector<int>{0, 1, 2, 4, 5, 70}));
    EXPECT_EQ(v.cachedNumSet(), -1);

    // Every index but 0 is set, so the count equals lastIndex.
    v.setAllButZero();
    EXPECT_EQ(v.getNumSet(), v.lastIndex());
    EXPECT_FALSE(v.isSet(0));
    // The range ends beyond the vector and is cut off at its end, leaving only 1.
    v.clearBits(2, 1000);
    EXPECT_EQ(members(v), (std::vector<int>{1}));
    // Of lastIndex + 1 bits only bit 1 turns off, so the count is again lastIndex, now with bit 0
    // among the members.
    v.invertAll();
    EXPECT_EQ(v.getNumSet(), v.lastIndex());
    EXPECT_TRUE(v.isSet(0));
}

TEST_F(BitVectorTest, SetAlgebraRules) {
    // The operands differ in length, 63 against 511 as last index, so each operation also has to
    // treat the words one side lacks as zero.
    const BitVector a = withMembers({1, 5, 40});
    const BitVector b = withMembers({5, 300});
    BitVector x(a);
    x &= b;
    EXPECT_EQ(members(x), std::vector<int>{5});
    x = a;
    x |= b;
    EXPECT_EQ(members(x), (std::vector<int>{1, 5, 40, 300}));
    x = a;
    x ^= b;
    EXPECT_EQ(members(x), (std::vector<int>{1, 40, 300}));
    x = a;
    x.andNot(b);
    EXPECT_EQ(members(x), (std::vector<int>{1, 40}));

    // OR grows only to the other's highest non-zero word.
    BitVector longEmptyTop(5000);
    longEmptyTop.set(3);
    BitVector shortOne = withMembers({1});
    shortOne |= longEmptyTop;
    EXPECT_EQ(shortOne.lastIndex(), 31);

    // With itself.
    x = a;
    // The target is also the source here, so words are overwritten in the operand being read, and
    // the count must still come out right.
    x ^= x;
    EXPECT_EQ(x.getNumSet(), 0);
    x = a;
    x.andNot(x);
    EXPECT_EQ(x.getNumSet(), 0);
    x = a;
    x |= x;
    x &= x;
    EXPECT_TRUE(x.isEqual(a));

    // Equality ignores length; disjointness and containment.
    EXPECT_TRUE(withMembers({3}, 10).isEqual(withMembers({3}, 5000)));
    EXPECT_FALSE(withMembers({3}, 10).isEqual(withMembers({3, 4000}, 10)));
    // 300 lies past the end of a, where bits count as clear, so it cannot break disjointness. For
    // the same reason a cannot contain b.
    EXPECT_TRUE(a.isDisjoint(withMembers({2, 300})));
    EXPECT_FALSE(a.isDisjoint(b));
    EXPECT_TRUE(a.contains(withMembers({1, 40})));
    EXPECT_FALSE(a.contains(b));
}

TEST_F(BitVectorTest, UnchangedPagedBlocksStayClean) {
    BitVector v(400000);
    v.setRange(1, 300000);
    BitVector superset(v);
    superset.set(399000);
    ASSERT_TRUE(memoryManager().unloadEverything());
    // Read after the unload, because that unload may itself write changed blocks. From here on a
    // further store write would mean that an operation marked an unchanged block as changed.
    const int writes = memoryManager().stats().storeWrites;
    v &= superset;  // changes no word
    v |= withMembers({7});
    // 350000 is not a member, so nothing is cleared. The temporary is large enough to be paged
    // itself, but it is gone before the next unload.
    v.andNot(withMembers({350000}));
    ASSERT_TRUE(memoryManager().unloadEverything());
    EXPECT_EQ(memoryManager().stats().storeWrites, writes);
    EXPECT_EQ(v.getNumSet(), 300000);
    // clearAll gives the blocks back.
    v.clearAll();
    EXPECT_EQ(v.getNumSet(), 0);
    // Both vectors must give up their blocks before the live unit count can reach 0.
    superset.clearAll();
    EXPECT_EQ(memoryManager().liveUnits(), 0);
}

TEST_F(BitVectorTest, AssignmentAndSwapRules) {
    BitVector big(1000);  // 32 words
    big.set(900);
    BitVector small = withMembers({3});
    big = small;  // keeps its size, words beyond zeroed
    EXPECT_EQ(big.lastIndex(), 1023);
    EXPECT_EQ(members(big), std::vector<int>{3});
    small = withMembers({700}, 1000);  // grows to the source's size
    EXPECT_EQ(small.lastIndex(), 1023);

    BitVector paged(200000);
    paged.set(150000);
    BitVector plain(10);
    // The store follows the source: a flat target becomes paged here and goes back to flat when a
    // flat vector is assigned below.
    plain = paged;
    EXPECT_TRUE(plain.isPaged());
    EXPECT_EQ(members(plain), std::vector<int>{150000});
    plain = withMembers({2});
    EXPECT_FALSE(plain.isPaged());

    BitVector a = withMembers({1});
    BitVector b = withMembers({2, 3}, 500);
    // The sizes travel with the bits, so a takes over the 16 words made for index 500.
    a.swap(b);
    EXPECT_EQ(members(a), (std::vector<int>{2, 3}));
    EXPECT_EQ(a.lastIndex(), 511);
    EXPECT_EQ(members(b), std::vector<int>{1});
}

TEST_F(BitVectorTest, SingleBitsKeepAKnownCount) {
    BitVector v(0);
    // A negative index is refused by set and reads as clear; clearing a negative or far index does
    // nothing.
    EXPECT_FALSE(v.set(-1));
    EXPECT_FALSE(v.isSet(-1));
    v.clear(-1);
    v.clear(5000);
    // testAndSet returns the state before the call, while toggle returns the state after it. Each
    // of these calls adjusts the cached count by the change it makes, so it stays known.
    EXPECT_FALSE(v.testAndSet(7));
    EXPECT_TRUE(v.testAndSet(7));
    EXPECT_TRUE(v.toggle(8));
    EXPECT_FALSE(v.toggle(7));
    EXPECT_EQ(v.cachedNumSet(), 1);
    v.assign(9, true);
    v.assign(8, false);
    EXPECT_EQ(members(v), std::vector<int>{9});
    EXPECT_EQ(v.cachedNumSet(), 1);
}

TEST_F(BitVectorTest, PartitionReduceToAndPrint) {
    BitVector v(0);
    v.setAll(10);
    // Partitioning into n parts fills n + 1 slots in each array, so four are needed for three
    // parts.
    int firsts[4];
    int ordinals[4];
    ASSERT_TRUE(v.partition(3, firsts, ordinals));
    // Ordinal k is k x 10 / 3 in integer division. Each first is the member at that zero-based
    // ordinal, so ordinal 3 gives member 4, and -1 closes the list.
    EXPECT_EQ(std::vector<int>(ordinals, ordinals + 4), (std::vector<int>{0, 3, 6, 10}));
    EXPECT_EQ(std::vector<int>(firsts, firsts + 4), (std::vector<int>{1, 4, 7, -1}));
    ASSERT_TRUE(v.partition(1, firsts, ordinals));
    EXPECT_EQ(firsts[0], 1);
    EXPECT_EQ(firsts[1], -1);
    EXPECT_EQ(ordinals[1], 10);
    EXPECT_FALSE(v.partition(0, firsts, ordinals));
    BitVector none(0);
    // An empty vector still succeeds, with no first member for any part; only a part count of zero
    // is refused.
    ASSERT_TRUE(none.partition(2, firsts, ordinals));
    EXPECT_EQ(std::vector<int>(firsts, firsts + 3), (std::vector<int>{-1, -1, -1}));

    BitVector nine(0);
    nine.setAll(9);
    // Nine members fall into three runs of three, and the middle one of each run is kept.
    nine.reduceTo(3);
    EXPECT_EQ(members(nine), (std::vector<int>{2, 5, 8}));
    EXPECT_EQ(nine.cachedNumSet(), 3);
    nine.reduceTo(5);  // not more than 5 members: unchanged
    EXPECT_EQ(nine.getNumSet(), 3);

    BitVector printed(0);
    printed.setAll(9);
    std::ostringstream out;
    printed.print(out);
    // Members are printed eight to a row, each followed by a space. A ninth starts a new row,
    // while exactly eight leave no empty row behind, as the second case shows.
    EXPECT_EQ(out.str(), "numSet=9\n1 2 3 4 5 6 7 8 \n9 \n");
    std::ostringstream eight;
    BitVector e(0);
    e.setAll(8);
    eight << e;
    EXPECT_EQ(eight.str(), "numSet=8\n1 2 3 4 5 6 7 8 \n");
}

// A generator that answers a fixed script of draws (then 0).
class ScriptedRandom : public virtual INaxRandom {
public:
    explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
    bool queryInterface(const char*, void*, bool) override { return false; }
    const char* className() const override { return "ScriptedRandom"; }
    double uniform(double lo, double) override { return lo; }
    double uniform(double) override { return 0; }
    int nextInt(int lo, int) override { return lo; }
    // Records the bound and plays the next draw as it stands, without fitting it to n. The
    // thinning tests use this overload; the other methods return fixed answers.
    int nextInt(int n) override {
        bounds.push_back(n);
        return next_ < draws_.size() ? draws_[next_++] : 0;
    }
    void seed(int) override {}
    int* permutation(int) override { return nullptr; }
    double gaussian(double, double mean) override { return mean; }

    // The bounds passed to nextInt, in call order.
    std::vector<int> bounds;

private:
    std::vector<int> draws_;
    size_t next_ = 0;
};

TEST_F(BitVectorTest, KeepRandomFraction) {
    BitVector seven(0);
    seven.setAll(7);
    // trunc(7 x 0.5 + 0.5) = 4 kept; draws below the number still to keep
    // keep the member.
    ScriptedRandom script({5, 0, 6, 1, 3, 0, 0});
    EXPECT_EQ(seven.keepRandomFraction(0.5, &script), 4);
    // There is one draw per member, bounded by the members not yet decided, the current one
    // included. Keeping when the draw is below the number still needed makes the final count
    // exact, since once both numbers are equal every legal draw keeps.
    EXPECT_EQ(script.bounds, (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
    // 1: 5 >= 4 drop; 2: 0 keep (3 left); 3: 6 drop; 4: 1 keep (2);
    // 5: 3 drop; 6: 0 keep (1); 7: 0 keep (0).
    EXPECT_EQ(members(seven), (std::vector<int>{2, 4, 6, 7}));
    EXPECT_EQ(seven.cachedNumSet(), 4);

    // Any generator keeps exactly that many.
    for (int seed : {1, 42, 450229}) {
        BitVector v(0);
        v.setAll(7);
        LumRandom random(seed);
        EXPECT_EQ(v.keepRandomFraction(0.5, &random), 4);
        EXPECT_EQ(v.getNumSet(), 4);
    }

    // Without a generator: the host's, seeded with count x 2 + 412.
    BitVector fromHost(0);
    fromHost.setAll(300);
    // Copied before fromHost is thinned, so both start from the same 300 members.
    BitVector expected(fromHost);
    LumRandom own(300 * 2 + 412);
    expected.keepRandomFraction(0.25, &own);
    // trunc(300 x 0.25 + 0.5) = 75, and the equal result shows the host's generator was seeded
    // with 1012.
    EXPECT_EQ(fromHost.keepRandomFraction(0.25), 75);
    EXPECT_TRUE(fromHost.isEqual(expected));

    // No "INaxRandom" service: nothing changes.
    host().removeService(INaxRandom::kInterfaceName);
    // With no generator to draw from, the return value is the full count, since nothing was
    // dropped.
    BitVector unchanged(0);
    unchanged.setAll(300);
    EXPECT_EQ(unchanged.keepRandomFraction(0.25), 300);
    EXPECT_EQ(unchanged.getNumSet(), 300);

    // Fractions outside 0..1 keep none or all.
    LumRandom random(7);
    BitVector all(0);
    all.setAll(20);
    EXPECT_EQ(all.keepRandomFraction(1.5, &random), 20);
    EXPECT_EQ(all.keepRandomFraction(-1, &random), 0);
    EXPECT_EQ(all.getNumSet(), 0);
}

TEST_F(BitVectorTest, KeepRandomFractionIsUniform) {
    // Every member of 10 is kept in about 3 of 10 runs.
    std::vector<int> kept(11);
    // One generator serves all the runs, so they draw from a single continuing sequence, and the
    // fixed seed keeps the outcome repeatable.
    LumRandom random(99);
    // For a rate of 0.3 over 20000 runs the standard deviation is about 0.0032, so the tolerance
    // of 0.02 is roughly six of them.
    const int runs = 20000;
    for (int r = 0; r < runs; ++r) {
        BitVector v(0);
        v.setAll(10);
        v.keepRandomFraction(0.3, &random);
        for (int m : members(v))
            ++kept[size_t(m)];
    }
    for (int m = 1; m <= 10; ++m)
        EXPECT_NEAR(kept[size_t(m)] / double(runs), 0.3, 0.02) << m;
}

TEST_F(BitVectorTest, CountsAndRearrangements) {
    const BitVector v = withMembers({2, 5, 9, 40});
    // The index itself is not counted: below 9 are 2 and 5, and after 5 are 9 and 40.
    EXPECT_EQ(v.countBelow(9), 2);
    EXPECT_EQ(v.countBelow(1000), 4);
    EXPECT_EQ(withMembers({0, 2}).countBelow(10), 0);  // bit 0 set: 0
    EXPECT_EQ(v.countAfter(5), 2);
    EXPECT_EQ(v.countAfter(-1), 4);

    BitVector shifted(v);
    // 40 moves to 70, past the old last index of 63, so the shift has to grow the vector instead
    // of dropping the top member.
    shifted.shiftUp(30);
    EXPECT_EQ(members(shifted), (std::vector<int>{32, 35, 39, 70}));

    // Positions 3 and 5 removed: 9 -> 7, 40 -> 38; 5 itself goes.
    BitVector packed(v);
    packed.removePositions(withMembers({3, 5}));
    EXPECT_EQ(members(packed), (std::vector<int>{2, 7, 38}));

    // Bit k takes the k-th member of the other: 2?, 9?, 10?, 40?
    BitVector compacted(v);
    // Members of the other are numbered from 1. Here 2 is the first, 9 the second and 40 the
    // fourth; 10 is not in the vector, and 5 vanishes because the other does not list it.
    compacted.compactBy(withMembers({2, 9, 10, 40}));
    EXPECT_EQ(members(compacted), (std::vector<int>{1, 2, 4}));

    NaxMM::IntArray map(50);
    map.set(2, 0);  // dropped
    map.set(5, 9);  // moves onto the old 9, which moves on
    map.set(9, 12);
    map.set(40, 40);
    BitVector mapped(v);
    // The 9 that arrives from 5 must not be mapped on to 12 as well, so moves depend on the old
    // members and not on those just written.
    mapped.applyIndexMap(map);
    EXPECT_EQ(members(mapped), (std::vector<int>{9, 12, 40}));

    // Bit a takes old bit a + 1 for a below 10; the map's other entries
    // (it holds whole blocks) are 0, so the bits above take old bit 0.
    NaxMM::IntArray perm(10);
    for (int a = 0; a < 10; ++a)
        perm.set(a, (a + 1) % 10);
    // Old bits 2, 5 and 9 appear one place lower. 40 is lost, because no entry of the map points
    // to it.
    BitVector permuted = withMembers({2, 5, 9, 40});
    permuted.permute(perm);
    EXPECT_EQ(members(permuted), (std::vector<int>{1, 4, 8}));
    BitVector withZero = withMembers({0, 40});
    withZero.permute(perm);
    EXPECT_EQ(withZero.getNumSet(), 1 + withZero.lastIndex() - 9);  // 9, then 10..lastIndex

    BitVector trimmed(5000);
    trimmed.set(4000);
    // The target keeps its own 157 words, and old members beyond the source, such as 4000, are
    // cleared.
    trimmed.assignTrimmed(withMembers({3}, 3000));
    EXPECT_EQ(members(trimmed), std::vector<int>{3});
    EXPECT_EQ(trimmed.lastIndex(), 5023);
}

TEST_F(BitVectorTest, MappedFamily) {
    // The index into the map selects a bit of the other vector and the entry names the target bit,
    // so bit 1 of other acts on target 10.
    NaxMM::IntArray map(8);
    map.set(1, 10);
    map.set(2, 11);
    map.set(3, 12);
    const BitVector other = withMembers({1, 3});
    struct Case {
        BitVector::MappedOp op;
        std::vector<int> expected;
    };
    // Targets 10, 11, 12 start as {11, 12}; other's bits 1, 2, 3 are 1, 0, 1.
    const Case cases[] = {
        {BitVector::MappedOp::Copy, {10, 12}},   {BitVector::MappedOp::And, {12}},
        {BitVector::MappedOp::Or, {10, 11, 12}}, {BitVector::MappedOp::Xor, {10, 11}},
        {BitVector::MappedOp::AndNot, {11}},     {BitVector::MappedOp::Toggle, {10}},
    };
    for (const Case& c : cases) {
        BitVector v = withMembers({11, 12});
        v.applyMapped(c.op, map, other);
        EXPECT_EQ(members(v), c.expected) << int(c.op);
    }
}

TEST_F(BitVectorTest, Iterators) {
    const BitVector v = withMembers({0, 3, 31});
    std::vector<int> seen;
    // The outer condition calls first(), so testing it again would restart the walk; the break
    // ends it after one pass.
    for (BitVectorIter it(&v); (it.first(), !it.isDone());) {
        for (; !it.isDone(); it.next())
            seen.push_back(it.current());
        break;
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 31}));
    // In this mode the iterator visits the clear indices, skipping members 0 and 3.
    BitVectorIter clear(&v, BitVectorIter::NonMembers);
    clear.first();
    EXPECT_EQ(clear.current(), 1);
    clear.next();
    EXPECT_EQ(clear.current(), 2);
    clear.next();
    EXPECT_EQ(clear.current(), 4);

    // A paged walk sees changes behind it: blocks unloaded, freed and made
    // again, members added and cleared ahead of it.
    BitVector paged(300000);
    for (int m : {10, 20, 70000, 200000})
        paged.set(m);
    BitVectorIter walk(&paged);
    EXPECT_EQ(walk.first(), 10);
    paged.clear(20);
    paged.set(5);  // behind: not seen
    paged.set(30);
    EXPECT_EQ(walk.next(), 30);  // 20 cleared ahead, 30 added
    ASSERT_TRUE(memoryManager().unloadEverything());
    EXPECT_EQ(walk.next(), 70000);
    paged.clearAll();  // every block freed
    // Set after the block under the walker was freed. The walk has to find its place again from
    // the index 70000, since nothing it held of the old block is still valid.
    paged.set(70001);
    paged.set(250000);
    EXPECT_EQ(walk.next(), 70001);
    EXPECT_EQ(walk.next(), 250000);
    EXPECT_EQ(walk.next(), -1);
    EXPECT_TRUE(walk.isDone());

    auto* progress = new RecordingProgress;
    host().addService(INaxProgress::kInterfaceName, static_cast<INaxUnknown*>(progress));
    BitVector dense(0);
    dense.setAll(1000);
    {
        ProgBitVectorIter it(&dense);
        int n = 0;
        for (it.first(); !it.isDone(); it.next())
            ++n;
        EXPECT_EQ(n, 1000);
        EXPECT_FALSE(it.cancelled());
    }
    // One report per lastIndex / 100 indices, then 1.0.
    const std::vector<float> updates = progress->updates();
    // The walk covers 1000 indices, but the stride comes from lastIndex, which growth can leave
    // well above 1000. With 2015, for example, the stride is 20 and about 51 updates are expected.
    const int stride = dense.lastIndex() / 100;
    EXPECT_NEAR(double(updates.size()), 1000.0 / stride + 1, 2.0);
    EXPECT_TRUE(std::is_sorted(updates.begin(), updates.end()));
    EXPECT_FLOAT_EQ(updates.back(), 1.0f);
}

TEST_F(BitVectorTest, TheSharedEmptyVector) {
    // One slot per thread, allocated before the threads start, so they race only inside
    // lumEmptyBitVector. The slots are read after the joins.
    std::vector<BitVector*> seen(8);
    std::vector<std::thread> threads;
    for (size_t k = 0; k < seen.size(); ++k)
        threads.emplace_back([&seen, k] { seen[k] = lumEmptyBitVector(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(std::set<BitVector*>(seen.begin(), seen.end()).size(), 1u);
    BitVector* empty = lumEmptyBitVector();
    EXPECT_EQ(empty->wordCount(), 1);
    EXPECT_EQ(empty->lastIndex(), 31);
    EXPECT_EQ(empty->getNumSet(), 0);
#ifndef NDEBUG
    // A member placed in the shared vector must raise one assert at the next request. It is
    // cleared again because every later caller gets this same object.
    empty->set(4);
    lumEmptyBitVector();
    EXPECT_EQ(asserts().reports().size(), 1u);
    empty->clear(4);
#endif
}

TEST_F(BitVectorTest, IndexStackAndIdentityFillFromMembers) {
    const BitVector v = withMembers({0, 4, 9000});
    // The stack is filled in ascending order and read from index 1, and member 0 is pushed like
    // the others.
    const IterStack<int> stack(v);
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(stack[1], 0);
    EXPECT_EQ(stack[3], 9000);

    NaxMM::IntArray array(10);
    array.set(5, 77);
    // Only entries whose index is a member are written, so 5 keeps its 77. The array grows from 10
    // entries to hold index 9000.
    ASSERT_TRUE(NaxMM::fillIdentity(array, v));
    EXPECT_EQ(array.get(4), 4);
    EXPECT_EQ(array.get(5), 77);
    EXPECT_EQ(array.get(9000), 9000);
    EXPECT_GE(array.size(), 9001);
}

}  // namespace
