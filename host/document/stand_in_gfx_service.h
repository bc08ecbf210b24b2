#pragma once
// The stand-in host's graphics service ("IGenGfxService").
//
// The view. Its one view looks along -z at the world, with x to the right
// and y up, one window unit per world unit: the cursor (x, y) lies over the
// world point (x, y, z) for every z, and the viewer sits at +z. So:
// - (2, 5): the world into the object's coordinates, the inverse of the
//   object's placement (the identity for an object never moved); its
//   rotation carries the view axis (0, 0, 1) into the object's coordinates;
// - (0, 5): the window into the object's coordinates: (x, y, depth) goes to
//   the world point (x, y, zNear + depth (zFar - zNear)), then through the
//   inverse placement. zNear lies above and zFar below the object's placed
//   box by the box's diagonal (at least 1), so the segment from depth 0 to
//   depth 1 under a cursor crosses the whole object;
// - (5, 2) and (5, 0) the inverses, any other pair the identity.
// Every viewTransform call is recorded ("viewTransform 2 5 -1").
//
// Placements are kept by the stand-in's document objects
// (StandInDocObject::placement); an object of another maker has the
// identity and keeps no placement. setObjectTransform is recorded
// ("setObjectTransform NAME"), objectTransform is not.
//
// The screen. screenTransform maps an object's coordinates to the window
// of a settable view (setScreenView), by default the same view looking down
// -z with the window's x and y the world's.

#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/igen_gfx_service.h"

class StandInDocObject;

class StandInGfxService : public virtual IGenGfxService {
public:
    static constexpr const char kClassName[] = "StandInGfxService";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    Matrix4 viewTransform(int from, int to, INaxDocObject* object, int view) override;
    Matrix4& objectTransform(Matrix4& out, INaxDocObject* object) override;
    void setObjectTransform(INaxDocObject* object, const Matrix4& transform) override;
    // The view times the object's placement; recorded ("screenTransform").
    Matrix4 screenTransform(INaxDocObject* object) override;
    // Nothing to get ready here: counted and recorded ("prepare").
    void prepare() override;
    int prepareCalls() const { return prepareCalls_; }
    // The placement of a scan, point object or mesh baked into its data and
    // its sub-objects' places (StandInDocObject::bakePlacement: in doubles,
    // one undo item in the model's history; the document's step puts the
    // sub-objects' places back). Recorded ("prepareObject NAME") when it
    // moved something. The document bakes every placed object when a step
    // begins, so a command finds nothing left to bake.
    bool prepareObject(INaxDocObject* object) override;
    // The world-to-window part of screenTransform: the identity (looking
    // down -z, one window unit per world unit) until set.
    void setScreenView(const Matrix4& view) { screenView_ = view; }
    // inverse(placement of b) times placement of a; not recorded.
    Matrix4 relativeTransform(INaxDocObject* a, INaxDocObject* b) override;
    // The object's placement; not recorded.
    Matrix4 objectFrame(INaxDocObject* object) override;

    // The window-to-world transform of the view for the object (see above).
    static Matrix4 windowToWorld(StandInDocObject* object);

    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "gfx CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "gfx"); }

private:
    CallRecord record_;
    Matrix4 screenView_;
    int prepareCalls_ = 0;
};
