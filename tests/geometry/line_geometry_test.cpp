// Line geometry: the value classes of linear complexes, helical motions and
// lines; the fit of the normal lines of surfaces of revolution, helicoids
// and extrusions; the robust refits; the motion solver and both
// classifiers.

#include <gtest/gtest.h>

#include <cmath>

#include "frame/query_context.h"
#include "geometry/line_complex_fit.h"
#include "geometry/motion_solver.h"
#include "geometry/shape_samples.h"
#include "support/vector_checks.h"

using namespace shape_samples;

namespace {

// The spacing of doubles at 1. Half of it serves as a direction too short to define a line, and
// the whole keeps the denominator of the fit score above zero.
constexpr double kTiny = 2.220446049250313e-16;

// The distance of a point from a line with unit direction.
double offLine(const AffineLine& line, const NaxVector& p) {
    // The cross product with a unit direction has the length |p - axisPoint| times the sine of the
    // angle between them, which is the distance. A zero direction gives 0 as well, so the result
    // means something only beside a check of the direction.
    return (p - line.axisPoint()).cross(line.direction()).length();
}

// ---- shapes with exact normals ---------------------------------------------------

Cloud cone(const NaxVector& apex, const Frame& f, double slope, double h0, double h1, double arc,
           int count, unsigned seed, double noiseAngle = 0.0) {
    Noise noise(seed);
    Cloud c;
    for (int i = 0; i < count; ++i) {
        const double h = noise.uniform(h0, h1);
        const double t = noise.uniform(0.0, arc);
        const NaxVector radial = f.u * std::cos(t) + f.v * std::sin(t);
        // With f.u, f.v and f.w orthonormal, this is perpendicular to the generator f.w + radial *
        // slope, since their dot product is slope - slope = 0. The normal is tilted only when
        // noiseAngle is positive, so exact clouds draw just the height and the angle.
        const NaxVector n = (radial - f.w * slope).normalized();
        c.add(apex + (f.w + radial * slope) * h, noiseAngle > 0 ? noise.tilted(n, noiseAngle) : n);
    }
    return c;
}

Cloud torus(const NaxVector& centre, const Frame& f, double big, double small, int count,
            unsigned seed) {
    Noise noise(seed);
    Cloud c;
    for (int i = 0; i < count; ++i) {
        const double t = noise.uniform(0, 2 * kPi);
        const double phi = noise.uniform(0, 2 * kPi);
        const NaxVector radial = f.u * std::cos(t) + f.v * std::sin(t);
        // The normal points from the centre of the tube, which lies at distance big from the torus
        // centre, out to the surface point. It stays in the plane spanned by radial and f.w, so
        // its line meets the axis or runs parallel to it.
        const NaxVector n = radial * std::cos(phi) + f.w * std::sin(phi);
        c.add(centre + radial * big + n * small, n);
    }
    return c;
}

Cloud helicoid(const NaxVector& origin, const Frame& f, double pitch, int count, unsigned seed) {
    Noise noise(seed);
    Cloud c;
    for (int i = 0; i < count; ++i) {
        // The radius starts at 0.5 to stay clear of the axis. The pitch is the rise per radian,
        // not per turn: with 0.4 and v up to 3 the surface climbs 1.2.
        const double u = noise.uniform(0.5, 2.0);
        const double v = noise.uniform(0.0, 3.0);
        const NaxVector p(u * std::cos(v), u * std::sin(v), pitch * v);
        // The cross product of the derivatives (cos v, sin v, 0) along u and (-u sin v, u cos v,
        // pitch) along v. Its length is sqrt(pitch^2 + u^2), hence the normalising below.
        const NaxVector n(pitch * std::sin(v), -pitch * std::cos(v), u);
        c.add(origin + f.at(p.x, p.y, p.z), f.at(n.x, n.y, n.z).normalized());
    }
    return c;
}

// A wavy profile y = sin x extruded along z.
Cloud extrusion(const Frame& f, int count, unsigned seed) {
    Noise noise(seed);
    Cloud c;
    for (int i = 0; i < count; ++i) {
        const double x = noise.uniform(-2, 2);
        const double z = noise.uniform(-2, 2);
        // The profile's tangent is (1, cos x, 0), so (-cos x, 1, 0) is perpendicular to it. The
        // third component is zero because shifting the surface along the extrusion leaves it
        // unchanged.
        c.add(f.at(x, std::sin(x), z), f.at(-std::cos(x), 1.0, 0.0).normalized());
    }
    return c;
}

// ---- the value classes -------------------------------------------------------------

TEST(LinearComplexTest, EdgeCases) {
    // The zero complex passes both the translation and the rotation test, so those two alone
    // cannot tell it from a real motion; isNonZero does. Its comparison is strict, as a bound of 0
    // still answers false.
    const LinearComplex zero;
    EXPECT_TRUE(zero.isTranslation(1000));
    EXPECT_FALSE(zero.hasAxis(1000));
    EXPECT_FALSE(zero.isNonZero(0.0));
    EXPECT_TRUE(zero.hasZeroPitch(1e-12));
    EXPECT_TRUE(zero.isRotation(1e-12));

    const LinearComplex translation(NaxVector(), NaxVector(0, 3, 0));
    for (double ratio : {1.0, 1000.0, 1e12})
        EXPECT_TRUE(translation.isTranslation(ratio));
    // A pure translation has no axis, so its helical form is zero in both parts instead of holding
    // a division by a zero direction.
    EXPECT_EQ(AffineHelical(translation).direction(), NaxVector());
    EXPECT_EQ(AffineHelical(translation).momentPart(), NaxVector());
    EXPECT_EQ(translation.unitMoment(), NaxVector(0, 1, 0));

    // A rotation complex of a line, scaled: its axis is the line.
    const NaxVector p(1, 2, 3);
    const NaxVector d = NaxVector(1, -1, 2).normalized();
    const LinearComplex rotation(d * 2.5, p.cross(d) * 2.5);
    EXPECT_TRUE(rotation.hasZeroPitch(1e-6));
    const AffineLine axis{AffineHelical(rotation)};
    EXPECT_LT((axis.direction() - d).length(), 1e-15);
    EXPECT_LT(offLine(axis, p), 1e-14);
    // The axis point is the foot of the perpendicular from the origin, whatever point built the
    // line. Here p is (1, 2, 3) and the foot is (1/6, 17/6, 4/3), which is perpendicular to (1,
    // -1, 2). The factor 2.5 cancels.
    const NaxVector foot = p - d * dotProduct(p, d);
    EXPECT_LT((AffineHelical(rotation).axisPoint() - foot).length(), 1e-14);

    // A helical complex: pitch and the axis moment.
    const LinearComplex screw(d, p.cross(d) + d * 0.7);
    // The moment of a line, p x d, is perpendicular to d, so the component of the whole moment
    // along d is the pitch, 0.7. Taking it away leaves the axis moment, and AffineLine keeps just
    // that part.
    const AffineHelical helical(screw);
    EXPECT_NEAR(helical.pitch(), 0.7, 1e-15);
    EXPECT_LT((helical.axisMoment() - p.cross(d)).length(), 1e-15);
    EXPECT_FALSE(screw.hasZeroPitch(1e-6));
    EXPECT_EQ(AffineLine(screw).pitch(), 0.0);
    EXPECT_NEAR(dotProduct(AffineLine(helical).direction(), AffineLine(helical).momentPart()), 0.0,
                1e-15);

    // Lines from tiny or missing directions are zero.
    EXPECT_EQ(AffineLine(NaxVector(kTiny / 2, 0, 0), p).direction(), NaxVector());
    EXPECT_EQ(AffineLine(static_cast<const NaxVector*>(nullptr), &p).direction(), NaxVector());
    EXPECT_EQ(AffineLine(&d, nullptr).momentPart(), NaxVector());

    // Reciprocal products, distances and sines.
    const AffineLine a(NaxVector(1, 0, 0), NaxVector(0, 0, 0));
    const AffineLine b(NaxVector(0, 1, 0), NaxVector(5, 0, 0));  // meets a at (5, 0, 0)
    const AffineLine c(NaxVector(0, 1, 0), NaxVector(0, 0, 2));  // 2 above a, across it
    EXPECT_EQ(a.reciprocalProduct(b), 0.0);
    EXPECT_EQ(a.reciprocalProduct(a), 0.0);
    EXPECT_EQ(a.lineDistance(b, 1.0), 0.0);
    // For crossing lines the distance is the reciprocal product over the sine of their angle. The
    // moment of c is (0, 0, 2) x (0, 1, 0) = (-2, 0, 0), so the product with a is -2, the sine is
    // 1 and the distance 2.
    EXPECT_NEAR(a.lineDistance(c, 0.5), 2.0, 1e-15);
    const AffineLine parallel(NaxVector(1, 0, 0), NaxVector(0, 3, 0));
    // Parallel lines need another way: their reciprocal product and their sine are both 0,
    // although the lines lie 3 apart.
    EXPECT_NEAR(a.lineDistance(parallel, 0.0), 3.0, 1e-15);
    // The cross product of x and y points along +z and counts as positive here; swapping the lines
    // or giving a reference direction that points down turns the sign.
    EXPECT_EQ(a.signedSine(b), 1.0);
    EXPECT_EQ(b.signedSine(a), -1.0);
    const NaxVector down(0, 0, -1);
    EXPECT_EQ(a.signedSine(b, &down), -1.0);
    EXPECT_EQ(a.signedSine(AffineLine()), 0.0);

    // Components in system order: moment first.
    const LinearComplex k(NaxVector(1, 2, 3), NaxVector(4, 5, 6));
    EXPECT_EQ(k.component(0), 4.0);
    EXPECT_EQ(k.component(5), 3.0);
    // The squares of all six components count: 1 + 4 + 9 + 16 + 25 + 36 = 91.
    EXPECT_EQ(k.normSquared(), 91.0);
    EXPECT_EQ(LinearComplex::translationRatio(), 1000.0);
}

// ---- the fit ---------------------------------------------------------------------------

struct Fit {
    // Here values[i] belongs to lines[i] and raw[i] to complexes[i]. The values and raw arrays
    // have no initial contents, so they may be read only after a fit that filled them. The result
    // is the number of lines used, or 0 or -1 when there is no fit.
    double values[6];
    AffineLine lines[6];
    double raw[6];
    LinearComplex complexes[6];
    double pointSpread = 0;
    double normalSpread = 0;
    int result = 0;
};

Fit fitAll(Cloud& c) {
    Fit f;
    f.result = fitLineComplexes(c.points(), c.normals(), c.all(), f.values, f.lines, f.pointSpread,
                                f.normalSpread, f.raw, f.complexes);
    return f;
}

TEST(LineComplexFitTest, SurfacesOfRevolutionGiveTheirAxis) {
    Noise noise(41);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const NaxVector axis = noise.direction();
        const NaxVector origin = noise.gaussVector(3.0);
        // A new random axis and origin each round show that the fit does not depend on the
        // position or on the coordinate directions.
        const Frame f(axis);
        Cloud shapes[2] = {cone(origin, f, 0.6, 1.0, 3.0, 2 * kPi, 300, 50 + k),
                           torus(origin, f, 3.0, 1.0, 300, 60 + k)};
        for (Cloud& c : shapes) {
            const Fit fit = fitAll(c);
            EXPECT_EQ(fit.result, 300);
            EXPECT_LT(lineAngle(fit.lines[0].direction(), axis), 1e-9);
            EXPECT_LT(offLine(fit.lines[0], origin), 1e-9);
            EXPECT_LT(fit.values[0], 1e-18);
            // The values come out in ascending order, which is why the true axis is expected at
            // index 0.
            for (int r = 1; r < 6; ++r)
                EXPECT_LE(fit.values[r - 1], fit.values[r]);
        }
        // Statistics of the cone's lines about its axis: every normal line
        // meets it, at one angle.
        Fit fit;
        double means[2];
        double vars[2];
        // The 2 asks for statistics about the first two fitted lines. The first is the true axis,
        // so its mean vanishes; the second is no axis of the cone, so its mean must stay clearly
        // above zero.
        fitLineComplexes(shapes[0].points(), shapes[0].normals(), shapes[0].all(), fit.values,
                         fit.lines, fit.pointSpread, fit.normalSpread, nullptr, nullptr, nullptr, 2,
                         means, vars);
        EXPECT_LT(means[0], 1e-20);
        EXPECT_LT(vars[0], 1e-12);
        EXPECT_GT(means[1], 1e-3);
    }
}

