#include "commands/command_frame.h"

#include <gtest/gtest.h>

#include "command_harness.h"
#include "commands/busy_indicator.h"
#include "commands/gen_display_normals_cmd.h"
#include "commands/operation_list.h"
#include "commands/scene_nodes.h"
#include "data/points/typed_p_arrays.h"
#include "host/document/recording_scene_node.h"
#include "host/document/stand_in_command_state.h"
#include "host/points/stand_in_points.h"
#include "host_api/idata_store.h"
#include "host_api/igfx_renderer.h"
#include "host_api/igui_theme_mgr.h"
#include "host_api/inax_node_factory.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"

using namespace command_test;

namespace {

using Lines = std::vector<std::string>;

class CommandFrame : public CommandTest {};

TEST_F(CommandFrame, ModelPartsByName) {
    IPtr<INaxPoints> points = makePoints(3);
    IPtr<StandInDocObject> object(
        new StandInDocObject("points", dynamic_cast<StandInPoints*>(points.get())));
    // The cast gives the null pointer a type, which selects the constructor for point objects; the
    // result is an object with no points in it.
    IPtr<StandInDocObject> empty(
        new StandInDocObject("empty", static_cast<StandInPoints*>(nullptr)));
    EXPECT_EQ(iNaxPoints(object.get()), points.get());
    // One reference is the test's own and one the object's. A third would mean that iNaxPoints()
    // had added one, which callers would then have to release.
    EXPECT_EQ(points->refCount(), 2) << "no reference for the caller";
    EXPECT_EQ(iNaxPoints(empty.get()), nullptr) << "no point-model part";
    EXPECT_EQ(iNaxPoints(nullptr), nullptr);
    EXPECT_EQ(iNaxScan(object.get()), nullptr) << "a point object has no scan-model part";
    object.release();
    points.release();
}

TEST(CommandFrameEnabled, PointCommandTest) {
    struct Case {
        const char* flag;
        bool single;  // one object active
        bool singleObjectCommand;
        bool enabled;
    };
    // With no flag set, a single-object command needs exactly one active object, while the others
    // accept one or two. Each of the three flags then turns a command off that would be enabled
    // without it.
    const Case cases[] = {
        {nullptr, true, false, true},           {nullptr, false, false, true},
        {nullptr, false, true, false},          {nullptr, true, true, true},
        {"inCommand", true, true, false},       {"sectionCurrent", true, false, false},
        {"allObjectsEmpty", true, true, false},
    };
    for (const Case& c : cases) {
        StandInCommandState state;
        // The active count and the singleObjectActive flag are kept in step: one active object
        // sets the flag, two leave it unset.
        state.setActive("Point", c.single ? 1 : 2);
        if (c.single) state.setFlag("singleObjectActive", true);
        if (c.flag) state.setFlag(c.flag, true);
        EXPECT_EQ(pointCommandEnabled(&state, c.singleObjectCommand), c.enabled)
            << (c.flag ? c.flag : "-") << " single " << c.single << " command "
            << c.singleObjectCommand;
    }
    // One active polygon and no active point object: even a command that does not insist on a
    // single object stays disabled.
    StandInCommandState polygons;
    polygons.setActive("Polygon", 1);
    EXPECT_FALSE(pointCommandEnabled(&polygons, false));
}

TEST_F(CommandFrame, RedrawNoticeAndBusyIndicator) {
    requestRedraw(1);
    notifyModelChanged();
    {
        // The inner scope matters: "busy end" is written when the indicator is destroyed, so the
        // log can only be compared after the closing brace.
        BusyIndicator busy(LumWString("Working"), 1);
        EXPECT_TRUE(busy.shown());
    }
    EXPECT_EQ(hostLog().lines(), (Lines{"renderer redraw 1", "settings notice 0 Document/ModelInfo",
                                        "busy begin abortable Working", "busy end"}));
    // The %1 is filled with the abort key from the host's theme, which the fixture's SetUp() sets
    // to "Esc".
    EXPECT_STREQ(abortableBusyText("Performing uniform sample, %1 to abort...", "file", 7).utf8(),
                 "Performing uniform sample, Esc to abort...");
    EXPECT_TRUE(asserts().reports().empty());
}

TEST_F(CommandFrame, MissingServicesAreSkippedOrReported) {
    for (const char* name : {IGfxRenderer::kInterfaceName, IDataStore::kInterfaceName,
                             IGuiBusyBlock::kInterfaceName, IGuiThemeMgr::kInterfaceName})
        host().removeService(name);
    // With their services gone, these calls do nothing and write nothing to the log.
    requestRedraw(0);
    notifyModelChanged();
    BusyIndicator busy;
    EXPECT_FALSE(busy.shown());
    // With no theme manager, %1 becomes empty text and the rest of the sentence stays: "Stop with
    // %1." gives "Stop with .".
    EXPECT_STREQ(abortableBusyText("Stop with %1.", "gen/genuniformsamplecmd", 228).utf8(),
                 "Stop with .");
    EXPECT_TRUE(hostLog().lines().empty());
    // Exactly one report from four missing services: only the theme manager's absence is reported,
    // under the file name passed by the caller.
    ASSERT_EQ(asserts().reports().size(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "theThemeMgr");
    EXPECT_EQ(asserts().reports()[0].file, "gen/genuniformsamplecmd");
}

TEST_F(CommandFrame, SceneNodesNeedTheHostsNodeFactory) {
    IPtr<RecordingSceneNode> parent(new RecordingSceneNode);
    INaxUnknown* under = static_cast<INaxSceneNode*>(parent.get());
    IPtr<GenDisplayNormalsCmd::Itr> iterator(new GenDisplayNormalsCmd::Itr(nullptr));
    ASSERT_NE(createColorNode(under, "node"), nullptr);
    ASSERT_NE(createStaticIteratorNode(under, iterator.get(), "node"), nullptr);
    ASSERT_NE(createMatrixNode(under, "node"), nullptr);
    ASSERT_NE(createDrawStyleSourceNode(under, "node"), nullptr);
    EXPECT_EQ(parent->childCount(), 4);
    // The test holds one reference and the new node the other, so the iterator lives on under the
    // node after its maker lets go.
    EXPECT_EQ(iterator->refCount(), 2) << "the node holds the iterator";
    // Without the factory every helper answers null, and the parent still has its 4 children, so a
    // failed call attaches nothing.
    host().removeService(INaxNodeFactory::kInterfaceName);
    EXPECT_EQ(createColorNode(under, "node"), nullptr);
    EXPECT_EQ(createStaticIteratorNode(under, iterator.get(), "node"), nullptr);
    EXPECT_EQ(createMatrixNode(under, "node"), nullptr);
    EXPECT_EQ(createDrawStyleSourceNode(under, "node"), nullptr);
    EXPECT_EQ(parent->childCount(), 4);
}

TEST_F(CommandFrame, OrientedNormalsNeedNormalsAndTheirFlag) {
    IPtr<INaxPoints> points = makePoints(3);
    EXPECT_FALSE(hasOrientedNormals(nullptr));
    points->setNormalsUsable(true);
    EXPECT_FALSE(hasOrientedNormals(points.get())) << "the flag alone";
    // Passing false with the array leaves the usable flag off, even though it was set just before.
    // It therefore has to be set again after the normals are stored, not ahead of them.
    points->setNormals(new FloatPArray(3), false);
    EXPECT_FALSE(hasOrientedNormals(points.get()));
    points->setNormalsUsable(true);
    EXPECT_TRUE(hasOrientedNormals(points.get()));
    // The snapshot before a change of normals is an undo step of the object
    // (the module makes the snapshot).
    EXPECT_FALSE(recordNormalsSnapshot(points.get()));
    attachModule();
    EXPECT_TRUE(recordNormalsSnapshot(points.get()));
    // The snapshot taken above is the item undone here: it brings back both the normals and their
    // flag, since hasOrientedNormals() needs the two together.
    points->dropNormals();
    ASSERT_TRUE(points->undoLastItem());
    EXPECT_TRUE(hasOrientedNormals(points.get()));
}

TEST_F(CommandFrame, OperationListHoldsOneReferencePerEntry) {
    IPtr<RecordingSceneNode> a(new RecordingSceneNode("a")), b(new RecordingSceneNode("b"));
    {
        OperationList<INaxSceneNode> list;
        list.append(a.get());
        // A null is kept as an entry of its own, so the list counts 3. Entries are numbered from
        // 1, and at() answers null both for this entry and for the numbers 0 and 4 outside the
        // list.
        list.append(nullptr);
        list.append(b.get());
        EXPECT_EQ(list.count(), 3);
        EXPECT_EQ(list.at(1), a.get());
        EXPECT_EQ(list.at(2), nullptr);
        EXPECT_EQ(list.at(0), nullptr);
        EXPECT_EQ(list.at(4), nullptr);
        EXPECT_EQ(a->refCount(), 2);
        list.releaseAll();
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(a->refCount(), 1);
        // The list can be filled again after releaseAll(). This entry is left in it on purpose, so
        // that the end of the scope has a reference to release.
        list.append(b.get());
    }
    EXPECT_EQ(b->refCount(), 1) << "the destructor releases what is left";
}

// An interface that no host object answers.
class INoSuchService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INoSuchService";
};

TEST_F(CommandFrame, CreateByNameAnswersTheHostsObject) {
    EXPECT_TRUE(createByName<IGfxRenderer>());
    EXPECT_FALSE(createByName<INoSuchService>()) << "nothing answers the name";
}

}  // namespace
