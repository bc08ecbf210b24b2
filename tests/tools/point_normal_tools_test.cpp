// The four normal tools over the registered algorithms, made by interface
// name as the commands make them: the calculator (its array, its level, and
// a failure that takes back exactly what it changed), the fixer (and a
// cancel that gives the normals back), the orienter (its own normal array),
// and the repairer with its algorithm (flip, orientation towards a
// direction and consistently, undo, redo and cancel back to the state at
// attach).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/complex0d_normal_orienter.h"
#include "data/points/lum_normal4_array.h"
#include "host/services/stand_in_progress.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_progress.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"
#include "tools/ipoint_normal_calculator.h"
#include "tools/ipoint_normal_fixer.h"
#include "tools/ipoint_normal_orienter.h"
#include "tools/ipoint_normal_repairer.h"
#include "tools/point_history_state.h"
#include "tools/point_normal_repairer.h"
#include "tools_fixture.h"

namespace {

class NormalToolsTest : public ToolTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        ToolTest::TearDown();
    }

    // A point object over the shape, with the shape's normals (reversed at
    // random when asked) in an array of the given kind, or none.
    enum class Normals { None, Float, Compressed };
    IPtr<StandInPoints> object(const NormalShape& shape, Normals kind, bool randomSigns = false) {
        IPtr<StandInPoints> points(new StandInPoints());
        points->setPositions(pointArrayOf(shape));
        if (kind != Normals::None) {
            RealPArray* normals = kind == Normals::Float
                                      ? static_cast<RealPArray*>(new FloatPArray(shape.size()))
                                      : new LumNormal4Array(shape.size());
            std::mt19937 random(4);
            for (int i = 0; i < shape.size(); ++i) {
                const double s = randomSigns && random() % 2 ? -1.0 : 1.0;
                const double* n = shape.normal(i);
                normals->appendXYZ(s * n[0], s * n[1], s * n[2]);
            }
            points->setNormals(normals, !randomSigns);
        }
        return points;
    }
    // The share of points whose normal points the way of the true one.
    static double outwardShare(StandInPoints& points, const NormalShape& shape) {
        int outward = 0;
        for (int i = 0; i < shape.size(); ++i) {
            double n[3];
            points.normals()->getDoubles(i + 1, n);
            if (orientedAngle(n, shape.normal(i)) < 90.0) ++outward;
        }
        return static_cast<double>(outward) / shape.size();
    }
    static std::vector<double> normalsOf(StandInPoints& points) {
        const RealPArray* normals = points.normals();
        std::vector<double> out(3 * static_cast<size_t>(normals->size()));
        for (int i = 1; i <= normals->size(); ++i)
            normals->getDoubles(i, out.data() + 3 * (i - 1));
        return out;
    }
};

TEST_F(NormalToolsTest, AttachRefusals) {
    auto points = object(sphereShape(50, 1, 0, 0, 0, 0), Normals::Float);
    FloatPArray notPoints;
    auto calculator = make<IPointNormalCalculator>();
    auto fixer = make<IPointNormalFixer>();
    auto orienter = make<IPointNormalOrienter>();
    auto repairer = make<IPointNormalRepairer>();
    ASSERT_TRUE(calculator && fixer && orienter && repairer);
    EXPECT_FALSE(calculator->computeNormals(true, false)) << "not attached";
    EXPECT_FALSE(fixer->fixNormals(2, 1.0));
    orienter->orientNormals();
    repairer->flipNormals(false);
    repairer->undo();
    repairer->cancel();
    for (INaxUnknown* tool :
         {static_cast<INaxUnknown*>(calculator.get()), static_cast<INaxUnknown*>(fixer.get()),
          static_cast<INaxUnknown*>(orienter.get()), static_cast<INaxUnknown*>(repairer.get())}) {
        SCOPED_TRACE(tool->className());
        const auto attach = [&](INaxUnknown* object) {
            if (auto* c = QueryCast<IPointNormalCalculator>(tool).get()) return c->attach(object);
            if (auto* f = QueryCast<IPointNormalFixer>(tool).get()) return f->attach(object);
            if (auto* o = QueryCast<IPointNormalOrienter>(tool).get()) return o->attach(object);
            return QueryCast<IPointNormalRepairer>(tool)->attach(object);
        };
        EXPECT_FALSE(attach(nullptr));
        EXPECT_FALSE(attach(&notPoints));
        EXPECT_TRUE(attach(points.get()));
        EXPECT_FALSE(attach(points.get())) << "a second attach";
    }
}

