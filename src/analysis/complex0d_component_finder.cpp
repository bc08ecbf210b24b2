/*
 * Supports the search for planes, cylinders, spheres and axes in a point set. The init methods
 * narrow the working points, fill per-point vectors with worker threads and index those vectors in
 * octrees of their own. The fits take a set of points and most of them leave each point's squared
 * distance in one shared field, which selectWithinDistance then turns into a selection; a later
 * fit overwrites it. Found sets end up as named regions in the handler. Points, bits and field
 * entries are all numbered from 1.
 */
#include "analysis/complex0d_component_finder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/component_finder_threads.h"
#include "frame/translate_message.h"
#include "geometry/cylinder_fit.h"
#include "geometry/lum_cylinder.h"
#include "geometry/lum_sphere.h"
#include "geometry/plane_fit.h"
#include "geometry/sphere_fit.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_region_handler.h"
#include "host_api/ioctree.h"
#include "modifiers/host_object.h"
#include "modifiers/octree_components.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"

namespace {

// The array holding n zero vectors (points 1..n).
void zeroVectors(RealPArray* vectors, int n) {
    if (!vectors) return;
    vectors->clear();
    vectors->reserve(n);
    vectors->padTo(n);
}

// Upper bound on the threads, and so on the pieces, that runWorkers makes.
constexpr int kMaxWorkers = 16;

}  // namespace

Complex0D_ComponentFinder::Complex0D_ComponentFinder(IComplex0D* input,
                                                     INaxRegionHandler* regionHandler)
    : Complex0D_Modifier(input), regionHandler_(regionHandler) {
    // One bit more than there are points, since bit 0 belongs to no point.
    current_ = std::make_unique<BitVector>(pointCount() + 1);
    mask_ = std::make_unique<BitVector>();
}

Complex0D_ComponentFinder::~Complex0D_ComponentFinder() {
    for (SetList* list : {&components_, &planes_, &cylinders_, &cones_, &spheres_, &axes_})
        list->deleteAll();
    // Each octree is released before the image it was built over.
    normalOctree_.release();
    directionOctree_.release();
    axisOctree_.release();
    normalImage_.release();
    directionImage_.release();
    axisImage_.release();
}

// ---- initialisation -----------------------------------------------------------

int Complex0D_ComponentFinder::init(const BitVector* selection, const RealPArray* normals) {
    // The octree comes first: the level search and the normals below both depend on it.
    buildOctree();
    setUsualRadii();
    // The component level: one above the finest level at which the working
    // points still fall apart into 13 or more pieces.
    level_ = 2;
    if (octree_ && workingSelection_) {
        // Runs from fine to coarse and stops at the first hit. If levels 7 and 6 give fewer than
        // 13 pieces and level 5 gives 13, level_ becomes 6; with no hit it stays 2.
        for (int l = 7; l >= 1; --l) {
            OctreeComponents split(octree_.get(), workingSelection_.get(), l, 0);
            if (split.find(20) >= 13) {
                level_ = std::max(l + 1, 2);
                break;
            }
        }
    }
    // Done after the level search, so the level reflects all the working points, and before the
    // workers, which then get only the selected ones.
    if (selection && workingSelection_) *workingSelection_ &= *selection;
    const int n = pointCount();
    RealPArray* own = octreeNormals();
    if (own) {
        zeroVectors(own, n);
        if (normals) {
            for (int i = 1; i <= n; ++i) {
                double v[3] = {0.0, 0.0, 0.0};
                // The given array may be shorter than the point set; points beyond its end get a
                // zero vector.
                if (i <= normals->size()) normals->getDoubles(i, v);
                own->setDoubles(i, v);
            }
        } else {
            runWorkers(0);
        }
        // The image is built from the normals, so they must be complete by now.
        buildImage(own, 1, 0, normalImage_, normalOctree_);
    }
    planes_.deleteAll();
    cylinders_.deleteAll();
    spheres_.deleteAll();
    planeParams_.clear();
    cylinderParams_.clear();
    targets_.clear();
    return 0;
}

