#pragma once
// DistributionInfoList: hands every value to several collectors, in the
// order they were appended. It neither adds references to its items nor
// releases them: the caller keeps them alive for the list's life.

#include "runtime/idistribution_info.h"
#include "runtime/iter_stack.h"

class DistributionInfoList : public virtual IDistributionInfo,
                             public virtual IDistributionInfoList {
public:
    static constexpr const char kClassName[] = "DistributionInfoList";

    DistributionInfoList() : items_(20) {}

    // Answers "DistributionInfoList", "INaxUnknown", "IDistributionInfo",
    // "IDistributionInfoList".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void append(IDistributionInfo* item) override;
    void add(double value) override;
    void reset() override;

    int count() const { return items_.count(); }

private:
    IterStack<IDistributionInfo*> items_;
};
