#pragma once
// ICounterStore: the host's named counters of the document, a service looked
// up by name ("MergedObjectNumber": the number of the next "Merged Points"
// object). NamedCounter: one counter, starting at 1.
//
// Operations in slot order.

#include "frame/lum_cstring.h"
#include "frame/nax_object.h"

class NamedCounter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "NamedCounter";

    // slot 0: The counter's value (1 for a counter never advanced).
    virtual int value() = 0;
    // slot 1: Moves the counter on by one.
    virtual void advance() = 0;
};

class ICounterStore : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ICounterStore";

    // slot 0: The counter of that name, made at 1 when first asked for;
    // borrowed (it lives as long as the store). Null for a null name.
    virtual NamedCounter* counter(const LumCString& name) = 0;
};