// The calculator gives an object without normals a compressed array of its
// point count, computed at level 2 (fine) or 3, with the no-normal value
// for the deleted points; a cancelled run takes back exactly what it did.
TEST_F(NormalToolsTest, CalculatorArrayLevelsAndFailure) {
    const NormalShape sphere = sphereShape(3000, 1.0, 0, 0, 0, 0.0);
    for (const bool fine : {true, false}) {
        auto points = object(sphere, Normals::None);
        points->deletedBits()->set(7);
        auto calculator = make<IPointNormalCalculator>();
        ASSERT_TRUE(calculator->attach(points.get()));
        ASSERT_TRUE(calculator->computeNormals(fine, false));
        ASSERT_NE(points->normals(), nullptr);
        EXPECT_EQ(points->normals()->typeTag(), LumNormal4Array::kTypeTag);
        EXPECT_EQ(points->normals()->size(), sphere.size());
        EXPECT_FALSE(points->normalsUsable());
        const NaxVector deleted = points->normals()->point(7);
        EXPECT_EQ(deleted.x * deleted.x + deleted.y * deleted.y + deleted.z * deleted.z, 0.0)
            << "a deleted point has no normal";

        // The same as a fixer run at the level, into a compressed array.
        LumNormal4Array expected(sphere.size());
        expected.setSize(sphere.size());
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(points->positions(), points->deletedBits(), &expected, 0);
        Complex0D_NormalFixer fixer;
        fixer.setInput(set.get());
        ASSERT_TRUE(fixer.run(fine ? 2 : 3, std::numbers::pi / 2, false));
        for (const int i : {1, 100, 2999})
            EXPECT_EQ(points->normals()->point(i).y, expected.point(i).y) << i;
    }

    // Cancelled at its first report (one thread: the reports come in order).
    auto* progress = new StandInProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    thread_seam::setProcessorCount(1);
    for (const Normals kind : {Normals::None, Normals::Float, Normals::Compressed}) {
        auto points = object(sphere, kind);
        points->setProgressSink(true);
        if (kind == Normals::Float) points->setNormalsUsable(false);
        const PointFingerprint before = fingerprintOf(*points);
        auto calculator = make<IPointNormalCalculator>();
        ASSERT_TRUE(calculator->attach(points.get()));
        progress->clearRecord();
        progress->cancelAtUpdate(1);
        EXPECT_FALSE(calculator->computeNormals(true, true));
        progress->cancelAtUpdate(0);
        const PointFingerprint after = fingerprintOf(*points);
        EXPECT_EQ(after, before) << fingerprintDifference(after, before);
    }
}

TEST_F(NormalToolsTest, FixerKeepsOrientation) {
    const NormalShape sphere = sphereShape(3000, 1.0, 0, 0, 0, 0.002);
    auto points = object(sphere, Normals::Compressed);
    // Inward normals, slightly off: the fix keeps them inward.
    for (int i = 1; i <= sphere.size(); ++i) {
        const double* n = sphere.normal(i - 1);
        points->normals()->setXYZ(i, -n[0] + 0.2, -n[1], -n[2]);
    }
    auto fixer = make<IPointNormalFixer>();
    ASSERT_TRUE(fixer->attach(points.get()));
    fixer->setFixerFlag(false);
    ASSERT_TRUE(fixer->fixNormals(2, 1.0));
    EXPECT_EQ(outwardShare(*points, sphere), 0.0);
    double n[3];
    points->normals()->getDoubles(10, n);
    EXPECT_GT(orientedAngle(n, sphere.normal(9)), 175.0) << "fitted anew, inward";
    // Without normals there is nothing to fix: nothing is written.
    auto bare = object(sphere, Normals::None);
    auto other = make<IPointNormalFixer>();
    ASSERT_TRUE(other->attach(bare.get()));
    EXPECT_FALSE(other->fixNormals(2, 1.0));
    EXPECT_EQ(bare->normals(), nullptr);
}

// The fixer stops at a cancel on its object: answered at its first report
// (one thread: the reports come in order), the fix answers false with the
// object's normals as they were, and nothing is reported after the cancel.
TEST_F(NormalToolsTest, FixerCancelledAtItsFirstReportGivesTheNormalsBack) {
    const NormalShape sphere = sphereShape(3000, 1.0, 0, 0, 0, 0.002);
    auto* progress = new StandInProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress));
    thread_seam::setProcessorCount(1);
    for (const Normals kind : {Normals::Float, Normals::Compressed}) {
        auto points = object(sphere, kind);
        points->setProgressSink(true);
        const PointFingerprint before = fingerprintOf(*points);
        auto fixer = make<IPointNormalFixer>();
        ASSERT_TRUE(fixer->attach(points.get()));
        fixer->setFixerFlag(true);
        progress->clearRecord();
        progress->cancelAtUpdate(1);
        EXPECT_FALSE(fixer->fixNormals(3, 1.0));
        progress->cancelAtUpdate(0);
        EXPECT_EQ(progress->updateCount(), 1);
        const PointFingerprint after = fingerprintOf(*points);
        EXPECT_EQ(after, before) << fingerprintDifference(after, before);
    }
}

