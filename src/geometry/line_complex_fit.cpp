/*
 * Fits linear line complexes to the normal lines of selected points, optionally leaving out the
 * worst lines. Three templates do the work through an access object that hides whether the data
 * comes from two arrays or one source. fitComplexes gathers a 6 x 6 moment matrix in one pass,
 * decomposes it and ranks the six singular directions. refitOver drops the lines with the largest
 * residuals and hands the rest to fitComplexes. robustOver runs a full fit, trims against each of
 * its first three complexes in turn and keeps the lowest score. The exported functions pick the
 * access object and the matching comparator.
 */
#include "geometry/line_complex_fit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/ireal_p_array.h"
#include "geometry/raw_svd.h"
#include "runtime/bit_vector.h"

namespace {

// The axis scores in fitComplexes dot the weighted line vectors with an unweighted axis; that dot
// equals the reciprocal product only while this is 1.
constexpr double kDirectionWeight = 1.0;
constexpr double kThresholdFactor = 5.0 * LinearComplex::kEpsilon;

// Point and normal of an index from two arrays or from one source.
struct ArrayAccess {
    const IRealPArray& points;
    const IRealPArray& normals;
    void read(int i, NaxVector& p, NaxVector& n) const {
        points.getDoubles(i, &p.x);
        normals.getDoubles(i, &n.x);
    }
};

struct SourceAccess {
    const IPointNormalSource& source;
    void read(int i, NaxVector& p, NaxVector& n) const {
        source.pointOf(i, &p.x);
        source.normalOf(i, &n.x);
    }
};

// The normal line of index i: through the point along the normal.
template <class Access>
AffineLine normalLine(const Access& access, int i) {
    NaxVector p;
    NaxVector n;
    access.read(i, p, n);
    return AffineLine(n, p);
}

// The AffineLine constructor leaves the direction zero for a normal that is too short and
// otherwise makes it unit length, so this really tests whether the normal was usable.
bool accepted(const AffineLine& line) {
    return line.direction().lengthSquared() > LinearComplex::kDirectionFloor;
}

// The line six-vector (g d, m).
void lineVector(const AffineLine& line, double v[6]) {
    const NaxVector& d = line.direction();
    const NaxVector& m = line.momentPart();
    v[0] = kDirectionWeight * d.x;
    v[1] = kDirectionWeight * d.y;
    v[2] = kDirectionWeight * d.z;
    v[3] = m.x;
    v[4] = m.y;
    v[5] = m.z;
}

// Running means of a vector and of its squared coordinates.
struct RunningSpread {
    NaxVector mean;
    NaxVector meanSquare;
    // Updates means in place with a = (n - 1) / n and b = 1 / n. For the third sample the old mean
    // gets weight 2/3 and the new value 1/3, so no sums grow with n.
    void add(const NaxVector& v, double a, double b) {
        mean = mean * a + v * b;
        meanSquare.x = a * meanSquare.x + b * v.x * v.x;
        meanSquare.y = a * meanSquare.y + b * v.y * v.y;
        meanSquare.z = a * meanSquare.z + b * v.z * v.z;
    }
    // Variance as mean of squares minus square of mean, summed over the coordinates; f turns it
    // into the sample variance. For x values 1 and 3 the mean is 2 and the mean square 5, so 5 - 4
    // = 1, and f = 2 gives 2.
    double total(double f) const {
        return f * ((meanSquare.x - mean.x * mean.x) + (meanSquare.y - mean.y * mean.y) +
                    (meanSquare.z - mean.z * mean.z));
    }
};

// The shared fit behind all exported routines. A first pass builds the moment matrix and the
// spreads; the axes and their scores are then worked out from the matrix alone. The points are
// read again only when statistics are requested. A selection of 3 or more indices whose normals
// are all unusable still writes its outputs and returns 0.
template <class Access>
int fitComplexes(const Access& access, const BitVector& selection, double values[6],
                 AffineLine lines[6], double& pointSpread, double& normalSpread, double* raw,
                 LinearComplex* complexes, BitVector* used, int statCount, double* statMeans,
                 double* statVars) {
    if (selection.getNumSet() < 3) return -1;
    double m[36] = {};
    RunningSpread pointStats;
    RunningSpread normalStats;
    int n = 0;
    for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
        NaxVector p;
        NaxVector u;
        access.read(i, p, u);
        const AffineLine line(u, p);
        if (!accepted(line)) continue;
        // refitOver passes the same bit vector as selection and as used. That works because this
        // only sets bits that are already set there, so the iteration is not disturbed.
        if (used) used->set(i);
        ++n;
        const double a = double(n - 1) / n;
        const double b = 1.0 / n;
        double v[6];
        lineVector(line, v);
        // The matrix is symmetric, so only the upper triangle is accumulated here; the lower one
        // is mirrored from it before the decomposition.
        for (int j = 0; j < 6; ++j)
            for (int k = j; k < 6; ++k)
                m[6 * j + k] = a * m[6 * j + k] + b * v[j] * v[k];
        // A normal and its opposite describe the same line, and the matrix does not change with
        // the sign of v. The spread does, so the copy d is flipped towards the running mean;
        // otherwise mixed orientations would look like scatter.
        NaxVector d = line.direction();
        if (n > 1 && dotProduct(d, normalStats.mean) < 0.0) d = d.negated();
        pointStats.add(p, a, b);
        normalStats.add(d, a, b);
    }
    // A single accepted line would divide by zero in n / (n - 1), so the factor stays 1 and the
    // spreads come out as zero.
    const double f = n > 1 ? double(n) / (n - 1) : 1.0;
    pointSpread = pointStats.total(f);
    normalSpread = normalStats.total(f);

    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < j; ++k)
            m[6 * j + k] = m[6 * k + j];
    // The decomposition works in place: u goes in as the matrix and is read below as the left
    // singular vectors, one per column.
    double u[36];
    std::copy(m, m + 36, u);
    double w[6];
    double v[36];
    svdDecompose(6, 6, u, w, v);
    double largest = 0.0;
    for (double x : w)
        largest = std::max(largest, x);
    // Relative to the largest singular value, so the cut does not depend on the scale of the data.
    // For an all-zero matrix it is 0, and the strict test below then skips every term.
    const double tau = kThresholdFactor * largest;

    LinearComplex c[6];
    double score[6];
    for (int k = 0; k < 6; ++k) {
        // Rows 0..2 of a column of v multiply the line directions and rows 3..5 the line moments.
        // Taking them as moment part and direction part makes the dot product of column and line
        // vector the reciprocal product, so the singular value is its mean square over the lines.
        c[k] = LinearComplex(NaxVector(v[18 + k], v[24 + k], v[30 + k]),
                             NaxVector(v[k], v[6 + k], v[12 + k]));
        // Such a complex has next to no direction part, so scaling it to a unit axis would blow up
        // the moment. Its singular value serves as the score instead.
        if (c[k].isTranslation(LinearComplex::translationRatio())) {
            score[k] = w[k];
            continue;
        }
        // Going through AffineHelical selects the constructor that removes the pitch. Built
        // straight from the LinearComplex, the line would keep it and the score would not be that
        // of a pure rotation.
        const AffineLine axis{AffineHelical(c[k])};
        const NaxVector& a = axis.direction();
        const NaxVector& am = axis.momentPart();
        // Evaluates s^T M s from the factors u, w and v, with s the axis in moment-first order to
        // match the line vectors. This is the mean squared reciprocal product of the lines with
        // the unit axis, without another pass over the points.
        const double s[6] = {am.x, am.y, am.z, a.x, a.y, a.z};
        double b = 0.0;
        for (int j = 0; j < 6; ++j) {
            if (!(w[j] > tau)) continue;
            double su = 0.0;
            double sv = 0.0;
            for (int r = 0; r < 6; ++r) {
                su += s[r] * u[6 * r + j];
                sv += s[r] * v[6 * r + j];
            }
            b += su * w[j] * sv;
        }
        score[k] = b;
    }

    // Output order: ascending value, ties to the lower column.
    int rank[6];
    bool taken[6] = {};
    // Selection sort over the scores. The first free column is taken unconditionally, so best is a
    // valid index even if scores are not comparable, and the strict comparison keeps the lower
    // column on a tie. rank[r] remembers the column, since c, w and score stay in column order.
    for (int r = 0; r < 6; ++r) {
        int best = -1;
        for (int k = 0; k < 6; ++k)
            if (!taken[k] && (best < 0 || score[k] < score[best])) best = k;
        taken[best] = true;
        rank[r] = best;
        if (complexes) complexes[r] = c[best];
        if (raw) raw[r] = w[best];
        // For a translation complex this line has little meaning as an axis, and it is the zero
        // line when the direction part is shorter than 2^-52.
        lines[r] = AffineLine(AffineHelical(c[best]));
        values[r] = score[best];
    }

    statCount = std::min(statCount, 6);
    if (statCount > 0 && statMeans && statVars) {
        for (int r = 0; r < statCount; ++r) {
            if (!c[rank[r]].hasAxis(LinearComplex::translationRatio())) {
                statMeans[r] = w[rank[r]];
                statVars[r] = 0.0;
                continue;
            }
            NaxVector reference;
            NaxVector other;
            lines[r].direction().perpendicularBasis(reference, other);
            double sum = 0.0;
            double sineSum = 0.0;
            double sineSquares = 0.0;
            int count = 0;
            // Applies the same acceptance test as the first pass, so the same lines count here
            // without consulting used.
            for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
                const AffineLine line = normalLine(access, i);
                if (!accepted(line)) continue;
                const double d = lines[r].lineDistance(line, 0.5);
                // The absolute value makes a line and its reverse count alike.
                const double s = std::fabs(lines[r].signedSine(line, &reference));
                sum += d * d;
                sineSum += s;
                sineSquares += s * s;
                ++count;
            }
            const double mean = count > 0 ? sineSum / count : 0.0;
            statMeans[r] = count > 0 ? sum / count : 0.0;
            // Population variance, without the n / (n - 1) factor of the spreads. Sines 0.2 and
            // 0.4 have mean 0.3 and mean square 0.10, giving 0.10 - 0.09 = 0.01.
            statVars[r] = count > 0 ? sineSquares / count - mean * mean : 0.0;
        }
    }
    return n;
}

