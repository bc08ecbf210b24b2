#pragma once
// INaxPick: the result part of the host's pickers (INaxPickNearPoint,
// INaxPickPointsRect answer it when asked for "INaxPick"): what a pick may
// hit, the pick itself and its hits.
//
// Index forms (hitIndex):
// - the near-point pick (INaxPickNearPoint) answers the picked point's
//   number on the picked object, from 1;
// - the rectangle pick (INaxPickPointsRect) answers the 0-based place of
//   the hit in the array drawn by the node it hit.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;
class INaxSceneNode;

class INaxPick : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPick";

    // slot 0: Restricts the pick to what is drawn under `node` (added to
    // the nodes asked before).
    virtual void addNode(INaxSceneNode* node) = 0;
    // slot 1: Adds a display target (a graphics object's target, see
    // IGfxObjectGraphics) the pick may hit.
    virtual void addTarget(INaxUnknown* target) = 0;
    // slot 2: Picks now (the pickers that take an event pick at once).
    virtual void run() = 0;
    // slot 3: Whether the last pick hit something; commands pass 0.
    virtual bool hasHit(int index) = 0;
    // slot 4: The index of the hit (see above); `object` is the object the
    // caller asks about (null: the first hit's). -1 without a hit.
    virtual int hitIndex(INaxUnknown* object) = 0;
    // slot 5: The document object the last pick hit; null without a hit
    // (and for the pickers that answer point numbers on a known object).
    virtual INaxDocObject* pickedObject() = 0;
};