TEST_F(NormalToolsTest, OrienterGivesAnObjectWithoutNormalsOrientedOnes) {
    const NormalShape sphere = sphereShape(5000, 1.0, 0, 0, 0, 0.0);
    auto points = object(sphere, Normals::None);
    auto orienter = make<IPointNormalOrienter>();
    ASSERT_TRUE(orienter->attach(points.get()));
    ASSERT_NE(points->normals(), nullptr) << "made at attach, filled by the preparation";
    EXPECT_EQ(points->normals()->size(), sphere.size());
    EXPECT_FALSE(points->normalsUsable());
    orienter->orientNormals();
    EXPECT_TRUE(points->normalsUsable());
    EXPECT_EQ(outwardShare(*points, sphere), 1.0);
}

TEST_F(NormalToolsTest, RepairerEdits) {
    const NormalShape sphere = sphereShape(4000, 1.0, 0, 0, 0, 0.0);
    for (const Normals kind : {Normals::Float, Normals::Compressed}) {
        SCOPED_TRACE(kind == Normals::Float ? "float normals" : "compressed normals");
        auto points = object(sphere, kind, true);
        auto repairer = make<IPointNormalRepairer>();
        ASSERT_TRUE(repairer->attach(points.get()));
        const std::vector<double> start = normalsOf(*points);

        // Flip twice is the identity; undo without a repair, or twice, does
        // nothing; redo brings the repair back.
        repairer->flipNormals(false);
        EXPECT_NE(normalsOf(*points), start);
        repairer->flipNormals(false);
        EXPECT_EQ(normalsOf(*points), start);
        repairer->undo();
        const std::vector<double> flipped = normalsOf(*points);
        EXPECT_NE(flipped, start);
        repairer->undo();
        EXPECT_EQ(normalsOf(*points), flipped) << "one step only";
        repairer->redo();
        EXPECT_EQ(normalsOf(*points), start);
        repairer->redo();
        EXPECT_EQ(normalsOf(*points), start);

        // Consistent orientation, twice: the same normals, all outward, and
        // the normals marked oriented.
        points->setNormalsUsable(false);
        repairer->orientConsistently(false);
        const std::vector<double> once = normalsOf(*points);
        EXPECT_EQ(outwardShare(*points, sphere), 1.0);
        EXPECT_TRUE(points->normalsUsable());
        repairer->orientConsistently(false);
        EXPECT_EQ(normalsOf(*points), once);

        // Towards a direction: a perpendicular normal is reversed, one with
        // a positive dot product stays; only the selection with selectedOnly.
        const int top = 1;  // the sphere's first point is its top
        points->normals()->setXYZ(top, 1.0, 0.0, 0.0);
        points->normals()->setXYZ(2, 0.0, 0.0, 1.0);
        points->normals()->setXYZ(3, 0.0, 0.0, -1.0);
        points->selectedBits()->set(top);
        points->selectedBits()->set(2);
        const double up[3] = {0.0, 0.0, 1.0};
        repairer->orientTowards(true, up);
        EXPECT_EQ(points->normals()->point(top).x, -1.0);
        EXPECT_EQ(points->normals()->point(2).z, 1.0);
        EXPECT_EQ(points->normals()->point(3).z, -1.0) << "not selected";
        repairer->orientTowards(false, up);
        EXPECT_EQ(points->normals()->point(3).z, 1.0);
        EXPECT_TRUE(points->normalsUsable());

        // Recompute keeps each point's side.
        repairer->flipNormals(false);
        repairer->recomputeNormals(false);
        double n[3];
        points->normals()->getDoubles(100, n);
        EXPECT_GT(orientedAngle(n, sphere.normal(99)), 179.0);
    }
}

// Cancel after several repairs, removal included, gives back the state at
// attach exactly and leaves nothing in the history to redo; the step
// recorded at attach lets a host undo take back every repair at once. (The
// snapshot keeps normals as floats, as files load them.)
TEST_F(NormalToolsTest, RepairerCancelAndHostUndo) {
    const NormalShape sphere = sphereShape(2000, 1.0, 0, 0, 0, 0.0);
    for (const bool cancel : {true, false}) {
        auto points = object(sphere, Normals::Float, true);
        points->setNormalsUsable(false);
        const PointFingerprint atAttach = fingerprintOf(*points);
        auto repairer = make<IPointNormalRepairer>();
        ASSERT_TRUE(repairer->attach(points.get()));
        repairer->orientConsistently(false);
        repairer->flipNormals(false);
        repairer->removeNormals();
        EXPECT_EQ(points->normals(), nullptr);
        EXPECT_FALSE(points->normalsUsable());
        repairer->undo();
        EXPECT_NE(points->normals(), nullptr) << "the removal taken back";
        repairer->recomputeNormals(false);
        if (cancel) {
            repairer->cancel();
            repairer->undo();
            repairer->redo();
        } else {
            repairer->commit();
            ASSERT_TRUE(points->undoLastItem());
        }
        const PointFingerprint after = fingerprintOf(*points);
        EXPECT_EQ(after, atAttach) << fingerprintDifference(after, atAttach);
        EXPECT_FALSE(points->undoLastItem()) << "nothing else was recorded";
    }
}

}  // namespace
