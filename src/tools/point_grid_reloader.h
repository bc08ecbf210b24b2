#pragma once
// PointGridReloader: gives a host scan its full data back.
//
// reload(step) with a scan:
//   - a scan without a source file, or one that holds its file's full data
//     (step factor 1): the scan is told prepareReload, its selection
//     cleared and, for a step above 1, its grid resampled (Grid_Resampler)
//     and the scan told `resampled`;
//   - a scan thinned before (its step factor is not 1: a sampling, a
//     resampling or a reload changed it): the source file is read into a
//     new scan data object (made by the name "IScan", IScan::read); when
//     that fails (also when the scan hands out no file) the scan's data
//     stays as it was (only its selection is cleared) and reload answers
//     false. Else the new data takes the scan's progress settings and
//     replaces the scan's data (exchangeData, step factor 1), the scan
//     parameter, hole filling and smoothing of the processing record are
//     replayed (Grid_Reloader), a step above 1 resamples, and the scan is
//     told (1, 0).
// Whatever the scan held, it is resampled at the step it is given: the
// caller's step is the rule (Reload Scans keeps 5 % head room in it, so a
// reload comes out at or a little above its target).
// A resampling never empties a scan: the step is cut to the smaller of the
// grid's row and column spans, so that at least one row and one column of
// the scan stay (a grid of fewer than three rows or columns is not
// resampled), and made smaller where the samples it gives would all fall
// into the scan's holes, so that at least one point stays.
// A resampling leaves a step factor above 1, so that a later reload with a
// smaller step reads the file again and brings its points back (a step of 1
// on a thinned scan gives the file's data): on the data read from the file
// the reloader multiplies the factor by the step rounded (at least 2); on
// the data the scan held, the scan records it when told `resampled`.
// Before its first change the scan's undo step is recorded (when it records
// history), so `undo` brings the data before the reload back.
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
    // cut so that at least one row and one column stay and made smaller
    // where it would keep no point; answers the step used (1 when nothing
    // was resampled).
    double resample(double step);
    // Multiplies the record's step factor for a resampling at the step (of
    // the data read from the file, which the scan is not told of).
    void recordStep(double step);

    INaxScan* scan_ = nullptr;  // not owned
};