TEST(LineComplexFitTest, HelicoidHasAHelicalComplexOfItsPitch) {
    const Frame f(NaxVector(0.3, 0.2, 1));
    Cloud c = helicoid(NaxVector(1, -2, 0.5), f, 0.4, 400, 42);
    const Fit fit = fitAll(c);
    int found = 0;
    for (int r = 0; r < 6; ++r) {
        // Several complexes may be near null and their order is not fixed, so all six are
        // searched. Exactly one must have the helicoid's axis direction and pitch; the sign of the
        // pitch is left open.
        if (fit.raw[r] > 1e-12) continue;
        const AffineHelical motion(fit.complexes[r]);
        if (std::fabs(std::fabs(motion.pitch()) - 0.4) < 1e-9 &&
            lineAngle(motion.direction(), f.w) < 1e-9)
            ++found;
    }
    EXPECT_EQ(found, 1);
}

TEST(LineComplexFitTest, NoisyConePatch) {
    const NaxVector apex(2, 1, -1);
    const Frame f(NaxVector(1, 2, 2));
    // Half a turn only, with each normal tilted by noise of one degree. The heights run from 2 to
    // 5, so the distance check below uses 3.5, the middle of the patch, where an error in the axis
    // direction shifts the line least.
    Cloud c = cone(apex, f, 0.5, 2.0, 5.0, kPi, 600, 43, 1.0 * kPi / 180);
    Fit fit;
    fit.result = fitLineComplexesRobust(c.points(), c.normals(), c.all(), fit.values, fit.lines,
                                        fit.pointSpread, fit.normalSpread, 0.2);
    // Trimming decides how many of the 600 lines remain, so the exact count is not checked.
    EXPECT_GT(fit.result, 0);
    EXPECT_LT(lineAngle(fit.lines[0].direction(), f.w), 0.5 * kPi / 180);
    EXPECT_LT(offLine(fit.lines[0], apex + f.w * 3.5), 0.03);
}

