#pragma once
// PointLineMesher: triangulates a point object's scan lines into a new host
// mesh (IPointLineMesher). Every line (converted with plane, view and
// spacing s) is smoothed within its plane (radius smoothFactor · s), rid of
// points seen at a grazing angle above maxAngle and thinned to points at
// least decimateFactor · s apart; each line is then zipped with the line
// before it when both belong to the same scan (separate passes are never
// bridged), triangles with an edge longer than three times the larger of
// the lines' distance and s dropped. The corners go to the host's mesh
// builder ("INaxMeshBuilder", shared corners merged), whose mesh the run
// answers. The point object is not changed. Registered; made by the
// interface name "IPointLineMesher".

#include "tools/ipoint_line_tools.h"

class PointLineMesher : public virtual IPointLineMesher {
public:
    static constexpr const char kClassName[] = "PointLineMesher";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    INaxUnknown* run(double smoothFactor, double maxAngle, double decimateFactor,
                     double unused) override;

private:
    INaxPoints* pointSet_ = nullptr;  // not owned
};
