/*
 * Turns a point set into triangles with normals, then lets a caller read the normal at a triangle
 * corner. The order is bind, run, mesh: run collects candidate triangles in three parallel arrays,
 * and mesh copies those within its own limit into a new mesh object. The converter is then given
 * that mesh and looks normals up by corner code. Points and triangles are numbered from 1, which
 * leaves 0 free to mean no vertex.
 */
#include "host/search/stand_in_fast_enveler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/points/live_points.h"
#include "host/points/point_array_access.h"
#include "host/search/local_fit.h"
#include "host/search/point_index.h"
#include "host_api/icomplex0d.h"
#include "runtime/report_clock.h"

namespace {

constexpr double kWidestGap = 2.0 * std::numbers::pi / 3.0;
// The fans report after every 1024 points, and between them as time passes.
constexpr int kFanReportMask = 1023;
// The mesh asks for a cancel once per 65536 triangles.
constexpr size_t kMeshPollMask = 65535;

double distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// ---- mesh -----------------------------------------------------------------------

bool StandInTriangleMesh::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxTriangleMesh*>(this),
                              INaxTriangleMesh::kInterfaceName);
}

// A code is 8 * triangle + 2 * corner, with corner 0, 1 or 2. Code 20 gives triangle 2 and
// remainder 4, so entry 3 + 2 = 5 of corners_. Odd remainders, remainder 6 and triangles outside
// the mesh give 0.
int StandInTriangleMesh::cornerVertex(int code) const {
    const int t = code / 8;
    const int corner = code % 8;
    if (t < 1 || static_cast<size_t>(t) * 3 > corners_.size() || corner % 2 || corner > 4) return 0;
    return corners_[static_cast<size_t>(t - 1) * 3 + static_cast<size_t>(corner / 2)];
}

void StandInTriangleMesh::add(int a, int b, int c, const double* n) {
    corners_.insert(corners_.end(), {a, b, c});
    normals_.insert(normals_.end(), n, n + 3);
    // The size after the insert, divided by three, is the new triangle's number, so the corners
    // must be appended first.
    triangles_.set(static_cast<int>(corners_.size() / 3));
}

// The pointer leads into the vector's storage, so a later add may invalidate it.
const double* StandInTriangleMesh::normalOf(int t) const {
    if (t < 1 || static_cast<size_t>(t) * 3 > normals_.size()) return nullptr;
    return normals_.data() + static_cast<size_t>(t - 1) * 3;
}

// ---- triangulator -----------------------------------------------------------------

bool StandInFastEnveler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex2D_FastEnveler*>(this),
                              IComplex2D_FastEnveler::kInterfaceName);
}

INaxUnknown* StandInFastEnveler::create(void** iface) {
    auto* enveler = new StandInFastEnveler();
    *iface = static_cast<IComplex2D_FastEnveler*>(enveler);
    return enveler;
}

// The set is kept by pointer and is used again by run and mesh, so it must outlive both. Clearing
// ran_ keeps mesh from serving triangles of the set bound before.
bool StandInFastEnveler::bind(IComplex0D* set) {
    set_ = set;
    ran_ = false;
    return set != nullptr;
}

