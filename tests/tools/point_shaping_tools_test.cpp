// The smaller shaping tools, made by interface name as the commands make
// them: the sphere remover (its undo step of the bit vectors), the feature
// snapper (snaps, their undo, the history it records and takes back), the
// component modifier (flattening with and without history, a failed fit
// leaving no step), the region handler factory and the perturbation record.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "geometry/plane.h"
#include "host/features/stand_in_plane.h"
#include "host/points/stand_in_region_handler.h"
#include "host_api/inax_region_handler.h"
#include "modifiers/icomplex0d_perturber.h"
#include "support/normal_shapes.h"
#include "tools/ifeature_snapper.h"
#include "tools/ipoint_component_modifier.h"
#include "tools/ipoint_region_handler_factory.h"
#include "tools/ipoint_sphere_remover.h"
#include "tools/point_perturbation.h"
#include "tools_fixture.h"

namespace {

using ShapingToolsTest = ToolTest;

// ---- sphere remover -----------------------------------------------------------------

TEST_F(ShapingToolsTest, SphereRemoverRecordsItsStepAtAttach) {
    auto points = shapeObject(planeShape(400, 1.0, 0.0));
    // With every point selected, the removed ones were selected too. The disjoint check below then
    // shows that a removal also takes the points out of the selection.
    points->selectAll();
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointSphereRemover> tool = make<IPointSphereRemover>();
    ASSERT_TRUE(tool);
    const double centre[3] = {0.5, 0.5, 0.01};
    EXPECT_FALSE(tool->removeSphere(centre, 3.0)) << "not attached";
    ASSERT_TRUE(tool->attach(points.get()));
    // The step exists before a point is removed, so it holds the state that undo returns to, and
    // the removal that follows belongs to it.
    EXPECT_EQ(points->history().size(), 1) << "recorded at attach";
    ASSERT_TRUE(tool->removeSphere(centre, 3.0));
    tool->update();
    const int removed = points->deletedBits()->getNumSet();
    EXPECT_GT(removed, 0);
    EXPECT_TRUE(points->deletedBits()->isDisjoint(*points->selectedBits()));
    EXPECT_EQ(points->notices().back(), PointNotice{PointNotice::Update});
    // One undo brings back both bit vectors, the selection of the removed points as well as their
    // deletion, so the whole fingerprint matches.
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), before);
    ASSERT_TRUE(points->redo());
    EXPECT_EQ(points->deletedBits()->getNumSet(), removed);
}

// ---- feature snapper -----------------------------------------------------------------

class FeatureSnapperTest : public ShapingToolsTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the arrays made below live in the memory manager it
        // looks after.
        ShapingToolsTest::SetUp();
        // A tilted patch above the plane z = 0, its normals tilted too.
        NormalShape patch = planeShape(100, 1.0, 0.0);
        // The height z = 0.1 + 0.2 x is 0.1 at x = 0 and 0.3 at x = 1. The normal of that slope is
        // (-0.2, 0, 1) brought to unit length, about (-0.196, 0, 0.981); y is left alone because
        // the patch tilts along x only.
        for (int i = 0; i < patch.size(); ++i) {
            patch.xyz[3 * i + 2] = 0.1 + 0.2 * patch.xyz[3 * i];
            const NaxVector n = NaxVector(-0.2, 0.0, 1.0).normalized();
            patch.normals[3 * i] = n.x;
            patch.normals[3 * i + 2] = n.z;
        }
        points_ = shapeObject(patch);
        plane_ = new StandInPlane;
        // Three corners with z = 0, reaching from -1 to 2 in x and y, so the plane extends beyond
        // the patch.
        plane_->setFromCorners(NaxVector(-1, -1, 0), NaxVector(2, -1, 0), NaxVector(-1, 2, 0));
        tool_ = make<IFeatureSnapper>();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use tool_
        // without a check of their own.
        ASSERT_TRUE(tool_ && tool_->attach(points_.get()));
    }
    // The objects go before the memory manager their arrays live in.
    void TearDown() override {
        // The tool is let go before the points it is attached to.
        tool_.release();
        plane_.release();
        points_.release();
        ShapingToolsTest::TearDown();
    }
    INaxUnknown* plane() { return static_cast<INaxPlane*>(plane_.get()); }

    IPtr<StandInPoints> points_;
    IPtr<StandInPlane> plane_;
    IPtr<IFeatureSnapper> tool_;
};

