#pragma once
// Attribute filters: small value transforms that rewrite a per-point
// attribute in place through INaxAttribute. They are plain objects (not
// counted, not registered): a caller builds one, applies it and deletes it.
// A filter keeps no state between two apply calls.
//
// Every filter loops over the indices 1..size in increasing order; "set"
// and "selected" are the attribute's isSet and isSelected; new values are
// written with setValue as floats. Only the adder and the multiplier look
// at unset points (they work on every selected point); every other filter
// touches the points that have a value and leaves the rest alone.

#include "runtime/iter_stack.h"

class INaxAttribute;

class LumAttributeFilter {
public:
    virtual ~LumAttributeFilter() = default;           // [0]
    virtual void apply(INaxAttribute* attribute) = 0;  // [1]
};

// Runs its filters in the order they were added; owns them and deletes them
// from the last to the first.
class LumAttributeFilterList : public LumAttributeFilter {
public:
    LumAttributeFilterList() = default;
    LumAttributeFilterList(const LumAttributeFilterList&) = delete;
    LumAttributeFilterList& operator=(const LumAttributeFilterList&) = delete;
    ~LumAttributeFilterList() override;

    // Appends a filter and takes it over (null is ignored).
    void add(LumAttributeFilter* filter);
    void apply(INaxAttribute* attribute) override;
    int count() const { return filters_.count(); }

private:
    // Items 1..count; room for 20 at the start.
    IterStack<LumAttributeFilter*> filters_{20};
};
