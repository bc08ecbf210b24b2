#pragma once
// NaxGridAttributeFilter: a filter that rewrites a grid attribute in place.

class INaxGridAttribute;

class NaxGridAttributeFilter {
public:
    virtual ~NaxGridAttributeFilter() = default;
    virtual void apply(INaxGridAttribute& attribute) = 0;
};
