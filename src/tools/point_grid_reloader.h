#pragma once
// PointGridReloader: gives a host scan its full data back.
//
// reload(step) with a scan:
// A step is cut to the smaller of the grid's row and column spans, so that
// at least one row and one column of the scan stay (a scan of one row or
// column is not resampled).
//   - a scan without a source file, or one never sampled (step factor 1):
//     the scan is told prepareReload, its selection cleared and, for a step
//     above 1, its grid resampled (Grid_Resampler) and the scan told
//     `resampled`, unless the scan holds no more points than its full
//     data resampled at that step would (parts of it were removed): those
//     it holds are no more than its share, and it keeps them;
//   - otherwise the source file is read into a new scan data object (made
//     by the name "IScan", IScan::read); when that fails the scan's data
//     stays as it was (only its selection is cleared) and reload answers
//     false. Else the new data takes the scan's progress settings and
//     replaces the scan's data (exchangeData), the scan parameter, hole
//     filling and smoothing of the processing record are replayed
//     (Grid_Reloader), a step above 1 resamples, and the scan is told
//     (1, 0).
// Before its first change the scan's undo step is recorded (when it records
// history), so `undo` brings the reduced data back.
//
// Registered; made by the interface name "IPointGridReloader".

#include "tools/ipoint_grid_reloader.h"

class INaxScan;

class PointGridReloader : public virtual IPointGridReloader {
public:
    static constexpr const char kClassName[] = "PointGridReloader";

    PointGridReloader() = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool reload(double step) override;

private:
    // Resamples the scan's data with the step when it is above 1, the step
    // cut so that at least one row and one column stay.
    void resample(double step);

    INaxScan* scan_ = nullptr;  // not owned
};
