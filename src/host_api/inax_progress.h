#pragma once
#include "frame/nax_object.h"

// The host's progress service. The module shows how far a long operation has
// come through `update` and learns that the user wants it stopped from its
// answers. The operations the module does not call are declared in their
// slot order so that implementations line up with the host's table; their
// arguments carry no meaning for the module.
class INaxProgress : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProgress";

    // slot 0: shows `fraction` (0..1 of the current progress range); false
    // when the user asked to cancel.
    virtual bool update(float fraction) = 0;
    // slot 1: a poll that shows nothing; true when the user asked to cancel.
    virtual bool isCancelled() = 0;
    // slot 2: returns the service to its initial range.
    virtual void reset() = 0;
    // slot 3: a query without arguments.
    virtual bool query3() = 0;
    // slots 4 and 5: notifications without arguments.
    virtual void notify4() = 0;
    virtual void notify5() = 0;
    // slot 6: a notification with two arguments.
    virtual void notify6(int a, int b) = 0;
    // slot 7: a notification with one argument.
    virtual void notify7(int a) = 0;
    // slot 8: a notification with two arguments.
    virtual void notify8(int a, int b) = 0;
    // slot 9, the progress text (a wide string), follows here once the wide
    // strings exist.
};
