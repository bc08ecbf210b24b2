/*
 * Turns measured points with normals into a motion in two stages: a robust line-complex fit yields
 * six complexes with one raw value each, then a classifier reads these as axes, directions or
 * helicals. Both public solvers wrap their own fit in a lambda and hand it to one shared template,
 * which runs the fit, passes on a failed result and otherwise calls the classifier chosen by a
 * compile-time constant. The classifiers share no state with the fit beyond the raw values and
 * complexes, so they can also be called directly. Results go into caller arrays, with local
 * scratch standing in for null ones.
 */
#include "geometry/motion_solver.h"

#include <cmath>

#include "geometry/line_complex_fit.h"

namespace {

// Handed to each hasZeroPitch test of the full classifier; the smallest-complex classifier makes
// no pitch test and takes its axis whatever the pitch.
constexpr double kZeroPitch = 1e-6;
constexpr double kTrimFraction = 0.2;
// On: the smallest-complex classifier; off: the full classifier.
constexpr bool kSmallestComplexClassifier = true;

// The caller's arrays, or scratch of six where the caller passed none.
struct Outputs {
    // Scratch and pointers live in the same object, so a pointer chosen for a null argument is
    // valid only as long as this object. A copy would still point into the original's scratch;
    // keep it as a local of the classifier.
    NaxVector directionScratch[6];
    AffineLine axisScratch[6];
    AffineHelical helicalScratch[6];
    double translationScratch[6] = {};
    double axisValueScratch[6] = {};
    double helicalValueScratch[6] = {};
    NaxVector* directions;
    AffineLine* axes;
    AffineHelical* helicals;
    double* translationValues;
    double* axisValues;
    double* helicalValues;

    Outputs(NaxVector* d, AffineLine* a, AffineHelical* h, double* tv, double* av, double* hv)
        : directions(d ? d : directionScratch),
          axes(a ? a : axisScratch),
          helicals(h ? h : helicalScratch),
          translationValues(tv ? tv : translationScratch),
          axisValues(av ? av : axisValueScratch),
          helicalValues(hv ? hv : helicalValueScratch) {}
};

// Fit is a callable that fills six raw values and six complexes and returns a status. The singular
// values, lines and spreads it also delivers are dropped here; only raw and complexes reach the
// classifier.
template <class Fit>
int solve(Fit fit, int* kind, NaxVector directions[6], AffineLine axes[6],
          AffineHelical helicals[6], double* translationValues, double* axisValues,
          double* helicalValues, double tolerance, double ratio) {
    double values[6];
    AffineLine lines[6];
    double raw[6];
    LinearComplex complexes[6];
    double pointSpread = 0.0;
    double normalSpread = 0.0;
    const int result = fit(values, lines, pointSpread, normalSpread, raw, complexes);
    // Returning before the classifier runs is what keeps kind and the outputs untouched on
    // failure.
    if (result <= 0) return result;
    // An ordinary if on a constant, so both calls must keep compiling. This branch takes no
    // helicalValues, tolerance or ratio, hence helicalValues stays unwritten.
    if (kSmallestComplexClassifier)
        return classifySmallestComplex(raw, complexes, kind, directions, axes, helicals,
                                       translationValues, axisValues);
    return classifyComplexes(raw, complexes, kind, directions, axes, helicals, translationValues,
                             axisValues, helicalValues, tolerance, ratio);
}

}  // namespace

int solveRotAxisTransDir(const IRealPArray& points, const IRealPArray& normals,
                         const BitVector& selection, int* kind, NaxVector directions[6],
                         AffineLine axes[6], AffineHelical helicals[6], double* translationValues,
                         double* axisValues, double* helicalValues, double tolerance,
                         double ratio) {
    // Capturing by reference is enough because solve calls the lambda before this function
    // returns.
    auto fit = [&](double* values, AffineLine* lines, double& ps, double& ns, double* raw,
                   LinearComplex* complexes) {
        return fitLineComplexesRobust(points, normals, selection, values, lines, ps, ns,
                                      kTrimFraction, raw, complexes, nullptr);
    };
    return solve(fit, kind, directions, axes, helicals, translationValues, axisValues,
                 helicalValues, tolerance, ratio);
}

