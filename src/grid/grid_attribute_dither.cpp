/*
 * Spreads rounding error across the grid one row at a time, with two buffers holding what the
 * current row and the one after it have been handed. setScan has to succeed before dither, which
 * otherwise leaves the output cleared.
 */
#include "grid/grid_attribute_dither.h"

#include <algorithm>
#include <vector>

#include "data/grid/inax_grid_attribute.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

bool Grid_AttributeDither::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_AttributeDither*>(this),
                              IGrid_AttributeDither::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_AttributeDither::setScan(INaxUnknown* scan, BitVector* mask) {
    if (!bindScan(scan)) return false;
    // Without a mask the valid points of the scan stay in use.
    if (mask) valid_ = mask;
    return true;
}

void Grid_AttributeDither::dither(BitVector& out, const INaxGridAttribute& attribute) {
    out.clearAll();
    if (!scan_ || !valid_) return;
    BitVector processed(10);
    scan_->pointsInMask(processed, *valid_, 0);
    IPtr<INaxGridIter> window = newHostObject<INaxGridIter>();
    if (!window || !window->init(grid_, valid_, 2, 1, 1, 1)) return;
    const int length = window->rowLength();
    std::vector<float> current(static_cast<size_t>(length), 0.0f);
    std::vector<float> next(static_cast<size_t>(length), 0.0f);
    for (window->begin(1); !window->atEnd(1); window->next(1)) {
        const int* row = window->row(1);
        for (int u = 0; u < length; ++u) {
            const int p = row[u];
            const bool used = p > 0 && processed.isSet(p);
            // A cell without a usable point counts as 0 but still passes its error on. Value 0.4
            // with 0.2 carried gives 0.6: the point is picked and -0.4 goes on, -0.175 of it to
            // the right.
            float v = (used ? attribute.value(p) : 0.0f) + current[size_t(u)];
            if (v >= 0.5f) {
                if (used) out.set(p);
                v -= 1.0f;
            }
            const bool last = u + 1 == length;
            // Shares that would fall outside the row are dropped.
            if (!last) current[size_t(u) + 1] += v * 7 / 16;
            if (u > 0) next[size_t(u) - 1] += v * 3 / 16;
            next[size_t(u)] += v * 5 / 16;
            if (!last) next[size_t(u) + 1] += v * 1 / 16;
        }
        // The shares are added up, so the buffer reused for the row after must start at zero.
        current.swap(next);
        std::fill(next.begin(), next.end(), 0.0f);
    }
}
