#pragma once
// The one place where the stand-in host's neighbourhood components touch the
// module's point arrays (RealPArray): reading positions in bulk, reading one
// triple, making the arrays the octree owns, and their residency.

#include <vector>

class RealPArray;

namespace point_array_access {

// The number of points (0 for null).
int size(const RealPArray* array);
// Positions 1..n as 3 n doubles, point i at [3 (i - 1)]; empty for null.
std::vector<double> positions(const RealPArray* array);
// Reads the points of one array in bulk, block by block for the typed
// arrays (whose class it finds once), one by one for others.
class PointReader {
public:
    explicit PointReader(const RealPArray* array);
    // Points first..first + n - 1 (slots, not checked against the count) as
    // 3 n doubles; nothing for a null array.
    void read(int first, int n, double* xyz) const;

private:
    using Copy = void (*)(const RealPArray*, int, int, double*);
    const RealPArray* array_;
    Copy copy_ = nullptr;
};
// Point i as three doubles; false, and zeros, for a null array or an i
// outside 1..size.
bool triple(const RealPArray* array, int i, double out[3]);
// New empty arrays (count 0): float triples and double triples. Both take
// the float and the double forms of every point operation.
RealPArray* newFloatArray();
RealPArray* newDoubleArray();
// Destroys an array made above (null is ignored).
void destroy(RealPArray* array);
// Residency of an array's pages; null counts as resident.
void pageIn(RealPArray* array);
void pageOut(RealPArray* array);
bool isResident(const RealPArray* array);

}  // namespace point_array_access