int solveRotAxisTransDir(const IPointNormalSource& source, const BitVector& selection, int* kind,
                         NaxVector directions[6], AffineLine axes[6], AffineHelical helicals[6],
                         double* translationValues, double* axisValues, double* helicalValues,
                         double tolerance, double ratio) {
    auto fit = [&](double* values, AffineLine* lines, double& ps, double& ns, double* raw,
                   LinearComplex* complexes) {
        return fitLineComplexesRobust(source, selection, values, lines, ps, ns, kTrimFraction, raw,
                                      complexes, nullptr);
    };
    return solve(fit, kind, directions, axes, helicals, translationValues, axisValues,
                 helicalValues, tolerance, ratio);
}

int classifySmallestComplex(const double raw[6], const LinearComplex complexes[6], int* kind,
                            NaxVector directions[6], AffineLine axes[6], AffineHelical helicals[6],
                            double* translationValues, double* axisValues) {
    Outputs out(directions, axes, helicals, translationValues, axisValues, nullptr);
    int scratchKind = 0;
    int& k = kind ? *kind : scratchKind;
    k = 0;
    double normalised[6];
    // Helicals are packed: entry n belongs to the n-th complex that is not a translation, not to
    // complex n.
    int nextHelical = 0;
    for (int i = 0; i < 6; ++i) {
        if (complexes[i].isTranslation(LinearComplex::translationRatio())) {
            normalised[i] = raw[i];
            continue;
        }
        // Makes values comparable between complexes of different direction length: raw 0.02 with
        // squared length 0.25 becomes 0.08 and loses to raw 0.05 with squared length 1.
        // Translation complexes skip this, since their direction part is too small to divide by.
        normalised[i] = raw[i] / complexes[i].direction().lengthSquared();
        out.helicals[nextHelical++] = AffineHelical(complexes[i]);
    }
    // Translation complexes compete too, with their raw value. If one wins, kind stays 0 and no
    // axis is written, even when other complexes could supply one.
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (normalised[i] < normalised[best]) best = i;
    if (!complexes[best].isTranslation(LinearComplex::translationRatio())) {
        out.axes[0] = AffineLine(AffineHelical(complexes[best]));
        out.axisValues[0] = normalised[best];
        k = 21;
    }
    return 1;
}