template <class Access>
int refitOver(const Access& access, const LumAffineLineDistCompare& compare,
              const BitVector& selection, double values[6], AffineLine lines[6],
              double& pointSpread, double& normalSpread, double fraction, int complexCount,
              double* raw, LinearComplex* complexes, BitVector* used) {
    const int n = selection.getNumSet();
    // Truncates: 10 lines with fraction 0.25 give 2.5, so 2 are trimmed and 8 kept.
    const int t = static_cast<int>(n * fraction);
    if (t <= 0 || complexCount <= 0)
        return fitComplexes(access, selection, values, lines, pointSpread, normalSpread, raw,
                            complexes, used, 0, nullptr, nullptr);

    // The t lines of the largest residuals (ties in any order). Only which
    // lines go matters, not the order of the others, so a selection by key
    // takes the place of a full sort. A residual that is not a number sorts
    // last: such a line is trimmed first.
    std::vector<std::pair<double, int>> entries;
    entries.reserve(n);
    for (int i = selection.nextSet(0); i >= 0; i = selection.nextSet(i)) {
        // Each residual is computed once and stored as the key. Replacing NaN is also required by
        // nth_element, whose comparison must be a strict weak ordering.
        const double e = compare.residual(i);
        entries.emplace_back(std::isnan(e) ? HUGE_VAL : e, i);
    }
    const int kept = static_cast<int>(entries.size()) - t;
    if (kept > 0)
        std::nth_element(entries.begin(), entries.begin() + kept, entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

    BitVector local;
    BitVector& trimmed = used ? *used : local;
    trimmed = selection;
    // A fraction above 1 makes kept negative; clamping it to 0 clears the whole selection, and the
    // fit below then returns -1.
    for (size_t k = static_cast<size_t>(std::max(kept, 0)); k < entries.size(); ++k)
        trimmed.clear(entries[k].second);
    return fitComplexes(access, trimmed, values, lines, pointSpread, normalSpread, raw, complexes,
                        &trimmed, 0, nullptr, nullptr);
}

double scoreOf(const double values[6], double pointSpread, double normalSpread) {
    // Weights 0, 0 and 1 of the ratio, absolute and spread-relative terms.
    return values[0] / (pointSpread * normalSpread + LinearComplex::kEpsilon);
}

// makeCompare exists because the comparator's constructor arguments differ between the array and
// source forms. The full fit is written straight to the caller's outputs, while refits go to their
// own storage until one has won.
template <class Access, class MakeCompare>
int robustOver(const Access& access, MakeCompare makeCompare, const BitVector& selection,
               double values[6], AffineLine lines[6], double& pointSpread, double& normalSpread,
               double fraction, double* raw, LinearComplex* complexes, BitVector* used) {
    BitVector localUsed;
    BitVector& accepted = used ? *used : localUsed;
    double rawLocal[6];
    LinearComplex complexLocal[6];
    double* rawOut = raw ? raw : rawLocal;
    LinearComplex* complexOut = complexes ? complexes : complexLocal;

    int result = fitComplexes(access, selection, values, lines, pointSpread, normalSpread, rawOut,
                              complexOut, &accepted, 0, nullptr, nullptr);
    if (result <= 0 || static_cast<int>(accepted.getNumSet() * fraction) <= 0) return result;

    double best = scoreOf(values, pointSpread, normalSpread);
    struct Refit {
        double values[6];
        AffineLine lines[6];
        double raw[6];
        LinearComplex complexes[6];
        double pointSpread = 0.0;
        double normalSpread = 0.0;
        BitVector used;
        int result = 0;
    };
    Refit refits[3];
    int winner = -1;
    const LinearComplex full[3] = {complexOut[0], complexOut[1], complexOut[2]};
    // Each refit starts from the full fit's accepted set and one of its complexes, never from an
    // earlier refit, so the order matters only for equal scores.
    for (int k = 0; k < 3; ++k) {
        Refit& r = refits[k];
        const LinearComplex* list[1] = {&full[k]};
        const LumAffineLineDistCompare compare = makeCompare(1, list);
        r.result =
            refitOver(access, compare, accepted, r.values, r.lines, r.pointSpread, r.normalSpread,
                      fraction, 1, r.raw, r.complexes, used ? &r.used : nullptr);
        if (r.result <= 0) continue;
        const double score = scoreOf(r.values, r.pointSpread, r.normalSpread);
        if (score < best) {
            best = score;
            winner = k;
        }
    }
    // Without a winner the caller's outputs already hold the full fit.
    if (winner < 0) return result;
    const Refit& r = refits[winner];
    pointSpread = r.pointSpread;
    normalSpread = r.normalSpread;
    result = r.result;
    if (used) *used = r.used;
    for (int k = 0; k < 6; ++k) {
        values[k] = r.values[k];
        lines[k] = r.lines[k];
        rawOut[k] = r.raw[k];
        complexOut[k] = r.complexes[k];
    }
    return result;
}

}  // namespace

