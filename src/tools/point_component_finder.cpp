/*
 * Selects points and searches them for planes, cylinders, cones, spheres and axes, on behalf of a
 * point object, a scan or a mesh. One attach call binds the host into context_, which holds the
 * finder and the working set that the operations share. A search is prepared by its init call, run
 * by a find call and stored by an add call. Interactive plane and cylinder picks keep a snapshot
 * of the working set from begin until accept or cancel. Sphere results are translated into the
 * numbering of a scan or mesh. PointSphereEvaluator uses the same binding but only fits one
 * sphere.
 */
#include "tools/point_component_finder.h"

#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/sphere_fit.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/point_component_finder_impl.h"
#include "tools/point_tool_frame.h"

namespace {

// The result kinds of resultSets.
enum Kind { kPlanes = 1, kCylinders = 2, kSpheres = 3, kCones = 4, kAxes = 6 };

// A new bit vector of every point 1..n of the object.
BitVector allPoints(INaxPoints& points) {
    const int n = points.positions() ? points.positions()->size() : 0;
    // Points count from 1, so n points need n + 1 bits: for n = 5 the vector has bits 0 to 5 and 1
    // to 5 are set. An empty object skips setRange, whose range would run from 1 to 0.
    BitVector all(n + 1);
    if (n > 0) all.setRange(1, n);
    return all;
}

}  // namespace

PointComponentFinder::PointComponentFinder() = default;

PointComponentFinder::~PointComponentFinder() = default;

bool PointComponentFinder::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointComponentFinder*>(this),
                              IPointComponentFinder::kInterfaceName);
}

Complex0D_ComponentFinder* PointComponentFinder::f() const {
    // Answers the finder the context already holds and builds nothing, so callers must expect null
    // both before attach and when no finder was made.
    return context_ ? context_->finder_.get() : nullptr;
}

Complex0D_ComponentFinder* PointComponentFinder::finder() const {
    return f();
}

Complex0D_ComponentFinder* PointComponentFinder::built() {
    // Goes through builtFinder of the context instead of reading the held pointer. The calls that
    // start a search or a pick use this form; most follow-up calls use f().
    return context_ ? context_->builtFinder() : nullptr;
}

bool PointComponentFinder::attachMesh(INaxUnknown* mesh) {
    // One binding per instance: once context_ is set, all three attach calls answer false. When
    // bound gives nothing, context_ stays null and another attach may be tried.
    if (context_) return false;
    context_ = PointComponentFinderImpl::bound(mesh, PointComponentFinderImpl::Kind::Mesh);
    return context_ && context_->buildFinder();
}

bool PointComponentFinder::attachScan(INaxUnknown* scan) {
    if (context_) return false;
    context_ = PointComponentFinderImpl::bound(scan, PointComponentFinderImpl::Kind::Scan);
    return context_ && context_->buildFinder();
}

bool PointComponentFinder::attachPoints(INaxUnknown* points) {
    if (context_) return false;
    context_ = PointComponentFinderImpl::bound(points, PointComponentFinderImpl::Kind::Points);
    return context_ && context_->buildFinder();
}

bool PointComponentFinder::detectBoundary() {
    // Without a finder nothing is done and the answer is still true. findComponents,
    // addComponentRegions, addCylinderRegions, addConeRegions, buildDirectionHistogram and
    // nbhdPass keep the same rule, so their true does not prove that work was done.
    if (f()) f()->detectBoundary(context_->workSet_);
    return true;
}

bool PointComponentFinder::selectByMode(int mode, double a, double b, bool updateHost) {
    Complex0D_ComponentFinder* finder = f();
    if (!finder) return false;
    BitVector* work = context_->workSet_;
    // Each mode changes the working set in place. Only mode 3 reads b, and modes 2 and 4 are the
    // same operation. An unknown mode selects nothing new, yet the write-back below still runs and
    // the answer is true.
    switch (mode) {
        case 1:
            finder->selectByMeasure(work, a);
            break;
        case 2:
        case 4:
            // The directions are marked with the same measure a before the selection that keeps
            // the seeds.
            finder->markDirectionsByMeasure(a);
            finder->selectByMeasureKeepingSeeds(work, a);
            break;
        case 3:
            finder->selectByRatioRange(work, a, b);
            break;
        case 5:
            finder->selectByValue(work, a);
            // This mode tells a point object at once, whatever updateHost says.
            if (context_->pointSet_) context_->pointSet_->selectionChanged();
            break;
        case 6:
            finder->selectByAxisMeasure(work, a);
            break;
        default:
            break;
    }
    // A point object's selection is the working set: nothing to write back.
    // A scan's selection takes the working set in its own numbering; a
    // mesh's triangle selection the triangles touching it.
    if (updateHost && context_->mesh_) {
        context_->writeSelectionToMesh();
    } else if (updateHost && context_->scan_) {
        // Without scan data neither the selection nor the notification is touched. With data the
        // scan is notified even if it offers no selection vector.
        if (IScan* data = context_->scanData()) {
            if (BitVector* selection = context_->scan_->selection())
                data->maskOfPoints(*selection, *work);
            context_->scan_->notifyChanged(1, 0, nullptr);
        }
    }
    return true;
}