TEST_F(FeatureSnapperTest, UndoSnapTakesBackTheLastSnapOnly) {
    // The two ranges of this test overlap in points 40 to 50, so the second snap meets points that
    // already lie on the plane as well as new ones.
    points_->selectedBits()->setRange(1, 50);
    const PointFingerprint start = fingerprintOf(*points_);
    ASSERT_TRUE(tool_->snap(plane()));
    const PointFingerprint first = fingerprintOf(*points_);
    EXPECT_NE(first, start);
    EXPECT_EQ(at(*points_, 7).z, 0.0);
    // Cleared first, or points 1 to 39 would stay selected beside the new range.
    points_->selectedBits()->clearAll();
    points_->selectedBits()->setRange(40, 100);
    // Taken after the selection changed but before the second snap: undoSnap must return to this
    // moment and not to start.
    const PointFingerprint between = fingerprintOf(*points_);
    ASSERT_TRUE(tool_->snap(plane()));
    EXPECT_EQ(at(*points_, 90).z, 0.0);
    tool_->undoSnap();
    EXPECT_EQ(fingerprintOf(*points_), between)
        << fingerprintDifference(fingerprintOf(*points_), between);
    // The tool remembers a single snap. A second undoSnap has nothing left to take back and leaves
    // the result of the first snap in place.
    tool_->undoSnap();
    EXPECT_EQ(fingerprintOf(*points_), between) << "one snap undone only";
    EXPECT_EQ(points_->history().size(), 0) << "snaps are the tool's";
}

TEST_F(FeatureSnapperTest, CancelTakesBackOnlyWhatRecordStateHandedOver) {
    // An unrelated step of the user's.
    IPtr<IPointSphereRemover> other = make<IPointSphereRemover>();
    // Attaching a sphere remover is enough to put one step into the history; the snapper's cancel
    // must not drop it.
    ASSERT_TRUE(other->attach(points_.get()));
    ASSERT_EQ(points_->history().size(), 1);
    points_->selectedBits()->clearAll();
    points_->selectedBits()->setRange(60, 100);

    // The first round leaves out recordState. The tool then has no step of its own, and a cancel
    // that dropped the newest step would take the user's.
    ASSERT_TRUE(tool_->snap(plane()));
    tool_->cancel();
    EXPECT_EQ(points_->history().size(), 1) << "without recordState nothing is dropped";

    const PointFingerprint before = fingerprintOf(*points_);
    // Puts the tool's step on top of the user's, which makes two; the next cancel takes back just
    // this one.
    tool_->recordState();
    EXPECT_EQ(points_->history().size(), 2);
    points_->selectedBits()->clearAll();
    points_->selectedBits()->setRange(1, 30);
    ASSERT_TRUE(tool_->snap(plane()));
    points_->selectAll();
    EXPECT_NE(fingerprintOf(*points_), before);
    tool_->cancel();
    EXPECT_EQ(points_->history().size(), 1) << "the user's step stays";
    // Positions and normals are back; the selection is not part of the
    // snapshot.
    PointFingerprint now = fingerprintOf(*points_);
    // Compared field by field, because selectAll changed the selection after the step was recorded
    // and a comparison of whole fingerprints would report that.
    EXPECT_EQ(now.positions, before.positions);
    EXPECT_EQ(now.normals, before.normals);
    // The recorded step is used up, so a further cancel leaves the history alone.
    tool_->cancel();
    EXPECT_EQ(points_->history().size(), 1);
}

