#pragma once
// The host's renderer, as far as the module uses it.

#include "frame/nax_object.h"

class IGfxRenderer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGfxRenderer";

    virtual void reserved0() {}  // slot 0: not called by the module
    virtual void reserved1() {}  // slot 1
    virtual void reserved2() {}  // slot 2
    virtual void reserved3() {}  // slot 3
    virtual void reserved4() {}  // slot 4
    virtual void reserved5() {}  // slot 5
    virtual void reserved6() {}  // slot 6
    // slot 7: stops drawing (while a message is up).
    virtual int suspendDrawing() = 0;
    // slot 8: draws again; the result is handed back to the caller.
    virtual int resumeDrawing() = 0;
    // slot 9: asks for a redraw; 0 after a change of what is shown, 1 after
    // point positions changed. (Its position in the host's table is not
    // known for certain; it follows the drawing pair.)
    virtual void requestRedraw(int flag) = 0;
};