bool PointComponentFinder::findComponents(double a, double) {
    if (f()) f()->findComponents(a);
    return true;
}

bool PointComponentFinder::addComponentRegions() {
    if (f()) f()->addComponentRegions();
    return true;
}

bool PointComponentFinder::notifyPointSelection() {
    if (context_ && context_->pointSet_) context_->pointSet_->selectionChanged();
    return true;
}

ValueArray<NaxVector>* PointComponentFinder::componentParams() {
    return f() ? &f()->componentParams() : nullptr;
}

IPointComponentFinder::SetList* PointComponentFinder::resultSets(int kind) {
    if (!f()) return nullptr;
    // A scan or mesh answers the last sphere sets handed over, whatever the
    // kind.
    if (context_->scan_ || context_->mesh_) return &context_->resultSets_;
    // Only a point object gets here. The answer points at the finder's own list, so a later search
    // can change what the caller sees. Kind 5 has no entry of its own and, like any other unlisted
    // value, gives the components.
    switch (kind) {
        case kPlanes:
            return &f()->planes();
        case kCylinders:
            return &f()->cylinders();
        case kSpheres:
            return &f()->spheres();
        case kCones:
            return &f()->cones();
        case kAxes:
            return &f()->axes();
        default:
            return &f()->components();
    }
}

int PointComponentFinder::initAxisSearch() {
    Complex0D_ComponentFinder* finder = built();
    if (!finder) return 0;
    // The axes are set up from the working set first, and the maximum of the axis measure is
    // computed after that.
    finder->initPrincipalAxes(context_->workSet_);
    finder->computeAxisMeasureMax();
    return 1;
}

int PointComponentFinder::findAxes(double a) {
    return f() ? f()->findAxes(a) : 0;
}

void PointComponentFinder::handSeedSets() {
    // Scans and meshes are left out, since the finished edit and its two seed sets are passed to a
    // point object only. Each set travels with a flag telling whether it has members.
    if (!context_ || !context_->pointSet_) return;
    context_->pointSet_->finishEdit(hasSeedSetA(), seedSetA(), hasSeedSetB(), seedSetB());
}

bool PointComponentFinder::addAxisRegions() {
    if (!f()) return false;
    f()->addAxisRegions();
    // Comes after the regions are added, so the flags and sets are read as that call left them.
    // addPlaneRegions uses the same order.
    handSeedSets();
    return true;
}

ValueArray<NaxVector>* PointComponentFinder::axisParams() {
    return f() ? &f()->axisParams() : nullptr;
}

int PointComponentFinder::initPlaneSearch() {
    Complex0D_ComponentFinder* finder = built();
    if (!finder) return 0;
    // Loads the working set before the maximum measure is computed; findPlanes is meant to follow
    // with its two limits.
    finder->beginPlaneSearch(context_->workSet_);
    finder->computeMeasureMax();
    return 1;
}

int PointComponentFinder::findPlanes(double a, double b) {
    return f() ? f()->findPlanes(a, b) : 0;
}

bool PointComponentFinder::addPlaneRegions() {
    if (!f()) return false;
    f()->addPlaneRegions();
    handSeedSets();
    return true;
}

ValueArray<Plane>* PointComponentFinder::planeParams() {
    return f() ? &f()->planeParams() : nullptr;
}

double PointComponentFinder::inverseScale() {
    return f() ? f()->inverseScale() : 0.0;
}

int PointComponentFinder::findDirections(BitVector* set) {
    Complex0D_ComponentFinder* finder = built();
    if (!finder) return 0;
    // A point object lends its seed sets to the finder before the search begins; with a scan or
    // mesh this step is skipped. A null set means the working set.
    if (INaxPoints* points = context_->pointSet_)
        finder->setSeedSets(points->seedBitsA(), points->seedBitsB());
    finder->beginPlaneSearch(set ? set : context_->workSet_);
    finder->findDominantDirections();
    return 1;
}

