// Merge Scans on stand-in scans through the recording container: its
// enabled test, the values start derives, the registration fields, and the
// merge itself, both when it builds "Merged" and when nothing could be
// triangulated (the sources must come back whole).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/gen_combine_point_grids_cmd.h"
#include "frame/query_context.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_gfx_doc.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_sub_objects.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/mesh_services.h"
#include "host/registration/registration_services.h"
#include "host_api/ipoint_enveler.h"
#include "host_api/sub_object_kinds.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

using namespace command_test;

namespace {

// A point enveler that finds nothing to triangulate.
class EmptyEnveler : public virtual IPointEnveler {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IPointEnveler*>(this),
                                  IPointEnveler::kInterfaceName);
    }
    const char* className() const override { return "EmptyEnveler"; }
    INaxMesh* envel(INaxPoints*, int, RealPArray*, int, double, int) override { return nullptr; }
};

// The empty enveler as the host's point enveler.
void offerEmptyEnveler(StandInHook& host) {
    host.removeService(IPointEnveler::kInterfaceName);
    host.addServiceFactory(IPointEnveler::kInterfaceName, [](void** iface) -> INaxUnknown* {
        auto* enveler = new EmptyEnveler;
        *iface = static_cast<IPointEnveler*>(enveler);
        return enveler;
    });
}

class MergeScansCommand : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
        ASSERT_TRUE(addRegistrationServices(host()));
    }
    void TearDown() override {
        objects_.clear();
        CommandTest::TearDown();
    }

    // A scan of the plane z = 5 along +z, 20 x 20 cells 0.1 apart, shifted
    // by dx, as a document object of the container.
    StandInDocObject& addScan(double dx) {
        IPtr<StandInScan> data = shiftedPlaneScan(dx);
        IPtr<StandInScanObject> scan(new StandInScanObject(data.get()));
        IPtr<StandInDocObject> doc(
            new StandInDocObject(std::to_string(objects_.size() + 1), scan.get()));
        objects_.push_back(doc);
        container().objects.push_back(doc.get());
        if (!container().current) container().current = doc.get();
        return *doc;
    }

    static std::vector<double> positionsOf(StandInDocObject& o) {
        std::vector<double> out;
        IRealPArray* p = o.scanObject().scan().points();
        for (int i = 1; p && i <= p->size(); ++i) {
            NaxVector v;
            p->get(i, v);
            out.insert(out.end(), {v.x, v.y, v.z});
        }
        return out;
    }

    std::vector<IPtr<StandInDocObject>> objects_;
};

TEST_F(MergeScansCommand, IsEnabledForTwoOrMoreScans) {
    GenCombinePointGridsCmd command;
    EXPECT_STREQ(command.text()->utf8(), "Merge Scans");
    StandInCommandState state;
    state.setActive("Scan", 1);
    EXPECT_FALSE(command.isEnabled(&state)) << "one scan";
    state.setActive("Scan", 2);
    EXPECT_TRUE(command.isEnabled(&state));
    state.setFlag("allObjectsEmpty", true);
    EXPECT_FALSE(command.isEnabled(&state));
    state.setFlag("allObjectsEmpty", false);
    state.setFlag("inCommand", true);
    EXPECT_FALSE(command.isEnabled(&state));
}

TEST_F(MergeScansCommand, StartDerivesTheOverlapDistanceAndGreysTheRegistrationFields) {
    attachModule();
    StandInDocObject& first = addScan(0);
    addScan(1);
    GenCombinePointGridsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    Box3 box;
    first.scanObject().bounds(box, 1);
    // Both boxes have the same size: the mean diagonal times 0.004.
    EXPECT_NEAR(command.overlapDistance(), box.diagonal() * 0.004, 1e-9);
    EXPECT_GT(command.estimatedSpacing(), 0.0);
    EXPECT_FALSE(command.reloadOffered());
    EXPECT_FALSE(dialog().control(GenCombinePointGridsCmd::kReload).shown);
    EXPECT_TRUE(dialog().control(GenCombinePointGridsCmd::kDeleteIslands).on);
    dialog().setBool(GenCombinePointGridsCmd::kGlobalReg, false);
    command.onToggle(GenCombinePointGridsCmd::kGlobalReg, 0);
    EXPECT_FALSE(dialog().control(GenCombinePointGridsCmd::kMaxDeviation).enabled);
    EXPECT_FALSE(dialog().control(GenCombinePointGridsCmd::kMaxIterations).enabled);
    dialog().setBool(GenCombinePointGridsCmd::kGlobalReg, true);
    command.onToggle(GenCombinePointGridsCmd::kGlobalReg, 1);
    EXPECT_TRUE(dialog().control(GenCombinePointGridsCmd::kMaxDeviation).enabled);
}

