#pragma once
// The host's error service: shows messages to the user.

#include "frame/nax_object.h"

class LumCString;
class LumWString;

class INaxErrorService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxErrorService";

    virtual void reserved0() {}  // slot 0: not called by the module
    virtual void reserved1() {}  // slot 1
    // slot 2: shows a message. The module passes the address of an int
    // holding 1 as the kind and its shared empty narrow string as `extra`.
    virtual int show(const LumWString& message, int* kind, const LumCString& extra) = 0;
};