TEST_F(FeatureSnapperTest, SelectionOperations) {
    EXPECT_FALSE(tool_->hasSelection());
    // A point's height over z = 0 is 0.1 + 0.2 x, so a distance of 0.15 takes in the points with x
    // up to 0.25: some of the patch, but not all of it.
    tool_->selectNearFeature(plane(), 0.15);
    const int near = points_->selectedCount();
    EXPECT_GT(near, 0);
    EXPECT_LT(near, points_->pointCount());
    EXPECT_TRUE(tool_->hasSelection());
    EXPECT_EQ(points_->notices().back(), PointNotice{PointNotice::SelectionChanged});
    tool_->clearSelection();
    EXPECT_FALSE(tool_->hasSelection());
    points_->selectAll();
    // The host's feature editing edits nothing here: the selection is
    // emptied and stays so.
    tool_->applyFeatureModifier(plane());
    EXPECT_FALSE(tool_->hasSelection());

    // A tool that never got an object can still be called: attach refuses the null, and snap and
    // hasSelection answer false.
    IPtr<IFeatureSnapper> detached = make<IFeatureSnapper>();
    EXPECT_FALSE(detached->attach(nullptr));
    EXPECT_FALSE(detached->snap(plane()));
    EXPECT_FALSE(detached->hasSelection());
    EXPECT_FALSE(tool_->attach(points_.get())) << "a second attach";
}

// ---- component modifier -------------------------------------------------------------

TEST_F(ShapingToolsTest, FlatteningWithAndWithoutHistory) {
    NormalShape noisy = planeShape(400, 1.0, 0.01);
    for (const bool history : {true, false}) {
        SCOPED_TRACE(history ? "history on" : "history off");
        auto points = shapeObject(noisy);
        // With the history off the points are flattened all the same; what is missing is the step,
        // and with it the undo.
        points->setHistoryEnabled(history);
        BitVector subset(points->pointCount());
        subset.setRange(1, 200);
        const PointFingerprint before = fingerprintOf(*points);
        IPtr<IPointComponentModifier> tool = make<IPointComponentModifier>();
        EXPECT_FALSE(tool->flattenSubset(&subset)) << "not attached";
        ASSERT_TRUE(tool->attach(points.get()));
        Plane plane;
        // Fitted from the same subset before the points move, this plane is the measure for the
        // flattening: flattenSubset must bring the points onto it to within 1e-6.
        ASSERT_TRUE(tool->fitPlane(&subset, &plane));
        EXPECT_EQ(fingerprintOf(*points), before) << "fitPlane moves nothing";
        ASSERT_TRUE(tool->flattenSubset(&subset));
        for (int i = 1; i <= 200; ++i)
            ASSERT_NEAR(plane.signedDistance(at(*points, i)), 0.0, 1e-6) << i;
        EXPECT_EQ(points->history().size(), history ? 1 : 0);
        if (history) {
            ASSERT_TRUE(points->undo());
            EXPECT_EQ(fingerprintOf(*points), before);
        }
    }
}

TEST_F(ShapingToolsTest, AFailedFitLeavesNoStep) {
    auto points = shapeObject(planeShape(400, 1.0, 0.01));
    BitVector two(points->pointCount());
    // Two points do not fix a plane, which takes three that are not on one line, so the fit has to
    // fail. projectSubset gets the same two points and must fail as well.
    two.set(3);
    two.set(9);
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointComponentModifier> tool = make<IPointComponentModifier>();
    ASSERT_TRUE(tool->attach(points.get()));
    EXPECT_FALSE(tool->flattenSubset(&two));
    EXPECT_FALSE(tool->projectSubset(&two));
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_EQ(points->history().size(), 0);
    // A failed call closes its edit with AbortEdit as the last notice, so observers are told that
    // the edit was given up, and no step stays in the history.
    EXPECT_EQ(points->notices().back(), PointNotice{PointNotice::AbortEdit});

    // A flat patch is no cylinder.
    BitVector all(points->pointCount());
    // All points this time, so that the refusal comes from the shape and not from a lack of
    // points.
    all.setAll(points->pointCount());
    EXPECT_FALSE(tool->projectSubset(&all));
    EXPECT_EQ(points->history().size(), 0);
    points->selectAll();
    EXPECT_FALSE(tool->fitComponent(0, nullptr));
    // Positions alone are compared, since selectAll has changed the selection since the
    // fingerprint was taken.
    EXPECT_EQ(fingerprintOf(*points, true).positions, before.positions);
}

