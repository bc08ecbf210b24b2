// The rotation-axis and translation-direction fitter made by name, with the
// host's normals and the real solver: surfaces of revolution give their
// axes, a sphere an axis through its centre, an extruded sine sheet the
// unmapped kind, and the drawing lists.

#include "tools/envel_rot_axis_trans_dir_fitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

#include "geometry/nax_vector.h"
#include "runtime/bit_vector.h"
#include "tools_fixture.h"

namespace {

// A frame that puts the local z axis on the test axis: through `origin`,
// along the unit `axis`.
struct AxisFrame {
    NaxVector origin{0.4, -0.7, 1.1};
    NaxVector axis = NaxVector(1.0, 2.0, 2.0).normalized();
    // Perpendicular to the axis, since 2 * 1 - 1 * 2 + 0 * 2 = 0. A new axis needs a new u, or
    // place() would skew the surfaces.
    NaxVector u = NaxVector(2.0, -1.0, 0.0).normalized();
    // Built from axis and u, so it must stay declared after both: members are initialised in the
    // order of declaration. The three form a right-handed set of unit vectors.
    NaxVector v = axis.cross(u);
    NaxVector place(double x, double y, double z) const {
        return origin + u * x + v * y + axis * z;
    }
};

using Surface = std::function<NaxVector(double, double)>;

// Points on a surface over a grid of parameters (s, t) in [0, 1]^2, every
// point selected.
IPtr<StandInPoints> sampled(const Surface& surface, int n) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            positions->append(surface((i + 0.5) / n, (j + 0.5) / n));
    points->setPositions(positions);
    points->selectAll();
    return points;
}

double distanceToAxis(const double* point, const AxisFrame& frame) {
    const NaxVector w = NaxVector(point[0], point[1], point[2]) - frame.origin;
    // Takes away the part of w along the axis and measures what is left. This needs a unit axis,
    // and gives the same distance wherever on the axis the fitter puts its point.
    return (w - frame.axis * dotProduct(w, frame.axis)).length();
}

double degreesToAxis(const double* direction, const AxisFrame& frame) {
    // An axis has no sign, so a direction and its opposite count as equal.
    const double c = std::fabs(
        dotProduct(NaxVector(direction[0], direction[1], direction[2]).normalized(), frame.axis));
    // Rounding can lift the cosine just above 1, where acos would give NaN.
    return std::acos(std::min(1.0, c)) * 180.0 / std::numbers::pi;
}

// One fit's outputs; point and direction start at values a fit that fails
// must leave as they are.
struct Fit {
    double point[3] = {7.0, 8.0, 9.0};
    double direction[3] = {0.0, 1.0, 0.0};
    // Starts at a value none of the tests expect, so that the -1.0 of a failed fit shows it was
    // written.
    double value = 5.0;
    int code = 0;
    int result = 0;
    // Leaves out value and code, which a failed fit does write. Exact comparison is right here, as
    // the numbers are only stored, not computed.
    bool untouched() const {
        return point[0] == 7.0 && point[1] == 8.0 && point[2] == 9.0 && direction[0] == 0.0 &&
               direction[1] == 1.0 && direction[2] == 0.0;
    }
};

Fit fitOnce(IPointRotAxisTransDirFitter& fitter) {
    Fit f;
    f.result = fitter.fit(f.point, f.direction, &f.value, &f.code, 0.001);
    return f;
}

class RotAxisTransDirFitterTest : public ToolTest {
protected:
    IPtr<IPointRotAxisTransDirFitter> attached(StandInPoints* points) {
        IPtr<IPointRotAxisTransDirFitter> fitter = make<IPointRotAxisTransDirFitter>();
        // EXPECT and the check below stand in for ASSERT, which cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(fitter);
        if (fitter) {
            EXPECT_TRUE(fitter->attach(points));
        }
        return fitter;
    }
    const AxisFrame frame_;
};

