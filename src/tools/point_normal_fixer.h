#pragma once
// PointNormalFixer: recomputes the normals of a host point object through
// the algorithm "IComplex0D_NormalFixer" (made by name at attach), keeping
// each point's orientation. Records no undo step and does not redraw: its
// callers record and redraw.
//
// Registered; made by the interface name "IPointNormalFixer".

#include "frame/iptr.h"
#include "tools/ipoint_normal_fixer.h"

class INaxPoints;
class IComplex0D_NormalFixer;

class PointNormalFixer : public virtual IPointNormalFixer {
public:
    static constexpr const char kClassName[] = "PointNormalFixer";

    PointNormalFixer() = default;
    PointNormalFixer(const PointNormalFixer&) = delete;
    PointNormalFixer& operator=(const PointNormalFixer&) = delete;
    // Releases the fixer; leaves the point object alone.
    ~PointNormalFixer() override;

    // Answers "PointNormalFixer", "IPointNormalFixer", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void setFixerFlag(bool flag) override;
    // Copies the object's progress settings into the fixer first, with
    // cancel checking on, so a cancel on the object stops it; when the fix
    // answers false (cancelled, or no normals to fix) the object's normals
    // are put back as they were (a copy taken before the run).
    bool fixNormals(int level, double angle) override;

    IComplex0D_NormalFixer* algorithm() const { return algorithm_.get(); }

private:
    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IComplex0D_NormalFixer> algorithm_;
};
