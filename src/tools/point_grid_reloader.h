#pragma once
// PointGridReloader: gives a host scan its full data back.
//
// reload(step) with a scan:
// A step is cut to the smaller of the grid's row and column spans, so that
// at least one row and one column of the scan stay (a scan of one row or
// column is not resampled), and made smaller where the samples it gives
// would all fall into the scan's holes: a reload never empties a scan.
//   - a scan without a source file, or one that holds its file's full data
//     (step factor 1): the scan is told prepareReload, its selection
//     cleared and, for a step above 1, its grid resampled (Grid_Resampler)
//     and the scan told `resampled`, unless the scan holds no more points
//     than its full data resampled at that step would (parts of it were
//     removed): those it holds are no more than its share, and it keeps
//     them;
//   - a scan thinned before (a sampling or a reload multiplied its step
//     factor): the source file is read into a new scan data object (made
//     by the name "IScan", IScan::read); when that fails the scan's data
//     stays as it was (only its selection is cleared) and reload answers
//     false. Else the new data takes the scan's progress settings and
//     replaces the scan's data (exchangeData, step factor 1), the scan
//     parameter, hole filling and smoothing of the processing record are
//     replayed (Grid_Reloader), a step above 1 resamples, and the scan is
//     told (1, 0). Where the scan's share of the file (its full point count
//     over the step squared) is at least what it held, the step is made
//     smaller as needed so that it ends with no fewer points.
// A resampling multiplies the record's step factor by the step rounded (at
// least 2), so that a later reload with a smaller step reads the file
// again and brings its points back; a step of 1 on a thinned scan gives
// the file's data.
// Before its first change the scan's undo step is recorded (when it records
// history), so `undo` brings the reduced data back.
//
// reloadToward(step, wanted), a member of this class alone (the module's
// commands reach it by the class name), reloads the same way for a caller
// that aims at
// `wanted` points in the scan (Reload Scans: the scan's share of its
// target). A reload moves the scan toward that count or not at all: a scan
// that holds it is left alone, and one whose reload ends no nearer it than
// the scan was (a resampling at a step that is not whole gives a few more
// or fewer points than a sampling) is given back exactly as it was, from a
// snapshot taken first, which becomes the undo step when the reload stays.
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
    // A scan that holds `wanted` points, or that the reload would leave no
    // nearer them than it is, stays exactly as it was (and answers true).
    bool reloadToward(double step, int wanted);

private:
    // The reload of `reload`; with `recordHistory` the scan's undo step is
    // recorded before its first change.
    bool reloadData(double step, bool recordHistory);
    // Resamples the scan's data with the step when it is above 1, the step
    // cut so that at least one row and one column stay and made smaller
    // while it would keep fewer than `atLeast` points; answers the step
    // used (1 when nothing was resampled).
    double resample(double step, int atLeast);
    // Multiplies the record's step factor for a resampling at the step.
    void recordStep(double step);

    INaxScan* scan_ = nullptr;  // not owned
};
