#pragma once
// Complex0D_UniformSampler: thins an unordered point set to at most one
// point per cell of a regular cubic grid laid over the live points. Of the
// points that share a cell it keeps the candidate closest to the cell's
// centre and marks the other candidates removed: set in the input's
// exclusion set and cleared from the candidates. When the points carry
// colours the kept point takes the mean colour of the group's candidates.
// Registered as "Complex0D_UniformSampler"; runs on the caller's thread.
//
// The live points are the base's working selection (1..n minus the input's
// exclusion set); the candidates are the BitVector given to setInput. Cells
// that hold no candidate are left as they are.
//
// The grid. With B the bounding box of the live points and L its largest
// side, the cell of a point p is, per axis, c = floor((p - B.min) s) with the
// scale s = (1 / spacing) / L, and the centre of cell c is (c + 0.5) / s from
// the corner B.min. Everything is computed in double precision from the
// coordinates as the array holds them, relative to the corner: the distance
// of p to its centre is |(p - B.min) - centre|. So the same points are kept
// wherever the cloud lies: moved by a whole number of units far from the
// origin (as georeferenced scans are) it keeps the points it keeps at the
// origin. Cell indices are 64-bit. When L is 0 (every live point at one
// position) all of them form cell (0, 0, 0) centred at the corner.
//
// The sort. The live point indices are sorted by cell, x major, then y,
// then z:
// - SortMethod::Heap: an in-place heap sort over the paged index list that
//   recomputes the cells in every comparison and reports progress by a
//   comparison count (about 1.5 N ln N comparisons, reported in 70 steps;
//   between the reports it asks whether the user cancelled every 2^15
//   comparisons, 2^16 points read). Inside a cell the points end in
//   whatever order the heap leaves.
// - SortMethod::CellKeys (the default): one read of each point gives its
//   cell, packed into one 64-bit key, and its squared distance to the
//   cell's centre; the records (key and point number in one word beside the
//   distance, 16 bytes a live point; key, point and distance, 24 bytes, when
//   the two need more than 64 bits) are sorted in place by a radix sort
//   that reports its progress as it goes, and the group pass walks them in
//   order without reading a point again. Many times faster. Inside a cell
//   the points are in ascending point number, so of candidates exactly as
//   near the centre the lowest number stays; otherwise the kept points are
//   those of the heap sort. Grids whose keys need more than 64 bits use the
//   heap sort.
//
// Progress: the first tenth of the range for collecting the points and
// their box, the next seven tenths for the sort, the last fifth for the
// groups; every stage reports (or asks whether the user cancelled) at least
// every 2^16 points or so. A report answering false stops the run with
// false: before and during the sort nothing has been removed; during the
// groups the cells processed so far keep their removals and colours.

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_uniform_sampler.h"
#include "runtime/nax_mm_array.h"

#include <cstdint>
#include <vector>

class Box3;