TEST_F(MergeScansCommand, MergeBuildsOneSurfaceAndRemovesTheSources) {
    ASSERT_TRUE(addMeshServices(host()));
    attachModule();
    addScan(0);
    addScan(1);
    GenCombinePointGridsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_TRUE(command.ok());
    EXPECT_TRUE(command.merged());
    const std::vector<std::string>& calls = container().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "refreshObjects"), 1) << "sources removed";
}

// Nothing could be triangulated (the host has no point enveler) after the
// sources were prepared: they are not removed but given back whole, in the
// graphics document and shown, with their points as they were.
TEST_F(MergeScansCommand, AFailedTriangulationGivesTheSourcesBack) {
    offerEmptyEnveler(host());
    attachModule();
    std::vector<StandInDocObject*> sources = {&addScan(0), &addScan(1)};
    std::vector<std::vector<double>> before;
    for (StandInDocObject* o : sources)
        before.push_back(positionsOf(*o));
    GenCombinePointGridsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_TRUE(command.ok()) << "the command closes";
    EXPECT_FALSE(command.merged());
    for (size_t k = 0; k < sources.size(); ++k) {
        StandInDocObject& o = *sources[k];
        ASSERT_TRUE(o.isScan()) << k;
        EXPECT_TRUE(o.isVisible()) << k;
        EXPECT_TRUE(services().gfxDoc().isAttached(&o)) << k;
        EXPECT_TRUE(o.scanObject().isResident(0, 0, 1)) << k;
        EXPECT_EQ(positionsOf(o), before[k]) << k;
    }
    const std::vector<std::string>& calls = container().calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "refreshObjects"), 0) << "nothing removed";
}

}  // namespace

namespace {

// Large-data mode with the temporary folder below a regular file: the
// scans cannot be written, the user is told, no object is built and every
// scan is given back with its data in memory.
TEST_F(MergeScansCommand, LargeDataThatCannotBeWrittenGivesTheSourcesBack) {
    ASSERT_TRUE(addMeshServices(host()));
    attachModule();
    const std::string blocker = tempPath("merge_scans_blocker");
    std::ofstream(blocker) << "x";
    std::optional<TmpdirSetting> below(std::in_place, blocker);
    services().settings().setInt(0, "Advanced/LDH Flag", 1);
    std::vector<StandInDocObject*> sources = {&addScan(0), &addScan(1)};
    std::vector<std::vector<double>> points;
    for (StandInDocObject* o : sources)
        points.push_back(positionsOf(*o));
    GenCombinePointGridsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_TRUE(command.largeData());
    EXPECT_TRUE(command.ok());
    below.reset();
    std::remove(blocker.c_str());
    EXPECT_FALSE(command.merged());
    ASSERT_FALSE(services().simpleDlg().messages().empty());
    EXPECT_EQ(services().simpleDlg().messages().back().text,
              "Can't write data to temporary files.");
    for (size_t k = 0; k < sources.size(); ++k) {
        StandInDocObject& o = *sources[k];
        ASSERT_TRUE(o.isScan()) << k;
        EXPECT_TRUE(o.isVisible()) << k;
        EXPECT_TRUE(o.scanObject().isResident(0, 0, 1)) << k;
        EXPECT_EQ(positionsOf(o), points[k]) << k;
    }
}

}  // namespace

namespace {

// A script line answers whether the merge was built; a negative deviation
// keeps the dialog's value.
TEST_F(MergeScansCommand, AScriptRunAnswersFalseWhenNothingWasBuilt) {
    for (bool empty : {true, false}) {
        if (empty)
            offerEmptyEnveler(host());
        else
            ASSERT_TRUE(addMeshServices(host()));
        attachModule();
        container().objects.clear();
        container().current = nullptr;
        addScan(0);
        addScan(1);
        GenCombinePointGridsCmd command;
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        args->put("local_noise_reduction", 0);
        args->put("max_deviation", -1.0);
        args->put("max_iterations", 100);
        args->put("global_noise_reduction", 0);
        EXPECT_EQ(command.runScript(args.get(), 0, 0), !empty);
        EXPECT_EQ(command.merged(), !empty);
        IPtr<StandInScriptArgs> recorded(new StandInScriptArgs);
        EXPECT_TRUE(command.recordScript(recorded.get()));
        EXPECT_DOUBLE_EQ(recorded->getReal(LumCString::borrowed("max_deviation"), 0), 1e-6)
            << "the restored dialog value stays";
    }
}

}  // namespace

