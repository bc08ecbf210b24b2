#pragma once
// PointGridEvaluator: runs the grid evaluator ("IGrid_Evaluator") on a host
// scan into a fresh one-byte grid attribute over 0..1 and gives every point
// of the scan the grey of its score; the colours are the scan's own, saved
// with it.
//
// Registered; made by the interface name "IPointGridEvaluator".

#include "tools/ipoint_grid_evaluator.h"

class INaxScan;

class PointGridEvaluator : public virtual IPointGridEvaluator {
public:
    static constexpr const char kClassName[] = "PointGridEvaluator";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void evaluate(int boundary, int normalQuality, int levels) override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