// Splits the working points among threads and runs one worker per piece: kind 0 is used by init, 1
// by initCurvature and 2 by initPrincipalAxes. The callers zero the result array beforehand, so if
// nothing can be run it holds zero vectors, not old results.
void Complex0D_ComponentFinder::runWorkers(int kind) {
    BitVector* working = workingSelection_.get();
    if (!working || !octree_) return;
    const int n = std::clamp(lumThreadCount(), 1, kMaxWorkers);
    // n pieces need n + 1 bounds: with 4 threads, worker 3 takes entries 3 and 4.
    std::vector<int> first(static_cast<size_t>(n) + 1);
    std::vector<int> ordinal(static_cast<size_t>(n) + 1);
    if (!working->partition(n, first.data(), ordinal.data())) return;
    NaxThreadPool pool(n, false);
    pool.setProgress(*this);
    pool.setCheckCancel(false);
    for (int i = 0; i < n; ++i) {
        const int a = first[static_cast<size_t>(i)];
        const int b = first[static_cast<size_t>(i) + 1];
        const int oa = ordinal[static_cast<size_t>(i)];
        const int ob = ordinal[static_cast<size_t>(i) + 1];
        NaxThreadPoolWorker* worker = nullptr;
        if (kind == 0) worker = new Complex0D_ComponentFinder_InitThread(this, a, b, oa, ob);
        if (kind == 1) worker = new Complex0D_ComponentFinder_InitCrvThread(this, a, b, oa, ob);
        if (kind == 2) worker = new Complex0D_ComponentFinder_InitPAxisThread(this, a, b, oa, ob);
        pool.setWorker(i, worker);
    }
    pool.run(n);
}

// Treats the vectors as points of a complex of their own, so that an octree over them can find
// similar directions. If the image cannot be set up both pointers come back null; if only the
// octree cannot be created, the image stays.
void Complex0D_ComponentFinder::buildImage(RealPArray* points, int keyBits, int allPoints,
                                           IPtr<IComplex0D>& image, IPtr<IOctree>& octree) {
    // The old octree goes first because it was built over the old image.
    octree.release();
    image.release();
    image = newHostObject<IComplex0D>();
    if (!image || !image->init(points, nullptr, nullptr, 0)) {
        image.release();
        return;
    }
    octree = newHostObject<IOctree>();
    if (octree) octree->build(image.get(), keyBits, allPoints);
}

int Complex0D_ComponentFinder::initCurvature() {
    zeroVectors(estimatedNormals(), pointCount());
    runWorkers(1);
    // Earlier spheres and their targets do not belong to the new estimates.
    spheres_.deleteAll();
    targets_.clear();
    return 0;
}

int Complex0D_ComponentFinder::initPrincipalAxes(BitVector* set) {
    // The narrowing is lasting: later runs of the workers also see only these points.
    if (set && workingSelection_) *workingSelection_ &= *set;
    zeroVectors(estimatedNormals(), pointCount());
    runWorkers(2);
    setCallerSet(set);
    axes_.deleteAll();
    axisParams_.clear();
    // Must follow the workers, whose vectors it indexes.
    if (estimatedNormals()) buildImage(estimatedNormals(), 1, 0, axisImage_, axisOctree_);
    return 0;
}

// ---- seed sets and selections -------------------------------------------------

bool Complex0D_ComponentFinder::setSeedSets(const BitVector* a, const BitVector* b) {
    // A null argument leaves that set as it was. The second copy preserves the seeds, since
    // addPlaneRegions and addCylinderRegions overwrite setA_ and setB_.
    if (a) {
        setA_ = *a;
        setASaved_ = *a;
    }
    if (b) {
        setB_ = *b;
        setBSaved_ = *b;
    }
    return true;
}

// Sets current_, the limit that selectWithinDistance falls back on. Passing false empties it, and
// then nothing is selected unless the caller gives a limit.
bool Complex0D_ComponentFinder::setWorkingSelection(bool fromWorking) {
    if (fromWorking && workingSelection_) {
        *current_ = *workingSelection_;
    } else {
        current_->clearAll();
    }
    return true;
}

// Keeps the caller's pointer and also a copy of the contents in mask_, from which
// resetSelectionToMask can restore the set after a search has changed it.
void Complex0D_ComponentFinder::setCallerSet(BitVector* set) {
    userSelection_ = set;
    outUserSelection_ = set;
    if (set) {
        *mask_ = *set;
    } else {
        mask_->clearAll();
    }
}

void Complex0D_ComponentFinder::resetSelectionToMask() {
    if (outUserSelection_) *outUserSelection_ = *mask_;
}

void Complex0D_ComponentFinder::beginPlaneSearch(BitVector* set) {
    setCallerSet(set);
    planes_.deleteAll();
    planeParams_.clear();
}

