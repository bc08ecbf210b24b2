// Undo and redo of the datums, features and coordinate systems that Combine
// Point Objects (scans) and Merge Scans move from their sources to the new
// object, run on a document as the program runs them: undo gives every
// sub-object back to its source, in its manager's order and in its place
// (also when the source's placement was baked into its data), redo moves
// them to the new object again.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/gen_combine_point_grids_cmd.h"
#include "commands/gen_merge_point_grids_cmd.h"
#include "document_command_fixture.h"
#include "geometry/matrix4.h"
#include "host/document/command_host_services.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_sub_objects.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/mesh_services.h"
#include "host/registration/registration_services.h"
#include "host_api/sub_object_kinds.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"

namespace {

const NaxID* const kUndoneKinds[] = {&datumSubObjectKind(), &featureSubObjectKind(),
                                     &csysSubObjectKind()};

class SubObjectUndo : public DocumentCommandTest {
protected:
    void addServices() override {
        ASSERT_TRUE(addMeshServices(host()));
        ASSERT_TRUE(addRegistrationServices(host()));
    }

    // A scan of the plane z = 5, 20 x 20 cells 0.1 apart, shifted by dx,
    // with normals.
    StandInDocObject* scan(const std::string& name, double dx) {
        IPtr<StandInScan> data = shiftedPlaneScan(dx);
        IPtr<StandInScanObject> object(new StandInScanObject(data.get()));
        return document_.add(name, object.get());
    }

    // Two active scans: "a" with two datums and a feature, "b" (placed 0.5
    // along x) with two datums and an active coordinate system (active in
    // its manager: it is not the new object's active one).
    void twoScansWithSubObjects() {
        a_ = scan("a", 0);
        b_ = scan("b", 1);
        attach(*a_, datumSubObjectKind(), "d1", 1);
        attach(*a_, datumSubObjectKind(), "d2", 2);
        attach(*a_, featureSubObjectKind(), "f1", 3);
        attach(*b_, datumSubObjectKind(), "d3", 4);
        attach(*b_, datumSubObjectKind(), "d4", 5);
        b_->subObjects(csysSubObjectKind())->setActive(attach(*b_, csysSubObjectKind(), "c1", 6));
        b_->setPlacement(Matrix4::translation(NaxVector(0.5, 0, 0)));
        document_.setActive({a_, b_});
    }

    static StandInSubObject* attach(StandInDocObject& o, const NaxID& kind, const char* name,
                                    double x) {
        IPtr<StandInSubObject> item(
            new StandInSubObject(kind, name, Matrix4::translation(NaxVector(x, 0, 0))));
        o.subObjects(kind)->add(item.get());
        return item.get();
    }

    // Every object of the document in order: its name, placement, scan
    // fingerprint and sub-objects (kind by kind in order, with the x of
    // their place, whether drawn and whether the active coordinate system).
    std::string state() {
        std::ostringstream text;
        for (int i = 0; i < document_.objectCount(); ++i) {
            StandInDocObject* o = document_.object(i);
            text << o->name() << " @" << o->placement().translationPart().x << ":";
            if (o->isScan()) PrintTo(fingerprintOf(o->scanObject().scan()), &text);
            for (const NaxID* kind : kUndoneKinds) {
                StandInSubObjectMgr* manager = o->subObjects(*kind);
                text << " [";
                for (const IPtr<StandInSubObject>& item : manager->items())
                    text << " " << item->name() << "@" << item->place().translationPart().x
                         << (item->isShown() ? "" : " hidden")
                         << (manager->activeCSys() == static_cast<INaxCSysSubObject*>(item.get())
                                 ? " active"
                                 : "");
                text << " ]";
            }
            text << "\n";
        }
        return text.str();
    }
    // The sub-objects of the document's object of that name.
    std::string subObjectsOf(const std::string& name) {
        const std::string all = state();
        const size_t at = all.find(name + " @");
        if (at == std::string::npos) return "(none)";
        const size_t end = all.find('\n', at);
        const std::string line = all.substr(at, end - at);
        return line.substr(line.find(" ["));
    }

    void checkCombine(bool removeOverlap, bool keep);
    void checkMergeScans(bool largeData);

    StandInDocObject* a_ = nullptr;
    StandInDocObject* b_ = nullptr;
};

// Combine: the new object holds every sub-object where it was in the
// world; undo gives each back to its source, redo moves it again.
void SubObjectUndo::checkCombine(bool removeOverlap, bool keep) {
    twoScansWithSubObjects();
    const std::string before = state();
    ASSERT_TRUE(run<GenMergePointGridsCmd>({{"name", std::u16string(u"m")},
                                            {"remove_overlap", removeOverlap},
                                            {"create_clusters", false},
                                            {"retain_normals", true},
                                            {"keep_original_data", keep}}));
    EXPECT_EQ(subObjectsOf("m"), " [ d1@1 d2@2 d3@4.5 d4@5.5 ] [ f1@3 ] [ c1@6.5 ]");
    EXPECT_EQ(document_.objectCount(), keep ? 3 : 1);
    const std::string after = state();

    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(document_.redo());
    EXPECT_EQ(state(), after);
    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);
}

// Merge Scans in memory or through temporary files, as Combine.
void SubObjectUndo::checkMergeScans(bool largeData) {
    services_->settings().setInt(0, "Advanced/LDH Flag", largeData ? 1 : 0);
    twoScansWithSubObjects();
    const std::string before = state();
    ASSERT_TRUE(run<GenCombinePointGridsCmd>({{"local_noise_reduction", 0},
                                              {"max_deviation", -1.0},
                                              {"max_iterations", 100},
                                              {"global_noise_reduction", 0}}));
    ASSERT_EQ(document_.objectCount(), 1);
    EXPECT_EQ(subObjectsOf("Merged"), " [ d1@1 d2@2 d3@4.5 d4@5.5 ] [ f1@3 ] [ c1@6.5 ]");
    const std::string after = state();

    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(document_.active(), (std::vector<StandInDocObject*>{a_, b_}));
    ASSERT_TRUE(document_.redo());
    EXPECT_EQ(state(), after);
    ASSERT_TRUE(document_.undo());
    EXPECT_EQ(state(), before);
}

TEST_F(SubObjectUndo, CombineAppending) {
    checkCombine(false, false);
}

TEST_F(SubObjectUndo, CombineRemovingOverlap) {
    checkCombine(true, false);
}

TEST_F(SubObjectUndo, CombineKeepingTheOriginalData) {
    checkCombine(false, true);
}

TEST_F(SubObjectUndo, MergeScansInMemory) {
    checkMergeScans(false);
}

TEST_F(SubObjectUndo, MergeScansThroughTemporaryFiles) {
    checkMergeScans(true);
}

// An interrupted run's step is taken back for good: the sub-objects are
// back with their sources as well.
TEST_F(SubObjectUndo, TakingBackTheStepOfAMergeGivesTheSubObjectsBack) {
    twoScansWithSubObjects();
    const std::string before = state();
    ASSERT_TRUE(run<GenCombinePointGridsCmd>({{"local_noise_reduction", 0},
                                              {"max_deviation", -1.0},
                                              {"max_iterations", 100},
                                              {"global_noise_reduction", 0}}));
    ASSERT_TRUE(document_.dropLastStep());
    EXPECT_EQ(state(), before);
    EXPECT_EQ(document_.redoSteps(), 0);
}

}  // namespace
