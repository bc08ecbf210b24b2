#pragma once
// PointResampler: the resampler of a point object's scan lines
// (IPointResampler). A run
// 1. puts the snapshot back (restore);
// 2. thins every line: the first point stays, a later one closer than the
//    spacing h to the last kept one is deleted and unselected;
// 3. fills between consecutive lines of one scan: the lines' kept points
//    are zipped into a strip of triangles (the scanner's viewing direction
//    of each line taken away from its chord); when at most a third of
//    consecutive triangles repeat the same corners, every cross edge of at
//    most 1.5 x the geometric mean of the cross edges whose direction is
//    nearly perpendicular to the line (|cos| <= 0.35) gets trunc(length /
//    h) evenly spaced points, blending colour and normal of its ends (an
//    edge that would take more than 65535, as many as a line may hold,
//    makes the run fail: the spacing is too fine for the lines). A new
//    point takes the lowest index the thinning deleted, else it is
//    appended (never the index of a point deleted before the run, which
//    a saved file does not hold: the result is the same in either); it is
//    selected when the object had a selection at attach, and belongs to no
//    line. The deleted points are then dropped (compact);
// 4. sweep-samples the result at 0.8 h over the points taking part.
// Before step 3 makes a point, the fill is counted: a spacing at which a
// cross edge would take more than 65535 points, or the fill more points
// than the object may number or memory allows (kBytesPerNewPoint each
// against the host's ISystemUtil::availableMemory), is refused at once, the
// object as it was (refusal() says why, with the count). The count keeps
// the cross edges it found, and the fill places their points in the same
// order, so the lines are zipped once.
// Progress: four equal parts (the count the second, the fill the third),
// reported per line, per pair of lines and per 4096 edges; a cancel puts
// the snapshot back.
//
// The snapshot (every part) is kept by the tool: restore copies it back, so
// that it can be repeated; commit hands it to the history. Registered as
// "PointResampler".

#include <vector>

#include "frame/iptr.h"
#include "tools/ipoint_history_state.h"
#include "tools/ipoint_resampler.h"

class BitVector;
class INaxPoints;
class IScanLineUtil;
class PointHistoryState;

class PointResampler : public virtual IPointResampler {
public:
    static constexpr const char kClassName[] = "PointResampler";

    PointResampler();
    PointResampler(const PointResampler&) = delete;
    PointResampler& operator=(const PointResampler&) = delete;
    ~PointResampler() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool measureLines(double& spacing, double& lineDistance) override;
    bool resample(double spacing) override;
    void commit() override;
    void restore() override;
    void restoreAgain() override { restore(); }

    // The memory counted for a point the fill makes: a run takes about 50
    // bytes a point at its peak (the object's position, colour, line record
    // and bits, and the sweep sampler's data over them; 850 MB for 17
    // million new points), and what follows it about as much again (the
    // undo step, a save), with room to spare.
    static constexpr double kBytesPerNewPoint = 160.0;

    // Why the last resample answered false.
    struct Refusal {
        enum Kind {
            kNone,           // it did not
            kTooManyAcross,  // a cross edge would take `count` points
            kTooManyPoints,  // the fill would make `count` points, `limit` fit
            kCancelled,      // the user cancelled
        };
        Kind kind = kNone;
        double count = 0.0;
        double limit = 0.0;
    };
    const Refusal& refusal() const { return refusal_; }

private:
    // What the fill of step 3 would make.
    // A cross edge between two kept points of neighbouring lines and the
    // points it takes.
    struct FillEdge {
        int from, to, points;
    };
    struct FillCount {
        double points = 0.0;          // every point it makes
        double mostAcross = 0.0;      // the most one cross edge takes
        std::vector<FillEdge> edges;  // in the order they are filled
    };
    // Step 2; false when cancelled.
    bool thinLines(double h, BitVector& deleted);
    // Step 3 counted over the thinned lines, nothing made: the cross edges
    // to fill and the points they take (whatever an edge would take); false
    // when cancelled.
    bool findFillEdges(double h, const BitVector& thinned, FillCount& count);
    // Step 3 made: the points of every edge, in order; false when cancelled.
    bool placeFillPoints(const BitVector& thinned, const std::vector<FillEdge>& edges);
    // The refusal of a fill of `count` (kNone when it may go ahead): a
    // cross edge of more than 65535 points, or more points than the object
    // may number or memory holds.
    Refusal refusalOf(const FillCount& count) const;
    // Step 4.
    void sweepSample(double spacing);

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IScanLineUtil> lines_;
    IPtr<IPointHistoryState> snapshot_;
    PointHistoryState* saved_ = nullptr;  // the snapshot's class, for reading
    bool hadSelection_ = false;
    // The local origin the kernel's float copies of the lines are held
    // relative to (of the object's live points at attach).
    double origin_[3] = {0, 0, 0};
    Refusal refusal_;
};