// The sources' datums, features and coordinate systems and the merged
// object.
namespace {

const NaxID* const kSubObjectKinds[] = {&datumSubObjectKind(), &featureSubObjectKind(),
                                        &csysSubObjectKind()};

void attachSubObject(StandInDocObject& o, const NaxID& kind, const std::string& name, double x) {
    IPtr<StandInSubObject> item(
        new StandInSubObject(kind, name, Matrix4::translation(NaxVector(x, 0, 0))));
    o.subObjects(kind)->add(item.get());
}

// The object's sub-objects, kind by kind in order, with the x of their
// place and whether they are drawn.
std::string subObjectsOf(const StandInDocObject& o) {
    std::ostringstream text;
    for (const NaxID* kind : kSubObjectKinds) {
        text << "[";
        for (const IPtr<StandInSubObject>& item : o.subObjects(*kind)->items())
            text << " " << item->name() << "@" << item->place().translationPart().x
                 << (item->isShown() ? "" : " hidden");
        text << " ]";
    }
    return text.str();
}

// Two scans with two datums each, the first with a feature, the second
// with a coordinate system and placed 0.5 along x: whichever way the merge
// runs (in memory, through temporary files, keeping the sources), "Merged"
// ends with every sub-object in source order, where it was in the world
// and drawn; the sources keep none, and the command's lists are empty.
TEST_F(MergeScansCommand, TheSourcesSubObjectsMoveToTheMergedObject) {
    ASSERT_TRUE(addMeshServices(host()));
    attachModule();
    struct Case {
        const char* name;
        bool largeData, keep;
    };
    for (const Case& c : {Case{"in memory", false, false}, Case{"large data", true, false},
                          Case{"keep original data", false, true}}) {
        SCOPED_TRACE(c.name);
        container().objects.clear();
        container().current = nullptr;
        services().settings().setInt(0, "Advanced/LDH Flag", c.largeData ? 1 : 0);
        StandInDocObject& first = addScan(0);
        StandInDocObject& second = addScan(1);
        attachSubObject(first, datumSubObjectKind(), "d1", 1);
        attachSubObject(first, datumSubObjectKind(), "d2", 2);
        attachSubObject(second, datumSubObjectKind(), "d3", 3);
        attachSubObject(second, datumSubObjectKind(), "d4", 4);
        attachSubObject(first, featureSubObjectKind(), "f1", 5);
        attachSubObject(second, csysSubObjectKind(), "c1", 6);
        second.setPlacement(Matrix4::translation(NaxVector(0.5, 0, 0)));
        const size_t built = services().builder().kept().size();
        GenCombinePointGridsCmd command;
        attach(command);
        const auto removals = std::count(container().calls().begin(), container().calls().end(),
                                         std::string("refreshObjects"));
        ASSERT_TRUE(command.start());
        dialog().setBool(GenCombinePointGridsCmd::kKeepPoints, c.keep);
        EXPECT_TRUE(command.ok());
        ASSERT_TRUE(command.merged());
        EXPECT_EQ(command.largeData(), c.largeData);
        EXPECT_EQ(command.heldSubObjects(), 0);
        ASSERT_EQ(services().builder().kept().size(), built + 1);
        const StandInDocObject& merged = *services().builder().kept().back();
        EXPECT_EQ(subObjectsOf(merged), "[ d1@1 d2@2 d3@3.5 d4@4.5 ][ f1@5 ][ c1@6.5 ]");
        EXPECT_EQ(subObjectsOf(first), "[ ][ ][ ]");
        EXPECT_EQ(subObjectsOf(second), "[ ][ ][ ]");
        // Kept sources are hidden, never removed.
        const std::vector<std::string>& calls = container().calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "refreshObjects"), removals + !c.keep);
        EXPECT_EQ(first.isVisible(), !c.keep);
        command.finish();
    }
}

// A merge that builds nothing leaves every sub-object with its source, in
// order and drawn again, and finish lets go of the lists.
TEST_F(MergeScansCommand, AMergeThatBuildsNothingLeavesTheSubObjectsWithTheSources) {
    offerEmptyEnveler(host());
    attachModule();
    StandInDocObject& first = addScan(0);
    StandInDocObject& second = addScan(1);
    attachSubObject(first, datumSubObjectKind(), "d1", 1);
    attachSubObject(first, featureSubObjectKind(), "f1", 2);
    attachSubObject(second, datumSubObjectKind(), "d2", 3);
    attachSubObject(second, csysSubObjectKind(), "c1", 4);
    const std::string before = subObjectsOf(first) + subObjectsOf(second);
    GenCombinePointGridsCmd command;
    attach(command);
    ASSERT_TRUE(command.start());
    EXPECT_TRUE(command.ok());
    EXPECT_FALSE(command.merged());
    EXPECT_EQ(subObjectsOf(first) + subObjectsOf(second), before);
    EXPECT_EQ(command.heldSubObjects(), 4) << "collected before the sources were prepared";
    command.finish();
    EXPECT_EQ(command.heldSubObjects(), 0);
    EXPECT_EQ(subObjectsOf(first) + subObjectsOf(second), before);
}

}  // namespace