TEST(LineComplexFitTest, FailuresAndSpreads) {
    Cloud c;
    c.add({0, 0, 0}, {0, 0, 1});
    c.add({1, 0, 0}, {0, 0, 1});
    double values[6];
    AffineLine lines[6];
    double ps = -7;
    double ns = -7;
    // Two lines are too few: the answer is -1 and the spread keeps the -7 it was given.
    EXPECT_EQ(fitLineComplexes(c.points(), c.normals(), c.all(), values, lines, ps, ns), -1);
    EXPECT_EQ(ps, -7.0);
    c.add({0, 1, 0}, {0, 0, -1});
    // Exactly three lines; the flipped normal counts only in the normal spread.
    BitVector used(10);
    EXPECT_EQ(fitLineComplexes(c.points(), c.normals(), c.all(), values, lines, ps, ns, nullptr,
                               nullptr, &used),
              3);
    EXPECT_EQ(ns, 0.0);
    // The points have the mean (1/3, 1/3, 0) and a mean square deviation of 2/9 in x and in y. The
    // factor 1.5 is 3 / (3 - 1), so the expected spread is 2/3.
    EXPECT_NEAR(ps, 1.5 * (2.0 / 9 + 2.0 / 9), 1e-15);
    EXPECT_EQ(used.getNumSet(), 3);

    Cloud flat;
    for (int i = 0; i < 5; ++i)
        flat.add({double(i), 0, 0}, {0, 0, 0});
    // Zero normals define no lines. That answers 0, not the -1 of too few points, and this time
    // the spread is overwritten with 0.
    EXPECT_EQ(fitLineComplexes(flat.points(), flat.normals(), flat.all(), values, lines, ps, ns),
              0);
    EXPECT_EQ(ps, 0.0);
    EXPECT_EQ(fitLineComplexesRobust(flat.points(), flat.normals(), flat.all(), values, lines, ps,
                                     ns, 0.2),
              0);
}

