#pragma once
// INaxDSRSet<T>: one small enumeration interface over the module's set
// representations, so that algorithms that walk selected points accept any
// of them. The usual loop: first, then while not isDone: current, next.

#include "frame/nax_object.h"

template <class T>
class INaxDSRSet;

template <>
class INaxDSRSet<int> : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDSRSetI";

    // slot 0: positions the enumeration on the first member.
    virtual void first() = 0;
    // slot 1: the enumeration has passed the last member.
    virtual bool isDone() = 0;
    // slot 2: the member at the current position.
    virtual int current() = 0;
    // slot 3: moves to the next member.
    virtual void next() = 0;
    // slot 4: the number of members.
    virtual int size() = 0;
    // slot 5: membership of i.
    virtual bool contains(int i) = 0;
};
