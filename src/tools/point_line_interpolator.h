#pragma once
// PointLineInterpolator: fills the gaps of a point object's scan lines with
// evenly spaced points (IPointLineInterpolator) through the gap filler
// "IScanLine_Interpolator". With history on, a snapshot of every part is
// recorded once the new points are made, before they go in (it keeps the
// groups and extra data for undo; a refused run records none). The new
// positions (with their colours; the filler's origin added back, in the
// precision the object held) and scan-line records replace the object's;
// they hold only the live points, so the deleted, excluded and seed bits
// are emptied, the selection cleared, and the normals, point groups and
// extra data, which cannot follow inserted points, dropped. A run whose
// gaps take no point (true) and a failed interpolation (false) leave the
// object unchanged. Before anything is made the points are counted: a line
// that would pass 65535 points, or more points than memory holds
// (kBytesPerPoint each against the host's ISystemUtil::availableMemory),
// refuses the run (refusal() says why, with the count). Registered; made by
// the interface name "IPointLineInterpolator".

#include "tools/ipoint_line_tools.h"

class PointLineInterpolator : public virtual IPointLineInterpolator {
public:
    static constexpr const char kClassName[] = "PointLineInterpolator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool run(double step, double maxGap) override;

    // The most memory a point of the result takes while it is made: its
    // position (12 bytes), its colour (24: kept on the way and in the new
    // array) and its line record (8), with room for the arrays' growth.
    static constexpr double kBytesPerPoint = 64.0;

    // Why the last run answered false, when it was the count.
    struct Refusal {
        enum Kind {
            kNone,
            kTooManyOnALine,  // a line would hold `count` points
            kTooManyPoints,   // the result would hold `count` points, more than fit
        };
        Kind kind = kNone;
        double count = 0.0;
    };
    const Refusal& refusal() const { return refusal_; }

private:
    INaxPoints* pointSet_ = nullptr;  // not owned
    Refusal refusal_;
};

// PointLineSplitter: splits a point object into one compacted copy per scan
// (IPointLineSplitter). The scans are those of the object's live points, in
// their order; each copy keeps the points of one scan (the others deleted
// and unselected, then compacted). Points on no line (scan 0), when there
// are some besides a scan, make one more copy after the scans'. Holds
// nothing. Registered; made by the interface name "IPointLineSplitter".
class PointLineSplitter : public virtual IPointLineSplitter {
public:
    static constexpr const char kClassName[] = "PointLineSplitter";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool initialize() override { return true; }
    bool split(INaxUnknown* object, DynArray<INaxPoints*>& out) override;
};
