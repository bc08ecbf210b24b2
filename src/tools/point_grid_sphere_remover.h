#pragma once
// PointGridSphereRemover: runs a grid sphere remover (Grid_SphereRemover,
// one per call) on the scan it is attached to, which records the undo step
// at attach.
//
// Registered; made by the interface name "IPointGridSphereRemover".

#include "tools/ipoint_grid_sphere_remover.h"

class INaxScan;

class PointGridSphereRemover : public virtual IPointGridSphereRemover {
public:
    static constexpr const char kClassName[] = "PointGridSphereRemover";

    // Answers "PointGridSphereRemover", "IPointGridSphereRemover" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool removeSphere(const NaxVector* centre, double factor) override;
    void notify() override;

private:
    INaxScan* scan_ = nullptr;  // not owned
};
