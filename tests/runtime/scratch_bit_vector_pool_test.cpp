/*
 * Checks pools that keep bit vectors for reuse, and the holder that returns what it took when it
 * goes out of scope. A taken vector belongs to the caller until put() hands it back and sets the
 * caller's pointer to null; the next user gets it without members. Lengths are rounded up to whole
 * 32-bit words, so a vector for index 100 ends at 127.
 */
#include "runtime/scratch_bit_vector_pool.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

#include "runtime/bit_vector.h"
#include "runtime/scratch_pools.h"
#include "support/paged_fixture.h"

namespace {

using ScratchBitVectorTest = PagedTest;

TEST_F(ScratchBitVectorTest, ModulePoolGivesVectorsBackWithoutMembers) {
    BitVector* a = lumTakeScratchBitVector();
    ASSERT_NE(a, nullptr);
    // The module's pool outlives a single test, so spares are compared with this count and not
    // with a fixed number.
    const int spares = lumScratchBitVectorSpares();
    a->set(5000);
    // Returning the vector clears the pointer passed in, so its address is kept here for the
    // comparison.
    BitVector* kept = a;
    lumReturnScratchBitVector(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(lumScratchBitVectorSpares(), spares + 1);
    BitVector* again = lumTakeScratchBitVector();
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->getNumSet(), 0);
    EXPECT_EQ(again->nextSet(-1), -1);
    BitVector* none = nullptr;
    lumReturnScratchBitVector(none);
    lumReturnScratchBitVector(again);
}

TEST_F(ScratchBitVectorTest, TakesOfEveryKind) {
    ScratchBitVectorPool pool;
    BitVector* fresh = pool.take();
    EXPECT_EQ(fresh->lastIndex(), 31);
    fresh->resize(4000);
    const int grown = fresh->lastIndex();
    pool.put(fresh);
    EXPECT_EQ(fresh, nullptr);

    // Reshaped only when shorter than n or longer than 2 n.
    BitVector* sized = pool.takeSized(4000);
    EXPECT_EQ(sized->lastIndex(), grown);  // 7967: not beyond 8000
    pool.put(sized);
    // 7967 is more than twice 100, so the spare is cut to four words, with last index 127.
    sized = pool.takeSized(100);
    EXPECT_EQ(sized->lastIndex(), 127);
    pool.put(sized);
    sized = pool.takeSized(500);
    EXPECT_GE(sized->lastIndex(), 500);
    pool.put(sized);
    BitVector* made = pool.takeSized(200000);  // a spare is there: reshaped
    EXPECT_GE(made->lastIndex(), 200000);
    BitVector* brandNew = pool.takeSized(5000);  // none left: a new one
    // 5000 lies in word 156, so 157 words are needed: 157 * 32 - 1 = 5023.
    EXPECT_EQ(brandNew->lastIndex(), 5023);

    BitVector source(90);
    source.set(7);
    source.set(88);
    pool.put(made);
    BitVector* copy = pool.takeCopy(source);  // the long spare is cut first
    EXPECT_TRUE(copy->isEqual(source));
    EXPECT_EQ(copy->lastIndex(), source.lastIndex());
    BitVector* newCopy = pool.takeCopy(source);
    EXPECT_TRUE(newCopy->isEqual(source));

    IterStack<int> list;
    list.push(3);
    list.push(40);
    pool.put(copy);
    // The spare returned just above held 7 and 88; only 3 and 40 may be set now.
    BitVector* listed = pool.takeWithMembers(list);
    EXPECT_EQ(listed->getNumSet(), 2);
    EXPECT_TRUE(listed->isSet(40));

    for (BitVector* v : {brandNew, newCopy, listed})
        pool.put(v);
    // Three and not four, because takeWithMembers() reused the spare instead of making a new
    // vector.
    EXPECT_EQ(pool.count(), 3);
    pool.trim(1);
    EXPECT_EQ(pool.count(), 1);
    EXPECT_EQ(pool.capacity(), 9);
    pool.deleteAll();
    EXPECT_EQ(pool.count(), 0);
}

TEST_F(ScratchBitVectorTest, MoveAllBetweenPools) {
    ScratchBitVectorPool a;
    ScratchBitVectorPool b;
    // Moving a pool into itself is refused.
    EXPECT_FALSE(a.moveAll(a));
    BitVector* v = new BitVector(10);
    v->set(3);
    BitVector* w = b.take();
    b.put(w);
    // A spare that somehow holds members is cleared on the way.
    b.put(v);
    EXPECT_EQ(b.count(), 2);
    EXPECT_TRUE(a.moveAll(b));
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(a.count(), 2);
    BitVector* moved = a.take();
    EXPECT_EQ(moved->getNumSet(), 0);
    a.put(moved);

    // Two pools moved into each other from two threads at once.
    for (int k = 0; k < 4; ++k) {
        BitVector* spare = new BitVector(10);
        a.put(spare);
    }
    // The threads name the two pools in opposite order. If each move locked its own pool first and
    // then the other, both threads could wait for each other and the joins would not return.
    std::thread one([&] {
        for (int k = 0; k < 2000; ++k)
            a.moveAll(b);
    });
    std::thread two([&] {
        for (int k = 0; k < 2000; ++k)
            b.moveAll(a);
    });
    one.join();
    two.join();
    // How the spares are split depends on timing, but none may be lost or doubled: the two from
    // above and the four added.
    EXPECT_EQ(a.count() + b.count(), 6);
}

TEST_F(ScratchBitVectorTest, HolderGivesEveryVectorBack) {
    ScratchBitVectorPool pool;
    BitVector source(40);
    source.set(2);
    {
        ScratchBitVectorHolder holder(pool);
        BitVector* a = holder.take();
        a->set(9);
        BitVector* b = holder.takeSized(1000);
        b->set(999);
        holder.takeCopy(source);
        EXPECT_EQ(holder.count(), 3);
        // The holder numbers its vectors from 1 in the order taken, so this is the copy of source;
        // past the last it gives null.
        EXPECT_EQ(holder.at(3)->getNumSet(), 1);
        EXPECT_EQ(holder.at(4), nullptr);
        EXPECT_EQ(pool.count(), 0);
    }
    // Leaving the block returned the three vectors, though none was put back by hand.
    EXPECT_EQ(pool.count(), 3);
    for (int k = 0; k < 3; ++k) {
        BitVector* v = pool.take();
        EXPECT_EQ(v->getNumSet(), 0);
        pool.put(v);
    }

    ScratchBitVectorHolder one(lumScratchBitVectorPool());
    one.takeCopy(source);
    std::ostringstream out;
    out << one;
    EXPECT_EQ(out.str(), "numSet=1\n2 \n");
}

}  // namespace
