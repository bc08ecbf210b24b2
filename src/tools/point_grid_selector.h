#pragma once
// PointGridSelector: hands a host scan's selection to a grid utility
// ("INaxGridUtil", resolved per run and released after it) for rewriting
// and gives the scan the result.
//
// Registered; made by the interface name "IPointGridSelector".

#include "tools/ipoint_grid_selector.h"

class PointGridSelector : public virtual IPointGridSelector {
public:
    static constexpr const char kClassName[] = "PointGridSelector";

    // Answers "PointGridSelector", "IPointGridSelector" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxScan* scan) override;
    void run() override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