TEST_F(RotAxisTransDirFitterTest, ConeAndTorusPatchesGiveTheirAxes) {
    const double half = 30.0 * std::numbers::pi / 180.0;
    // The apex lies at the frame's origin. The patch runs along the axis from about 1 to 3 and
    // covers up to 4 radians, some 229 degrees, so the axis must be found from part of a turn.
    const Surface cone = [&](double s, double t) {
        const double z = 1.0 + 2.0 * s;
        const double a = 4.0 * t;
        const double r = z * std::tan(half);
        return frame_.place(r * std::cos(a), r * std::sin(a), z);
    };
    // Ring radius 3, tube radius 1. With b between -1.5 and 1.5 the cosine stays positive: only
    // the outer side of the tube is sampled, over less than half a turn.
    const Surface torus = [&](double s, double t) {
        const double a = 3.0 * s;
        const double b = -1.5 + 3.0 * t;
        const double r = 3.0 + std::cos(b);
        return frame_.place(r * std::cos(a), r * std::sin(a), std::sin(b));
    };
    // Both entries must have one tuple type to share the list, which is why the lambdas are stored
    // as Surface and not as auto.
    for (const auto& [name, surface, size] :
         {std::tuple{"cone", cone, 3.0}, std::tuple{"torus", torus, 8.0}}) {
        SCOPED_TRACE(name);
        IPtr<StandInPoints> points = sampled(surface, 50);
        IPtr<IPointRotAxisTransDirFitter> fitter = attached(points.get());
        const Fit f = fitOnce(*fitter);
        EXPECT_EQ(f.result, 1);
        EXPECT_EQ(f.code, 1);
        EXPECT_LT(degreesToAxis(f.direction, frame_), 0.5);
        // The allowed offset grows with the surface: 0.03 for the cone, 0.08 for the torus, whose
        // full width is 2 * (3 + 1) = 8.
        EXPECT_LT(distanceToAxis(f.point, frame_), 0.01 * size);
        EXPECT_EQ(fitter->segments()->count(), 3) << "the three candidates are drawn";
        EXPECT_EQ(fitter->segmentColors()->count(), 3);
    }
}

TEST_F(RotAxisTransDirFitterTest, SpherePatchGivesAnAxisThroughItsCentre) {
    const Surface sphere = [&](double s, double t) {
        const double polar = 0.3 + 0.9 * s;
        const double a = 2.0 * t;
        return frame_.place(2.0 * std::sin(polar) * std::cos(a),
                            2.0 * std::sin(polar) * std::sin(a), 2.0 * std::cos(polar));
    };
    IPtr<StandInPoints> points = sampled(sphere, 40);
    IPtr<IPointRotAxisTransDirFitter> fitter = attached(points.get());
    const Fit f = fitOnce(*fitter);
    EXPECT_EQ(f.result, 1);
    // The sphere's centre is the frame's origin. Every line through it is an axis of the sphere,
    // so the direction found is free and only the distance from the centre to the line is tested.
    const NaxVector w = frame_.origin - NaxVector(f.point[0], f.point[1], f.point[2]);
    // Normalised because the projection in the next step holds only for a unit vector.
    const NaxVector d = NaxVector(f.direction[0], f.direction[1], f.direction[2]).normalized();
    EXPECT_LT((w - d * dotProduct(w, d)).length(), 0.02) << "the centre lies on the axis";
}

TEST_F(RotAxisTransDirFitterTest, SineSheetSweptStraightIsNotMapped) {
    // The profile covers nearly one period of the sine (6 of 6.28) and is swept 4 along the
    // frame's axis. It has a direction of translation but no axis of rotation.
    const Surface sheet = [&](double s, double t) {
        const double x = 6.0 * s;
        return frame_.place(x, std::sin(x), 4.0 * t);
    };
    IPtr<StandInPoints> points = sampled(sheet, 50);
    IPtr<IPointRotAxisTransDirFitter> fitter = attached(points.get());
    const Fit f = fitOnce(*fitter);
    EXPECT_EQ(f.result, -110);
    EXPECT_EQ(f.code, -110);
    EXPECT_EQ(f.value, -1.0);
    EXPECT_TRUE(f.untouched());
}

