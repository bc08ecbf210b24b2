// The point hole filler tool on scanned surfaces with a round hole: what
// the filled surface is (the convincing checks first: the hole covered at
// the spacing of the points around it, the new points on the surface with
// its normals and colours from their neighbours), then the tool's own
// undo list, its point groups and what cancel and finish leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/complex0d_hole_filler.h"
#include "host/points/stand_in_points.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host/services/stand_in_progress.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_progress.h"
#include "support/hole_shapes.h"
#include "tools/ipoint_hole_filler.h"
#include "tools/point_history_add_points.h"
#include "tools/point_hole_filler.h"
#include "tools_fixture.h"

namespace {

class HoleFillerToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // The colour store of the patch points' array.
        ASSERT_TRUE(addPointArrayServices(host()));
    }

    IPtr<IPointHoleFiller> attached(StandInPoints& points) {
        IPtr<IPointHoleFiller> tool = make<IPointHoleFiller>();
        EXPECT_TRUE(tool && tool->attach(static_cast<INaxPoints*>(&points)));
        return tool;
    }
};

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

double angleDegrees(const double* a, const double* b) {
    const double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) /
                     std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                               (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
}

// What a fill made of the hole of a shape.
struct FillFigures {
    int added = 0;
    int insideHole = 0;
    double expectedInside = 0;  // hole area / spacing^2
    double worstProbe = 0;      // largest distance from a probe to a point, in h
    double worstOffSurface = 0;
    double worstNormalAngle = 0;  // degrees, signed normals
    bool coloursInRange = true;
    double worstColour = 0;  // from the gradient's colour at the point
};

FillFigures fillFigures(const HoleShape& shape, StandInPoints& points, int before, double spacing) {
    FillFigures f;
    const int n = points.pointCount();
    f.added = n - before;
    std::vector<double> all(static_cast<size_t>(3 * n));
    for (int i = 1; i <= n; ++i)
        points.positions()->getDoubles(i, &all[static_cast<size_t>(3 * (i - 1))]);
    for (const auto& probe : shape.probes(shape.step / 2)) {
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < n; ++i)
            nearest = std::min(nearest, distance(probe.data(), &all[static_cast<size_t>(3 * i)]));
        f.worstProbe = std::max(f.worstProbe, nearest / shape.step);
    }
    // The colours of the points a new point may take its colour from: those
    // around the hole out to a few spacings beyond the ring.
    float low[3] = {1, 1, 1}, high[3] = {0, 0, 0};
    for (int i = 0; i < shape.size(); ++i) {
        if (shape.fromCentre(shape.at(i)) > shape.holeRadius + shape.ringWidth + 6 * shape.step)
            continue;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], shape.colours[static_cast<size_t>(3 * i + k)]);
            high[k] = std::max(high[k], shape.colours[static_cast<size_t>(3 * i + k)]);
        }
    }
    for (int i = before + 1; i <= n; ++i) {
        const double* p = &all[static_cast<size_t>(3 * (i - 1))];
        if (shape.fromCentre(p) < shape.holeRadius) ++f.insideHole;
        f.worstOffSurface = std::max(f.worstOffSurface, shape.offSurface(p));
        double normal[3], truth[3];
        points.normals()->getDoubles(i, normal);
        shape.normalAt(p, truth);
        f.worstNormalAngle = std::max(f.worstNormalAngle, angleDegrees(normal, truth));
        float rgb[3];
        points.positions()->getColorFloats(i, rgb);
        float gradient[3];
        shape.colourAt(p, gradient);
        for (int k = 0; k < 3; ++k) {
            f.coloursInRange =
                f.coloursInRange && rgb[k] >= low[k] - 1e-6f && rgb[k] <= high[k] + 1e-6f;
            f.worstColour =
                std::max(f.worstColour, static_cast<double>(std::abs(rgb[k] - gradient[k])));
        }
    }
    f.expectedInside = shape.holeArea() / (spacing * spacing);
    return f;
}

