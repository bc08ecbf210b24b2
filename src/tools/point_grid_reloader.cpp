#include "tools/point_grid_reloader.h"

#include <algorithm>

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

void PointGridReloader::resample(double step) {
    if (!(step > 1.0)) return;
    // A step beyond the grid's rows or columns would leave no sample row or
    // column: the step is cut to the smaller span, so at least one row and
    // one column stay, and a scan of a single row or column is left whole.
    IScan* data = QueryCast<IScan>(scan_->scanData()).get();
    INaxGridArray* grid = data ? data->grid() : nullptr;
    if (!grid || grid->size() == 0) return;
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
    if (span < 1) return;
    IPtr<Grid_Resampler> resampler(new Grid_Resampler);
    resampler->setScan(scan_->scanData());
    resampler->resample(std::min(step, static_cast<double>(span)));
}

bool PointGridReloader::reload(double step) {
    if (!scan_) return false;
    INaxProcessingRecord* record = QueryCast<INaxProcessingRecord>(scan_->processingRecord()).get();
    const bool hasSource = scan_->hasSourceFile();
    if (!hasSource || !record || record->stepFactor() == 1) {
        recordScanHistory(scan_);
        scan_->prepareReload();
        scan_->clearSelection();
        // A scan that holds no more points than its file's full data
        // resampled at this step would give (parts of it were removed) holds
        // no more than its share of the points asked for: resampling it
        // would take away points it was asked to keep.
        const double share = scan_->settings().fullPointCount / (step * step);
        if (step > 1.0 && share < scan_->usedPointCount()) {
            resample(step);
            scan_->resampled(1);
        }
        return true;
    }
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
    resample(step);
    scan_->notifyChanged(1, 0, nullptr);
    return true;
}
