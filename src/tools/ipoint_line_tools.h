#pragma once
// The operation classes on the scan lines of a host point object (objects
// whose points carry scan-line records, INaxPoints::hasScanLines): each
// walks the lines through the host's scan-line utility, bound to the
// object's selected points (all live points when none is selected), converts
// every line into a kernel line record and writes the outcome back. Made by
// their interface names. Operations in slot order; the commands' names for
// them are noted as aliases.

#include "data/arrays/dyn_array.h"
#include "frame/nax_object.h"

class INaxPoints;

// Moves the points along their lines onto local parabolas, with one undo
// snapshot of the positions taken at attach.
class IPointLineSmoother : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineSmoother";
    // slot 0: Binds the point object and takes the snapshot; false for null
    // or when one is bound.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1 (smooth): Smooths every line but the last one once with the
    // radius factor times the line's spacing. False without scan lines, or when cancelled at a
    // progress report (the positions of this run are then put back).
    virtual bool run(double radiusFactor) = 0;
    // slot 2: Hands the snapshot to the object's history.
    virtual void commit() = 0;
    // slot 3 (restore): Puts the snapshot's positions back and drops it.
    virtual void cancel() = 0;
};

// Deletes the lines that repeat the last kept line.
class IPointLineCleaner : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineCleaner";
    virtual bool attach(INaxUnknown* object) = 0;  // slot 0
    virtual bool run() = 0;                        // slot 1 (clean)
};

// Deletes the isolated points of each line (never a line's last point).
class IPointLineOutlierRemover : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineOutlierRemover";
    virtual bool attach(INaxUnknown* object) = 0;  // slot 0
    virtual bool run() = 0;                        // slot 1 (removeOutliers)
};

// Triangulates consecutive lines of one scan into a new host mesh.
class IPointLineMesher : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineMesher";
    virtual bool attach(INaxUnknown* object) = 0;  // slot 0
    // slot 1 (mesh): Each line smoothed (smoothFactor times its spacing),
    // filtered by the grazing angle (radians) and decimated (decimateFactor
    // times its spacing); consecutive lines of the same scan zipped. The
    // new mesh object (the caller owns it), null when nothing was meshed,
    // without scan lines or when cancelled. The fourth value is not read.
    virtual INaxUnknown* run(double smoothFactor, double maxAngle, double decimateFactor,
                             double unused) = 0;
};

// Replaces the object's normals by normals estimated from each line and its
// neighbour lines of the same scan.
class IPointLineShader : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineShader";
    virtual bool attach(INaxUnknown* object) = 0;  // slot 0
    // slot 1 (shade): False without scan lines, or when cancelled (the old
    // normals are then put back).
    virtual bool run() = 0;
};

// Fills the gaps of the lines with evenly spaced points.
class IPointLineInterpolator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineInterpolator";
    virtual bool attach(INaxUnknown* object) = 0;      // slot 0
    virtual bool run(double step, double maxGap) = 0;  // slot 1 (interpolate)
};

// Splits a point object into one compacted copy per scan.
class IPointLineSplitter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineSplitter";
    // slot 0 (prepare): No effect; true.
    virtual bool initialize() = 0;
    // slot 1: One copy per scan number, in ascending order, appended to the
    // list (each entry holds one reference for the caller). False without
    // scan lines, with a single scan, or without a live point.
    virtual bool split(INaxUnknown* object, DynArray<INaxPoints*>& out) = 0;
};
