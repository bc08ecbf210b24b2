#pragma once
// INaxTime: a time of day from the host, a new object per look-up.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxTime : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTime";

    // slot 0: Sets the time to the present moment's.
    virtual void now() = 0;
    // slots 1-3: Hour (0-23), minute and second (0-59).
    virtual int hour() const = 0;
    virtual int minute() const = 0;
    virtual int second() const = 0;
};
