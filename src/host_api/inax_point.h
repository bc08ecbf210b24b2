#pragma once
// INaxPoint: a host point feature. Operations in slot order (those the
// module calls).

#include "frame/nax_object.h"

class INaxPoint : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPoint";

    // slot 0
    virtual void setPosition(const double* xyz) = 0;
    // slot 1: the position as three doubles.
    virtual void position(double* xyz) const = 0;
};
