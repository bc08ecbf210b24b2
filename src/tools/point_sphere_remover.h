#pragma once
// PointSphereRemover: deletes the point cluster inside a sphere about a
// centre from a host point object (IPointSphereRemover), through a
// Complex0D_SphereRemover built for each call over the object's own point
// set. The undo step (a snapshot of the bit vectors) is handed to the
// object's history at attach, so one host undo takes back every removal
// made since.
//
// Registered; made by the interface name "IPointSphereRemover".

#include "tools/ipoint_sphere_remover.h"

class INaxPoints;

class PointSphereRemover : public virtual IPointSphereRemover {
public:
    static constexpr const char kClassName[] = "PointSphereRemover";

    PointSphereRemover() = default;
    PointSphereRemover(const PointSphereRemover&) = delete;
    PointSphereRemover& operator=(const PointSphereRemover&) = delete;

    // Answers "PointSphereRemover", "IPointSphereRemover", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool removeSphere(const double* centre, double factor) override;
    void update() override;

private:
    INaxPoints* points_ = nullptr;  // not owned
};
