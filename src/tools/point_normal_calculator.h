#pragma once
// PointNormalCalculator: computes a normal for every live point of a host
// point object with a normal fixer built for each run (about 40 neighbours
// when fine, else 80; orientation not kept), reporting into the object's
// progress. Records no undo step.
//
// The normal array: an object without one gets a compressed one
// (LumNormal4Array) of its point count; slots the run does not write (the
// deleted points, and slots an existing shorter array gains) hold the
// no-normal value (0, 0, 0), never a real-looking direction. A failed or
// cancelled run takes back exactly what this call changed: a normal array
// it made is dropped (the object's oriented flag as before), an existing one
// is replaced by the copy taken before the run.
//
// Registered; made by the interface name "IPointNormalCalculator".

#include "tools/ipoint_normal_calculator.h"

class INaxPoints;

class PointNormalCalculator : public virtual IPointNormalCalculator {
public:
    static constexpr const char kClassName[] = "PointNormalCalculator";
    // The fixer's levels for fine and coarse computations.
    static constexpr int kFineLevel = 2;
    static constexpr int kCoarseLevel = 3;

    PointNormalCalculator() = default;
    PointNormalCalculator(const PointNormalCalculator&) = delete;
    PointNormalCalculator& operator=(const PointNormalCalculator&) = delete;
    ~PointNormalCalculator() override = default;

    // Answers "PointNormalCalculator", "IPointNormalCalculator",
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool computeNormals(bool fine, bool checkCancel) override;

    INaxPoints* points() const { return points_; }

private:
    INaxPoints* points_ = nullptr;  // not owned
};
