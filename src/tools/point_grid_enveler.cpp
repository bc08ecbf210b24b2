/*
 * Turns the selected points of a host scan into a new host mesh. The scan's bounds set the working
 * precision, the enveler builds a triangulation from the scan data and selection, and the mesh
 * takes that over. Failure at any stage answers null, and the smart pointers let go of whatever
 * was made so far.
 */
#include "tools/point_grid_enveler.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "grid/igrid_enveler.h"
#include "host_api/icomplex2d.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "runtime/lum_precision.h"
#include "tools/grid_tool_frame.h"

namespace {

// Takes over the one reference an answer holds for its caller.
template <class I>
IPtr<I> adopt(I* object) {
    // The smart pointer adds its own reference before the answer's is released; in the reverse
    // order the object could be destroyed in between.
    IPtr<I> held(object);
    if (object) static_cast<INaxUnknown*>(object)->release();
    return held;
}

}  // namespace

bool PointGridEnveler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridEnveler*>(this),
                              IPointGridEnveler::kInterfaceName);
}

INaxMesh* PointGridEnveler::envel(INaxScan* scan, int option) {
    IScan* data = scanDataOf(scan);
    if (!data) return nullptr;
    // The box of the scan's points.
    double corners[6];
    data->bounds(corners);
    Box3 box;
    // Corners come as minimum then maximum. When the minimum exceeds the maximum the box stays
    // empty and the extent becomes 0.
    if (corners[0] <= corners[3]) {
        box.extend(NaxVector(corners[0], corners[1], corners[2]));
        box.extend(NaxVector(corners[3], corners[4], corners[5]));
    }
    const double extent = box.isEmpty() ? 0.0 : box.maxExtent();
    // An extent of 200 gives a resolution of 0.0002, so precision follows the size of the scan.
    LumPrecision precision(extent, extent * 1e-6);

    IPtr<IGrid_Enveler> enveler = newHostObject<IGrid_Enveler>();
    if (!enveler || !enveler->setScan(data, &precision)) return nullptr;
    IPtr<IComplex2D> triangles = adopt(enveler->envel(scan->selection(), option != 0));
    // No triangle, no mesh: the scan stays as it is.
    if (!triangles || triangles->triangleCount() == 0) return nullptr;
    IPtr<INaxMesh> mesh = newHostObject<INaxMesh>();
    if (!mesh || !mesh->takeTriangulation(triangles.get(), 0, 1)) return nullptr;
    mesh->update();
    // The local pointer gives up its reference on return; without this extra one the caller would
    // receive a destroyed mesh. The caller has to release it.
    static_cast<INaxUnknown*>(mesh.get())->addRef();  // the caller's
    return mesh.get();
}
