#pragma once
// INaxPickPointsRect: the host's picker of the points drawn within a small
// rectangle around a window position, a service looked up by name (a new
// picker per look-up, the caller owns it). Its result is its "INaxPick"
// part (0-based places in the picked node's array); the pick runs with
// INaxPick::run.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxPickPointsRect : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPickPointsRect";

    // slot 0: The window position (x, y) the pick looks around; `flag` is
    // 0 from the commands.
    virtual void setRect(int x, int y, int flag) = 0;
};
