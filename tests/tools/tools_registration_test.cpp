// The point tools and undo steps that the module registers: made by their
// interface names through the host, they answer their class name, their
// interface names and "INaxUnknown".

#include "host_api/ihistory_item.h"
#include "tools/ipoint_adder.h"
#include "tools/ipoint_color_modifier.h"
#include "tools/ipoint_eraser.h"
#include "tools/ipoint_history_move.h"
#include "tools/ipoint_history_state.h"
#include "tools/ipoint_hole_filler.h"
#include "tools/ipoint_local_viewer.h"
#include "tools/ipoint_random_sampler.h"
#include "tools/ipoint_simple_editor.h"
#include "tools/ipoint_uniform_sampler.h"
#include "tools_fixture.h"

namespace {

// Makes the tool of interface I by its name, as the commands do, and checks
// the names it answers.
template <class I>
void checkMadeByName(const char* className, const char* alsoAnswers) {
    SCOPED_TRACE(I::kInterfaceName);
    const LumCString name = LumCString::borrowed(I::kInterfaceName);
    void* found = nullptr;
    ASSERT_EQ(lookupHostService(&name, &found), 1);
    ASSERT_NE(found, nullptr);
    // The look-up hands over the interface of that name; the caller keeps
    // it with the first reference.
    IPtr<I> tool(static_cast<I*>(found));
    EXPECT_EQ(tool->refCount(), 1);
    EXPECT_STREQ(tool->className(), className);
    for (const char* asked : {className, I::kInterfaceName, alsoAnswers, "INaxUnknown"}) {
        if (!asked) continue;
        void* part = nullptr;
        EXPECT_TRUE(tool->queryInterface(asked, &part, false)) << asked;
        EXPECT_NE(part, nullptr) << asked;
    }
    void* unknown = nullptr;
    tool->queryInterface("INaxUnknown", &unknown, false);
    EXPECT_EQ(unknown, static_cast<INaxUnknown*>(tool.get()));
    void* none = nullptr;
    EXPECT_FALSE(tool->queryInterface("INaxPoints", &none, false));
    EXPECT_EQ(none, nullptr);
}

TEST_F(ToolTest, RegisteredToolsAreMadeByInterfaceNameAndAnswerTheirNames) {
    checkMadeByName<IPointRandomSampler>("PointRandomSampler", nullptr);
    checkMadeByName<IPointUniformSampler>("PointUniformSampler", nullptr);
    checkMadeByName<IPointHistoryState>("PointHistoryState", "IHistoryItem");
    checkMadeByName<IPointHistoryMove>("PointHistoryMove", "IHistoryItem");
    checkMadeByName<IPointAdder>("PointAdder", nullptr);
    checkMadeByName<IPointSimpleEditor>("PointSimpleEditor", nullptr);
    checkMadeByName<IPointColorModifier>("PointColorModifier", nullptr);
    checkMadeByName<IPointEraser>("PointEraser", nullptr);
    checkMadeByName<IPointLocalViewer>("PointLocalViewer", nullptr);
    checkMadeByName<IPointHoleFiller>("PointHoleFiller", nullptr);
}

TEST_F(ToolTest, HistoryItemsAnswerTheirTypeCodes) {
    IPtr<IPointHistoryState> state = make<IPointHistoryState>();
    IPtr<IPointHistoryMove> move = make<IPointHistoryMove>();
    ASSERT_TRUE(state && move);
    EXPECT_EQ(QueryCast<IHistoryItem>(state.get())->typeCode(), 20);
    EXPECT_EQ(QueryCast<IHistoryItem>(move.get())->typeCode(), 22);
}

}  // namespace
