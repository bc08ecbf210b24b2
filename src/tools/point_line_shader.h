#pragma once
// PointLineShader: gives a point object new normals from its scan lines
// (IPointLineShader). Each line (converted with plane, view and spacing) is
// shaded from itself and its previous and next line when they belong to
// the same scan; lines of other scans are never neighbours. The window
// along the line is three spacings, the radius three spacings plus twice
// the distance to the next line (the last one measured when there is no
// next line; 0 before any); gaps are filled from neighbours within twenty
// spacings. A point without an estimate gets the zero normal. With history
// on, a snapshot of the normals is recorded before the old normals go; a
// cancelled run puts them back. Registered; made by the interface name
// "IPointLineShader".

#include "tools/ipoint_line_tools.h"

class PointLineShader : public virtual IPointLineShader {
public:
    static constexpr const char kClassName[] = "PointLineShader";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool run() override;

private:
    INaxPoints* pointSet_ = nullptr;  // not owned
};
