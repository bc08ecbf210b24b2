#pragma once
// IGfxDoc: the host's graphics document, a service looked up by name: the
// display of every document object (IGfxObjectGraphics), which the
// commands ask for its box and for the display parts a pick may hit.
//
// Operations in slot order.

#include "frame/nax_object.h"

class Box3;
class INaxDocObject;

class IGfxObjectGraphics : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGfxObjectGraphics";

    // slot 0: The box of what is displayed, in the object's own
    // coordinates (empty when nothing is).
    virtual Box3 bounds() = 0;
    // slot 1: The display part of that name ("Point": the object's
    // points), borrowed; null when there is none.
    virtual IGfxObjectGraphics* child(const char* name) = 0;
    // slot 2: The pick target of this display part (INaxPick::addTarget),
    // borrowed.
    virtual INaxUnknown* target() = 0;
};

class IGfxDoc : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGfxDoc";

    // slot 0: The display of the object, borrowed (it lives as long as the
    // object); null for null.
    virtual IGfxObjectGraphics* objectGraphics(INaxDocObject* object) = 0;
    // slot 1: Brings the display up to date after objects were made or
    // removed; the commands pass -1 (every view).
    virtual void update(int view) = 0;
};
