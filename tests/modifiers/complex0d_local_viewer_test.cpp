// The local viewer over the stand-in host's octree and fitters: the frame
// it fits on a plane and on a sphere against the true normals, which
// neighbourhood it selects and how restoreSelection gives the selection
// back, the radii of its scales, the normals of its preparation (the same
// on one and on eight threads), and a cancelled preparation (also at its
// first report).

#include "modifiers/complex0d_local_viewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host/services/stand_in_progress.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_progress.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"
#include "support/point_fingerprint.h"

namespace {

using modifier_fakes::CancelWindow;

double dot(const NaxVector& a, const NaxVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

class LocalViewerTest : public ModifierTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        set_.release();
        points_.release();
        ModifierTest::TearDown();
    }

    // A host point set over the shape's points.
    IComplex0D* setOf(const NormalShape& shape) {
        points_ = pointArrayOf(shape);
        set_ = newHostObject<IComplex0D>();
        EXPECT_TRUE(set_ && set_->init(points_.get(), &exclusion_, nullptr, 0));
        return set_.get();
    }

    // The points within `radius` (octree units) of `point`, by the octree's
    // own neighbourhood.
    static std::vector<int> neighbourhood(Complex0D_LocalViewer& viewer, int point, int radius) {
        IPtr<IPtNbhd> list(viewer.octree()->newPointNeighbourhood(radius));
        list->centre(point);
        std::vector<int> members;
        for (int j = 1; j <= list->count(); ++j)
            members.push_back(list->member(j));
        std::sort(members.begin(), members.end());
        return members;
    }

    // Checks the frame at a few points of the shape against its normals.
    void checkFrames(const NormalShape& shape, int scale) {
        Complex0D_LocalViewer viewer;
        ASSERT_TRUE(viewer.setInput(setOf(shape)));
        BitVector selection;
        selection.set(3);
        selection.set(4);
        ASSERT_TRUE(viewer.prepare(&selection, scale));
        const int r = viewer.preparedRadius();
        const double modelRadius = r / (1024.0 * viewer.octree()->unitScale());
        for (int point : {1, shape.size() / 3, shape.size() / 2, shape.size() - 7}) {
            SCOPED_TRACE(point);
            viewer.evaluate(point);
            NaxVector x, y, z, o;
            viewer.frame(x, y, z);
            viewer.origin(o);
            for (const auto& [a, b] : {std::pair{x, y}, std::pair{y, z}, std::pair{x, z}})
                EXPECT_NEAR(dot(a, b), 0.0, 1e-9);
            for (const NaxVector& a : {x, y, z})
                EXPECT_NEAR(dot(a, a), 1.0, 1e-9);
            const double* truth = shape.normal(point - 1);
            const double normal[3] = {x.x, x.y, x.z};
            EXPECT_LT(unorientedAngle(normal, truth), 2.0);
            const double* p = shape.at(point - 1);
            const NaxVector offset(o.x - p[0], o.y - p[1], o.z - p[2]);
            EXPECT_LT(std::sqrt(dot(offset, offset)), 2.0 * modelRadius) << "origin near";
            // Clean patches: the wide neighbourhood is selected.
            EXPECT_EQ(bitMembers(&selection), neighbourhood(viewer, point, 2 * r));
        }
        viewer.restoreSelection();
        EXPECT_EQ(bitMembers(&selection), (std::vector<int>{3, 4}));
    }

    BitVector exclusion_{10};
    IPtr<RealPArray> points_;
    IPtr<IComplex0D> set_;
};

TEST_F(LocalViewerTest, FramesOnAPlaneAndASphereFollowTheTrueNormals) {
    {
        SCOPED_TRACE("plane");
        checkFrames(planeShape(10000, 1.0, 0.0), 1);
    }
    {
        SCOPED_TRACE("sphere");
        checkFrames(sphereShape(20000, 1.0, 0, 0, 0, 0.0), 1);
    }
    {
        SCOPED_TRACE("noisy sphere, medium");
        checkFrames(sphereShape(20000, 1.0, 0, 0, 0, 0.002), 2);
    }
}

TEST_F(LocalViewerTest, AFailedFirstFitKeepsTheSmallNeighbourhoodAndTheValueZero) {
    // A plane with a line of points far off it: around a point of the line
    // the small neighbourhood is the line alone (no plane fits), the wide
    // one reaches no further.
    NormalShape shape = planeShape(2500, 1.0, 0.0);
    const int first = shape.size() + 1;
    for (int i = 0; i < 40; ++i)
        shape.xyz.insert(shape.xyz.end(), {5.0 + 0.01 * i, 5.0, 5.0});
    for (int i = 0; i < 40; ++i)
        shape.normals.insert(shape.normals.end(), {0.0, 0.0, 1.0});
    Complex0D_LocalViewer viewer;
    ASSERT_TRUE(viewer.setInput(setOf(shape)));
    BitVector selection;
    ASSERT_TRUE(viewer.prepare(&selection, 1));
    const int point = first + 20;
    EXPECT_EQ(viewer.evaluate(point), 0.0);
    EXPECT_EQ(bitMembers(&selection), neighbourhood(viewer, point, viewer.preparedRadius()));
    EXPECT_GT(selection.getNumSet(), 5);
    EXPECT_TRUE(viewer.fitAt(point)) << "the one-level fit only counts points";
    EXPECT_EQ(bitMembers(&selection), neighbourhood(viewer, point, viewer.preparedRadius()));
}

