/*
 * Sorts the points of one scan into bit sets, one per sampled grid line, in a single pass, then
 * goes through the sets that are large enough for a plane fit. sliceLine picks the lines; execute
 * does the rest and keeps its results in locals that end with it.
 */
#include "commands/gen_slice_point_grid_cmd.h"

#include <vector>

#include "commands/command_frame.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/plane.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_scan.h"
#include "host_api/ispectrum_prim_fitter.h"
#include "runtime/bit_vector.h"

GenSlicePointGridCmd::GenSlicePointGridCmd() {
    setText(translated("Slice Point Grid"));
}

bool GenSlicePointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenSlicePointGridCmd::isEnabled(IComponentCommandState* state) {
    return state && state->activeTypeIs("Scan") && state->flag("singleObjectActive") &&
           !state->flag("inCommand");
}

int GenSlicePointGridCmd::sliceLine(int first, int last, int k) {
    // Truncated toward zero.
    return first + static_cast<int>((last - first) * (0.1 * k + 0.05));
}

bool GenSlicePointGridCmd::execute() {
    INaxScan* scan = iNaxScan(object(1));
    if (!scan) return true;
    int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
    scan->gridExtent(rowMin, rowMax, columnMin, columnMax);
    int rows[kSlices], columns[kSlices];
    for (int k = 0; k < kSlices; ++k) {
        rows[k] = sliceLine(rowMin, rowMax, k);
        columns[k] = sliceLine(columnMin, columnMax, k);
    }
    RealPArray* points = scan->points();
    const int n = points ? points->size() : 0;
    // Sets 0 to 9 are the rows, 10 to 19 the columns; bits are numbered like the points, from 1 to
    // n.
    std::vector<BitVector> slices(2 * kSlices, BitVector(n));
    for (int p = 1; p <= n; ++p) {
        int row = 0, column = 0;
        scan->gridPosition(p, row, column);
        for (int k = 0; k < kSlices; ++k) {
            if (row == rows[k]) slices[static_cast<size_t>(k)].set(p);
            if (column == columns[k]) slices[static_cast<size_t>(kSlices + k)].set(p);
        }
    }
    for (const BitVector& slice : slices) {
        if (slice.getNumSet() <= kFewestPoints) continue;
        SPtr<ISpectrumPrimFitter> fitter;
        Plane plane;
        if (fitter) fitter->fitPlane(plane, points, &slice, 0, 0, 0, 0);
    }
    return true;
}