int PointComponentFinder::findCylinders(double a, double b) {
    return f() ? f()->findCylinders(a, b) : 0;
}

bool PointComponentFinder::addCylinderRegions() {
    if (f()) f()->addCylinderRegions();
    return true;
}

ValueArray<CircleRecord>* PointComponentFinder::cylinderParams() {
    return f() ? &f()->cylinderParams() : nullptr;
}

bool PointComponentFinder::buildDirectionHistogram(int) {
    if (f()) f()->buildDirectionHistogram();
    return true;
}

int PointComponentFinder::findCones(double a, double b) {
    return f() ? f()->findCones(a, b) : 0;
}

bool PointComponentFinder::addConeRegions() {
    if (f()) f()->addConeRegions();
    return true;
}

bool PointComponentFinder::initSphereSearch(int flag) {
    Complex0D_ComponentFinder* finder = f();
    if (!finder) return false;
    // The flag is in force for the sphere search set-up and the curvature set-up only. It goes
    // back to 0 before returning, so later finder calls do not run under it.
    finder->setFlag(flag);
    finder->beginSphereSearch(context_->workSet_);
    finder->initCurvature();
    finder->setFlag(0);
    return true;
}

bool PointComponentFinder::meanAndVariance(BitVector* set, double& upper, double& lower) {
    if (f()) f()->meanAndVariance(set, upper, lower);
    return true;
}

// The sphere sets in the scan's numbering, or as sets of the mesh's
// triangles (a point object needs none: they index its points already).
void PointComponentFinder::transferSpheres() {
    // A mesh has its own transfer and is done here. What follows serves a scan, and a binding
    // without scan data leaves at the null check.
    if (context_->mesh_) {
        context_->transferToMesh(f()->spheres());
        return;
    }
    IScan* data = context_->scanData();
    if (!data) return;
    SetList& spheres = f()->spheres();
    SetList& out = context_->resultSets_;
    const int m = spheres.count();
    // Makes the list as long as the sphere list while reusing the vectors it has. Surplus vectors
    // are deleted from the end, as the list owns them. With 5 held and 3 spheres found, entries 5
    // and 4 go.
    while (out.count() > m) {
        delete out[out.count()];
        out[out.count()] = nullptr;
        out.setCount(out.count() - 1);
    }
    // The next free slot is out.count() + 1, which also picks the matching sphere. With 2 held and
    // 4 needed, slots 3 and 4 are sized from spheres 3 and 4; a last index of 9 gives 10 bits.
    while (out.count() < m)
        out.push(new BitVector(spheres[out.count() + 1]->lastIndex() + 1));
    // The destination is the first argument. Kept and new vectors are both passed through, since a
    // kept one still belongs to the previous result.
    for (int i = 1; i <= m; ++i)
        data->maskOfPoints(*out[i], *spheres[i]);
}

int PointComponentFinder::transferred(int result) {
    // A result of 0 skips the transfer, so a scan or mesh goes on answering the sets handed over
    // before. The result itself is passed through, which lets the sphere searches wrap their
    // finder call in this one.
    if (result != 0) transferSpheres();
    return result;
}

int PointComponentFinder::findSpheres(double a, double b, double, double) {
    return f() ? transferred(f()->findSpheres(a, b)) : 0;
}

int PointComponentFinder::findTargets(double a) {
    if (!f()) return 0;
    // The answer of this first pass is not used; the count handed back, and the decision to
    // transfer, come from refineTargets.
    f()->findTargets(a);
    return transferred(f()->refineTargets(0.9));
}

int PointComponentFinder::sumTargetRadii(double& sum) {
    return f() ? f()->sumTargetRadii(sum) : 0;
}

double PointComponentFinder::targetRadiusDeviation(double r) {
    return f() ? f()->targetRadiusDeviation(r) : 0.0;
}

int PointComponentFinder::filterTargets(double a, double b) {
    return f() ? transferred(f()->filterTargets(a, b)) : 0;
}

int PointComponentFinder::splitSpheres(double a, int count) {
    return f() ? transferred(f()->splitSpheres(a, count)) : 0;
}

bool PointComponentFinder::addSphereRegions() {
    if (!f()) return false;
    f()->addSphereRegions();
    // Adds the target centres as well, which has an effect for a point object only. Its answer is
    // ignored, so scans and meshes get true here too.
    addTargetRegion();
    return true;
}

