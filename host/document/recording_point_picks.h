#pragma once
// The stand-in host's point pickers, new ones per look-up:
// - RecordingPickNearPoint ("INaxPickNearPoint"): pick(event) takes the
//   next recorded near-point hit;
// - RecordingPickPointsRect ("INaxPickPointsRect"): run() takes the next
//   recorded rectangle hit;
// - RecordingPickVisibleRect ("INaxPickVisibleRect"): pickAt(event, ...)
//   takes the next recorded visible hit, an object and an element index
//   ("visible pickAt 10 20", "visible addNode").
// There is no mouse: a test (or the program) records the hits a user's
// clicks would give, in order, in the PointPickScript the pickers of one
// host share; a pick with no recorded hit left hits nothing. A hit is a
// point number from 1 on the picked object for the near-point pick, a
// 0-based place in the picked node's array for the rectangle pick (see
// INaxPick). Both answer "INaxPick" for their result. Every call is
// recorded ("near pick 10 20", "rect setRect 10 20 0", "rect addNode",
// "rect addTarget", "rect run"; "picks ..." in a shared log).

#include <deque>

#include "host/services/call_log.h"
#include "host_api/inax_pick.h"
#include "host_api/inax_pick_near_point.h"
#include "host_api/inax_pick_points_rect.h"
#include "host_api/inax_pick_visible_rect.h"

struct PointPickScript {
    // A hit of the visible-rectangle pick: the object and the element.
    struct VisibleHit {
        INaxDocObject* object;  // borrowed
        int index;
    };
    std::deque<int> nearHits;            // point numbers from 1, one per pick
    std::deque<int> rectHits;            // 0-based places, one per run
    std::deque<VisibleHit> visibleHits;  // one per pickAt
    CallRecord record;                   // copies into a log as "picks CALL"
};

// What both pickers share: the restrictions and the hit.
class RecordingPick : public virtual INaxPick {
public:
    explicit RecordingPick(PointPickScript& script, const char* prefix)
        : script_(script), prefix_(prefix) {}

    void addNode(INaxSceneNode* node) override;
    void addTarget(INaxUnknown* target) override;
    bool hasHit(int index) override;
    int hitIndex(INaxUnknown* object) override;
    INaxDocObject* pickedObject() override { return hasHit_ ? object_ : nullptr; }

protected:
    // Takes the next hit of `hits` (none when it is empty).
    void take(std::deque<int>& hits);
    void record(const std::string& call);

    PointPickScript& script_;
    const char* prefix_;
    int hit_ = -1;
    bool hasHit_ = false;
    INaxDocObject* object_ = nullptr;  // the visible pick's hit object
};

class RecordingPickNearPoint : public RecordingPick, public virtual INaxPickNearPoint {
public:
    static constexpr const char kClassName[] = "RecordingPickNearPoint";

    explicit RecordingPickNearPoint(PointPickScript& script) : RecordingPick(script, "near") {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A new picker on `script` (count 0, interface in *iface).
    static INaxUnknown* create(PointPickScript& script, void** iface);

    void pick(IGuiEvent* event) override;
    // The pick was made by pick(event): recorded only.
    void run() override;
};

class RecordingPickPointsRect : public RecordingPick, public virtual INaxPickPointsRect {
public:
    static constexpr const char kClassName[] = "RecordingPickPointsRect";

    explicit RecordingPickPointsRect(PointPickScript& script) : RecordingPick(script, "rect") {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    static INaxUnknown* create(PointPickScript& script, void** iface);

    void setRect(int x, int y, int flag) override;
    void run() override;
};

class RecordingPickVisibleRect : public RecordingPick, public virtual INaxPickVisibleRect {
public:
    static constexpr const char kClassName[] = "RecordingPickVisibleRect";

    explicit RecordingPickVisibleRect(PointPickScript& script) : RecordingPick(script, "visible") {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    static INaxUnknown* create(PointPickScript& script, void** iface);

    void pickAt(IGuiEvent* event, int a, int b, int c, int d) override;
    // The pick was made by pickAt: recorded only.
    void run() override;
};
