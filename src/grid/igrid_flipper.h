#pragma once
// IGrid_Flipper: mirrors the grid rows of an ordered scan and renumbers the
// sets it carries (Grid_Flipper). Made by the interface name
// "IGrid_Flipper". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IGrid_Flipper : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Flipper";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier; the
    // progress settings are not taken).
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: While bound: the set loses its members that are not valid and
    // is carried through the next flips (borrowed: it must outlive them).
    virtual void addSelection(BitVector* set) = 0;
    // slot 2: Mirrors the rows (see Grid_Flipper). Nothing while unbound.
    virtual void flip() = 0;
};
