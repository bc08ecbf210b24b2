#pragma once
// Statistics collectors: a producer of measured values hands every value to
// `add`, and the collector keeps only the running numbers it needs. A
// DistributionInfoList feeds several collectors at once.

#include "frame/nax_object.h"

class IDistributionInfo : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IDistributionInfo";

    // slot 0: takes one value.
    virtual void add(double value) = 0;
    // slot 1: forgets every value.
    virtual void reset() = 0;
};

class IDistributionInfoList : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IDistributionInfoList";

    // slot 0: adds a collector (not owned: the caller keeps it alive).
    virtual void append(IDistributionInfo* item) = 0;
};
