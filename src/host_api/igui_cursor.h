#pragma once
// IGuiCursor: the host's mouse cursor, a service looked up by name. A command
// pushes a cursor entry of its own when it starts (keyed by the command
// object), changes its shape while it runs and pops it when it finishes.
// Cursor ids are the host's (the commands pass 4, 15 and 16).
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiCursor : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiCursor";

    // slot 0: The id of the cursor shown now; `a` is 0 from the commands.
    virtual int current(int a) = 0;
    // slot 1: Pushes a cursor entry for `owner` showing cursor `id`; `a` is 0
    // from the commands.
    virtual void push(const void* owner, int id, int a) = 0;
    // slot 2: Changes the shape of `owner`'s entry.
    virtual void set(const void* owner, int id) = 0;
    // slot 3: Pops `owner`'s entry (the cursor before it shows again); `a` is
    // 0 from the commands.
    virtual void pop(const void* owner, int a) = 0;
};
