#pragma once
// PointComponentModifier: the plane and cylinder fits of a subset of a host
// point object (IPointComponentModifier), through a component modifier made
// by name for each call, over the object's own point set (its positions and
// normals).
//
// flattenSubset and projectSubset tell the object `modified` (a change
// begins), hand it a PointHistoryMove of the subset when it keeps history,
// then move the points; a failed fit moves nothing and the object's
// abortEdit withdraws the step again, so that no empty step is left.
//
// Registered; made by the interface name "IPointComponentModifier".

#include "tools/ipoint_component_modifier.h"

class INaxPoints;

class PointComponentModifier : public virtual IPointComponentModifier {
public:
    static constexpr const char kClassName[] = "PointComponentModifier";

    PointComponentModifier() = default;
    PointComponentModifier(const PointComponentModifier&) = delete;
    PointComponentModifier& operator=(const PointComponentModifier&) = delete;

    // Answers "PointComponentModifier", "IPointComponentModifier",
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool fitPlane(const BitVector* subset, Plane* plane) override;
    bool fitComponent(int unused, CircleRecord* cylinder) override;
    bool flattenSubset(BitVector* subset) override;
    bool projectSubset(BitVector* subset) override;

private:
    // The frame of flattenSubset and projectSubset around one modifier run.
    template <class Run>
    bool editSubset(BitVector* subset, Run run);

    INaxPoints* points_ = nullptr;  // not owned
};
