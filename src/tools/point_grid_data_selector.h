#pragma once
// PointGridDataSelector: runs the grid data selector (IGrid_DataSelector,
// made by name when the tool is made) over the host scans added to it:
// each scan's data object and selection, an automatic overlap tolerance
// from the scans' sizes, the selection with or without a merged output,
// and a notice to every scan afterwards. The scans are borrowed. Without
// the algorithm every operation does nothing.
//
// Registered; made by the interface name "IPointGridDataSelector".

#include <vector>

#include "frame/iptr.h"
#include "grid/igrid_data_selector.h"
#include "tools/ipoint_grid_data_selector.h"

class PointGridDataSelector : public virtual IPointGridDataSelector {
public:
    static constexpr const char kClassName[] = "PointGridDataSelector";
    // The automatic tolerance: this share of the mean box diagonal.
    static constexpr double kToleranceShare = 0.004;

    PointGridDataSelector();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setMemorySaving(bool on) override;
    void addScan(INaxScan* scan) override;
    bool initialize(double tolerance) override;
    bool select(RealPArray* pointsOut, INaxPointSink* pointSink, IRealPArray* normalsOut,
                bool inPlace) override;
    DistanceInfo* distanceStatistics() override;

    IGrid_DataSelector* algorithm() const { return selector_.get(); }

private:
    std::vector<INaxScan*> scans_;
    IPtr<IGrid_DataSelector> selector_;
};