bool StandInFastEnveler::run(const BitVector* points, double limit) {
    // Results are dropped before any check, so a run that fails early leaves nothing of the
    // previous one.
    corners_.clear();
    normals_.clear();
    lengths_.clear();
    ran_ = false;
    if (!set_ || !set_->points()) return false;
    const int n = point_array_access::size(set_->points());
    const std::vector<double> xyz = point_array_access::positions(set_->points());
    const std::vector<int> ids = livePointIds(n, set_->exclusion(), points);
    // The set's progress settings: the fans report in the caller's range,
    // and a cancel (asked between the stages of the index's build, answered
    // by a report) ends the run with no triangles.
    QueryCast<INaxProgressObject> progress(set_);
    const auto cancelled = [&progress] { return progress && progress->isCancelled(); };
    PointIndex index;
    if (!index.build(xyz.data(), n, ids, cancelled)) return false;
    NeighbourList near;
    const size_t count = ids.size();
    ReportClock clock;
    for (size_t k = 0; k < count; ++k) {
        // The mask test holds at k = 1024, 2048 and so on; the clock adds reports when points are
        // slow. A set without progress settings is neither reported on nor cancelled.
        if (k > 0 && ((k & kFanReportMask) == 0 || clock.due()) && progress &&
            !progress->report(static_cast<int>(k), static_cast<int>(count))) {
            corners_.clear();
            normals_.clear();
            lengths_.clear();
            return false;
        }
        const int id = ids[k];
        // One entry more than the fan size is asked for because entry 0 is taken as the point
        // itself. Below three entries there are not two neighbours to span a triangle.
        if (!index.findNearest(id, kFanSize + 1, near) || near.size() < 3) continue;
        const LocalFit fit = LocalFit::ofNeighbours(index, near);
        if (!fit.ok()) continue;
        const double* p = index.position(id);
        // These two axes span the fitted plane. Projecting a neighbour's offset on them gives the
        // coordinates from which atan2 takes its angle.
        const double* u = fit.axes[1];
        const double* v = fit.axes[2];
        // The neighbours in angle order around the fitted normal.
        std::vector<std::pair<double, int>> ring;
        for (int j = 1; j < near.size(); ++j) {
            const double* q = index.position(near[j].id);
            double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            ring.emplace_back(std::atan2(d[0] * v[0] + d[1] * v[1] + d[2] * v[2],
                                         d[0] * u[0] + d[1] * u[1] + d[2] * u[2]),
                              near[j].id);
        }
        // Pairs sort by angle and then by point number, so equal angles still come out in a fixed
        // order.
        std::sort(ring.begin(), ring.end());
        const size_t m = ring.size();
        for (size_t j = 0; j < m; ++j) {
            const auto& a = ring[j];
            // The modulo pairs the last neighbour with the first and so closes the ring.
            const auto& b = ring[(j + 1) % m];
            double gap = b.first - a.first;
            // Angles run from -pi to pi, so the closing pair comes out negative: from 170 to -170
            // degrees is -340, and adding 360 gives the true gap of 20.
            if (gap < 0.0) gap += 2.0 * std::numbers::pi;
            // Four neighbours spaced 90 degrees apart close the fan. With only two, 90 degrees
            // apart, the gaps are 90 and 270, and one triangle results.
            if (gap >= kWidestGap) continue;
            const double* pa = index.position(a.second);
            const double* pb = index.position(b.second);
            // The longest edge is stored with the triangle so that mesh can apply a tighter limit
            // without another run.
            const double longest = std::max({distance(p, pa), distance(p, pb), distance(pa, pb)});
            if (longest > limit) continue;
            corners_.insert(corners_.end(), {id, a.second, b.second});
            normals_.insert(normals_.end(), fit.normal, fit.normal + 3);
            lengths_.push_back(longest);
        }
    }
    ran_ = true;
    return true;
}

// A limit above the one given to run adds nothing, since longer triangles were already dropped
// there. The caller receives a new mesh on each call, and this object keeps no pointer to it.
INaxTriangleMesh* StandInFastEnveler::mesh(int, double limit) {
    if (!ran_) return nullptr;
    // Millions of triangles take a while to copy: a cancel asked of the
    // set's progress settings between blocks of them gives no mesh.
    QueryCast<INaxProgressObject> progress(set_);
    auto mesh = std::make_unique<StandInTriangleMesh>();
    for (size_t t = 0; t < lengths_.size(); ++t) {
        // The first check falls at t = 0, before anything is copied. On a cancel the unique_ptr
        // frees the partly filled mesh.
        if ((t & kMeshPollMask) == 0 && progress && progress->isCancelled()) return nullptr;
        if (lengths_[t] <= limit)
            mesh->add(corners_[3 * t], corners_[3 * t + 1], corners_[3 * t + 2],
                      normals_.data() + 3 * t);
    }
    return mesh.release();
}

// ---- converter ----------------------------------------------------------------------

bool StandInFaceToEdgeConverter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IFaceToEdgeConverter*>(this),
                              IFaceToEdgeConverter::kInterfaceName);
}

INaxUnknown* StandInFaceToEdgeConverter::create(void** iface) {
    auto* converter = new StandInFaceToEdgeConverter();
    *iface = static_cast<IFaceToEdgeConverter*>(converter);
    return converter;
}

bool StandInFaceToEdgeConverter::init(INaxTriangleMesh* mesh) {
    // The normals are reached through the concrete mesh class, so another kind of mesh, or null,
    // is refused and replaces any mesh held before. The mesh is not owned and must outlive the
    // calls to normal.
    mesh_ = dynamic_cast<StandInTriangleMesh*>(mesh);
    return mesh_ != nullptr;
}

bool StandInFaceToEdgeConverter::normal(int code, double* out) {
    // The corner lookup validates the code first. Since add grows corners and normals together,
    // normalOf then finds an entry. Codes 16, 18 and 20 all give the normal of triangle 2; a
    // refused code leaves `out` untouched.
    if (!mesh_ || !out || mesh_->cornerVertex(code) == 0) return false;
    const double* n = mesh_->normalOf(code / 8);
    std::copy(n, n + 3, out);
    return true;
}
