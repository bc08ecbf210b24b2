#include "tools/point_grid_reloader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_point.h"
#include "data/io/bin_input_file.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "grid/grid_reloader.h"
#include "grid/grid_resampler.h"
#include "host_api/inax_processing_record.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/grid_tool_frame.h"

bool PointGridReloader::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridReloader*>(this),
                              IPointGridReloader::kInterfaceName);
}

bool PointGridReloader::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    return true;
}

namespace {

// A bisection of the step stops when its bounds lie this close.
constexpr double kStepTolerance = 1e-3;
constexpr int kStepTries = 24;

}  // namespace

double PointGridReloader::resample(double step) {
    if (!(step > 1.0)) return 1.0;
    // A step beyond the grid's rows or columns would leave no sample row or
    // column: the step is cut to the smaller span, so at least one row and
    // one column stay; a grid that spans a single step in rows or columns
    // (fewer than three of them) is left whole.
    IScan* data = QueryCast<IScan>(scan_->scanData()).get();
    INaxGridArray* grid = data ? data->grid() : nullptr;
    if (!grid || grid->size() == 0) return 1.0;
    // The spans of the cells themselves: the grid's index may be stale.
    NaxGridPoint first = grid->at(1);
    int rmin = first.row, rmax = first.row, cmin = first.col, cmax = first.col;
    for (int i = 2; i <= grid->size(); ++i) {
        const NaxGridPoint cell = grid->at(i);
        rmin = std::min<int>(rmin, cell.row);
        rmax = std::max<int>(rmax, cell.row);
        cmin = std::min<int>(cmin, cell.col);
        cmax = std::max<int>(cmax, cell.col);
    }
    const int span = std::min(rmax - rmin, cmax - cmin);
    if (span < 1) return 1.0;
    IPtr<Grid_Resampler> resampler(new Grid_Resampler);
    resampler->setScan(scan_->scanData());
    step = std::min(step, static_cast<double>(span));
    // A sample needs the grid points around it: where they lie in the
    // scan's holes (a corner of the grid in the sky) a large step may keep
    // none. The largest step that keeps a sample is taken then; a step of 1
    // keeps every valid point.
    if (!resampler->keepsAPoint(step)) {
        double low = 1.0, high = step;
        for (int k = 0; k < kStepTries && high - low > kStepTolerance; ++k) {
            const double middle = 0.5 * (low + high);
            (resampler->keepsAPoint(middle) ? low : high) = middle;
        }
        step = low;
    }
    if (!(step > 1.0)) return 1.0;
    resampler->resample(step);
    return step;
}

void PointGridReloader::recordStep(double step) {
    if (!(step > 1.0)) return;
    INaxProcessingRecord* record = QueryCast<INaxProcessingRecord>(scan_->processingRecord()).get();
    if (!record) return;
    // A resampled cell spans about `step` cells of the grid before: the
    // record's step factor follows, as a sampling's does, and is at least 2
    // so that the record tells a thinned scan from its file's full data (a
    // later reload then reads the file again).
    const long long factor =
        static_cast<long long>(record->stepFactor()) * std::max(2L, std::lround(step));
    record->setStepFactor(static_cast<int>(std::min<long long>(factor, INT_MAX)));
}

bool PointGridReloader::reload(double step) {
    if (!scan_) return false;
    INaxProcessingRecord* record = QueryCast<INaxProcessingRecord>(scan_->processingRecord()).get();
    if (!scan_->hasSourceFile() || !record || record->stepFactor() == 1) {
        recordScanHistory(scan_);
        scan_->prepareReload();
        scan_->clearSelection();
        // The scan records the resampling in its processing record.
        if (resample(step) > 1.0) scan_->resampled(1);
        return true;
    }
    // A scan thinned before (a sampling, or a reload at a larger step):
    // its file's full data are read and resampled at the step afresh, so
    // that the points the file holds come back.
    scan_->clearSelection();
    const LumWString path = scan_->sourceFile().pathWithDriveRoot();
    BinInputFile file(path);
    file.setWideLengths();
    IPtr<IScan> fresh = newHostObject<IScan>();
    if (!fresh || !file.isGood() || !fresh->read(file)) {
        file.close();
        return false;
    }
    file.close();
    ProgressCallbackBase* from = QueryCast<INaxProgressObject>(scan_->scanData()).get();
    ProgressCallbackBase* to = QueryCast<INaxProgressObject>(fresh.get()).get();
    if (from && to) from->copySettings(to);
    // The reloaded data reads the record before the exchange replaces it.
    const int parameter = record->scanParameter();
    const int holes = record->holeSize();
    const int smoothing = record->smoothingSize();
    const int scheme = record->smoothingType();
    recordScanHistory(scan_);
    scan_->prepareReload();
    INaxUnknown* data = static_cast<IScan*>(fresh.get());
    data->addRef();  // the scan takes this reference
    scan_->exchangeData(data);
    // What comes back is the previous data object with a reference of ours.
    if (data) data->release();

    IPtr<Grid_Reloader> reloader(new Grid_Reloader);
    reloader->setScan(scan_->scanData());
    reloader->setScanParameter(parameter);
    if (holes > 0) reloader->fillHoles(holes);
    if (smoothing > 0) reloader->smooth(smoothing, scheme);
    recordStep(resample(step));
    scan_->notifyChanged(1, 0, nullptr);
    return true;
}