TEST(LineComplexFitTest, RobustRefits) {
    // Five accepted lines: each refit drops one; four: no refit at all.
    Noise noise(44);
    const Frame f(NaxVector(0, 0, 1));
    // The share to drop is 0.2, so five lines lose 5 * 0.2 = 1. The normals are tilted by noise of
    // 5 degrees to give the lines different residuals.
    Cloud five = cone(NaxVector(), f, 0.5, 1, 3, 2 * kPi, 5, 45, 5 * kPi / 180);
    const Fit full = fitAll(five);
    const LinearComplex* list[1] = {&full.complexes[0]};
    Fit refit;
    BitVector trimmed;
    refit.result = refitTrimmed(five.points(), five.normals(), five.all(), refit.values,
                                refit.lines, refit.pointSpread, refit.normalSpread, 0.2, 1, list,
                                nullptr, nullptr, &trimmed);
    EXPECT_EQ(refit.result, 4);
    EXPECT_EQ(trimmed.getNumSet(), 4);
    // The dropped line is the one that fits the listed complex worst.
    const LumAffineLineDistCompare compare(&five.points(), &five.normals(), 1, list);
    // Line numbers start at 1, both in the comparison object and in the bit vector, so the search
    // begins with 1 and runs to 5 inclusive.
    int worst = 1;
    for (int i = 2; i <= 5; ++i)
        if (compare.residual(i) > compare.residual(worst)) worst = i;
    EXPECT_FALSE(trimmed.isSet(worst));

    Cloud four = cone(NaxVector(), f, 0.5, 1, 3, 2 * kPi, 4, 46, 5 * kPi / 180);
    Fit robust;
    BitVector used;
    // Four lines give 4 * 0.2 = 0.8, less than one whole line, so nothing is dropped and the
    // result is the fit of all four.
    robust.result = fitLineComplexesRobust(four.points(), four.normals(), four.all(), robust.values,
                                           robust.lines, robust.pointSpread, robust.normalSpread,
                                           0.2, nullptr, nullptr, &used);
    EXPECT_EQ(robust.result, 4);
    EXPECT_EQ(used.getNumSet(), 4);

    // With outliers among the normals the kept fit scores no worse than the full one.
    for (unsigned seed = 47; seed < 52; ++seed) {
        Cloud c = cone(NaxVector(1, 1, 1), f, 0.7, 1, 3, 2 * kPi, 60, seed, 2 * kPi / 180);
        // Six random lines join the 60 of the cone. The generator runs on from round to round, so
        // each seed meets different outliers.
        for (int i = 1; i <= 6; ++i)
            c.add(noise.gaussVector(2), noise.direction());
        const Fit whole = fitAll(c);
        Fit kept;
        kept.result = fitLineComplexesRobust(c.points(), c.normals(), c.all(), kept.values,
                                             kept.lines, kept.pointSpread, kept.normalSpread, 0.2);
        auto score = [](const Fit& x) {
            // The smallest value is divided by both spreads, because dropping lines also shrinks
            // the spreads and would otherwise lower the score by itself. Smaller is better.
            return x.values[0] / (x.pointSpread * x.normalSpread + kTiny);
        };
        EXPECT_LE(score(kept), score(whole));
        EXPECT_LE(kept.result, whole.result);
    }
}

