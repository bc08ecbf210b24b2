/*
 * Turns a point object into a scan by detecting grid cells for its points, dropping the points
 * marked invalid and handing positions and cells to a new host scan. The filtering works on a
 * copy, so the object's own positions stay whole.
 */
#include "tools/grid_detection.h"

#include <memory>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "modifiers/complex0d_grid_detector.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"

IPtr<INaxScan> GridDetection::detect() {
    IComplex0D* view = points_ ? points_->complexView() : nullptr;
    if (!view || !points_->positions()) return {};
    Complex0D_GridDetector detector(view);
    if (!detector.detect()) return {};
    // Counted from here on: the scan takes references of its own.
    IPtr<NaxGridArray> grid(detector.takeGrid());
    std::unique_ptr<BitVector> valid(detector.takeValidity());
    if (!grid || !valid || valid->getNumSet() == 0) return {};

    IPtr<FloatPArray> positions(new FloatPArray(*points_->positions()));
    positions->keep(*valid);
    // The same set filters positions and cells, so the two stay matched; the index follows because
    // it must describe the cells that remain.
    grid->keep(*valid);
    grid->buildIndex();
    IPtr<INaxScan> scan = newHostObject<INaxScan>();
    if (!scan || !scan->setData(positions.get(), grid.get(), 0)) return {};
    scan->update(1, 0, 0);
    return scan;
}