TEST_F(HoleFillerToolTest, FillCoversTheHoleOnTheSurfaceAtTheSpacingOfItsNeighbours) {
    struct Case {
        const char* name;
        HoleShape shape;
        double offSurface;   // the largest distance of a new point from the surface
        double normalAngle;  // degrees
    };
    const double h = 0.05;
    const Case cases[] = {
        {"tilted plane", planeWithHole(h), 1e-3 * h, 0.5},
        {"sphere", sphereWithHole(2.0, 0.04), 0.002 * 2.0, 1.0},
        {"smaller sphere, finer lattice", sphereWithHole(1.0, 0.03, 8), 0.002 * 1.0, 1.0},
        {"noisy plane", planeWithHole(h, 0.05), 3 * 0.05 * h, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPtr<StandInPoints> points = holePoints(c.shape, true, true);
        const int before = points->pointCount();
        IPtr<IPointHoleFiller> tool = attached(*points);
        ASSERT_TRUE(tool->fill());
        const double spacing = asClass<PointHoleFiller>(tool.get())->filler()->spacing();
        const FillFigures f = fillFigures(c.shape, *points, before, spacing);
        EXPECT_LE(f.worstProbe, 1.0) << "the hole is covered";
        EXPECT_GE(f.insideHole, 0.75 * f.expectedInside);
        EXPECT_LE(f.insideHole, 1.25 * f.expectedInside);
        EXPECT_LE(f.worstOffSurface, c.offSurface);
        EXPECT_LE(f.worstNormalAngle, c.normalAngle) << "outward, as the neighbours'";
        EXPECT_TRUE(f.coloursInRange);
        EXPECT_TRUE(tool->finish());
    }
}

// The points of the ring selected again (a second boundary of the same
// hole).
void selectRing(StandInPoints& points, const HoleShape& shape) {
    points.selectedBits()->clearAll();
    for (int i : shape.ring)
        points.selectedBits()->set(i + 1);
}

TEST_F(HoleFillerToolTest, FillsStepThroughTheToolsOwnUndoList) {
    const HoleShape shape = planeWithHole(0.05);
    IPtr<StandInPoints> points = holePoints(shape, true, true);
    const int n0 = points->pointCount();
    IPtr<IPointHoleFiller> tool = attached(*points);
    PointHoleFiller* filler = asClass<PointHoleFiller>(tool.get());
    INaxPointGroups* groups = points->pointGroups();

    ASSERT_TRUE(tool->fill());
    const int n1 = points->pointCount();
    ASSERT_GT(n1, n0);
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(std::string(groups->name(1).utf8()), "Filled Hole 1") << "numbered from 1";
    EXPECT_EQ(groups->members(1)->getNumSet(), n1 - n0);
    EXPECT_EQ(points->selectedCount(), n1 - n0) << "the new points become the selection";
    EXPECT_TRUE(points->selectedBits()->isSet(n1) && !points->selectedBits()->isSet(n0));

    // A second boundary of the filled hole: the points the first fill added
    // are not in the octree the filler built before them, yet nothing new
    // comes closer to them than the samples may come to any point.
    selectRing(*points, shape);
    ASSERT_TRUE(tool->fill());
    const int n2 = points->pointCount();
    const double spacing = filler->filler()->spacing();
    for (int i = n1 + 1; i <= n2; ++i) {
        double p[3];
        points->positions()->getDoubles(i, p);
        for (int j = n0 + 1; j <= n1; ++j) {
            double q[3];
            points->positions()->getDoubles(j, q);
            ASSERT_GE(distance(p, q), 0.7 * spacing - 1e-9) << i << " near " << j;
        }
    }
    EXPECT_EQ(filler->fills()->size(), 2);

    // Undo takes the second fill back: its points, its group and the
    // selection it replaced.
    ASSERT_TRUE(tool->undo());
    EXPECT_EQ(points->pointCount(), n1);
    EXPECT_EQ(groups->count(), 1);
    EXPECT_EQ(points->selectedCount(), static_cast<int>(shape.ring.size()));
    EXPECT_EQ(filler->fills()->current(), 1);

    // A new fill drops the undone one: two fills, both applied.
    ASSERT_TRUE(tool->fill());
    EXPECT_EQ(filler->fills()->size(), 2);
    EXPECT_EQ(filler->fills()->current(), 2);

    // Undo and redo of a fill add the same patch points again, in a new
    // group named after its number.
    std::vector<double> added;
    for (int i = n1 + 1; i <= points->pointCount(); ++i) {
        double p[3];
        points->positions()->getDoubles(i, p);
        added.insert(added.end(), p, p + 3);
    }
    ASSERT_TRUE(tool->undo());
    ASSERT_TRUE(tool->undo());
    EXPECT_EQ(points->pointCount(), n0);
    EXPECT_EQ(groups->count(), 0);
    EXPECT_TRUE(tool->undo()) << "nothing left to undo: still true";
    EXPECT_EQ(filler->fills()->current(), 0);
    ASSERT_TRUE(tool->redo());
    ASSERT_TRUE(tool->redo());
    EXPECT_TRUE(tool->redo()) << "at the end of the list: still true";
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(std::string(groups->name(2).utf8()), "Filled Hole 2");
    std::vector<double> again;
    for (int i = n1 + 1; i <= points->pointCount(); ++i) {
        double p[3];
        points->positions()->getDoubles(i, p);
        again.insert(again.end(), p, p + 3);
    }
    EXPECT_EQ(again, added);
    EXPECT_TRUE(tool->finish());
}

TEST_F(HoleFillerToolTest, CancelAndTheHostHistoryGiveBackTheObject) {
    const HoleShape shape = planeWithHole(0.05);
    // Without normals and colours the added points carry the normal (0, 0,
    // 0) and white, and the object gains neither.
    for (bool attributes : {true, false}) {
        SCOPED_TRACE(attributes ? "normals and colours" : "neither");
        IPtr<StandInPoints> points = holePoints(shape, attributes, attributes);
        const PointFingerprint atAttach = fingerprintOf(*points);
        {
            IPtr<IPointHoleFiller> tool = attached(*points);
            ASSERT_TRUE(tool->fill());
            selectRing(*points, shape);
            ASSERT_TRUE(tool->fill());
            ASSERT_TRUE(tool->undo());
            EXPECT_GT(points->pointCount(), shape.size());
            EXPECT_TRUE(tool->cancel());
            EXPECT_EQ(fingerprintOf(*points), atAttach)
                << fingerprintDifference(fingerprintOf(*points), atAttach);
            EXPECT_EQ(points->history().size(), 0) << "no step left to redo";
        }

        IPtr<IPointHoleFiller> tool = attached(*points);
        ASSERT_TRUE(tool->fill());
        PointHistoryAddPoints* step = asClass<PointHoleFiller>(tool.get())->addHistory();
        ASSERT_GT(step->count(), 0);
        if (!attributes) {
            EXPECT_FALSE(points->hasNormals());
            EXPECT_FALSE(points->hasScanLineData());
            for (int i = 0; i < step->count(); ++i)
                for (double c : step->record(i).normal)
                    EXPECT_EQ(c, 0.0);
        }
        EXPECT_TRUE(tool->finish());
        PointFingerprint filled = fingerprintOf(*points);
        // The host's undo takes every fill back (the selection is no part of
        // the step: the added points leave it with them).
        ASSERT_TRUE(points->undo());
        PointFingerprint expected = atAttach;
        expected.selected.clear();
        EXPECT_EQ(fingerprintOf(*points), expected)
            << fingerprintDifference(fingerprintOf(*points), expected);
        ASSERT_TRUE(points->redo());
        filled.selected.clear();
        EXPECT_EQ(fingerprintOf(*points), filled)
            << fingerprintDifference(fingerprintOf(*points), filled);
    }
}

TEST_F(HoleFillerToolTest, AnEmptySelectionOrACancelledFillChangesNothing) {
    IPtr<StandInProgress> progress(new StandInProgress);
    host().addService(INaxProgress::kInterfaceName, progress.get());
    const HoleShape shape = planeWithHole(0.05);
    IPtr<StandInPoints> points = holePoints(shape, true, true);
    IPtr<IPointHoleFiller> tool = attached(*points);
    PointHoleFiller* filler = asClass<PointHoleFiller>(tool.get());

    // Refused before the object's report begins: no report is left open.
    points->selectedBits()->clearAll();
    EXPECT_FALSE(tool->fill());
    EXPECT_EQ(progress->updateCount(), 0);
    EXPECT_EQ(filler->fills()->size(), 0);

    // Cancelled half way through the samples: nothing added, no step.
    selectRing(*points, shape);
    const PointFingerprint before = fingerprintOf(*points);
    progress->cancelAtFraction(0.5f);
    EXPECT_FALSE(tool->fill());
    EXPECT_EQ(fingerprintOf(*points), before);
    EXPECT_EQ(filler->fills()->size(), 0);

    // The next fill runs in full; the fit passed its check at once, so the
    // second fit was not run.
    progress->cancelAtFraction(-1.0f);
    progress->clearRecord();
    ASSERT_TRUE(tool->fill());
    EXPECT_FALSE(filler->refitted());
    const std::vector<float> shown = progress->shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_FLOAT_EQ(shown.back(), 1.0f);
    EXPECT_TRUE(tool->finish());
}

// A progress service that answers "cancel" from the n-th update that
// reaches the end of the display on. A fill reports the end three times:
// the samples' last report ends the filler's part, then the filler's own
// end report, then, once the new points are in, the object's. How many
// reports a fill makes before them may vary from run to run (the spacing
// measure also reports as time passes); these three do not.
class CancellingAtTheEnd : public StandInProgress {
public:
    explicit CancellingAtTheEnd(int nth) : nth_(nth) {}
    bool update(float fraction) override {
        if (fraction >= 1.0f && ++ends_ == nth_) cancel();
        return StandInProgress::update(fraction);
    }

private:
    int nth_;
    int ends_ = 0;
};

// A cancel that comes once the samples are made, while the new points go
// into the object, takes them back: nothing added, no step.
TEST_F(HoleFillerToolTest, ACancelWhileThePointsGoInTakesThemBack) {
    // The filler's end report, after the samples were made and before the
    // points go in.
    IPtr<CancellingAtTheEnd> progress(new CancellingAtTheEnd(2));
    host().addService(INaxProgress::kInterfaceName, static_cast<LumProgress*>(progress.get()));
    const HoleShape shape = sphereWithHole(1.0, 0.01);  // about 2,000 new points
    IPtr<StandInPoints> points = holePoints(shape, true, false);
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointHoleFiller> tool = attached(*points);
    const size_t noticesBefore = points->notices().size();
    EXPECT_FALSE(tool->fill());
    EXPECT_TRUE(progress->isCancelled());
    EXPECT_EQ(fingerprintOf(*points), before)
        << fingerprintDifference(fingerprintOf(*points), before);
    EXPECT_EQ(asClass<PointHoleFiller>(tool.get())->fills()->size(), 0);
    // The points went in (more than the tool adds between two questions)
    // and came out again: the object was told so.
    const std::vector<PointNotice>& notices = points->notices();
    EXPECT_NE(
        std::find_if(notices.begin() + static_cast<std::ptrdiff_t>(noticesBefore), notices.end(),
                     [](const PointNotice& n) { return n.kind == PointNotice::PointsChanged; }),
        notices.end())
        << "cancelled before the points went in";
}

TEST_F(HoleFillerToolTest, AFillThatFindsNoRoomStillBecomesAStep) {
    // A triangular lattice of step h without a hole: every sample lies within
    // h / sqrt(3) (below 0.7 h) of a point, so the patch has no points.
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray();
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 30; ++i)
            positions->append(NaxVector(i + 0.5 * (j % 2), j * 0.8660254037844386, 0.0));
    points->setPositions(positions);
    for (int i = 1; i <= positions->size(); ++i)
        points->selectedBits()->set(i);
    const PointFingerprint before = fingerprintOf(*points);
    IPtr<IPointHoleFiller> tool = attached(*points);
    ASSERT_TRUE(tool->fill());
    PointHoleFiller* filler = asClass<PointHoleFiller>(tool.get());
    ASSERT_EQ(filler->fills()->size(), 1);
    auto* item = static_cast<PointHoleFiller_FillHole*>(filler->fills()->op(1));
    EXPECT_EQ(item->region_, -1);
    EXPECT_EQ(item->points_->size(), 0);
    EXPECT_EQ(fingerprintOf(*points), before) << "no group, no selection change";
    EXPECT_TRUE(tool->finish());
}

}  // namespace
