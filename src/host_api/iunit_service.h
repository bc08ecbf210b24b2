#pragma once
// IUnitService: the host's units of length, a service looked up by name.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IUnitService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IUnitService";

    // slot 0: The index of the current length unit in the host's table of
    // units.
    virtual int currentUnit() = 0;
    // slot 1: The factor by which a length of the model is multiplied to be
    // given in the unit of that index (the module passes 1 as `kind`).
    virtual double conversionFactor(int unit, int kind) = 0;
    // slot 2: The name of the unit of that index, as the host shows it
    // ("mm").
    virtual LumWString unitName(int unit) = 0;
};