TEST_F(LocalViewerTest, ScalesChooseTheirRadiusAndPreparationNormalsDoNotDependOnThreads) {
    const NormalShape shape = sphereShape(5000, 1.0, 0, 0, 0, 0.001);
    std::vector<double> firstNormals;
    for (const int scale : {0, 1, 2, 3, 7}) {
        for (const int threads : {1, 8}) {
            thread_seam::setProcessorCount(threads);
            Complex0D_LocalViewer viewer;
            ASSERT_TRUE(viewer.setInput(setOf(shape)));
            BitVector selection;
            ASSERT_TRUE(viewer.prepare(&selection, scale));
            const int expected = viewer.radius(scale == 0 ? 0 : scale == 1 ? 1 : 2);
            EXPECT_EQ(viewer.preparedRadius(), expected) << scale;
            EXPECT_LT(viewer.radius(0), viewer.radius(1));
            EXPECT_LT(viewer.radius(2), viewer.radius(3)) << "scale 3 is not its own radius";
            if (scale != 1) continue;
            const RealPArray* normals = viewer.octree()->normals();
            ASSERT_EQ(normals->size(), shape.size());
            std::vector<double> all(3 * static_cast<size_t>(shape.size()));
            for (int i = 1; i <= shape.size(); ++i)
                normals->getDoubles(i, all.data() + 3 * (i - 1));
            if (firstNormals.empty())
                firstNormals = all;
            else
                EXPECT_EQ(all, firstNormals) << threads << " threads";
        }
    }
}

TEST_F(LocalViewerTest, WithoutInputOrPreparationNothingIsFitted) {
    Complex0D_LocalViewer viewer;
    EXPECT_EQ(viewer.evaluate(1), 0.0) << "no input";
    EXPECT_FALSE(viewer.fitAt(1));
    EXPECT_FALSE(viewer.setInput(static_cast<INaxUnknown*>(nullptr)));
    const NormalShape shape = planeShape(400, 1.0, 0.0);
    ASSERT_TRUE(viewer.setInput(setOf(shape)));
    EXPECT_FALSE(viewer.setInput(set_.get())) << "a second input";
    EXPECT_EQ(viewer.evaluate(1), -1.0) << "not prepared";
    EXPECT_FALSE(viewer.fitAt(1));
    NaxVector x, y, z, o(1, 1, 1);
    viewer.frame(x, y, z);
    viewer.origin(o);
    EXPECT_EQ(x, NaxVector(1, 0, 0));
    EXPECT_EQ(z, NaxVector(0, 0, 1));
    EXPECT_EQ(o, NaxVector());
    viewer.setSetting(1);
    EXPECT_EQ(viewer.setting(), 1);
}

TEST_F(LocalViewerTest, ACancelledPreparationLeavesNothingToFitWith) {
    const NormalShape shape = planeShape(3000, 1.0, 0.0);
    auto* sink = new CancelWindow(0.3f, 2.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    Complex0D_LocalViewer viewer;
    ASSERT_TRUE(viewer.setInput(setOf(shape)));
    viewer.setProgressSink(true);
    BitVector selection;
    EXPECT_FALSE(viewer.prepare(&selection, 1));
    EXPECT_TRUE(sink->cancelled());
    EXPECT_FALSE(viewer.fitAt(5));
    EXPECT_EQ(viewer.evaluate(5), -1.0);
}

// The normals pass reports after every 1024 points: a cancel answered at
// its first report (one thread: the reports come in order) ends the pass
// there, with nothing reported after it, nothing to fit with and the
// selection as it was.
TEST_F(LocalViewerTest, ACancelAtTheFirstReportEndsThePreparation) {
    const NormalShape shape = planeShape(3000, 1.0, 0.0);
    auto* progress = new StandInProgress;
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    thread_seam::setProcessorCount(1);
    Complex0D_LocalViewer viewer;
    ASSERT_TRUE(viewer.setInput(setOf(shape)));
    viewer.setProgressSink(true);
    BitVector selection;
    selection.setRange(10, 20);
    const BitVector before = selection;
    progress->cancelAtUpdate(1);
    EXPECT_FALSE(viewer.prepare(&selection, 2));
    EXPECT_EQ(progress->updateCount(), 1) << "nothing reported after the cancel";
    EXPECT_FALSE(viewer.fitAt(5));
    EXPECT_EQ(viewer.evaluate(5), -1.0);
    EXPECT_TRUE(selection == before);
}

TEST_F(LocalViewerTest, PreparationAppendsItsNormalsToWhatTheArrayHolds) {
    const NormalShape shape = planeShape(900, 1.0, 0.0);
    Complex0D_LocalViewer viewer;
    ASSERT_TRUE(viewer.setInput(setOf(shape)));
    BitVector selection;
    ASSERT_TRUE(viewer.prepare(&selection, 0));
    EXPECT_EQ(viewer.octree()->normals()->size(), shape.size());
    ASSERT_TRUE(viewer.prepare(&selection, 1)) << "again: a new octree";
    EXPECT_EQ(viewer.octree()->normals()->size(), shape.size());
}

}  // namespace