// ---- comparator --------------------------------------------------------------------

LumAffineLineDistCompare::LumAffineLineDistCompare(const IRealPArray* points,
                                                   const IRealPArray* normals, int count,
                                                   const LinearComplex* const* complexes)
    : points_(points), normals_(normals), count_(std::clamp(count, 1, 6)) {
    // Stores the pointers, not the complexes, so these must outlive the comparator; the list
    // itself may go. As count is at least 1 after clamping, a non-null list needs at least one
    // entry.
    for (int k = 0; k < count_ && complexes; ++k)
        complexes_[k] = complexes[k];
}

LumAffineLineDistCompare::LumAffineLineDistCompare(const IPointNormalSource* source, int count,
                                                   const LinearComplex* const* complexes)
    : source_(source), count_(std::clamp(count, 1, 6)) {
    for (int k = 0; k < count_ && complexes; ++k)
        complexes_[k] = complexes[k];
}

// The source takes precedence over the arrays. A line with an unusable normal is the zero line and
// gets residual 0. Reciprocal products 0.3 and 0.4 with two complexes give 0.09 + 0.16 = 0.25.
double LumAffineLineDistCompare::residual(int i) const {
    AffineLine line;
    if (source_)
        line = normalLine(SourceAccess{*source_}, i);
    else if (points_ && normals_)
        line = normalLine(ArrayAccess{*points_, *normals_}, i);
    double e = 0.0;
    for (int k = 0; k < count_; ++k) {
        if (!complexes_[k]) continue;
        const double r = complexes_[k]->reciprocalProduct(line);
        e += r * r;
    }
    return e;
}

