#pragma once
#include "frame/nax_object.h"

// Host service that receives failed assertions of the module. The module
// relies only on the call returning; the host decides what to do with it.
class INaxAssertHandlerCB : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxAssertHandlerCB";

    // slot 0: the expression as written, the source file's short name and the line.
    virtual int assertFailed(const char* expression, const char* file, int line) = 0;
};
