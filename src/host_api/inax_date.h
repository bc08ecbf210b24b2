#pragma once
// INaxDate: a calendar date from the host, a new object per look-up.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDate : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDate";

    // slot 0: Sets the date to today's.
    virtual void today() = 0;
    // slots 1-3: Day of the month (1-31), month (1-12), year (four digits).
    virtual int day() const = 0;
    virtual int month() const = 0;
    virtual int year() const = 0;
};