// The same shape through one point-and-normal source.
class SourceOf : public IPointNormalSource {
public:
    // Keeps a reference, so the cloud must outlive the source.
    explicit SourceOf(Cloud& c) : cloud_(c) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "SourceOf");
    }
    const char* className() const override { return "SourceOf"; }
    // The index goes to the cloud's arrays unchanged, so one selection means the same points in
    // both forms.
    void pointOf(int i, double* xyz) const override { cloud_.points().getDoubles(i, xyz); }
    void normalOf(int i, double* xyz) const override { cloud_.normals().getDoubles(i, xyz); }

private:
    Cloud& cloud_;
};

TEST(LineComplexFitTest, SourceFormMatchesArrayForm) {
    const Frame f(NaxVector(1, 0, 1));
    Cloud c = cone(NaxVector(0, 1, 0), f, 0.5, 1, 3, kPi, 50, 53, 3 * kPi / 180);
    SourceOf source(c);
    Fit a;
    Fit b;
    a.result = fitLineComplexesRobust(c.points(), c.normals(), c.all(), a.values, a.lines,
                                      a.pointSpread, a.normalSpread, 0.2, a.raw, a.complexes);
    b.result = fitLineComplexesRobust(source, c.all(), b.values, b.lines, b.pointSpread,
                                      b.normalSpread, 0.2, b.raw, b.complexes);
    EXPECT_EQ(a.result, b.result);
    for (int r = 0; r < 6; ++r) {
        // Exact equality is intended: both forms must do the same arithmetic in the same order.
        EXPECT_EQ(a.values[r], b.values[r]);
        EXPECT_EQ(a.lines[r].direction(), b.lines[r].direction());
    }
    int kindA = -1;
    int kindB = -1;
    NaxVector directions[6];
    AffineLine axesA[6];
    AffineLine axesB[6];
    AffineHelical helicals[6];
    // Both calls share the directions and helicals arrays, which are not compared; the kinds and
    // axes are compared and therefore kept apart.
    EXPECT_EQ(solveRotAxisTransDir(c.points(), c.normals(), c.all(), &kindA, directions, axesA,
                                   helicals, nullptr, nullptr, nullptr, 0.01, 0.1),
              solveRotAxisTransDir(source, c.all(), &kindB, directions, axesB, helicals, nullptr,
                                   nullptr, nullptr, 0.01, 0.1));
    EXPECT_EQ(kindA, kindB);
    EXPECT_EQ(axesA[0].direction(), axesB[0].direction());
}