void Complex0D_ComponentFinder::beginSphereSearch(BitVector* set) {
    setCallerSet(set);
    spheres_.deleteAll();
    targets_.clear();
}

// ---- fits and the distance field ----------------------------------------------

NaxMM::Array<float>& Complex0D_ComponentFinder::field() {
    NaxMM::Array<float>* values = curvatureValues();
    static NaxMM::Array<float> none;
    if (!values) return none;
    // Entry i belongs to point i, so one entry more than the number of points is needed.
    if (values->size() < pointCount() + 1) values->resize(pointCount() + 1, true);
    return *values;
}

void Complex0D_ComponentFinder::fillField(const LumGeomPrimitive& primitive) {
    NaxMM::Array<float>& values = field();
    const int n = pointCount();
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        inPoints_->get(i, p);
        // Capped because converting a double beyond the float range is undefined.
        values.set(i, static_cast<float>(std::min(primitive.squaredDistance(p), double(FLT_MAX))));
    }
}

NaxVector Complex0D_ComponentFinder::normalOf(int point) const {
    NaxVector v;
    const RealPArray* normals = octree_ ? octree_->normals() : nullptr;
    if (normals) normals->get(point, v);
    return v;
}

Plane Complex0D_ComponentFinder::fitPlane(const BitVector* set) {
    NaxMM::Array<float>& values = field();
    const int n = pointCount();
    // Fewer than three points fix no plane. The field then marks membership, 0 in the set and 1
    // outside, so that a selection with a radius below 1 gives back the set itself, within the
    // limit.
    if (!set || set->getNumSet() <= 2 || !inPoints_) {
        for (int i = 1; i <= n; ++i)
            values.set(i, set && set->isSet(i) ? 0.0f : 1.0f);
        return Plane();
    }
    // The leading :: picks the free function; without it the name would find this method.
    const Plane plane = ::fitPlane(*inPoints_, set);
    const NaxVector normal = plane.normal();
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        inPoints_->get(i, p);
        const double d = dotProduct(normal, p) - plane.d;
        // Filled for all points, not only the fitted ones, so that a selection can grow beyond the
        // set. Squares drop the side of the plane and match the r * r test in
        // selectWithinDistance.
        values.set(i, static_cast<float>(d * d));
    }
    return plane;
}

CircleRecord Complex0D_ComponentFinder::fitCylinder(const BitVector* set) {
    CircleRecord record;
    const RealPArray* normals = octree_ ? octree_->normals() : nullptr;
    if (!set || !normals || !inPoints_ || set->getNumSet() < 3) return record;
    // The normals of a cylinder are perpendicular to its axis: the plane
    // through their tips has the axis as its normal.
    const Plane tips = ::fitPlane(*normals, set);
    NaxVector axis = tips.normal();
    const double length = axis.length();
    // Written as a negation so that a length that is not a number is refused too.
    if (!(length > 0.0)) return record;
    axis *= 1.0 / length;
    // Unlike the plane and sphere fits this leaves the field alone; cylinderDistanceField must be
    // called before selecting by distance.
    return fitCylinderWithAxis(*inPoints_, set, axis);
}

bool Complex0D_ComponentFinder::cylinderDistanceField(const CircleRecord& cylinder) {
    if (!cylinder.isValid() || !octree_) return false;
    // The cylinder is built from two points on its axis, the second one normal's length from the
    // centre.
    const NaxVector end = cylinder.center + cylinder.normal;
    fillField(LumCylinder(cylinder.center, end, cylinder.radius, 0.0));
    return true;
}

SphereRecord Complex0D_ComponentFinder::fitSphereToSet(const BitVector* set) {
    SphereRecord record;
    // Fewer than four points fix no sphere. The field is set to the largest float, so that no
    // ordinary radius selects anything.
    if (!set || set->getNumSet() <= 3 || !inPoints_) {
        NaxMM::Array<float>& values = field();
        for (int i = 1; i <= pointCount(); ++i)
            values.set(i, FLT_MAX);
        return record;
    }
    record = fitSphere(*inPoints_, set);
    fillField(LumSphere(record.center, record.radius, 0.0));
    return record;
}