int PointComponentFinder::addTargetRegion() {
    INaxPoints* points = context_ ? context_->pointSet_ : nullptr;
    if (!points || !f()) return 0;
    ValueArray<SphereRecord>& targets = f()->targets();
    BitVector added;
    // Each target centre becomes a new point of the object. Only indices above 0 count as added
    // and enter the set that forms the region, so a refused point does not put bit 0 into it.
    for (int t = targets.count(); t >= 1; --t) {
        const int index = points->addPoint(targets[t].center, NaxVector(), 1);
        if (index > 0) added.set(index);
    }
    f()->addTargetsRegion(&added);
    return 1;
}

ValueArray<SphereRecord>* PointComponentFinder::targets() {
    return f() ? &f()->targets() : nullptr;
}

void PointComponentFinder::takeSnapshot(int line) {
    // A snapshot still held means the previous pick was neither accepted nor cancelled. Callers
    // must have made sure that context_ exists, as it is used here without a check.
    if (context_->selection_) naxAssert("!selection_", kSource, line);
    context_->selection_ = std::make_unique<BitVector>(*context_->workSet_);
}

bool PointComponentFinder::beginPlanePick() {
    if (!context_ || !context_->pointSet_) return false;
    // The finder is obtained before the snapshot is taken, so a failure here leaves no snapshot
    // that would trip the assertion at the next begin.
    Complex0D_ComponentFinder* finder = built();
    if (!finder) return false;
    takeSnapshot(kPlanePickLine);
    context_->nbhd_ = std::make_unique<Complex0D_Nbhd>(context_->complex_.get());
    finder->setWorkingSelection(true);
    // The plane is fitted once, to the points selected at the start, and kept in the context.
    // Every selectNearPlane call of this pick uses it, whatever the working set has become since.
    context_->plane_ = finder->fitPlane(context_->workSet_);
    return true;
}

bool PointComponentFinder::selectNearPlane(double distance) {
    if (!context_ || !context_->pointSet_ || !context_->selection_) return false;
    Complex0D_ComponentFinder* finder = built();
    if (!finder) return false;
    // Every call starts again from the snapshot, so the distance can be moved both ways: after
    // 0.5, a call with 0.2 begins from the first selection and not from the wider result.
    const BitVector seed(*context_->selection_);
    const BitVector all = allPoints(*context_->pointSet_);
    *context_->workSet_ = *context_->selection_;
    // Offers all points 1..n as candidates, then hands the result on together with the seed, the
    // fitted plane and the neighbourhood. Without a neighbourhood object two nulls are passed.
    finder->selectWithinDistance(context_->workSet_, distance, &all);
    Complex0D_Nbhd* nbhd = context_->nbhd_.get();
    finder->selectNearPlane(context_->workSet_, &seed, context_->plane_,
                            nbhd ? nbhd->octreeNbhd() : nullptr, nbhd ? nbhd->nbhd() : nullptr,
                            0.8f);
    return true;
}

bool PointComponentFinder::acceptPlane() {
    if (!context_) return false;
    // The region is made from the working set as the last selectNearPlane left it. Dropping the
    // snapshot afterwards ends the pick and lets the next begin pass its assertion.
    if (Complex0D_ComponentFinder* finder = built()) finder->addPlaneRegion(context_->workSet_);
    context_->nbhd_.reset();
    context_->selection_.reset();
    return true;
}

bool PointComponentFinder::cancelPlane() {
    if (!context_) return false;
    // The snapshot is copied back before it is freed. Without a pick in progress the working set
    // stays as it is.
    if (context_->selection_) *context_->workSet_ = *context_->selection_;
    context_->nbhd_.reset();
    context_->selection_.reset();
    return true;
}

bool PointComponentFinder::beginCylinderPick() {
    Complex0D_ComponentFinder* finder = built();
    if (!finder) return false;
    takeSnapshot(kCylinderPickLine);
    finder->setWorkingSelection(true);
    // The cylinder is fitted to the selection at the start and its distance field is made here
    // once; selectNearCylinder fits nothing itself, so this call has to come first.
    finder->cylinderDistanceField(finder->fitCylinder(context_->workSet_));
    return true;
}

bool PointComponentFinder::selectNearCylinder(double distance) {
    if (!context_ || !context_->pointSet_ || !context_->selection_ || !f()) return false;
    const BitVector all = allPoints(*context_->pointSet_);
    f()->selectWithinDistance(context_->workSet_, distance, &all);
    // The snapshot is the seed: after the selection by distance, keepSeedComponent gets it to
    // decide which part of the working set stays.
    f()->keepSeedComponent(context_->workSet_, context_->selection_.get());
    return true;
}

