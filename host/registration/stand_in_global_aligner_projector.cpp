/*
 * Moves points onto the nearest place of a source, which is either a plain cloud or the surface of
 * a mesh. Each setter first drops the old source, then indexes the new one through buildCloud;
 * setMesh also records the faces around each vertex. project asks nearest for every point, and
 * nearest searches triangles when faces are held and cloud points otherwise. A setter must have
 * succeeded before project can answer true.
 */
#include "host/registration/stand_in_global_aligner_projector.h"

#include <algorithm>
#include <cmath>

#include "data/points/nax_vector_array.h"
#include "frame/query_context.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/registration/scan_samples.h"
#include "host/services/user_stop.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// The point of triangle abc nearest to p (by the regions of the triangle's
// plane: a vertex, an edge or the inside).
NaxVector closestOnTriangle(const NaxVector& p, const NaxVector& a, const NaxVector& b,
                            const NaxVector& c) {
    // d1 to d6 measure p along ab and ac, seen from a, b and c in turn. Their signs tell which
    // region p falls in, and each corner is ruled out before the edges that rely on it.
    const NaxVector ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap.x, ap.y, ap.z), d2 = ac.dot(ap.x, ap.y, ap.z);
    if (d1 <= 0 && d2 <= 0) return a;
    const NaxVector bp = p - b;
    const double d3 = ab.dot(bp.x, bp.y, bp.z), d4 = ac.dot(bp.x, bp.y, bp.z);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    // Here p lies beyond edge ab and d1 / (d1 - d3) is its share of the way to b. With a (0,0,0),
    // b (1,0,0), c (0,1,0) and p (0.5,-1,0), d1 is 0.5 and d3 -0.5, giving the midpoint.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const NaxVector cp = p - c;
    const double d5 = ab.dot(cp.x, cp.y, cp.z), d6 = ac.dot(cp.x, cp.y, cp.z);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside, va, vb and vc weigh the corners. For the same triangle and p (0.25,0.25,1) they are
    // 0.5, 0.25 and 0.25, giving (0.25,0.25,0).
    const double denominator = 1.0 / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

}  // namespace

bool StandInGlobalAlignerProjector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGlobalAlignerProjector*>(this),
                              IGlobalAlignerProjector::kInterfaceName);
}

bool StandInGlobalAlignerProjector::dropSource() {
    // The faces must go with the cloud: nearest picks its search by them, and old ones would index
    // the points of a new source.
    cloud_.reset();
    faces_.clear();
    vertexFaces_.clear();
    return !userStopRequested();
}

bool StandInGlobalAlignerProjector::buildCloud(std::vector<double> xyz, double maxDistance) {
    cloud_ = std::make_unique<IcpCloud>();
    if (!cloud_->build(std::move(xyz), {})) {
        // An empty cloud_ is how project knows that there is no source.
        cloud_.reset();
        return false;
    }
    maxDistance_ = maxDistance;
    return true;
}

bool StandInGlobalAlignerProjector::setPoints(INaxPoints* points, int flags, double maxDistance) {
    if (!dropSource() || !points || flags != 0 || !points->positions()) return false;
    RealPArray* positions = points->positions();
    const BitVector* deleted = points->deletedBits();
    std::vector<double> xyz;
    for (int i = 1; i <= positions->size(); ++i) {
        if (deleted && deleted->isSet(i)) continue;
        NaxVector p;
        positions->get(i, p);
        if (isFinite(p)) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    }
    return buildCloud(std::move(xyz), maxDistance);
}

bool StandInGlobalAlignerProjector::setScan(INaxScan* scan, double maxDistance) {
    if (!dropSource()) return false;
    IScan* data = scan ? QueryCast<IScan>(scan->scanData()).get() : nullptr;
    if (!data) return false;
    ScanSamples samples = sampleScan(data, 1);
    return buildCloud(std::move(samples.xyz), maxDistance);
}

bool StandInGlobalAlignerProjector::setMesh(INaxMesh* mesh, double maxDistance) {
    if (!dropSource()) return false;
    auto* own = dynamic_cast<StandInMesh*>(mesh);
    if (!own) return false;
    const MeshData& data = own->data();
    // All positions go in, in order, because nearest takes cloud id v + 1 to be vertex v.
    if (!buildCloud(data.positions, maxDistance)) return false;
    vertexFaces_.resize(data.vertexCount());
    for (std::size_t f = 0; f < data.faceCount(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const std::int32_t v = data.faces[3 * f + static_cast<std::size_t>(k)];
            // Stored 1-based to serve directly as cloud ids, while vertexFaces_ is indexed from 0.
            faces_.push_back(v + 1);
            if (v >= 0 && static_cast<std::size_t>(v) < vertexFaces_.size())
                vertexFaces_[static_cast<std::size_t>(v)].push_back(static_cast<int>(f));
        }
    }
    return true;
}

bool StandInGlobalAlignerProjector::nearest(const NaxVector& p, NaxVector& out) const {
    const double xyz[3] = {p.x, p.y, p.z};
    // Also the way for a mesh that has no faces.
    if (faces_.empty()) {
        const NearestPoint near = cloud_->index().nearest(xyz);
        if (!near.found()) return false;
        out = cloud_->point(near.id);
        return true;
    }
    NeighbourList list;
    cloud_->index().findNearestAt(xyz, kNearVertices, list);
    double best = HUGE_VAL;
    for (const Neighbour& n : list) {
        const auto& around = vertexFaces_[static_cast<std::size_t>(n.id - 1)];
        if (around.empty() && n.squaredDistance < best) {  // a vertex of no face
            best = n.squaredDistance;
            out = cloud_->point(n.id);
        }
        // A face shared by several near vertices is measured more than once; the strict comparison
        // keeps the result the same.
        for (int f : around) {
            const std::size_t at = 3 * static_cast<std::size_t>(f);
            const NaxVector q =
                closestOnTriangle(p, cloud_->point(faces_[at]), cloud_->point(faces_[at + 1]),
                                  cloud_->point(faces_[at + 2]));
            const double d = (q - p).lengthSquared();
            if (d < best) {
                best = d;
                out = q;
            }
        }
    }
    return best < HUGE_VAL;
}

bool StandInGlobalAlignerProjector::project(NaxVectorArray* points, NaxVectorArray* projections,
                                            BitVector* hits) {
    if (!cloud_ || !points) return false;
    if (projections) projections->clear();
    if (hits) hits->clearAll();
    for (int i = 1; i <= points->size(); ++i) {
        // The first check comes at point 1024, so a shorter list runs through without asking.
        if (i % kStopCheckEvery == 0 && userStopRequested()) {
            // Stopped: nothing is projected.
            if (projections) projections->clear();
            if (hits) hits->clearAll();
            return false;
        }
        const NaxVector p = points->point(i);
        NaxVector q = p;
        // A point that is not finite is never searched for and counts as a miss.
        const bool found = isFinite(p) && nearest(p, q);
        const bool hit = found && (q - p).length() <= maxDistance_;
        // A miss appends the point itself, so projections stay index for index with points. With a
        // maximum distance of 2, a nearest place 1.5 away is taken and its bit set; one 2.5 away
        // is not.
        if (projections) projections->append(hit ? q : p);
        if (hits && hit) hits->set(i);
    }
    // True means the run was completed, even if no point hit.
    return true;
}