// Recomputes both residuals on every call; a NaN on either side compares as 0.
int LumAffineLineDistCompare::compare(int i, int j) {
    const double ei = residual(i);
    const double ej = residual(j);
    return ei < ej ? -1 : (ei > ej ? 1 : 0);
}

// ---- the two forms of each routine ------------------------------------------------------

int fitLineComplexes(const IRealPArray& points, const IRealPArray& normals,
                     const BitVector& selection, double values[6], AffineLine lines[6],
                     double& pointSpread, double& normalSpread, double* raw,
                     LinearComplex* complexes, BitVector* used, int statCount, double* statMeans,
                     double* statVars) {
    return fitComplexes(ArrayAccess{points, normals}, selection, values, lines, pointSpread,
                        normalSpread, raw, complexes, used, statCount, statMeans, statVars);
}

int fitLineComplexes(const IPointNormalSource& source, const BitVector& selection, double values[6],
                     AffineLine lines[6], double& pointSpread, double& normalSpread, double* raw,
                     LinearComplex* complexes, BitVector* used, int statCount, double* statMeans,
                     double* statVars) {
    return fitComplexes(SourceAccess{source}, selection, values, lines, pointSpread, normalSpread,
                        raw, complexes, used, statCount, statMeans, statVars);
}

int refitTrimmed(const IRealPArray& points, const IRealPArray& normals, const BitVector& selection,
                 double values[6], AffineLine lines[6], double& pointSpread, double& normalSpread,
                 double fraction, int complexCount, const LinearComplex* const* complexList,
                 double* raw, LinearComplex* complexes, BitVector* used) {
    const LumAffineLineDistCompare compare(&points, &normals, std::min(complexCount, 6),
                                           complexList);
    return refitOver(ArrayAccess{points, normals}, compare, selection, values, lines, pointSpread,
                     normalSpread, fraction, complexCount, raw, complexes, used);
}

