/*
 * Fills gaps in a scan attribute from neighbouring grid cells. apply works out which points may be
 * written and hands fillPending a callback that runs gridPass; the pass walks the grid row by row
 * and stores the neighbour means, with the filled set passed between them by reference.
 */
#include "data/attributes/scan_vert_attribute_filler.h"

#include "data/attributes/attribute_filling.h"
#include "data/grid/inax_grid_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inax_grid_iter.h"
#include "host_api/iscan.h"

namespace {

// One pass over the grid: three window rows (row 1 in the middle) with one
// margin column on each side, so that the eight neighbours of every cell
// are array entries (0 for no point).
bool gridPass(IScan* scan, INaxAttribute* attribute, const BitVector& pending, BitVector& filled) {
    SPtr<INaxGridIter> iter;
    if (!iter) return false;
    if (!iter->init(scan->grid(), nullptr, 3, 1, 1, 1)) return false;
    for (iter->begin(1); !iter->atEnd(1); iter->next(1)) {
        const int* below = iter->row(2);
        const int* middle = iter->row(1);
        const int* above = iter->row(0);
        const int length = iter->rowLength();
        if (!below || !middle || !above) continue;
        // The first and last columns are margins, so c stays inside the row: a length of 6 visits
        // i = 1..4 and reads columns 0..5.
        for (int i = 1; i + 1 < length; ++i) {
            const int p = middle[i];
            if (p <= 0 || !pending.isSet(p)) continue;
            NeighbourMean mean(attribute, filled);
            for (const int* row : {below, middle, above})
                for (int c = i - 1; c <= i + 1; ++c) {
                    const int q = row[c];
                    // Comparing point numbers rather than positions leaves out the centre cell and
                    // any other cell that holds the same point.
                    if (q > 0 && q != p) mean.add(q);
                }
            mean.store(p, filled);
        }
    }
    return true;
}

}  // namespace

bool Scan_VertAttributeFiller::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScan_VertAttributeFiller*>(this),
                              IScan_VertAttributeFiller::kInterfaceName);
}

void Scan_VertAttributeFiller::apply(IScan_VertAttribute* scanAttribute) {
    if (!scanAttribute) return;
    IScan* scan = scanAttribute->scan();
    INaxAttribute* attribute = QueryCast<INaxAttribute>(scanAttribute).get();
    if (!scan || !attribute) return;
    // Tested up front because gridPass would return without storing anything, leaving only the
    // default value to fill with.
    if (!SPtr<INaxGridIter>()) return;  // nothing changes without the grid walker

    BitVector pending;
    if (const BitVector* selection = attribute->selection())
        pending = *selection;
    else
        scan->pointsInState(pending, scan->pointState(IScan::kCurrentState));
    // The callback drops gridPass's result, so a failed iterator init shows only as a pass that
    // fills nothing.
    fillPending(attribute, pending, defaultValue_,
                [&](BitVector& filled) { gridPass(scan, attribute, pending, filled); });
}
