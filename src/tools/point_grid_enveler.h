#pragma once
// PointGridEnveler: runs the grid enveler ("IGrid_Enveler", made per call)
// on a host scan with a precision sized by the scan's box (largest extent e,
// resolution e x 1e-6) and hands the triangulation to a new host mesh
// ("INaxMesh"). A triangulation without a triangle gives no mesh.
//
// Registered; made by the interface name "IPointGridEnveler".

#include "tools/ipoint_grid_enveler.h"

class PointGridEnveler : public virtual IPointGridEnveler {
public:
    static constexpr const char kClassName[] = "PointGridEnveler";

    // Answers "PointGridEnveler", "IPointGridEnveler" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxMesh* envel(INaxScan* scan, int option) override;
};
