#pragma once
// ScanLine_Interpolator: the registered gap filler of scan lines
// (IScanLine_Interpolator) over a host point set (Complex0D_Modifier). The
// new point array holds the lines' live points in line order with the new
// points inside their gaps (a gap longer than the step and at most the
// largest gap gets floor(length / step) evenly spaced points, so that no
// spacing made is above the step; the last of them is left out where it
// would land, within the rounding of the gap's ends' positions, on the
// gap's far end, so that a gap of a whole number of steps keeps the step
// wherever the line lies), relative to the local origin
// of the live points (resultOrigin), so that its floats keep the data's
// precision wherever the data sit; each point keeps
// its line's scan and line number and gets its position along the line from
// 1 (a line of one point too); the live points on no line follow the
// lines, with the empty record. Colours follow when
// the input has them: a kept point its own, an inserted point the blend
// (1 - t)·c_i + t·c_(i+1) of the two ends of its gap. The lines' recorded
// viewing directions are carried into the new scan-line array.

#include "frame/iptr.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/iscan_line_interpolator.h"

class IScanLineUtil;

class ScanLine_Interpolator : public Complex0D_Modifier, public virtual IScanLine_Interpolator {
public:
    static constexpr const char kClassName[] = "ScanLine_Interpolator";

    ScanLine_Interpolator();
    ~ScanLine_Interpolator() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setPoints(INaxUnknown* object) override;
    bool interpolate(double step, double maxGap) override;
    // What interpolate would make, without making it: `total` the points of
    // the new array (the lines' with their new points, then the points on
    // no line), `longest` the most points one line would hold. False, both
    // 0, where interpolate answers false before it looks at a line.
    bool count(double step, double maxGap, double& total, double& longest);
    FloatPArray* takeFirstResult() override;
    NaxScanLineArray* takeSecondResult() override;
    NaxVector resultOrigin() const override;

private:
    // The checks, the bound scan-line util and the local origin that both
    // interpolate and count begin with; null where they answer false.
    IPtr<IScanLineUtil> prepare(double step, double maxGap, NaxVector& origin);
    // Whether point i is a live point on no line.
    bool onNoLine(int i) const;

    IPtr<FloatPArray> points_;
    IPtr<NaxScanLineArray> lines_;
    NaxVector origin_;
};
