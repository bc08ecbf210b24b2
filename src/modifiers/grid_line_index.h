#pragma once
// GridLineIndex: the lines of one grid direction (GridLine), addressed by a
// signed index: index 0 and below in one table (slot k holds index -k),
// indices 1 and up in another (slot k holds index k). Both tables grow by
// doubling when an index beyond their end is addressed. The index owns its
// lines.
//
// indexOf answers the index of the line a point belongs to: the line whose
// plane (or, for a weakly supported line, the plane through its centroid
// with the normal of a better supported neighbour within three lines) lies
// fewest spacings from the point, plus the point's signed offset from it,
// rounded half away from zero. Of equal offsets the lower index wins.
//
// So that a point is not measured against every line, the index keeps each
// line's measuring plane and, per run of 32 lines, a bound of how near a
// point can come to any plane of the run (from the spread of the planes'
// offsets at a reference point, the first point added, and how far their
// normals stray from the index direction). indexOf measures the runs in
// order of that bound and stops once no further run can beat the best
// line: the same line as measuring every one. The kept planes are those of
// the last add or refitAll; a line changed through line() directly is seen
// after the next refitAll.

#include <memory>
#include <vector>

#include "geometry/nax_vector.h"
#include "modifiers/grid_line.h"

class IRealPArray;

class GridLineIndex {
public:
    GridLineIndex(const IRealPArray* points, const NaxVector& indexDirection, double spacing,
                  const NaxVector& otherDirection);
    GridLineIndex(const GridLineIndex&) = delete;
    GridLineIndex& operator=(const GridLineIndex&) = delete;
    ~GridLineIndex();

    // The index of the point's line, 0 when no line has a plane yet. When
    // given, `gap` receives |result - nearest line's index| and `residual`
    // result minus the unrounded index.
    int indexOf(int point, int* gap = nullptr, double* residual = nullptr) const;
    // Widens the used range to `index`, makes its line when missing and adds
    // the point to it.
    void add(int point, int index, bool refit);
    // The line of an index, made (and the tables grown) when missing.
    GridLine* line(int index);
    // The line of an index; null when missing or beyond the used range.
    const GridLine* line(int index) const;
    // Refits every line, the positive side first.
    void refitAll();

    int lowest() const { return -negativeExtent_; }
    int highest() const { return positiveExtent_; }

private:
    static constexpr int kRun = 32;
    // The plane a point is measured against for the line of index j.
    Plane measuringPlane(int j, const GridLine& line) const;
    // A line's kept measuring plane, and whether it has one.
    struct Measure {
        Plane plane;
        bool usable = false;
    };
    // A run of lines: its first index and the bound of its planes (see
    // above); no usable plane when `usable` is 0.
    struct Run {
        double lowOffset = 0.0;
        double highOffset = 0.0;
        double stray = 0.0;
        int usable = 0;
    };
    Measure& measureAt(int j);
    const Measure& measureAt(int j) const;
    Run& runOf(int j);
    // Keeps the measuring planes of lines j - 3 .. j + 3 and their runs'
    // bounds.
    void remeasure(int from, int to);
    void rebound(int run);

    const IRealPArray* points_;
    NaxVector indexDirection_;
    NaxVector otherDirection_;
    double spacing_;
    std::vector<std::unique_ptr<GridLine>> nonPositive_;
    std::vector<std::unique_ptr<GridLine>> positive_;
    int negativeExtent_ = 0;
    int positiveExtent_ = 0;
    // Measures of indices 0, -1, ... and 1, 2, ...; runs keyed by
    // floor(j / kRun) (runOf), non-negative and negative keys apart.
    std::vector<Measure> nonPositiveMeasures_;
    std::vector<Measure> positiveMeasures_;
    std::vector<Run> upperRuns_;
    std::vector<Run> lowerRuns_;
    NaxVector reference_;
    bool hasReference_ = false;
};
