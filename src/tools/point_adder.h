#pragma once
// PointAdder: appends points to a host point object through one
// PointHistoryAddPoints step, handed to the object's history at attach
// (see IPointAdder).
//
// Registered; made by the interface name "IPointAdder".

#include "tools/ipoint_adder.h"

class INaxPoints;
class PointHistoryAddPoints;

class PointAdder : public virtual IPointAdder {
public:
    static constexpr const char kClassName[] = "PointAdder";

    PointAdder() = default;
    PointAdder(const PointAdder&) = delete;
    PointAdder& operator=(const PointAdder&) = delete;

    // Answers "PointAdder", "IPointAdder", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void finish() override;
    void cancel() override;
    int addPoint(const NaxVector& position, const NaxVector& normal,
                 const LumColor& colour) override;
    int addPoint(const NaxVector& position, const NaxVector& normal) override;

private:
    INaxPoints* points_ = nullptr;              // not owned
    PointHistoryAddPoints* history_ = nullptr;  // owned by the object's history
};
