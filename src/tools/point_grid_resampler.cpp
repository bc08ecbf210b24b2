/*
 * Resamples the attached scan's grid at a given step, as one undoable change: the step is checked
 * first, then history is recorded, the selection cleared, the grid resampled and the scan told.
 */
#include "tools/point_grid_resampler.h"

#include <cmath>

#include "frame/query_context.h"
#include "grid/grid_resampler.h"
#include "host_api/inax_scan.h"
#include "tools/grid_tool_frame.h"

bool PointGridResampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridResampler*>(this),
                              IPointGridResampler::kInterfaceName);
}

bool PointGridResampler::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    return true;
}

void PointGridResampler::resample(double step) {
    if (!scan_ || step == 1.0) return;
    // A step the resampler leaves alone would record an empty undo step.
    if (!std::isfinite(step) || step < 1) return;
    // Must precede the clearing and the resampling, so that the undo step holds the scan as it was
    // before both.
    recordScanHistory(scan_);
    scan_->clearSelection();
    IPtr<Grid_Resampler> resampler(new Grid_Resampler);
    resampler->setScan(scan_->scanData());
    resampler->resample(step);
    scan_->resampled(1);
}
