// The stand-in host's GUI services as commands use them: the message
// dialog, the status bar, region picks with the objects' selection
// history, and the display nodes with their iterators.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/display/nax_itr.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/document/recording_picking_cmd.h"
#include "host/document/recording_scene_node.h"
#include "host/document/recording_status_bar.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_node_factory.h"
#include "host/document/stand_in_simple_dlg.h"
#include "host/points/stand_in_points.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_color_node.h"
#include "support/paged_fixture.h"

namespace {

class GuiStandInTest : public PagedTest {};

TEST_F(GuiStandInTest, MessagesAreRecordedAndWrittenAsTheUserReadsThem) {
    IPtr<StandInSimpleDlg> messages(new StandInSimpleDlg);
    std::ostringstream out;
    // No output is set yet, so this message is answered and recorded but not written: messages()
    // ends with four entries while the stream shows only three.
    EXPECT_EQ(messages->showMessage(2, LumWString("unheard"), LumWString(" "), 0, 0, 0), 1);
    messages->setOutput(&out);
    EXPECT_EQ(messages->showMessage(2, LumWString("Normals: yes\nOriented: no"), LumWString(" "), 0,
                                    0, 0),
              1);
    // Kind 3 is a question: its answer is written after the text, and it is yes (1) until
    // setQuestionAnswer changes it.
    EXPECT_EQ(messages->showMessage(3, LumWString("Compute?"), LumWString(" "), 0, 0, 0), 1);
    messages->setQuestionAnswer(0);
    EXPECT_EQ(messages->showMessage(3, LumWString("Again?"), LumWString(" "), 0, 0, 0), 0);
    EXPECT_EQ(out.str(), "Normals: yes\nOriented: no\nCompute? yes\nAgain? no\n");
    ASSERT_EQ(messages->messages().size(), 4u);
    EXPECT_EQ(messages->messages()[2].kind, 3);
}

TEST_F(GuiStandInTest, StatusBarGivesBackWhatEachOwnerSaved) {
    IPtr<RecordingStatusBar> bar(new RecordingStatusBar);
    bar->show("Ready");
    // Only the address of this variable matters, as the key under which the bar keeps saved texts;
    // its value plays no part.
    const int owner = 0;
    LumWString shown;
    bar->text(shown);
    // The shown text has to be saved before setText replaces it, or the pop would have no "Ready"
    // to bring back.
    bar->push(&owner, shown);
    bar->setText(&owner, LumWString("Pick a region"));
    EXPECT_EQ(bar->shown(), "Pick a region");
    bar->pop(&owner);
    EXPECT_EQ(bar->shown(), "Ready");
    bar->pop(&owner);  // nothing saved any more
    EXPECT_EQ(bar->shown(), "Ready");
    EXPECT_EQ(bar->savedFor(&owner), 0);
}

// Points 1..10 at x = 1..10 on a line.
IPtr<StandInPoints> linePoints() {
    IPtr<StandInPoints> points(new StandInPoints);
    auto* positions = new DoublePArray(10);
    // Points are numbered from 1 and x equals the number, so the x limits of a pick box can be
    // read as point numbers.
    for (int i = 1; i <= 10; ++i)
        positions->append(NaxVector(i, 0, 0));
    // The array made with new is handed to the point object and is not freed here.
    points->setPositions(positions);
    return points;
}

std::vector<int> selected(StandInPoints& points) {
    std::vector<int> members;
    // Starting from -1 finds the first set bit, and each further call looks beyond the last one
    // found; the loop ends at the first result that is not positive, which suits numbers that
    // start at 1.
    for (int i = points.selectedBits()->nextSet(-1); i > 0; i = points.selectedBits()->nextSet(i))
        members.push_back(i);
    return members;
}

TEST_F(GuiStandInTest, PicksSelectAndUnselectAndStepThroughTheirOwnHistory) {
    IPtr<StandInPoints> points = linePoints();
    points->deletedBits()->set(2);
    // Taken just before the picks, so that the later comparison shows whether they added undo
    // items to the points.
    const int undoItems = points->history().size();
    PickingScript script;
    script.targets = {points.get()};
    script.boxes.push_back({{0.5, -1, -1}, {5.5, 1, 1}, 0});  // selects 1..5 but the deleted 2
    script.boxes.push_back({{3.5, -1, -1}, {4.5, 1, 1}, 1});  // unselects 4
    void* iface = nullptr;
    // The interface comes back through a void pointer, while the returned pointer owns the object;
    // picker must therefore stay alive as long as picking is used.
    IPtr<INaxUnknown> picker(RecordingPickingCmd::create(script, &iface));
    auto* picking = static_cast<INaxPickingCmd*>(iface);
    picking->mouseDown(nullptr);
    // Each mouseUp uses up the next box of the script, so the first selects and the second
    // unselects.
    picking->mouseUp(nullptr);
    EXPECT_EQ(selected(*points), (std::vector<int>{1, 3, 4, 5}));
    picking->mouseUp(nullptr);
    EXPECT_EQ(selected(*points), (std::vector<int>{1, 3, 5}));
    picking->mouseUp(nullptr);  // no box left: nothing changes
    // Two picks changed the selection, and the third mouseUp had no box, so it must not leave an
    // empty history entry.
    EXPECT_EQ(points->selectionHistory().undoCount(), 2);

    ASSERT_TRUE(points->undoSelection());
    EXPECT_EQ(selected(*points), (std::vector<int>{1, 3, 4, 5}));
    ASSERT_TRUE(points->undoSelection());
    EXPECT_TRUE(selected(*points).empty());
    // Both picks are undone by now; this failed call must not disturb the two redos that follow.
    EXPECT_FALSE(points->undoSelection());
    ASSERT_TRUE(points->redoSelection());
    ASSERT_TRUE(points->redoSelection());
    EXPECT_EQ(selected(*points), (std::vector<int>{1, 3, 5}));
    EXPECT_FALSE(points->redoSelection());
    // The picks are no undo items; renumbering the points forgets them.
    EXPECT_EQ(points->history().size(), undoItems);
    points->compact(0);
    EXPECT_FALSE(points->undoSelection());
    EXPECT_EQ(script.record.calls(),
              (std::vector<std::string>{"mouseDown", "mouseUp", "mouseUp", "mouseUp"}));
}

// Hands out one group of two segments: (0,0,0)-(1,0,0) and (0,0,0)-(0,2,0).
class TwoSegments : public NaxItr {
public:
    // Lets the same iterator be walked again: without it group_ would stay above 0 and the second
    // traversal would find no primitive.
    void reset(int) override { group_ = 0; }
    bool nextPrimitive(int* type) override {
        // The first call sees 0 and hands out the group; the next sees 1 and ends the walk.
        if (group_++ > 0) return false;
        *type = 3;
        vertex_ = 0;
        return true;
    }
    // Reports the position without moving it; index may be null when the caller only asks whether
    // a vertex is left.
    bool hasVertex(int* index) override {
        if (index) *index = vertex_;
        return vertex_ < 4;
    }
    // Moves on with each call, so hasVertex must be true first: at vertex_ 4 there is no entry
    // left in ends.
    bool vertex(NaxVector* out) override {
        const NaxVector ends[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0}};
        *out = ends[vertex_++];
        return true;
    }

private:
    int group_ = 0;
    int vertex_ = 0;
};

