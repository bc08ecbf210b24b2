#pragma once
// Raw pointers that hold one reference: the undo items keep the parts they
// saved this way, because the point object's exchange operations swap a
// caller's plain pointer (T*&) with its own, each side's reference moving
// with its pointer.

#include "frame/nax_object.h"

// Takes the first reference of a new object (count 0) and answers it; null
// stays null.
template <class T>
T* holdNew(T* fresh) {
    if (fresh) fresh->addRef();
    return fresh;
}

// Releases the reference a slot holds and empties the slot.
template <class T>
void releaseHeld(T*& slot) {
    T* held = slot;
    slot = nullptr;
    if (held) held->release();
}
