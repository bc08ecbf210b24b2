#pragma once
// INaxQueryServer: the host's table of published results: a command
// publishes a named table of doubles for other tools and scripts to read.
//
// Operations in slot order.

#include "frame/nax_object.h"

class LumCString;

class INaxQueryServer : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxQueryServer";

    // slot 0: Publishes `count` doubles under the name, replacing what was
    // published under it before.
    virtual void publish(const LumCString& name, const double* values, int count) = 0;
};
