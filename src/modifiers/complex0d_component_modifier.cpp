#include "modifiers/complex0d_component_modifier.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "data/points/nax_vector_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/cylinder_fit.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "geometry/plane_fit.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_progress.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/host_object.h"
#include "modifiers/run_on_pool.h"
#include "runtime/bit_vector.h"
#include "runtime/fit_records.h"
#include "runtime/report_clock.h"

namespace {

// The RMS distance of the selected points to the plane.
double planeRms(const RealPArray& points, const BitVector& selection, const Plane& plane) {
    double sum = 0.0;
    long long count = 0;
    selection.forEachMember(1, [&](int i) {
        if (i > points.size()) return false;
        const double e = plane.signedDistance(points.point(i));
        sum += e * e;
        ++count;
        return true;
    });
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// Whether points whose scatter along the fitted normal and the two in-plane
// directions is `spread` span a plane: points on one line (or one point)
// leave every plane through that line equally good, so the fitted normal is
// arbitrary. The narrower in-plane spread must reach a millionth of the
// wider one (squared: 1e-12), well above the rounding of points computed
// along a line.
bool spansPlane(const NaxVector& spread) {
    const double wide = std::max(spread.y, spread.z);
    const double narrow = std::min(spread.y, spread.z);
    return wide > 0.0 && narrow > 1e-12 * wide;
}

// The radial vector of x from the cylinder's axis (across the unit axis a
// through c).
NaxVector radialVector(const NaxVector& x, const NaxVector& c, const NaxVector& a) {
    const NaxVector w = x - c;
    return w - a * dotProduct(w, a);
}

// The RMS distance of the selected points to the cylinder.
double cylinderRms(const RealPArray& points, const BitVector& selection,
                   const CircleRecord& cylinder, const NaxVector& axis) {
    double sum = 0.0;
    long long count = 0;
    selection.forEachMember(1, [&](int i) {
        if (i > points.size()) return false;
        const double e =
            radialVector(points.point(i), cylinder.center, axis).length() - cylinder.radius;
        sum += e * e;
        ++count;
        return true;
    });
    return count > 0 ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

// The normals of the selected points' neighbourhoods, computed on the
// thread pool: each worker takes one run of the selection, with its own
// neighbourhood and fitter, and writes the normals of its points at their
// ordinals, so the result does not depend on the thread count.
class GaussMapRun {
public:
    static constexpr int kMaxThreads = 16;
    static constexpr int kReportMask = 1023;

    GaussMapRun(IOctree& octree, int radius, const BitVector& selection, int size)
        : octree_(octree), radius_(radius), selection_(selection), size_(size) {}

    // False when the host gives no neighbourhood or fitter to a worker, or
    // when the run was cancelled (the host's progress service answered a
    // report "cancel").
    bool run(std::vector<NaxVector>& normals) {
        const int count = std::min(lumThreadCount(), kMaxThreads);
        normals.assign(static_cast<size_t>(selection_.getNumSet()), NaxVector());
        normals_ = &normals;
        if (normals.empty()) return true;
        if (!selection_.partition(count, first_, ordinal_)) return false;
        const bool done = runOnPool(this, &GaussMapRun::share, count, true, 0, 100);
        return done && !failed_;
    }

private:
    void share(NaxThreadPoolWorker* worker) {
        const int k = worker->index();
        int ordinal = ordinal_[k];
        const int end = ordinal_[k + 1];
        if (first_[k] < 0 || ordinal >= end) return;
        IPtr<IPtNbhd> nbhd = octree_.newPointNeighbourhood(radius_);
        IPtr<INbhd> fitter = newHostObject<INbhd>();
        if (!nbhd || !fitter || !fitter->bind(nbhd.get())) {
            failed_ = true;
            return;
        }
        const int total = end - ordinal;
        int done = 0;
        ReportClock clock;
        selection_.forEachMember(first_[k], [&](int i) {
            if (i > size_) return false;
            nbhd->centre(i);
            fitter->normal((*normals_)[static_cast<size_t>(ordinal)]);
            ++done;
            // Every 1024 points, and between them as time passes.
            if (((done & kReportMask) == 0 || clock.due()) && !worker->reportProgress(done, total))
                return false;
            return ++ordinal < end;
        });
        fitter->bind(nullptr);
    }

    IOctree& octree_;
    int radius_;
    const BitVector& selection_;
    int size_;
    std::vector<NaxVector>* normals_ = nullptr;
    int first_[kMaxThreads + 1] = {};
    int ordinal_[kMaxThreads + 1] = {};
    std::atomic<bool> failed_{false};
};

// The normal of each selected point's neighbourhood (about 30 points among
// the selected ones), in ascending point order; false when the host gives
// no point set, octree or fitter.
bool gaussMap(RealPArray* points, const BitVector& selection, NaxVectorArray& out) {
    // The point set's live points are exactly the selection.
    const int n = points->size();
    BitVector exclusion(n);
    exclusion.setAll(n);
    exclusion.andNot(selection);
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set || !set->init(points, &exclusion, nullptr, 0)) return false;
    IPtr<Complex0D_Modifier> modifier(new Complex0D_Modifier(set.get()));
    if (!modifier->buildOctree() || !modifier->octree()) return false;
    const int* k = Complex0D_ComponentModifier::kRadiusCounts;
    modifier->setRadiiFromCounts(k[0], k[1], k[2], k[3]);
    // The octree's build and its radii report nothing: a cancel that came
    // meanwhile ends the fit here (the program's interrupt also stops the
    // build, which then leaves an empty octree).
    if (SPtr<INaxProgress> progress; progress && progress->isCancelled()) return false;
    std::vector<NaxVector> normals;
    GaussMapRun run(*modifier->octree(), modifier->radius(1), selection, n);
    if (!run.run(normals)) return false;
    for (const NaxVector& normal : normals)
        out.append(normal);
    return true;
}

}  // namespace

bool Complex0D_ComponentModifier::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_ComponentModifier*>(this),
                              IComplex0D_ComponentModifier::kInterfaceName);
}