bool PointComponentFinder::acceptCylinder() {
    if (!context_) return false;
    if (Complex0D_ComponentFinder* finder = built()) finder->addCylinderRegion(context_->workSet_);
    // Only the snapshot has to go, as a cylinder pick makes no neighbourhood object.
    context_->selection_.reset();
    return true;
}

bool PointComponentFinder::cancelCylinder() {
    if (!context_) return false;
    // Puts the selection from before the pick back, then the snapshot is freed so that a new pick
    // can begin.
    if (context_->selection_) *context_->workSet_ = *context_->selection_;
    context_->selection_.reset();
    return true;
}

bool PointComponentFinder::resetSelection() {
    if (!f()) return false;
    // The finder resets the selection first, and only then is the host told of it.
    f()->resetSelectionToMask();
    return notifyHost();
}

bool PointComponentFinder::notifyHost() {
    // A point object and a scan have different notification calls; the answer is true whichever
    // host is bound.
    if (context_ && context_->pointSet_) {
        context_->pointSet_->selectionChanged();
    } else if (context_ && context_->scan_) {
        context_->scan_->notifyChanged(1, 0, nullptr);
    }
    return true;
}

bool PointComponentFinder::refreshSelection() {
    if (!context_) return false;
    // A point object's selection is live; a scan's or a mesh's is read anew
    // (an empty one stays empty), and a mesh answers false all the same.
    if (context_->pointSet_) return true;
    if (context_->mesh_) {
        context_->refillPickedFromMesh();
        return false;
    }
    if (!context_->scan_) return false;
    context_->refillPickedFromScan();
    return true;
}

void PointComponentFinder::clearSelection() {
    if (context_ && context_->pointSet_) {
        context_->pointSet_->clearSelection();
    } else if (context_ && context_->scan_) {
        context_->scan_->clearSelection();
    }
}

void PointComponentFinder::selectAll() {
    if (context_ && context_->pointSet_) {
        context_->pointSet_->selectAll();
    } else if (context_ && context_->scan_) {
        context_->scan_->selectAll();
    }
}

bool PointComponentFinder::hasSeedSetA() {
    // Tells whether the set has members, not merely whether it exists. handSeedSets passes this
    // flag beside the set, so an empty set goes out marked as absent.
    return f() && f()->numInSetA() > 0;
}

bool PointComponentFinder::hasSeedSetB() {
    return f() && f()->numInSetB() > 0;
}

BitVector* PointComponentFinder::seedSetA() {
    return f() ? f()->setA() : nullptr;
}

BitVector* PointComponentFinder::seedSetB() {
    return f() ? f()->setB() : nullptr;
}

bool PointComponentFinder::nbhdPass() {
    if (f()) f()->nbhdPass();
    return true;
}

// ---- PointSphereEvaluator --------------------------------------------------------

PointSphereEvaluator::PointSphereEvaluator() = default;

PointSphereEvaluator::~PointSphereEvaluator() = default;

bool PointSphereEvaluator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointSphereEvaluator*>(this),
                              IPointSphereEvaluator::kInterfaceName);
}

bool PointSphereEvaluator::attachMesh(INaxUnknown* mesh) {
    if (context_) return false;
    // Unlike the finder's attach calls, the three here build no finder; the fit needs only the
    // positions and the working set of the binding.
    context_ = PointComponentFinderImpl::bound(mesh, PointComponentFinderImpl::Kind::Mesh);
    return context_ != nullptr;
}

bool PointSphereEvaluator::attachScan(INaxUnknown* scan) {
    if (context_) return false;
    context_ = PointComponentFinderImpl::bound(scan, PointComponentFinderImpl::Kind::Scan);
    return context_ != nullptr;
}

bool PointSphereEvaluator::attachPoints(INaxUnknown* points) {
    if (context_) return false;
    context_ = PointComponentFinderImpl::bound(points, PointComponentFinderImpl::Kind::Points);
    return context_ != nullptr;
}

bool PointSphereEvaluator::evaluateSphere(SphereRecord& out) {
    // A sphere has four unknowns, three for the centre and one for the radius, so 3 selected
    // points answer false and 4 are the least that are fitted. On false, out keeps the caller's
    // values.
    if (!context_ || !context_->workSet_ || context_->workSet_->getNumSet() < 4) return false;
    const RealPArray* positions = context_->positions();
    if (!positions) return false;
    out = fitSphere(*positions, context_->workSet_);
    return true;
}

bool PointSphereEvaluator::meanAndVariance(double&, double&) {
    // This class offers no such values: neither reference is written, so a caller must not read
    // them.
    return false;
}