TEST_F(GuiStandInTest, DisplayNodesHangUnderTheirParentAndDrawTheirIterator) {
    IPtr<StandInNodeFactory> factory(new StandInNodeFactory);
    IPtr<RecordingSceneNode> parent(new RecordingSceneNode);
    INaxUnknown* colour =
        factory->create(LumCString::borrowed("INaxColorNode"),
                        static_cast<INaxSceneNode*>(parent.get()), LumCString::borrowed("node"));
    QueryCast<INaxColorNode> colourNode(colour);
    ASSERT_TRUE(colourNode);
    colourNode->setColor(LumColor(0, 0, 0, 1));
    IPtr<TwoSegments> segments(new TwoSegments);
    INaxUnknown* drawn = factory->createIteratorNode(LumCString::borrowed("INaxStaticIteratorNode"),
                                                     static_cast<INaxSceneNode*>(parent.get()),
                                                     segments.get(), LumCString::borrowed("node"));
    ASSERT_NE(drawn, nullptr);
    // An unknown node name gives null and must add no child, which the count of two below
    // confirms.
    EXPECT_EQ(factory->createIteratorNode(LumCString::borrowed("INaxOther"), nullptr,
                                          segments.get(), LumCString::borrowed("node")),
              nullptr);
    ASSERT_EQ(parent->childCount(), 2);
    // Children stand in the order of their creation: the colour node at 0, the iterator node at 1.
    auto* node = dynamic_cast<StandInStaticIteratorNode*>(parent->children()[1].get());
    ASSERT_NE(node, nullptr);
    // Walks twice because a display is drawn repeatedly; the second pass must find the same
    // primitive again.
    for (int traversal = 0; traversal < 2; ++traversal) {
        const auto primitives = node->walk();
        ASSERT_EQ(primitives.size(), 1u);
        EXPECT_EQ(primitives[0].type, 3);
        ASSERT_EQ(primitives[0].vertices.size(), 4u);
        // Vertex 3 is the end of the second segment, (0,2,0), hence y is 2.
        EXPECT_EQ(primitives[0].vertices[3].y, 2.0);
    }
    EXPECT_EQ(dynamic_cast<StandInColorNode*>(parent->children()[0].get())->color().alpha, 1.0f);
}

}  // namespace
