#pragma once
// The cells of the stand-in host's octree: a cube around the points, split
// `depth` times into eighths, with the points sorted by cell. The host's
// octree answers its cell operations (cell codes, first position of a cell,
// point at a position, steps to neighbouring cells, paired cells) and its
// unit scale and length from here.
//
// Integer units. The cube has side `length` (model units) and is centred on
// the centre of the points' bounding box. Along each axis it spans
// kUnitsPerSide = 2^24 integer units; a point's integer coordinate on an axis
// is floor((x - corner) / length * 2^24), clamped to 0..2^24 - 1. So one
// integer unit is length / 2^24 model units, and
//     unitScale = 2^24 / (1024 * length),
// which makes spacing * 1024 * unitScale the spacing in integer units. When
// the points have no extent (none, one, or all at one position) the cube has
// side 1 around them.
//
// Cells and keys. At depth D (1..kMaxDepth) the cube is split into 2^D cells
// per axis; a point's cell is its integer coordinates shifted right by
// 24 - D bits. The key of a cell at level L (0 = the finest, D = the whole
// cube) with cell coordinates (c0, c1, c2), each of D - L bits, is
//     key = 2^(3 (D - L)) | morton(c0, c1, c2)
// where morton puts bit b of axis a at bit 3 b + a. The leading 1 (sentinel)
// carries the level: key >> 3 names the cell's parent, so the cell code of a
// point (its level-0 key) shifted right by 3 L is the key of its cell at level
// L. Keys are below 2^(3 D + 1): 2^25 at the octree's depth 8, 2^31 at the
// distance tree's fixed depth 10 (buildAtDepth), so a key always fits an int.
// Key 1 is the whole cube; key 0, what any shift past the whole cube gives,
// counts as one cell holding every point.
//
// Point order. The points are sorted by cell code, equal codes by point
// number; all points of a cell at any level are one run of that order.
//
// Thread safety: after `build` every operation is const and may run on many
// threads at once.

#include <cstdint>
#include <span>
#include <vector>

class OctreeCells {
public:
    static constexpr int kUnitBits = 24;
    static constexpr std::int64_t kUnitsPerSide = std::int64_t{1} << kUnitBits;
    // The deepest count-chosen depth (the octree's), and the deepest depth
    // at all (the distance tree's fixed depth).
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxFixedDepth = 10;

    // The depth for `count` points: the smallest D with 4^D >= count, within
    // 1..maxDepth (maxDepth itself within 1..kMaxDepth). Scans are surfaces,
    // which fill about 4^D cells of depth D, so the finest cells hold a point
    // or a few.
    static int depthForCount(int count, int maxDepth = kMaxDepth);

    // Sorts points 1..n of `xyz` (3 n doubles), or only the numbers in
    // `liveIds`, into cells (see indexablePointIds for which points count),
    // at most maxDepth levels deep. Replaces an earlier build.
    void build(const double* xyz, int n, int maxDepth = kMaxDepth);
    void build(const double* xyz, int n, std::span<const int> liveIds, int maxDepth = kMaxDepth);
    // The same at exactly `depth` levels (clamped to 1..kMaxFixedDepth),
    // whatever the number of points.
    void buildAtDepth(const double* xyz, int n, std::span<const int> liveIds, int depth);
    // The same at exactly `depth` levels over the fixed cube of side `side`
    // centred on the origin, whatever the points' extent (point sets of unit
    // vectors: the cube [-1, 1]^3 with side 2).
    void buildInCube(const double* xyz, int n, std::span<const int> liveIds, int depth,
                     double side);

    int depth() const { return depth_; }
    // The side of the cube, in model units.
    double length() const { return length_; }
    // 2^24 / (1024 * length): see above.
    double unitScale() const { return unitScale_; }
    // The cube's lowest corner and its centre (three doubles each).
    const double* corner() const { return corner_; }
    const double* centre() const { return centre_; }
    // A model length in integer units (length * 2^24 / side), and back.
    double toUnits(double modelLength) const { return modelLength * unitsPerModel_; }
    double fromUnits(double units) const { return units / unitsPerModel_; }
    // The integer coordinates of a position (clamped into the cube).
    void unitCoordinates(const double* point, std::int64_t out[3]) const;

    // The number of points sorted (positions 0..pointCount() - 1).
    int pointCount() const { return static_cast<int>(order_.size()); }
    // Keys are below this bound.
    std::int64_t keyLimit() const { return std::int64_t{1} << (3 * depth_ + 1); }

    // The level-0 key of point `id`; -1 when it is not one of the points.
    int cellCode(int id) const;
    // The level-0 key of the cell holding a position (three doubles); -1 for
    // a position outside the cube (or not finite). Points are never outside:
    // this is for positions of other points.
    int cellCodeAt(const double* position) const;
    // The first position of the cell `key` in the point order; -1 when the
    // key is not a valid key or its cell holds no point.
    int firstInCell(int key) const;
    // The point number at a position; -1 outside 0..pointCount() - 1.
    int pointAt(int position) const;
    // The level of a key (0..depth), -1 for a key that is not valid. Key 0
    // has level depth + 1.
    int levelOf(int key) const;
    // The key of the cell one step down or up along axis 0, 1 or 2 at the
    // same level; -1 when that leaves the cube or the key is not valid (key 0
    // has no neighbours).
    int stepDown(int key, int axis) const { return step(key, axis, -1); }
    int stepUp(int key, int axis) const { return step(key, axis, +1); }
    // The cell that holds the mirror image, through the cube's centre, of the
    // points of `key`: each cell coordinate c becomes 2^(D - L) - 1 - c. Key 0
    // pairs with itself; -1 for a key that is not valid.
    int pairedCell(int key) const;

    // Sorts values (cell code << 32 | point number) of cells of depth `depth`
    // by code, keeping the order of equal codes: a radix sort, a byte of the
    // code per pass (measured faster than std::sort on the 64-bit values).
    static void sortByCode(std::vector<std::uint64_t>& keyed, int depth);

private:
    // A side > 0 fixes the cube (centred on the origin); otherwise it is
    // fitted around the points.
    void buildOver(const double* xyz, int n, const std::vector<int>& ids, int depth,
                   double side = 0.0);
    // The level-0 key of integer coordinates.
    std::uint32_t codeOf(const std::int64_t u[3]) const;
    int step(int key, int axis, int delta) const;

    int depth_ = 1;
    double length_ = 1.0;
    double unitScale_ = 0.0;
    double unitsPerModel_ = 0.0;
    double corner_[3] = {0.0, 0.0, 0.0};
    double centre_[3] = {0.0, 0.0, 0.0};
    std::vector<std::uint32_t> sortedCodes_;  // per position
    std::vector<int> order_;                  // point number per position
    std::vector<int> codeOf_;                 // per number 0..n: its cell code, or -1
};
