#pragma once
// IUnitService: the host's units of length, a service looked up by name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IUnitService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IUnitService";

    // slot 0: The index of the current length unit in the host's table of
    // units.
    virtual int currentUnit() = 0;
};
