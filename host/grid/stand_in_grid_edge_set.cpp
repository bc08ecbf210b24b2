/*
 * Keeps edges as integer codes, eight to a point: the point index times 8 plus a value in the low
 * three bits. Points count from 1, so codes start at 8 and 0 is free to mean no edge.
 */
#include "host/grid/stand_in_grid_edge_set.h"

#include <algorithm>

bool StandInGridEdgeSet::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGrid_EdgeSet*>(this),
                              IGrid_EdgeSet::kInterfaceName);
}

bool StandInGridEdgeSet::add(int edge) {
    return edge >= 8 && !codes_.testAndSet(edge);
}

bool StandInGridEdgeSet::remove(int edge) {
    if (!contains(edge)) return false;
    codes_.clear(edge);
    return true;
}

IGrid_EdgeSet* StandInGridEdgeSet::copy() {
    auto* twin = new StandInGridEdgeSet;
    twin->codes_ = codes_;
    return twin;
}

int StandInGridEdgeSet::edgeAfter(int edge) {
    const int next = codes_.nextSet(std::max(edge, 7));
    return next > 0 ? next : 0;
}

// With point 3 renumbered to 10, code 29 (3 * 8 + 5) becomes 85. Edges of points without a
// positive target are dropped. The result is built apart because old and new codes can overlap.
void StandInGridEdgeSet::remap(const NaxMM::IntArray& permutation) {
    BitVector moved;
    codes_.forEachMember(8, [&](int code) {
        const int point = code / 8;
        const int target = point < permutation.size() ? permutation.get(point) : 0;
        if (target > 0) moved.set(target * 8 + (code & 7));
        return true;
    });
    codes_.swap(moved);
}
