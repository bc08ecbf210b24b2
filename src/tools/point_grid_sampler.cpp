/*
 * Thins the attached scan to the points a host sampler keeps for a step. History belongs to
 * attach, so repeated samplings record no further undo steps here.
 */
#include "tools/point_grid_sampler.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/igrid_sampler.h"
#include "host_api/inax_processing_record.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/grid_tool_frame.h"

bool PointGridSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSampler*>(this),
                              IPointGridSampler::kInterfaceName);
}

bool PointGridSampler::attach(INaxUnknown* object) {
    INaxScan* scan = attachForGridChange(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    return true;
}

void PointGridSampler::sample(int step) {
    // The sampler keeps nothing for a step below 1: nothing to hand over.
    if (!scan_ || step < 1) return;
    IPtr<IGrid_Sampler> sampler = newHostObject<IGrid_Sampler>();
    // Both failures leave before the record or the scan is touched.
    if (!sampler || !sampler->setScan(scan_->scanData(), scan_->selection())) return;
    sampler->sample(step);
    // Factors multiply because samplings build on each other: a record at 2 sampled with step 3
    // becomes 6. A scan without a record is still sampled.
    if (INaxProcessingRecord* record =
            QueryCast<INaxProcessingRecord>(scan_->processingRecord()).get())
        record->setStepFactor(step * record->stepFactor());
    // The kept points come from the sampler, which the local pointer holds until the function
    // ends.
    scan_->applySampling(sampler->keptPoints());
    scan_->redraw();
    scan_->notifyChanged(1, 1, nullptr);
    scan_->refreshSelection();
}