// ---- region handler factory ---------------------------------------------------------

TEST_F(ShapingToolsTest, RegionHandlerFactory) {
    auto points = shapeObject(planeShape(100, 1.0, 0.0));
    IPtr<IPointRegionHandlerFactory> factory = make<IPointRegionHandlerFactory>();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->createRegionHandler(nullptr, true, 4), nullptr);
    for (const bool useNormals : {true, false}) {
        SCOPED_TRACE(useNormals ? "normals wanted" : "no normals wanted");
        INaxRegionHandler* made = factory->createRegionHandler(points.get(), useNormals, 4);
        ASSERT_NE(made, nullptr);
        IPtr<INaxRegionHandler> region;
        // createRegionHandler returns a reference that the caller owns, and the assignment adds
        // one of region's own. The first is dropped on the next line, and only then: released
        // before the assignment, the handler could be destroyed while still needed.
        region = made;
        made->release();
        auto* handler = dynamic_cast<StandInRegionHandler*>(made);
        ASSERT_NE(handler, nullptr);
        // Pointers are compared here and below, not contents: the handler works on the object's
        // own arrays, with the deletion bits as its mask, and not on copies.
        EXPECT_EQ(handler->points(), points->positions());
        EXPECT_EQ(handler->value(), 0);
        EXPECT_EQ(handler->parameter(), 4);
        EXPECT_EQ(handler->mask(), points->deletedBits());
        // Normals are handed over only when they were asked for; otherwise the pointer is null and
        // the usable flag is 0, although the object has normals in both passes.
        EXPECT_EQ(handler->normals(), useNormals ? points->normals() : nullptr);
        EXPECT_EQ(handler->normalsUsable(), useNormals ? 1 : 0);
        EXPECT_EQ(handler->scanLines(), nullptr);
    }
    // An object with scan lines hands them over.
    auto* lines = new NaxScanLineArray();
    for (int i = 1; i <= points->pointCount(); ++i)
        lines->append(1, i, 0);
    points->setScanLines(lines);
    IPtr<INaxRegionHandler> region;
    region = factory->createRegionHandler(points.get(), true, 4);
    ASSERT_TRUE(region);
    // Drops the reference that came with the new handler, as in the loop above, and after the null
    // check because it calls through the pointer.
    region->release();
    auto* handler = dynamic_cast<StandInRegionHandler*>(region.get());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->scanLines(), points->scanLines());
}

// ---- perturbation record ------------------------------------------------------------

TEST_F(ShapingToolsTest, PerturbationRecord) {
    auto points = shapeObject(sphereShape(300, 1.0, 0.0, 0.0, 0.0, 0.0));
    points->selectAll();
    // Point 4 is now both selected and deleted. The record's constructor must settle this by
    // taking it out of the selection.
    points->deletedBits()->set(4);
    FloatPArray out(300);
    // The results are read by point number up to 300, so the array is brought to that many entries
    // before the record uses it.
    out.padTo(300);
    {
        PointPerturbation record(points.get(), &out);
        EXPECT_FALSE(points->selectedBits()->isSet(4)) << "the selection lost the deleted point";
        ASSERT_NE(record.perturber(), nullptr);
        // An apply of 0 must give the unmoved positions. The loop covers all 300 points, so the
        // deleted point 4 needs a valid entry in out too.
        record.apply(0.0);
        for (int i = 1; i <= 300; ++i) {
            double p[3];
            out.getDoubles(i, p);
            ASSERT_LT((NaxVector(p[0], p[1], p[2]) - at(*points, i)).length(), 1e-6) << i;
        }
        // The moved positions go to out while the object keeps its own. If the object moved along,
        // the two would agree again and the distance would be 0.
        record.apply(0.1);
        double p[3];
        out.getDoubles(1, p);
        EXPECT_GT((NaxVector(p[0], p[1], p[2]) - at(*points, 1)).length(), 1e-3);
    }
}

}  // namespace
