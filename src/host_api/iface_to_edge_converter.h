#pragma once
// IFaceToEdgeConverter: answers a unit normal for each corner of a
// triangle mesh (INaxTriangleMesh): the surface normal at the corner's
// point, as the triangles around it show it. Looked up by name; the
// module initialises it with a mesh it holds.
//
// Operations in slot order.
#include "frame/nax_object.h"

class INaxTriangleMesh;

class IFaceToEdgeConverter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IFaceToEdgeConverter";
    // slot 0: Takes the mesh (not owned; it must outlive the use).
    virtual bool init(INaxTriangleMesh* mesh) = 0;
    // slot 1: The unit normal at corner code t * 8 + 0, 2 or 4 into out[0..2];
    // false (out untouched) for a code that names no corner.
    virtual bool normal(int code, double* out) = 0;
};
