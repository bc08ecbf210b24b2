/*
 * Helpers the point tools call around an edit: they take an undo snapshot, resolve interfaces by
 * query, and count or bound the points not deleted. Counting and bounding with a region share one
 * walk, which starts from the live bits and tests each position against the region. No state is
 * kept here; results come from the object's own arrays and bits at each call.
 */
#include "tools/point_tool_frame.h"

#include "data/points/real_p_array.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_general_point_selection.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "host_api/inax_region_handler.h"
#include "host_api/nax_points_info.h"

IPtr<IPointHistoryState> createPointHistoryState() {
    const LumCString name = LumCString::borrowed(IPointHistoryState::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<IPointHistoryState>(static_cast<IPointHistoryState*>(out));
}

// Binding comes before the hand-over, so a snapshot whose init fails never reaches the object's
// history.
bool recordPointHistoryState(INaxPoints* points, int mask) {
    if (!points) return false;
    IPtr<IPointHistoryState> state = createPointHistoryState();
    if (!state || !state->init(points, mask)) return false;
    QueryCast<IHistoryItem> item(state.get());
    return item && points->addHistoryItem(item.get());
}

INaxPoints* pointsToAttach(const INaxPoints* held, INaxUnknown* object) {
    if (held || !object) return nullptr;
    return QueryCast<INaxPoints>(object).get();
}

INaxRegionHandler* regionHandlerOf(INaxUnknown* groups) {
    INaxPointGroups* list = groups ? QueryCast<INaxPointGroups>(groups).get() : nullptr;
    INaxUnknown* handler = list ? list->regionHandler() : nullptr;
    return handler ? QueryCast<INaxRegionHandler>(handler).get() : nullptr;
}

// With 5 points of which 2 and 4 are deleted, the answer holds 1, 3 and 5.
BitVector livePoints(INaxPoints& points) {
    const int n = points.positions()->size();
    BitVector live(n);
    live.setAll(n);
    live.andNot(*points.deletedBits());
    return live;
}

namespace {

// Calls f(i, position) for every live point the region covers.
template <class F>
void forEachCoveredPoint(INaxPoints& points, INaxUnknown* region, F f) {
    // An object that is no selection region ends the walk before any call of f, which leaves a
    // count of 0 or an empty box. Callers deal with a null region themselves.
    QueryCast<INaxGeneralPointSelection> selection(region);
    if (!selection) return;
    const RealPArray& positions = *points.positions();
    livePoints(points).forEachMember(1, [&](int i) {
        double p[3];
        positions.getDoubles(i, p);
        if (selection->contains(p[0], p[1], p[2])) f(NaxVector(p[0], p[1], p[2]));
        return true;
    });
}

}  // namespace

int livePointCount(INaxPoints& points, INaxUnknown* region) {
    // Counted over 1..n, so that stray bits beyond the points (or bit 0)
    // never make the count smaller.
    if (!region) return livePoints(points).getNumSet();
    int count = 0;
    forEachCoveredPoint(points, region, [&](const NaxVector&) { ++count; });
    return count;
}

Box3 liveBounds(INaxPoints& points, INaxUnknown* region) {
    Box3 box;
    if (!region) {
        box.addPoints(*points.positions(), points.deletedBits(), true);
        return box;
    }
    forEachCoveredPoint(points, region, [&](const NaxVector& p) { box.extend(p); });
    return box;
}

// The bits are emptied before the two notices, so whoever reacts to them finds the selection
// already empty.
void clearPointSelection(INaxPoints& points) {
    points.selectedBits()->clearAll();
    points.pointsChanged();
    points.selectionChanged();
}

// Multiplies the ratio the record holds now, so call it once per finished run: 0.5 with 1000
// points at attach and 250 left gives 0.125, and a second call would shrink that again.
void scaleSampleRatio(INaxPoints& points, int countAtAttach) {
    NaxPointsInfo* info = points.info();
    const double divisor = countAtAttach > 0 ? countAtAttach : 1;
    info->setSampleRatio(info->sampleRatio() * points.liveCount() / divisor);
}

void copyProgressSettings(INaxUnknown& points, INaxUnknown* algorithm) {
    QueryCast<INaxProgressObject> source(&points);
    QueryCast<INaxProgressObject> target(algorithm);
    if (source && target) source->copySettings(target.get());
}
