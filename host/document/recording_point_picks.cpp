/*
 * Three pickers answer from hits queued in a script instead of looking at a view. They share a
 * base that logs calls under a prefix and keeps the last result. What differs is the call that
 * uses up a hit: the near-point picker does so in pick, the points-rectangle picker in run and the
 * visible-rectangle picker in pickAt. Hit queries then read that result without changing it.
 */
#include "host/document/recording_point_picks.h"

#include <string>

#include "frame/query_context.h"
#include "host_api/igui_event.h"

void RecordingPick::record(const std::string& call) {
    script_.record.add(std::string(prefix_) + " " + call);
}

void RecordingPick::addNode(INaxSceneNode*) {
    record("addNode");
}

void RecordingPick::addTarget(INaxUnknown*) {
    record("addTarget");
}

bool RecordingPick::hasHit(int) {
    return hasHit_;
}

// The argument is ignored, so the same index comes back whichever target is asked about; -1 means
// no hit.
int RecordingPick::hitIndex(INaxUnknown*) {
    return hasHit_ ? hit_ : -1;
}

// The queue is passed by reference and shortened here. With 4 and 9 queued, successive calls give
// 4, then 9, then a miss with index -1, which also wipes the earlier hit.
void RecordingPick::take(std::deque<int>& hits) {
    hasHit_ = !hits.empty();
    hit_ = hasHit_ ? hits.front() : -1;
    if (hasHit_) hits.pop_front();
}

// The picker answers to its own interface and to the general INaxPick, each through its own cast
// so that the caller gets the matching pointer.
bool RecordingPickNearPoint::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPickNearPoint*>(this),
                              INaxPickNearPoint::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxPick*>(this),
                              INaxPick::kInterfaceName);
}

INaxUnknown* RecordingPickNearPoint::create(PointPickScript& script, void** iface) {
    auto* picker = new RecordingPickNearPoint(script);
    *iface = static_cast<INaxPickNearPoint*>(picker);
    return static_cast<INaxPickNearPoint*>(picker);
}

void RecordingPickNearPoint::pick(IGuiEvent* event) {
    record("pick " + (event ? std::to_string(event->x()) + " " + std::to_string(event->y())
                            : std::string("none")));
    take(script_.nearHits);
}

// Takes no hit, so the result of the last pick stays in place.
void RecordingPickNearPoint::run() {
    record("run");
}

bool RecordingPickPointsRect::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPickPointsRect*>(this),
                              INaxPickPointsRect::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxPick*>(this),
                              INaxPick::kInterfaceName);
}

INaxUnknown* RecordingPickPointsRect::create(PointPickScript& script, void** iface) {
    auto* picker = new RecordingPickPointsRect(script);
    *iface = static_cast<INaxPickPointsRect*>(picker);
    return static_cast<INaxPickPointsRect*>(picker);
}

// The rectangle is only logged and does not influence which hit run answers.
void RecordingPickPointsRect::setRect(int x, int y, int flag) {
    record("setRect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(flag));
}

void RecordingPickPointsRect::run() {
    record("run");
    take(script_.rectHits);
}

bool RecordingPickVisibleRect::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPickVisibleRect*>(this),
                              INaxPickVisibleRect::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxPick*>(this),
                              INaxPick::kInterfaceName);
}

INaxUnknown* RecordingPickVisibleRect::create(PointPickScript& script, void** iface) {
    auto* picker = new RecordingPickVisibleRect(script);
    *iface = static_cast<INaxPickVisibleRect*>(picker);
    return static_cast<INaxPickVisibleRect*>(picker);
}

// The four numbers are neither used nor logged.
void RecordingPickVisibleRect::pickAt(IGuiEvent* event, int, int, int, int) {
    record("pickAt " + (event ? std::to_string(event->x()) + " " + std::to_string(event->y())
                              : std::string("none")));
    // These entries pair an index with an object, so they cannot go through take. Both parts are
    // read before the pop, and a miss resets the object to null along with the index.
    hasHit_ = !script_.visibleHits.empty();
    hit_ = hasHit_ ? script_.visibleHits.front().index : -1;
    object_ = hasHit_ ? script_.visibleHits.front().object : nullptr;
    if (hasHit_) script_.visibleHits.pop_front();
}

void RecordingPickVisibleRect::run() {
    record("run");
}
