/*
 * Changes a result set that the caller owns, from traced boundary loops or from three-row windows
 * sliding over the valid points. setScan comes first and keeps the pointer, so the set must
 * outlive the later calls. selectLoops starts from a cleared result, while toggleLoops, grow and
 * shrink build on what it already holds.
 */
#include "grid/grid_boundary_selector.h"

#include <vector>

#include "frame/query_context.h"
#include "host_api/igrid_edge_set.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

bool Grid_BoundarySelector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_BoundarySelector*>(this),
                              IGrid_BoundarySelector::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_BoundarySelector::setScan(INaxUnknown* scan, BitVector* result) {
    // Every operation writes the result: a null one is refused.
    if (!result || !bindScan(scan)) return false;
    result_ = result;
    takeScanProgress();
    return true;
}

// Collects the loops first and chooses afterwards, because the longest is known only once the edge
// set has been walked through. Kind 1 takes the longest, kind 2 the others, and another value
// takes them all.
void Grid_BoundarySelector::selectRegionLoops(int kind, const BitVector& region) {
    IPtr<INaxGridUtil> util = freshGridUtil(&region);
    IPtr<IGrid_EdgeSet> edges = newHostObject<IGrid_EdgeSet>();
    if (!util || !edges) return;
    util->boundaryEdges(*edges, &region);
    std::vector<IterStack<int>> loops;
    loops.reserve(21);
    // An edge code holds the point index times 8 plus a remainder. Point indices start at 1, so a
    // code below 8 means that no edge is left.
    for (int code = edges->nextEdge(); code >= 8; code = edges->edgeAfter(code)) {
        IterStack<int> loop(11);
        util->traceLoop(code, loop);
        if (loop.count() == 0) {
            edges->remove(code);  // not on a loop: never met again
            continue;
        }
        for (int k = 1; k <= loop.count(); ++k)
            edges->remove(loop[k]);
        loops.push_back(std::move(loop));
    }
    // With loops of 12, 40 and 40 edges the strict comparison keeps index 1. A single loop is its
    // own longest, so kind 2 then selects nothing.
    size_t longest = 0;
    for (size_t k = 1; k < loops.size(); ++k)
        if (loops[k].count() > loops[longest].count()) longest = k;
    for (size_t k = 0; k < loops.size(); ++k) {
        const bool chosen = kind == 1 ? k == longest : (kind == 2 ? k != longest : true);
        if (!chosen) continue;
        for (int e = 1; e <= loops[k].count(); ++e)
            result_->set(loops[k][e] / 8);
    }
}

void Grid_BoundarySelector::selectLoops(int kind, bool perRegion) {
    if (!scan_) return;
    result_->clearAll();
    if (!perRegion) {
        // Here the longest loop is judged over the valid points as a whole; in the per-region case
        // below, each region has its own longest.
        selectRegionLoops(kind, *valid_);
        return;
    }
    // A copy, since finished regions are taken out of it and valid_ must stay as it is.
    BitVector remaining(*valid_);
    BitVector region;
    for (int seed = remaining.nextSet(0); seed > 0; seed = remaining.nextSet(seed)) {
        if (!gridUtil_ || gridUtil_->connectedRegion(seed, remaining, region) == 0) break;
        selectRegionLoops(kind, region);
        remaining.andNot(region);
    }
}

// Without a scan or a usable window the set comes back empty, and toggleLoops then changes
// nothing.
BitVector Grid_BoundarySelector::boundaryPoints() {
    BitVector boundary;
    if (!scan_) return boundary;
    GridWalk window(grid_, valid_, 3);
    if (!window.ok()) return boundary;
    for (window->begin(1); !window->atEnd(1); window->next(1)) {
        const int length = window->rowLength();
        const int* middle = window->row(1);
        for (int c = 0; c < length; ++c) {
            if (!window->isValid(c, 1) || !valid_->isSet(middle[c])) continue;
            bool inner = true;
            for (int j = 0; j < 3 && inner; ++j)
                for (int dc = -1; dc <= 1 && inner; ++dc)
                    if (!window->isValid(c + dc, j)) inner = false;
            if (!inner) boundary.set(middle[c]);
        }
    }
    return boundary;
}

void Grid_BoundarySelector::toggleLoops(const BitVector* points, bool add) {
    if (!scan_ || !points || !gridUtil_) return;
    const BitVector boundary = boundaryPoints();
    BitVector remaining(*points);
    remaining &= boundary;
    BitVector part;
    for (int p = remaining.nextSet(0); p > 0; p = remaining.nextSet(0)) {
        // The part grows through the whole boundary, not just the given points, so one given point
        // is enough to bring in its entire part.
        gridUtil_->connectedRegion(p, boundary, part);
        if (add)
            *result_ |= part;
        else
            result_->andNot(part);
        remaining.andNot(part);
        // Clearing p itself guarantees progress: the search restarts from 0 and would find p again
        // if the part did not contain it.
        remaining.clear(p);
    }
}

// The points are gathered during the walk and applied after it. Changing the result on the way
// would let later cells see the new state, and the change could spread further than one ring.
void Grid_BoundarySelector::ring(bool growing) {
    if (!scan_) return;
    GridWalk window(grid_, valid_, 3);
    if (!window.ok()) return;
    std::vector<int> collected;
    for (window->begin(1); !window->atEnd(1); window->next(1)) {
        const int length = window->rowLength();
        const int* rows[3] = {window->row(0), window->row(1), window->row(2)};
        auto member = [&](int j, int c) {
            const int p = rows[j] ? rows[j][c] : 0;
            return p > 0 && result_->isSet(p);
        };
        for (int c = 0; c < length; ++c) {
            if (!window->isValid(c, 1)) continue;
            const int p = rows[1][c];
            // Beyond the first or last column: present when shrinking.
            const bool left = c == 0 ? !growing : member(1, c - 1);
            const bool right = c == length - 1 ? !growing : member(1, c + 1);
            const bool above = member(2, c);
            const bool below = member(0, c);
            if (growing) {
                if (!result_->isSet(p) && (left || right || above || below)) collected.push_back(p);
            } else if (result_->isSet(p) && !(left && right && above && below)) {
                collected.push_back(p);
            }
        }
    }
    for (int p : collected)
        growing ? (void)result_->set(p) : result_->clear(p);
}

void Grid_BoundarySelector::grow() {
    ring(true);
}

void Grid_BoundarySelector::shrink() {
    ring(false);
}
