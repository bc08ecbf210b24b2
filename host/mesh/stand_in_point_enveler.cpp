/*
 * Triangulates the points of a point object that are not deleted and hands the result back as a
 * new mesh. envel copies positions and normals into plain arrays, turns its arguments into the
 * options of triangulateOrientedPoints, and wraps the surface that returns. Null stands for
 * missing input, a stopped run and a surface without faces alike.
 */
#include "host/mesh/stand_in_point_enveler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/mesh/oriented_surface.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/points/point_array_access.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"

INaxUnknown* StandInPointEnveler::create(void** iface) {
    auto* enveler = new StandInPointEnveler;
    *iface = static_cast<IPointEnveler*>(enveler);
    return enveler;
}

bool StandInPointEnveler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointEnveler*>(this),
                              IPointEnveler::kInterfaceName);
}

INaxMesh* StandInPointEnveler::envel(INaxPoints* points, int flags, RealPArray* normals, int target,
                                     double edgeLimit, int) {
    if (!points) return nullptr;
    // Normals passed in take precedence over the object's own; with neither there is no
    // orientation to work from.
    if (!normals) normals = points->normals();
    if (!normals) return nullptr;
    const std::vector<double> all = point_array_access::positions(points->positions());
    const std::vector<double> allNormals = point_array_access::positions(normals);
    const BitVector* deleted = points->deletedBits();
    // The shorter array decides, so each point used has both a position and a normal.
    const std::size_t n = std::min(all.size(), allNormals.size()) / 3;
    std::vector<double> xyz, directions;
    xyz.reserve(3 * n);
    directions.reserve(3 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // Bits count from 1, so point 0 is bit 1. A skipped point is left out of both arrays,
        // which keeps them paired.
        if (deleted && deleted->isSet(static_cast<int>(i) + 1)) continue;
        xyz.insert(xyz.end(), &all[3 * i], &all[3 * i] + 3);
        directions.insert(directions.end(), &allNormals[3 * i], &allNormals[3 * i] + 3);
    }

    OrientedSurfaceOptions options;
    options.dropSmallPieces = (flags & kDropSmallPieces) != 0;
    std::int64_t cap = target > 0 ? target : 0;
    // Three edges are counted per triangle and the tighter cap wins: an edge limit of 3000 allows
    // 1000 triangles, and a target of 800 lowers that to 800. A limit below 3, or one that is not
    // a number, sets no cap.
    if (edgeLimit >= 3.0) {
        const auto byEdges = static_cast<std::int64_t>(std::floor(edgeLimit / 3.0));
        cap = cap > 0 ? std::min(cap, byEdges) : byEdges;
    }
    options.maxTriangles = cap;
    options.threads = lumThreadCount();
    QueryCast<INaxProgressObject> progress(points);
    // Progress is reported only when the point object offers that interface. The callback holds a
    // reference to the local variable, so it must not be called after this method returns.
    if (progress)
        options.progress = [&progress](double fraction) {
            return progress->reportFraction(static_cast<float>(fraction));
        };
    OrientedSurface surface = triangulateOrientedPoints(xyz, directions, options);
    // Tested before the mesh is created, so nothing has to be released here.
    if (surface.stopped || surface.mesh.faceCount() == 0) return nullptr;
    auto* mesh = new StandInMesh;
    mesh->setData(std::move(surface.mesh));
    // The surface carries what the point object knows of its origin.
    mesh->setMetaInfo(*points->info());
    return mesh;
}
