#pragma once
// From points with normals to a motion: the robust line-complex fit of the
// normal lines (fitLineComplexesRobust with the trim fraction 0.2) and a
// classifier that turns its six complexes into rotation axes, translation
// directions or helical motions. The classifier in force reports the single
// complex that fits best as a rotation axis (classifySmallestComplex); the
// full classifier (classifyComplexes) reads the number of near-null
// singular values instead and is there for callers that ask for it.
//
// Motion kinds, written through `kind`:
//   0  nothing to report (with result 1: the best complex is a translation)
//   1  two translation directions and a rotation axis; also what the full
//      classifier leaves where no case applies
//   2  two rotation axes among three near-null complexes
//   3  one helical motion with non-zero pitch
//   4  two axis complexes, not both of zero pitch
//   10 a translation direction and a rotation axis
//   11 two rotation axes that meet
//   20 one translation direction
//   21 one rotation axis
//
// Output arrays hold six entries each: directions, axes, helicals and the
// three value arrays (the value arrays may be null and are then replaced by
// scratch). The smallest-complex classifier writes the normalised helical
// of every complex that is not a translation complex, up to six, into
// helicals; nothing is written beyond the sixth entry of any array.

#include "geometry/linear_complex.h"

class BitVector;
class IRealPArray;
class IPointNormalSource;

// Also known as solveLineComplexMotion. Returns what the fit returns when it
// is 0 or less (-1: fewer than 3 selected points; 0: no usable normal), with
// kind and the outputs untouched; otherwise the classifier's result. With
// the smallest-complex classifier in force tolerance and ratio are not used
// (callers pass their tolerance and 0.1).
int solveRotAxisTransDir(const IRealPArray& points, const IRealPArray& normals,
                         const BitVector& selection, int* kind, NaxVector directions[6],
                         AffineLine axes[6], AffineHelical helicals[6], double* translationValues,
                         double* axisValues, double* helicalValues, double tolerance, double ratio);
int solveRotAxisTransDir(const IPointNormalSource& source, const BitVector& selection, int* kind,
                         NaxVector directions[6], AffineLine axes[6], AffineHelical helicals[6],
                         double* translationValues, double* axisValues, double* helicalValues,
                         double tolerance, double ratio);

// Each complex's value normalised to a unit direction part (raw / |d|^2; a
// translation complex keeps its raw value); the smallest (ties: the lower
// index) that is not a translation complex becomes axes[0] with kind 21 and
// its normalised value in axisValues[0]; otherwise kind 0. Returns 1.
int classifySmallestComplex(const double raw[6], const LinearComplex complexes[6], int* kind,
                            NaxVector directions[6], AffineLine axes[6], AffineHelical helicals[6],
                            double* translationValues, double* axisValues);
// The full classifier with tolerance a and ratio b: j = the number of
// leading raw values at most a^2 decides between the cases of the kind
// table (j = 1: kinds 20, 21 or 3; j = 2: kinds 10, 11 or 4; j = 3: kinds
// 1 or 2); kind 1 where no case applies. Returns j.
int classifyComplexes(const double raw[6], const LinearComplex complexes[6], int* kind,
                      NaxVector directions[6], AffineLine axes[6], AffineHelical helicals[6],
                      double* translationValues, double* axisValues, double* helicalValues,
                      double a, double b);
