#pragma once
// Complex0D_Offsetter: moves the working points of a host point set along a
// smoothed normal direction by a signed distance (IComplex0D_Offsetter).
// Registered as "Complex0D_Offsetter"; the offset tool (PointOffsetter)
// makes it by name and hands it the point object's selection, its boundary
// points (left out of the smoothing) and the positions at attach.
//
// The direction of a point a with source position s, over a neighbourhood N
// of radius R centred on a: with the cut-off L = min(sqrt(3) R, 0.02 x the
// octree's length), the sum of cos(h pi / 2) n_m over the members m of N
// that are working points and not excluded, h = |s_m - s| / L < 1, n_m the
// member's normal (a member at s weighs 1). A zero sum falls back to a's own
// normal. The neighbourhoods hold about 40, 120 and 500 points (radii of
// scale 1, 2 and 3); the first that gives a non-zero direction is used,
// normalised. A point none gives one for is flagged and keeps its position.
//
// Every position is computed from the source positions, which the run only
// reads, so the results do not depend on the thread count.
//
// Threads: min(lumThreadCount, 16) workers over runs of the working
// selection of nearly equal size, each with its own three neighbourhoods,
// writing only its own points' positions; additions to the flagged set are
// serialised by a mutex. With cancel checking on (the default), a cancel
// stops the workers at their next report and puts every working point back
// at its source position.

#include <mutex>

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_offsetter.h"
#include "runtime/bit_vector.h"

class IPtNbhd;
class NaxThreadPoolWorker;
class NaxVector;

class Complex0D_Offsetter : public Complex0D_Modifier, public virtual IComplex0D_Offsetter {
public:
    static constexpr const char kClassName[] = "Complex0D_Offsetter";
    static constexpr int kMaxThreads = 16;
    // Neighbour counts of the four radii; the directions use scales 1..3.
    static constexpr int kRadiusCounts[4] = {10, 40, 120, 500};

    Complex0D_Offsetter();
    ~Complex0D_Offsetter() override;

    // Answers "Complex0D_Offsetter", "IComplex0D_Offsetter", then the
    // base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IComplex0D_Offsetter -------------------------------------------------
    bool setInput(IComplex0D* pointSet, BitVector* selection, const BitVector* excluded,
                  RealPArray* source) override;
    using Complex0D_Modifier::setInput;
    bool offset(double distance) override;
    void mirrorOffset() override;
    void applyFlagged(bool keepFlagged) override;
    int flaggedCount() override;

    // ---- own operations ---------------------------------------------------------

    // The distance of the current offset (the largest double before the
    // first).
    double distance() const { return distance_; }
    const BitVector& flagged() const { return flagged_; }
    const BitVector& excluded() const { return excluded_; }
    int threadCount() const { return threadCount_; }
    // How many times the workers ran (one per offset that did work).
    int runs() const { return runs_; }
    // The direction of point a over a neighbourhood (centred here); false,
    // `direction` untouched, when it has none.
    bool direction(int a, IPtNbhd& nbhd, NaxVector& direction) const;

private:
    // One worker's run of points.
    void offsetRun(NaxThreadPoolWorker* worker);

    BitVector excluded_{10};
    BitVector flagged_{10};
    bool hasSelection_ = false;
    RealPArray* sourcePositions_ = nullptr;  // not owned
    RealPArray* positions_ = nullptr;        // not owned
    double distance_;
    int threadCount_ = 0;
    int runFirst_[kMaxThreads + 1] = {};
    int runOrdinal_[kMaxThreads + 1] = {};
    int runs_ = 0;
    std::mutex flaggedMutex_;
};
