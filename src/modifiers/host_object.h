#pragma once
// Host objects made by interface name ("IComplex0D", "IOctree",
// "IComplex0D_Locator", "INbhd", "IDistTree"): every look-up of such a name
// gives a new object that belongs to the caller. The answer holds the
// caller's reference, so the object goes when the pointer does; it is empty
// when the host has no object of that name.

#include "frame/iptr.h"

template <class I>
IPtr<I> newHostObject() {
    const LumCString name = LumCString::borrowed(interfaceNameOf<I>());
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<I>(static_cast<I*>(out));
}