TEST_F(RotAxisTransDirFitterTest, TwoPointsFailWithThreeZeroSegmentsAndNothingTouched) {
    IPtr<StandInPoints> points =
        sampled([&](double s, double t) { return frame_.place(s, t, 0); }, 10);
    // The object still has its 100 points; just the two selected below are to count for the fit.
    points->clearSelection();
    points->selectedBits()->set(3);
    points->selectedBits()->set(40);
    IPtr<IPointRotAxisTransDirFitter> fitter = attached(points.get());
    const Fit f = fitOnce(*fitter);
    EXPECT_EQ(f.result, -1);
    EXPECT_EQ(f.code, -1);
    EXPECT_EQ(f.value, -1.0);
    EXPECT_TRUE(f.untouched());
    // A failed fit still fills the list, so a caller that draws it finds three segments of no
    // length.
    ASSERT_EQ(fitter->segments()->count(), 3);
    for (int k = 1; k <= 3; ++k)
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ((*fitter->segments())[k].start[i], 0.0);
            EXPECT_EQ((*fitter->segments())[k].end[i], 0.0);
        }
}

TEST_F(RotAxisTransDirFitterTest, LinesSpanTheBoxAndListsClearApart) {
    // The points fill the box (0, 0, 0)-(2, 4, 4).
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(8);
    for (int i = 0; i < 8; ++i)
        positions->append(NaxVector(2.0 * (i & 1), 4.0 * ((i >> 1) & 1), 4.0 * ((i >> 2) & 1)));
    points->setPositions(positions);
    points->selectAll();
    IPtr<IPointRotAxisTransDirFitter> fitter = make<IPointRotAxisTransDirFitter>();
    ASSERT_TRUE(fitter);
    // A refused null must not use up the single attach that the next line needs.
    EXPECT_FALSE(fitter->attach(nullptr));
    ASSERT_TRUE(fitter->attach(points.get()));
    EXPECT_FALSE(fitter->attach(points.get())) << "attached once";

    // The line x = 5, y = 2 along z: nearest the centre (1, 2, 2) at (5, 2, 2);
    // the diagonal is 6 long.
    const double p[3] = {5.0, 2.0, -10.0};
    const double d[3] = {0.0, 0.0, 1.0};
    EXPECT_TRUE(fitter->addLine(p, d, nullptr, nullptr));
    const IPointRotAxisTransDirFitter::Segment& s = (*fitter->segments())[1];
    // The segment reaches half the diagonal, 3, to each side of the nearest point: 2 - 3 = -1 and
    // 2 + 3 = 5. The z = -10 of the given point does not show in it.
    EXPECT_DOUBLE_EQ(s.start[2], -1.0);
    EXPECT_DOUBLE_EQ(s.end[2], 5.0);
    EXPECT_DOUBLE_EQ(s.start[0], 5.0);
    ASSERT_EQ(fitter->segmentColors()->count(), 1);
    EXPECT_EQ((*fitter->segmentColors())[1].v[2], 1.0) << "blue by default";

    const double q[3] = {1.0, 1.0, 1.0};
    EXPECT_TRUE(fitter->addPoint(q, nullptr));
    EXPECT_TRUE(fitter->addPoint(q, q));
    EXPECT_EQ(fitter->clearSegments(), 1);
    EXPECT_EQ(fitter->segments()->count(), 0);
    EXPECT_EQ(fitter->segmentColors()->count(), 0);
    EXPECT_EQ(fitter->points()->count(), 2) << "the points stay";
    // So the k-th point colour need not belong to the k-th point, whereas a line without a colour
    // still gets its blue entry.
    EXPECT_EQ(fitter->pointColors()->count(), 1) << "a colour only where one was given";
    EXPECT_EQ(fitter->clearPoints(), 1);
    EXPECT_EQ(fitter->points()->count(), 0);
}

}  // namespace
