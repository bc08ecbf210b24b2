#pragma once
// Bulk operations on stacks of raw interface pointers that own one reference
// (or, for deleteAll, the whole object) per element.

#include "frame/nax_object.h"
#include "runtime/iter_stack.h"

// Pops every element from the top down and releases each non-null one.
template <class I>
void releaseAll(IterStack<I*>& stack) {
    while (!stack.isEmpty())
        if (I* object = stack.pop()) static_cast<INaxUnknown*>(object)->release();
}

// Pops every element from the top down and destroys each non-null one directly.
template <class I>
void deleteAll(IterStack<I*>& stack) {
    while (!stack.isEmpty())
        delete stack.pop();
}