// ---- the solver and the classifiers --------------------------------------------------

struct Motion {
    // A kind of -1 means that nothing was classified. The value arrays start at zero.
    int result = 0;
    int kind = -1;
    NaxVector directions[6];
    AffineLine axes[6];
    AffineHelical helicals[6];
    double translationValues[6] = {};
    double axisValues[6] = {};
    double helicalValues[6] = {};
};

Motion solve(Cloud& c, const BitVector& selection) {
    Motion m;
    // The 0.01 is squared before it is compared with the raw values, so a complex counts as near
    // null below 1e-4.
    m.result = solveRotAxisTransDir(c.points(), c.normals(), selection, &m.kind, m.directions,
                                    m.axes, m.helicals, m.translationValues, m.axisValues,
                                    m.helicalValues, 0.01, 0.1);
    return m;
}

TEST(MotionSolverTest, RotationsExtrusionsAndFailures) {
    const Frame f(NaxVector(-1, 2, 0.5));
    const NaxVector origin(3, 0, -2);
    Cloud shapes[2] = {cone(origin, f, 0.8, 1, 3, 2 * kPi, 200, 61),
                       torus(origin, f, 2.0, 0.5, 200, 62)};
    for (Cloud& c : shapes) {
        const Motion m = solve(c, c.all());
        EXPECT_EQ(m.result, 1);
        EXPECT_EQ(m.kind, 21);
        EXPECT_LT(lineAngle(m.axes[0].direction(), f.w), 1e-9);
        EXPECT_LT(offLine(m.axes[0], origin), 1e-9);
        EXPECT_LT(m.axisValues[0], 1e-12);
    }

    Cloud wave = extrusion(Frame(NaxVector(0.2, 0.1, 1)), 200, 63);
    const Motion m = solve(wave, wave.all());
    EXPECT_EQ(m.result, 1);
    // The solver reports a lone translation as kind 0, while the full classifier tested below
    // calls it 20. A lone rotation is 21 in both.
    EXPECT_EQ(m.kind, 0);

    Cloud two;
    two.add({0, 0, 0}, {0, 0, 1});
    two.add({1, 0, 0}, {0, 0, 1});
    const Motion few = solve(two, two.all());
    EXPECT_EQ(few.result, -1);
    EXPECT_EQ(few.kind, -1);

    Cloud bare;
    for (int i = 0; i < 4; ++i)
        bare.add({double(i), 1, 0});
    // Points without normals give 0, as there are enough of them but no lines to fit; the two
    // points above give -1.
    const Motion none = solve(bare, bare.all());
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.kind, -1);
}