void Complex0D_ComponentFinder::selectWithinDistance(BitVector* out, double r,
                                                     const BitVector* limit) {
    if (!out) return;
    // Without a limit the selection set by setWorkingSelection applies.
    if (!limit) limit = current_.get();
    NaxMM::Array<float>& values = field();
    // The field holds squares, so r = 0.2 admits entries up to 0.04.
    const double r2 = r * r;
    const int n = pointCount();
    out->resize(n + 1);
    for (int i = 1; i <= n; ++i) {
        if (limit->isSet(i) && values.get(i) <= r2) {
            out->set(i);
        } else {
            // Cleared explicitly, so nothing of the earlier contents of out remains.
            out->clear(i);
        }
    }
}

double Complex0D_ComponentFinder::inverseScale() const {
    // 0 tells the caller that there is no usable scale, and avoids a division by zero.
    return octree_ && octree_->unitScale() > 0.0 ? 1.0 / octree_->unitScale() : 0.0;
}

// ---- regions ------------------------------------------------------------------

bool Complex0D_ComponentFinder::addRegion(const char* message, const BitVector& set) {
    if (!regionHandler_) return false;
    // The number counts the regions of every kind: after two planes the first cylinder is
    // "Cylinder 3". It is taken before the new region is added, hence the + 1.
    const LumWString number =
        LumWString::fromUtf8(std::to_string(regionHandler_->regionCount() + 1).c_str());
    LumWString name;
    translateMessage(name, message, &number);
    const int k = regionHandler_->addRegion();
    regionHandler_->setRegionName(k, name);
    if (BitVector* bits = regionHandler_->regionBits(k)) *bits = set;
    return true;
}

bool Complex0D_ComponentFinder::addPlaneRegion(const BitVector* set) {
    // A null set adds nothing and only answers whether there is a handler; the cylinder and target
    // forms do the same.
    return set ? addRegion("Plane %1", *set) : regionHandler_ != nullptr;
}

bool Complex0D_ComponentFinder::addCylinderRegion(const BitVector* set) {
    return set ? addRegion("Cylinder %1", *set) : regionHandler_ != nullptr;
}

bool Complex0D_ComponentFinder::addTargetsRegion(const BitVector* set) {
    return set ? addRegion("Targets %1", *set) : regionHandler_ != nullptr;
}

bool Complex0D_ComponentFinder::addPlaneRegions() {
    if (!regionHandler_) return false;
    // Without a normal image n is 0 and setA_ ends up empty.
    const int n = normalImage_ && normalImage_->points() ? normalImage_->points()->size() : 0;
    setA_.clearAll();
    if (n > 0) setA_.setRange(1, n);
    for (int i = 1; i <= planes_.count(); ++i) {
        addRegion("Plane %1", *planes_[i]);
        // What remains in setA_ at the end are the points that lie in no plane.
        setA_.andNot(*planes_[i]);
    }
    return true;
}

bool Complex0D_ComponentFinder::addCylinderRegions() {
    if (!regionHandler_) return false;
    // Starts from the points the planes left over, so addPlaneRegions has to run first; setB_ ends
    // as the points in neither a plane nor a cylinder.
    setB_ = setA_;
    for (int i = 1; i <= cylinders_.count(); ++i) {
        addRegion("Cylinder %1", *cylinders_[i]);
        setB_.andNot(*cylinders_[i]);
    }
    return true;
}

// Shared loop of the methods below: it answers false without a handler and true otherwise, even
// when the list is empty.
static bool addEach(Complex0D_ComponentFinder::SetList& list, bool hasHandler,
                    const std::function<void(const BitVector&)>& add) {
    if (!hasHandler) return false;
    for (int i = 1; i <= list.count(); ++i)
        add(*list[i]);
    return true;
}

bool Complex0D_ComponentFinder::addConeRegions() {
    return addEach(cones_, regionHandler_, [&](const BitVector& s) { addRegion("Cone %1", s); });
}

bool Complex0D_ComponentFinder::addSphereRegions() {
    return addEach(spheres_, regionHandler_,
                   [&](const BitVector& s) { addRegion("Sphere %1", s); });
}

bool Complex0D_ComponentFinder::addAxisRegions() {
    return addEach(axes_, regionHandler_, [&](const BitVector& s) { addRegion("Axis %1", s); });
}

bool Complex0D_ComponentFinder::addComponentRegions() {
    if (!regionHandler_) return false;
    // Unlike the other methods this one starts the handler's regions afresh, so the components do
    // not join those already there.
    regionHandler_->resetRegions();
    // The handler was checked above, hence the plain true.
    return addEach(components_, true, [&](const BitVector& s) { addRegion("Component %1", s); });
}