class Complex0D_UniformSampler : public Complex0D_Modifier,
                                 public virtual IComplex0D_UniformSampler {
public:
    static constexpr const char kClassName[] = "Complex0D_UniformSampler";

    enum class SortMethod { Heap, CellKeys };

    Complex0D_UniformSampler();
    ~Complex0D_UniformSampler() override;

    // Answers "Complex0D_UniformSampler", "IComplex0D_UniformSampler", then
    // the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IComplex0D_UniformSampler -------------------------------------------

    // Binds the set answering "IComplex0D" (reloading the base), reads and
    // writes its writable point array, reads its exclusion set and writes
    // its writable one; the candidates are the user selection (writable).
    // The working selection stays all live points.
    bool setInput(INaxUnknown* object, BitVector* candidates) override;
    using Complex0D_Modifier::setInput;
    // Refused (false) without input. A spacing that is not a positive finite
    // number, or one so small that a cell index would pass 2^62, is refused
    // too (false; the live points' exclusion bits cleared). True at once
    // without live points.
    bool sample(double spacing) override;

    // ---- own operations ------------------------------------------------------------

    // Whether sample takes the spacing (a share of the points' box): a
    // positive finite number whose cell indices stay within 2^62.
    static bool acceptsSpacing(double spacing);
    // The smallest spacing sample takes: 2^-62.
    static constexpr double kSmallestSpacing = 1.0 / 4611686018427387904.0;

    void setSortMethod(SortMethod method) { sortMethod_ = method; }
    SortMethod sortMethod() const { return sortMethod_; }
    // How the last sample sorted: by heap, by packed words (key and point in
    // 64 bits) or by key records (key and point side by side).
    enum class SortUsed { None, Heap, PackedKeys, KeyRecords };
    SortUsed lastSort() const { return lastSort_; }
    // The live point indices at positions 0..N-1, in cell order after a
    // sample.
    const NaxMM::Array<int>& cellIndices() const { return cellIndices_; }

    // -1, 0 or 1 as the cell of point a comes before, equals or follows the
    // cell of point b (x major); in counting mode the comparison also counts
    // towards the sort's progress.
    int compareCells(int a, int b, bool counting);
    // The cell indices of a point.
    void cellOf(int point, int64_t* cell) const;
    // The centre of a cell, relative to the grid's corner.
    void cellCentre(const int64_t* cell, double* centre) const;
    // The grid's corner: the min corner of the live points' box at the last
    // sample.
    const double* gridCorner() const { return corner_; }
    // Within positions [first, last) of the index list (one cell): keeps
    // the candidate nearest `centre` (relative to the corner; the earlier
    // position on a tie) and removes the other candidates; the kept point
    // takes the mean colour of the candidates. Nothing changes when the
    // group holds no candidate.
    void keepClosest(int first, int last, const double* centre);

private:
    // Scale and offset of the grid over the live points, whose box is `box`.
    void fitCellGrid(double spacing, const Box3& box);
    // The cell index of a coordinate on an axis.
    int64_t cellIndex(double coordinate, int axis) const;
    // Sorts positions [0, n) of the index list by compareCells (counting);
    // false when a progress report asked to stop.
    bool heapSortIndices(int n);
    void siftDownIndices(int n, int b);
    // Sorts records of packed cell keys; false when stopped, or when the
    // keys do not fit 64 bits (then *fits is false and nothing changed).
    bool sortByCellKeys(int n, bool* fits);
    // The squared distance of p to a centre, both relative to the corner.
    double squaredDistanceToCentre(const double* p, const double* centre) const;
    // keepClosest with the point at position j and its distance given by
    // pointAt(j) and distanceAt(j, point) (asked for candidates only).
    template <class PointAt, class DistanceAt>
    void keepNearest(int first, int last, PointAt pointAt, DistanceAt distanceAt);
    // The key, point and distance of the sorted record at position j.
    uint64_t recordKey(int j) const;
    int recordPoint(int j) const;
    double recordDistance(int j) const;
    void releaseRecords();
    // The group pass; false when stopped.
    bool processGroups(int n);

    // A record of the key sort: cell key << keyShift_ | point number, and
    // the point's squared distance to its cell's centre.
    struct PackedRecord {
        uint64_t word;
        double distance;
    };
    // The same when key and point number need more than 64 bits.
    struct WideRecord {
        uint64_t key;
        double distance;
        int point;
    };

    NaxMM::Array<int> cellIndices_;
    double corner_[3] = {0.0, 0.0, 0.0};
    double cellScale_[3] = {0.0, 0.0, 0.0};
    int64_t cellMax_[3] = {0, 0, 0};  // the cell of the box's max corner
    int sortCount_ = 0;
    int sortStep_ = 0;
    float sortFraction_ = 0.0f;
    float sortReported_ = 0.0f;  // the fraction the sort last reported
    int sortPolls_ = 0;          // counting comparisons between the reports
    uint8_t sortAborted_ = 0;
    SortMethod sortMethod_ = SortMethod::CellKeys;
    SortUsed lastSort_ = SortUsed::None;
    // The sorted records of the key sort, one of the two, kept for the
    // group pass; both empty after the heap sort and after a sample.
    std::vector<PackedRecord> packed_;
    std::vector<WideRecord> wide_;
    int keyShift_ = 0;  // packed records: key << keyShift_ | point
};