TEST(MotionSolverTest, SmallestComplexClassifierWritesSixHelicalsAtMost) {
    LinearComplex complexes[6];
    double raw[6];
    for (int k = 0; k < 6; ++k) {
        // The moment is perpendicular to the direction, so each of these is a rotation with an
        // axis. The direction has length k + 1, which matters for the normalised values further
        // down.
        complexes[k] = LinearComplex(NaxVector(1, 0, 0) * (k + 1.0), NaxVector(0, k * 1.0, 0));
        raw[k] = 1.0 + k;
    }
    // A translation complex with the smallest raw value, and unit helicals elsewhere.
    complexes[3] = LinearComplex(NaxVector(), NaxVector(0, 0, 1));
    raw[3] = 0.001;
    int kind = -1;
    NaxVector directions[6];
    // One slot more than the six complexes can fill; the last one is a sentinel against writing
    // too far.
    AffineLine axes[7];
    AffineHelical helicals[7];
    helicals[6].direction().set(9, 9, 9);  // past the six: must stay
    double translationValues[6] = {};
    double axisValues[6] = {};
    EXPECT_EQ(classifySmallestComplex(raw, complexes, &kind, directions, axes, helicals,
                                      translationValues, axisValues),
              1);
    EXPECT_EQ(kind, 0);
    // The translation at index 3 has no axis, so the five others fill slots 0 to 4 and slot 5
    // stays zero. The directions are stored with unit length.
    EXPECT_EQ(helicals[4].direction(), NaxVector(1, 0, 0));
    EXPECT_EQ(helicals[5].direction(), NaxVector());
    EXPECT_EQ(helicals[6].direction(), NaxVector(9, 9, 9));

    // All six with axes: six helicals, the first sentinel untouched; values
    // normalised by |d|^2 choose complex 5 (raw 6 / 36).
    complexes[3] = LinearComplex(NaxVector(4, 0, 0), NaxVector(0, 3, 0));
    raw[3] = 4.0;
    EXPECT_EQ(classifySmallestComplex(raw, complexes, &kind, directions, axes, helicals, nullptr,
                                      axisValues),
              1);
    EXPECT_EQ(kind, 21);
    // Each raw value k + 1 is divided by (k + 1)^2, giving 1, 1/2, 1/3 and so on to 1/6. The last
    // is the smallest although its raw value is the largest.
    EXPECT_NEAR(axisValues[0], 6.0 / 36.0, 1e-15);
    EXPECT_EQ(helicals[5].direction(), NaxVector(1, 0, 0));
    EXPECT_EQ(helicals[6].direction(), NaxVector(9, 9, 9));
}