int classifyComplexes(const double raw[6], const LinearComplex complexes[6], int* kind,
                      NaxVector directions[6], AffineLine axes[6], AffineHelical helicals[6],
                      double* translationValues, double* axisValues, double* helicalValues,
                      double a, double b) {
    Outputs out(directions, axes, helicals, translationValues, axisValues, helicalValues);
    int scratchKind = 0;
    int& k = kind ? *kind : scratchKind;
    // The default for all cases that set nothing below, including counts of 0 and 4 to 6, which
    // write no outputs.
    k = 1;
    int j = 0;
    // Counts only the leading run, so raw is expected in ascending order. With a = 0.01 the limit
    // is 1e-4: raw values 1e-6, 5e-5, 3e-3 and larger give j = 2.
    while (j < 6 && raw[j] <= a * a)
        ++j;
    auto isTranslation = [&](int i) {
        return complexes[i].isTranslation(LinearComplex::translationRatio());
    };

    if (j == 1) {
        const LinearComplex& c0 = complexes[0];
        if (isTranslation(0)) {
            out.directions[0] = c0.unitMoment();
            out.translationValues[0] = raw[0];
            k = 20;
        } else {
            out.helicals[0] = AffineHelical(c0);
            if (c0.hasZeroPitch(kZeroPitch)) {
                out.axes[0] = AffineLine(out.helicals[0]);
                out.axisValues[0] = raw[0];
                k = 21;
            } else {
                out.helicalValues[0] = raw[0];
                k = 3;
            }
        }
    } else if (j == 2) {
        const bool t0 = isTranslation(0);
        const bool t1 = isTranslation(1);
        if (t0 != t1) {
            // Exactly one of the two is a translation, so 1 - t is the index of the other. Two
            // translations match neither branch and leave kind 1.
            const int t = t0 ? 0 : 1;
            const LinearComplex& axisComplex = complexes[1 - t];
            out.directions[0] = complexes[t].unitMoment();
            out.translationValues[0] = raw[t];
            out.axisValues[0] = raw[1 - t];
            if (axisComplex.hasZeroPitch(kZeroPitch)) {
                out.axes[0] = AffineLine(AffineHelical(axisComplex));
                // Mixing the two complexes is accepted only when their values nearly agree. With a
                // = 0.01 and b = 0.1 the gap must be below 1e-5. Otherwise kind stays 1 and
                // axes[0] is not written, though the direction and both values already are.
                k = 10;
            } else if (raw[1] - raw[0] < a * a * b) {
                // Adding lambda times the translation complex removes the
                // pitch: the moment m + lambda t belongs to the axis line.
                const NaxVector& d = axisComplex.direction();
                // A line needs its moment perpendicular to d, and lambda solves (m + lambda t) . d
                // = 0. For d = t = (0, 0, 1) and m = (1, 0, 0.5), g is 1, lambda is -0.5 and q
                // becomes (1, 0, 0).
                const double g = dotProduct(out.directions[0], d);
                // A translation perpendicular to the axis cannot change m . d, so the pitch cannot
                // be removed; the test also keeps the division by g away from zero.
                if (std::fabs(g) > LinearComplex::kEpsilon) {
                    const double lambda = -dotProduct(axisComplex.momentPart(), d) / g;
                    const NaxVector q = out.directions[0] * lambda + axisComplex.momentPart();
                    out.axes[0] = AffineLine(LinearComplex(d, q));
                    k = 10;
                }
            }
        } else if (!t0) {
            out.helicals[0] = AffineHelical(complexes[0]);
            out.helicals[1] = AffineHelical(complexes[1]);
            out.helicalValues[0] = raw[0];
            out.helicalValues[1] = raw[1];
            if (out.helicals[0].hasZeroPitch(kZeroPitch) &&
                out.helicals[1].hasZeroPitch(kZeroPitch)) {
                out.axes[0] = AffineLine(out.helicals[0]);
                out.axes[1] = AffineLine(out.helicals[1]);
                out.axisValues[0] = raw[0];
                out.axisValues[1] = raw[1];
                // The reciprocal product of two lines vanishes when they share a plane. A skew
                // pair keeps kind 1, with both axes and their values already written.
                if (std::fabs(out.axes[0].reciprocalProduct(out.axes[1])) < a) k = 11;
            } else {
                k = 4;
            }
        }
    } else if (j == 3) {
        int translations = 0;
        int others = 0;
        // Splits the three complexes into two packed lists, each in ascending index order, with
        // every value stored beside its entry.
        for (int i = 0; i < 3; ++i) {
            if (isTranslation(i)) {
                out.directions[translations] = complexes[i].unitMoment();
                out.translationValues[translations] = raw[i];
                ++translations;
            } else {
                out.helicals[others] = AffineHelical(complexes[i]);
                out.helicalValues[others] = raw[i];
                ++others;
            }
        }
        if (others == 1) {
            if (out.helicals[0].hasZeroPitch(kZeroPitch)) {
                out.axes[0] = AffineLine(out.helicals[0]);
                out.axisValues[0] = out.helicalValues[0];
                k = 1;
            }
        } else if (others >= 2) {
            // Only the first two non-translation complexes are tested, also when all three are of
            // that sort; the third remains available in helicals[2].
            if (out.helicals[0].hasZeroPitch(kZeroPitch) &&
                out.helicals[1].hasZeroPitch(kZeroPitch)) {
                out.axes[0] = AffineLine(out.helicals[0]);
                out.axes[1] = AffineLine(out.helicals[1]);
                out.axisValues[0] = out.helicalValues[0];
                out.axisValues[1] = out.helicalValues[1];
                k = 2;
            }
        }
    }
    // The count from 0 to 6, not a success flag; kind tells which case applied.
    return j;
}
