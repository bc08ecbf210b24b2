#pragma once
// INaxSelector: the host's selection tool, looked up by name. While a
// command is open the user paints a region in the view; the command hands
// the view's mouse events on to the tool and then asks it for the region
// painted on each of its objects. The region is an object that answers
// "INaxGeneralPointSelection" (a point object applies it to its selection,
// see INaxPoints::applySelection).
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiEvent;
class INaxDocObject;

class INaxSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxSelector";

    // slot 0: A mouse button went down: painting starts. The commands pass
    // (event, 0, -1, 0).
    virtual void press(IGuiEvent* event, int a, int b, int c) = 0;
    // slot 1: The mouse moved while painting.
    virtual void drag(IGuiEvent* event) = 0;
    // slot 2: The mouse button went up: answers whether a painting ended
    // with it (false when none was going on), so that a command asks for the
    // painted regions only then.
    virtual bool release(IGuiEvent* event) = 0;
    // The reference count's release() stays callable beside slot 2.
    using NaxShared::release;
    // slot 3: Another view event (select-all 257, select-none 259, ...).
    virtual void handleEvent(IGuiEvent* event) = 0;
    // slot 4: The region painted on the object, handed over with one
    // reference (the caller releases it); null when the tool has none for
    // it. `mode` is 1 when the painting replaces the selection (no modifier
    // key held) and 0 when it edits it; the region's own mode
    // (INaxGeneralPointSelection::mode) says how it edits a selection.
    // `a` is 0 from the commands.
    virtual INaxUnknown* selectionOf(INaxDocObject* object, int mode, int a) = 0;
};
