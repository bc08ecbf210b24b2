/*
 * Samples a scan into positions and normals and scores how squarely a direction meets that
 * surface. Everything hangs on setup: it clears the old samples, binds the scan reference, fills
 * the fixed item and works out a mean viewing direction, and bound_ turns true only at the end.
 * The accessors and directionScore answer null or 0 until then.
 */
#include "host/registration/stand_in_point_grid_projector.h"

#include <algorithm>
#include <cmath>

#include "frame/query_context.h"
#include "host/registration/scan_samples.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"

bool StandInPointGridScanRef::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridScanRef*>(this),
                              IPointGridScanRef::kInterfaceName);
}

int StandInPointGridScanRef::samplingStep(double length) {
    // The negated comparisons also catch NaN, so an unbound reference or an unusable length gives
    // step 1.
    if (!(spacing_ > 0.0) || !(length > 0.0)) return 1;
    // Capping the ratio at 1e6 before rounding keeps the cast within int. With spacing 0.5, length
    // 2.0 gives 4, while 0.1 rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(std::min(length / spacing_, 1e6))));
}

bool StandInAlignerProjector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IAlignerProjector*>(this),
                              IAlignerProjector::kInterfaceName);
}

bool StandInPointGridProjector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridProjector*>(this),
                              IPointGridProjector::kInterfaceName);
}

bool StandInPointGridProjector::setup(INaxScan* scan, int step, int flags, double tolerance) {
    // Dropped first so that each early return leaves the projector unbound, even if step_ has
    // already changed.
    bound_ = false;
    fixed_->positions_->clear();
    fixed_->normals_->clear();
    if (!scan || flags != 0) return false;
    INaxUnknown* dataObject = scan->scanData();
    IScan* data = QueryCast<IScan>(dataObject).get();
    if (!data) return false;
    step_ = step < 1 ? stepForCount(data, kAutoSamples) : step;
    const ScanSamples samples = sampleScanForPairing(data, step_);
    if (samples.size() == 0) return false;
    spacing_ = data->distanceScale();
    tolerance_ = tolerance;
    scanRef_->bind(dataObject, spacing_);
    NaxVector centroid;
    for (int k = 0; k < samples.size(); ++k) {
        const double* p = &samples.xyz[3 * static_cast<std::size_t>(k)];
        fixed_->positions_->appendDoubles(p);
        // Appended for each sample, with null when the scan has no normals.
        fixed_->normals_->appendDoubles(
            samples.normals.empty() ? nullptr : &samples.normals[3 * static_cast<std::size_t>(k)]);
        centroid += NaxVector(p[0], p[1], p[2]);
    }
    centroid = centroid / double(samples.size());
    view_ = NaxVector();
    if (data->scanType() == IScan::kAlongDirection) {
        data->viewDirection(view_, 1, 1);
    } else {
        ScannerFrame frame;
        data->scannerFrame(frame);
        view_ = centroid - frame.position;
    }
    view_.normalize();
    bound_ = true;
    return true;
}

double StandInPointGridProjector::directionScore(const NaxVector& direction) {
    NaxVector d = direction;
    if (!bound_ || !d.normalize()) return 0.0;
    const int n = fixed_->normals_->size();
    double sum = 0.0;
    int known = 0;
    // Point numbers start at 1, so n itself is included.
    for (int i = 1; i <= n; ++i) {
        NaxVector m = fixed_->normals_->point(i);
        if (!m.normalize()) continue;
        // Normals facing against the direction add up to 1; those facing along it add 0 but still
        // count in the mean.
        sum += std::max(0.0, -m.dot(d.x, d.y, d.z));
        ++known;
    }
    if (known > 0) return sum / known;
    return std::max(0.0, -view_.dot(d.x, d.y, d.z));
}