int refitTrimmed(const IPointNormalSource& source, const BitVector& selection, double values[6],
                 AffineLine lines[6], double& pointSpread, double& normalSpread, double fraction,
                 int complexCount, const LinearComplex* const* complexList, double* raw,
                 LinearComplex* complexes, BitVector* used) {
    const LumAffineLineDistCompare compare(&source, std::min(complexCount, 6), complexList);
    return refitOver(SourceAccess{source}, compare, selection, values, lines, pointSpread,
                     normalSpread, fraction, complexCount, raw, complexes, used);
}

int fitLineComplexesRobust(const IRealPArray& points, const IRealPArray& normals,
                           const BitVector& selection, double values[6], AffineLine lines[6],
                           double& pointSpread, double& normalSpread, double fraction, double* raw,
                           LinearComplex* complexes, BitVector* used) {
    auto make = [&](int count, const LinearComplex* const* list) {
        return LumAffineLineDistCompare(&points, &normals, count, list);
    };
    return robustOver(ArrayAccess{points, normals}, make, selection, values, lines, pointSpread,
                      normalSpread, fraction, raw, complexes, used);
}

int fitLineComplexesRobust(const IPointNormalSource& source, const BitVector& selection,
                           double values[6], AffineLine lines[6], double& pointSpread,
                           double& normalSpread, double fraction, double* raw,
                           LinearComplex* complexes, BitVector* used) {
    auto make = [&](int count, const LinearComplex* const* list) {
        return LumAffineLineDistCompare(&source, count, list);
    };
    return robustOver(SourceAccess{source}, make, selection, values, lines, pointSpread,
                      normalSpread, fraction, raw, complexes, used);
}