bool Complex0D_ComponentModifier::projectToPlane(RealPArray* points, RealPArray* normals,
                                                 const BitVector* selection, Plane* plane,
                                                 bool project) {
    if (!points || !selection) return false;
    NaxVector spread;
    const Plane fitted = fitPlane(*points, selection, nullptr, nullptr, nullptr, &spread);
    if (!fitted.isValid() || !spansPlane(spread)) return false;
    if (plane) *plane = fitted;
    if (!project) return true;
    const NaxVector n = fitted.normal();
    const int size = points->size();
    selection->forEachMember(1, [&](int i) {
        if (i > size) return false;
        const NaxVector p = points->point(i);
        const NaxVector moved = p + n * (fitted.d - dotProduct(n, p));
        points->setXYZ(i, moved.x, moved.y, moved.z);
        if (normals) {
            const NaxVector old = normals->point(i);
            const NaxVector turned = dotProduct(old, n) > 0.0 ? n : n.negated();
            normals->setXYZ(i, turned.x, turned.y, turned.z);
        }
        return true;
    });
    return true;
}

bool Complex0D_ComponentModifier::projectToCylinder(RealPArray* points, RealPArray* normals,
                                                    const BitVector* selection,
                                                    CircleRecord* cylinder, bool project) {
    if (!points || !selection) return false;
    NaxVectorArray gauss(selection->getNumSet() + 2);
    if (!gaussMap(points, *selection, gauss)) return false;
    const Plane axisPlane = fitPlaneAllPoints(gauss);
    if (!axisPlane.isValid()) return false;
    const NaxVector axis = axisPlane.normal();
    const CircleRecord fitted = fitCylinderWithAxis(*points, selection, axis);
    if (!fitted.isValid()) return false;
    // A cylinder that fits no better than the plane is no cylinder.
    const Plane flat = fitPlane(*points, selection);
    if (!flat.isValid() ||
        !(cylinderRms(*points, *selection, fitted, axis) < planeRms(*points, *selection, flat)))
        return false;
    if (cylinder) *cylinder = fitted;
    if (!project) return true;
    const int size = points->size();
    selection->forEachMember(1, [&](int i) {
        if (i > size) return false;
        const NaxVector x = points->point(i);
        const NaxVector v = radialVector(x, fitted.center, axis);
        const double length = v.length();
        if (!(length > 0.0)) return true;
        const NaxVector moved = x + v * (fitted.radius / length - 1.0);
        points->setXYZ(i, moved.x, moved.y, moved.z);
        if (normals) {
            const NaxVector old = normals->point(i);
            const NaxVector unit = v / length;
            const NaxVector turned = dotProduct(old, unit) > 0.0 ? unit : unit.negated();
            normals->setXYZ(i, turned.x, turned.y, turned.z);
        }
        return true;
    });
    return true;
}
