#pragma once
// The linear line complexes that best contain the normal lines of selected
// points. Each point p with unit normal u gives the line through p with
// direction u; on a surface swept by a rotation, a helical motion or a
// translation all these lines belong to one complex, which names the
// motion. The fit is the 6 x 6 moment matrix M of the lines' six-vectors
// (g u, p x u), g = 1, decomposed by singular value decomposition; all six
// singular directions come back, ordered by how well each explains the
// lines as a rotation about its axis.
//
// Outputs of one fit, six entries each (rank r in the output order):
// - values[r]: the mean squared reciprocal product between the accepted
//   lines and the axis of the r-th complex, taken on the part of M above
//   the numerical threshold (5 * 2^-52 of the largest singular value); a
//   translation complex takes its singular value instead. Near 0 when all
//   normal lines meet that axis, as on a surface of revolution.
// - lines[r]: the axis of the r-th complex (AffineLine of the complex as an
//   AffineHelical);
// - raw[r]: its singular value; complexes[r]: the complex as read from its
//   unit singular direction (direction part = components 3..5, moment part
//   = components 0..2; not scaled to a unit direction). raw and complexes
//   may be null.
// - pointSpread and normalSpread: the total variance (sum of the three
//   coordinate variances, n / (n - 1) corrected) of the accepted points and
//   of their normals, each normal's sign aligned with the running mean.
// - used (may be null): the indices of the accepted points are set in it
//   (nothing is cleared).
// Points whose normal is shorter than 2^-52 are skipped. Ties in the order
// go to the lower singular column.
//
// Each routine exists over two arrays (points and normals, read with
// getDoubles at the selected indices) and over one IPointNormalSource.

#include "frame/nax_object.h"
#include "geometry/linear_complex.h"

class BitVector;
class IRealPArray;

// A source of points with normals by index. Slots 0 to 5 are those of
// INaxUnknown; slot 6 gives the point of an index, slot 7 its normal.
class IPointNormalSource : public virtual INaxUnknown {
public:
    // slot 6
    virtual void pointOf(int i, double* xyz) const = 0;
    // slot 7
    virtual void normalOf(int i, double* xyz) const = 0;
};

// Returns the number of accepted lines, or -1 (nothing written) when the
// selection holds fewer than 3 indices. With statCount > 0 (at most 6) a
// second pass fills, for each of the first statCount complexes that has an
// axis, statMeans with the mean squared lineDistance (power 0.5) of the
// lines from its axis and statVars with the variance of their absolute
// signedSine against the first vector of the axis's perpendicular basis; a
// translation complex gets its raw value and 0.
int fitLineComplexes(const IRealPArray& points, const IRealPArray& normals,
                     const BitVector& selection, double values[6], AffineLine lines[6],
                     double& pointSpread, double& normalSpread, double* raw = nullptr,
                     LinearComplex* complexes = nullptr, BitVector* used = nullptr,
                     int statCount = 0, double* statMeans = nullptr, double* statVars = nullptr);
int fitLineComplexes(const IPointNormalSource& source, const BitVector& selection, double values[6],
                     AffineLine lines[6], double& pointSpread, double& normalSpread,
                     double* raw = nullptr, LinearComplex* complexes = nullptr,
                     BitVector* used = nullptr, int statCount = 0, double* statMeans = nullptr,
                     double* statVars = nullptr);

// Removes the trunc(n * fraction) lines that fit the listed complexes worst
// (largest summed squared reciprocal product; the first min(complexCount,
// 6) entries of complexList, null entries skipped) and fits again. The
// trimmed selection goes to `used` when given (it is overwritten with it)
// and is also the fit's used output. Without anything to trim it fits the
// selection as it is. Returns what the final fit returns.
int refitTrimmed(const IRealPArray& points, const IRealPArray& normals, const BitVector& selection,
                 double values[6], AffineLine lines[6], double& pointSpread, double& normalSpread,
                 double fraction, int complexCount, const LinearComplex* const* complexList,
                 double* raw = nullptr, LinearComplex* complexes = nullptr,
                 BitVector* used = nullptr);
int refitTrimmed(const IPointNormalSource& source, const BitVector& selection, double values[6],
                 AffineLine lines[6], double& pointSpread, double& normalSpread, double fraction,
                 int complexCount, const LinearComplex* const* complexList, double* raw = nullptr,
                 LinearComplex* complexes = nullptr, BitVector* used = nullptr);

// The full fit, then three trimmed refits against the full fit's first
// three complexes; the fit with the lowest score values[0] /
// (pointSpread * normalSpread + 2^-52) is kept (a refit must score strictly
// lower to win; one returning 0 or -1 never does). Returns the kept fit's
// accepted-line count (-1 below 3 selected indices, 0 without a usable
// normal).
int fitLineComplexesRobust(const IRealPArray& points, const IRealPArray& normals,
                           const BitVector& selection, double values[6], AffineLine lines[6],
                           double& pointSpread, double& normalSpread, double fraction,
                           double* raw = nullptr, LinearComplex* complexes = nullptr,
                           BitVector* used = nullptr);
int fitLineComplexesRobust(const IPointNormalSource& source, const BitVector& selection,
                           double values[6], AffineLine lines[6], double& pointSpread,
                           double& normalSpread, double fraction, double* raw = nullptr,
                           LinearComplex* complexes = nullptr, BitVector* used = nullptr);

// The comparator of the trim: orders point indices by the summed squared
// reciprocal product of their normal lines with the listed complexes.
class LumAffineLineDistCompare : public NaxObject {
public:
    // The number of complexes is clamped to 1 .. 6.
    LumAffineLineDistCompare(const IRealPArray* points, const IRealPArray* normals, int count,
                             const LinearComplex* const* complexes);
    LumAffineLineDistCompare(const IPointNormalSource* source, int count,
                             const LinearComplex* const* complexes);
    ~LumAffineLineDistCompare() override = default;

    // -1 when line i fits better than line j, 1 when worse, else 0.
    int compare(int i, int j);
    // The summed squared reciprocal product of the normal line of index i.
    double residual(int i) const;

private:
    const IRealPArray* points_ = nullptr;
    const IRealPArray* normals_ = nullptr;
    const IPointNormalSource* source_ = nullptr;
    int count_ = 1;
    const LinearComplex* complexes_[6] = {};
};
