#pragma once
// PointLineSmoother: smooths a point object's points along their scan lines
// (IPointLineSmoother): every line of the walk but the last one converted
// with its fitted plane and spacing, smoothed within its plane with a
// radius of the factor times its spacing, and written back (a walk of one
// line is left as it is). The snapshot of the positions taken
// at attach is kept until commit hands it to the object's history or
// cancel swaps it back; a smoother destroyed in between hands nothing over.
// Registered; made by the interface name "IPointLineSmoother".

#include "frame/iptr.h"
#include "tools/ipoint_line_tools.h"

class IHistoryItem;

class PointLineSmoother : public virtual IPointLineSmoother {
public:
    static constexpr const char kClassName[] = "PointLineSmoother";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool run(double radiusFactor) override;
    void commit() override;
    void cancel() override;

private:
    INaxPoints* pointSet_ = nullptr;  // not owned
    IPtr<IHistoryItem> history_;
};