TEST(MotionSolverTest, FullClassifierOneRowPerKind) {
    const NaxVector x(1, 0, 0);
    const NaxVector y(0, 1, 0);
    const NaxVector z(0, 0, 1);
    const LinearComplex translateX(NaxVector(), x);
    const LinearComplex translateY(NaxVector(), y);
    const LinearComplex rotateZ(z, NaxVector(1, 0, 0).cross(z));  // the z axis through (1, 0, 0)
    const LinearComplex translateZ(NaxVector(), z);
    // This line runs along x at y = 2, z = 1, so it passes the rotateZ axis, at x = 1, y = 0, at a
    // distance of 2.
    const LinearComplex rotateX(x, NaxVector(0, 2, 1).cross(x));         // skew to rotateZ
    const LinearComplex rotateXMeeting(x, NaxVector(1, 0, 0).cross(x));  // meets rotateZ
    const LinearComplex screwZ(z, NaxVector(1, 0, 0).cross(z) + z * 0.5);
    const LinearComplex big(NaxVector(1, 1, 0), NaxVector(0, 0, 1));
    const double small = 1e-6;  // below a^2 for a = 0.01
    struct Row {
        const char* name;
        std::vector<LinearComplex> complexes;
        // The first nearNull complexes of a row get raw values below the limit, and expectedJ is
        // the count the classifier must return for them.
        int nearNull;
        int expectedJ;
        int expectedKind;
    };
    // Kind 1 covers the combinations without a kind of their own, from nothing near null up to
    // four at once. The order within a row matters, because the raw values rise with the index.
    const Row rows[] = {
        {"nothing near null", {big}, 0, 0, 1},
        {"one translation", {translateX}, 1, 1, 20},
        {"one rotation", {rotateZ}, 1, 1, 21},
        {"one helical", {screwZ}, 1, 1, 3},
        {"translation and rotation", {translateX, rotateZ}, 2, 2, 10},
        {"translation across a helical", {translateX, screwZ}, 2, 2, 1},
        {"two translations", {translateX, translateY}, 2, 2, 1},
        {"two meeting rotations", {rotateZ, rotateXMeeting}, 2, 2, 11},
        {"two skew rotations", {rotateZ, rotateX}, 2, 2, 1},
        {"rotation and helical", {rotateZ, screwZ}, 2, 2, 4},
        {"two translations and a rotation", {translateX, translateY, rotateZ}, 3, 3, 1},
        {"two rotations among three", {rotateZ, rotateX, translateX}, 3, 3, 2},
        {"four near null", {rotateZ, rotateX, translateX, translateY}, 4, 4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LinearComplex complexes[6];
        double raw[6];
        for (int k = 0; k < 6; ++k) {
            // Unused places get a filler complex with the raw value 1, far above the limit, so it
            // must not influence the kind.
            complexes[k] = k < static_cast<int>(row.complexes.size()) ? row.complexes[k] : big;
            raw[k] = k < row.nearNull ? small * (k + 1) : 1.0;
        }
        Motion m;
        EXPECT_EQ(classifyComplexes(raw, complexes, &m.kind, m.directions, m.axes, m.helicals,
                                    m.translationValues, m.axisValues, m.helicalValues, 0.01, 0.1),
                  row.expectedJ);
        EXPECT_EQ(m.kind, row.expectedKind);
        // In these rows the first axis reported has to be that of rotateZ, which passes through
        // (1, 0, 0). The kind is tested before complexes[1] is read, because rows with a single
        // complex have no such element.
        if (row.expectedKind == 21 || row.expectedKind == 2 || row.expectedKind == 11 ||
            (row.expectedKind == 10 && row.complexes[1].hasZeroPitch(1e-6))) {
            EXPECT_LT(offLine(m.axes[0], NaxVector(1, 0, 0)), 1e-15);
        }
        if (row.expectedKind == 20) {
            EXPECT_EQ(m.directions[0], x);
        }
    }

    // A translation with a helical complex: the translation removes the pitch,
    // leaving the z axis through (1, 0, 0) as the rotation axis.
    LinearComplex complexes[6] = {translateZ, screwZ, big, big, big, big};
    double raw[6] = {small, 2 * small, 1, 1, 1, 1};
    Motion m;
    classifyComplexes(raw, complexes, &m.kind, m.directions, m.axes, m.helicals,
                      m.translationValues, m.axisValues, m.helicalValues, 0.01, 0.1);
    // Subtracting 0.5 times translateZ from screwZ turns its moment (0, -1, 0.5) into (0, -1, 0),
    // which is rotateZ. The translation along x in the table cannot cancel a pitch along z, so
    // that row stays kind 1.
    EXPECT_EQ(m.kind, 10);
    EXPECT_LT(lineAngle(m.axes[0].direction(), z), 1e-15);
    EXPECT_LT(offLine(m.axes[0], NaxVector(1, 0, 0)), 1e-15);
    EXPECT_NEAR(m.axes[0].pitch(), 0.0, 1e-15);
}

}  // namespace
