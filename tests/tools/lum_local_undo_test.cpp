/*
 * Checks that a local undo stack walks its recorded states in order, refuses steps past either end
 * and drops undone states on a new push. The recorder pushes one-member bit vectors and logs the
 * member of each state handed to applyState, so a test can compare the log with the expected walk.
 * States count from 1, and recording alone logs nothing.
 */
#include "tools/lum_local_undo.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/bit_vector.h"

namespace {

// A local undo over bit vectors that notes which state each apply put back
// (by its single member: state k holds the point k).
class NotingUndo : public LumLocalUndoInstance<BitVector> {
public:
    void applyState(BitVector* state) override { applied.push_back(state->nextSet(0)); }
    void record(int k) {
        auto* state = new BitVector(k + 1);
        state->set(k);
        pushState(state);
    }
    std::vector<int> applied;
};

}  // namespace

TEST(LumLocalUndoTest, PlainUndoAnswersFalseAndItsNames) {
    LumLocalUndo plain;
    EXPECT_FALSE(plain.canUndo());
    EXPECT_FALSE(plain.undo());
    EXPECT_FALSE(plain.canRedo());
    EXPECT_FALSE(plain.redo());
    void* found = nullptr;
    EXPECT_TRUE(plain.queryInterface("INaxUndoable", &found, false));
    // The answer arrives as a void pointer, so it must be the address of the INaxUndoable base,
    // which can differ from the address of the whole object.
    EXPECT_EQ(found, static_cast<INaxUndoable*>(&plain));
    EXPECT_TRUE(plain.queryInterface("LumLocalUndo", &found, false));
    EXPECT_FALSE(plain.queryInterface("IPointGridSimpleEditor", &found, false));
    EXPECT_STREQ(plain.className(), "LumLocalUndo");
}

TEST(LumLocalUndoTest, OneStateNeitherUndoesNorRedoes) {
    NotingUndo undo;
    EXPECT_FALSE(undo.resetToFirst());  // nothing recorded yet
    undo.record(1);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_FALSE(undo.undo());
    EXPECT_FALSE(undo.redo());
    // A refused step must not reach applyState either.
    EXPECT_TRUE(undo.applied.empty());
    EXPECT_TRUE(undo.commit());
}

TEST(LumLocalUndoTest, StepsBackAndForthAndAPushCutsTheRedoTail) {
    NotingUndo undo;
    for (int k = 1; k <= 3; ++k)
        undo.record(k);
    EXPECT_TRUE(undo.canUndo());
    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(undo.undo());
    EXPECT_FALSE(undo.undo());
    EXPECT_TRUE(undo.redo());
    // From state 3 the undos apply 2 and 1, the refused third adds nothing, and the redo applies
    // 2.
    EXPECT_EQ(undo.applied, (std::vector<int>{2, 1, 2}));
    EXPECT_TRUE(undo.canRedo());
    undo.record(7);  // deletes state 3
    EXPECT_EQ(undo.stateCount(), 3);
    EXPECT_EQ(undo.currentState(), 3);
    EXPECT_EQ(undo.state(3)->nextSet(0), 7);
    EXPECT_FALSE(undo.canRedo());
}

TEST(LumLocalUndoTest, ResetToFirstKeepsTheLaterStatesForRedo) {
    NotingUndo undo;
    for (int k = 1; k <= 4; ++k)
        undo.record(k);
    EXPECT_TRUE(undo.resetToFirst());
    EXPECT_TRUE(undo.redo());
    // Going from 4 to the first state is a single apply, without passing through 3 and 2.
    EXPECT_EQ(undo.applied, (std::vector<int>{1, 2}));
    EXPECT_EQ(undo.stateCount(), 4);
}

TEST(LumLocalUndoTest, MoreThanTwentyStatesGrowTheStackWithoutLoss) {
    NotingUndo undo;
    for (int k = 1; k <= 45; ++k)
        undo.record(k);
    for (int k = 1; k <= 45; ++k)
        ASSERT_EQ(undo.state(k)->nextSet(0), k);
    while (undo.undo()) {
    }
    // The newest state is current already, so 45 states allow 44 undos, applying 44 down to 1.
    EXPECT_EQ(undo.applied.size(), 44u);
    EXPECT_EQ(undo.applied.back(), 1);
}
