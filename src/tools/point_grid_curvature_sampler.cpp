/*
 * Passes curvature sampling of a host scan on to a grid algorithm made in attach. sample does
 * nothing before a successful attach, and result then answers an empty set.
 */
#include "tools/point_grid_curvature_sampler.h"

#include "frame/query_context.h"
#include "host_api/inax_scan.h"
#include "runtime/bit_vector.h"
#include "tools/grid_tool_frame.h"

bool PointGridCurvatureSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridCurvatureSampler*>(this),
                              IPointGridCurvatureSampler::kInterfaceName);
}

bool PointGridCurvatureSampler::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    // Held in a local until it is known to exist, so a failed creation leaves the earlier scan and
    // sampler in place.
    IPtr<IGrid_CurvatureSampler> algorithm = newHostObject<IGrid_CurvatureSampler>();
    if (!algorithm) return false;
    scan_ = scan;
    algorithm_ = algorithm;
    algorithm_->setScan(scan_->scanData());
    return true;
}

void PointGridCurvatureSampler::sample(int count) {
    if (scan_ && algorithm_) algorithm_->sample(count);
}

BitVector* PointGridCurvatureSampler::result() {
    BitVector* kept = scan_ && algorithm_ ? algorithm_->result() : nullptr;
    // Also covers a sampler that has no result yet.
    return kept ? kept : lumEmptyBitVector();
}
