// Complex0D_ComponentFinder: the searches. Each reads the sets and scores
// that earlier operations left, refills its result lists and answers the
// number of results. Fractions are of the size of current_ when the search
// starts; distances are in the units of the positions.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/complex0d_component_finder.h"
#include "data/io/lum_path.h"
#include "geometry/lum_sphere.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_init_region_handler.h"
#include "host_api/inax_point_set_interface.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipoint_region_handler.h"
#include "host_api/ipt_nbhd.h"
#include "host_api/ipt_star_nbhd.h"
#include "host_api/iregion_fitter.h"
#include "modifiers/complex0d_boundary_detector.h"
#include "modifiers/host_object.h"
#include "modifiers/octree_components.h"
#include "runtime/nax_dsr_set.h"

namespace {

// The components of a set over an octree at a level.
std::unique_ptr<OctreeComponents> split(IOctree* octree, const BitVector& set, int level,
                                        int pairs = 0) {
    // The search runs at once, so callers get finished components. Without an octree the search is
    // skipped, but the object still exists and callers can ask for its count.
    auto parts = std::make_unique<OctreeComponents>(octree, &set, level, pairs);
    if (octree) parts->findAll();
    return parts;
}

// Returning false from the visitor ends the walk, so this stops at the first common member. An
// empty set meets nothing.
bool meets(const BitVector& a, const BitVector& b) {
    bool hit = false;
    a.forEachMember(1, [&](int i) {
        hit = b.isSet(i);
        return !hit;
    });
    return hit;
}

}  // namespace

NaxVector Complex0D_ComponentFinder::centroidOf(const BitVector& set) const {
    NaxVector sum;
    int count = 0;
    set.forEachMember(1, [&](int i) {
        NaxVector p;
        inPoints_->get(i, p);
        sum += p;
        ++count;
        return true;
    });
    // The test avoids a division by zero for an empty set.
    if (count) sum *= 1.0 / count;
    return sum;
}

// Takes the first component that meets the seed, not the largest. The answer is a copy, because
// the components go away with parts on return; the caller owns it and must handle null when
// nothing meets.
BitVector* Complex0D_ComponentFinder::seedComponent(const BitVector& set, const BitVector& seed,
                                                    int level) const {
    auto parts = split(octree_.get(), set, level);
    for (int i = 1; i <= parts->count(); ++i)
        if (meets(*parts->component(i), seed)) return new BitVector(*parts->component(i));
    return nullptr;
}

int Complex0D_ComponentFinder::findComponents(double x) {
    components_.deleteAll();
    componentParams_.clear();
    const double total = current_->getNumSet();
    auto parts = split(octree_.get(), *current_, level_);
    for (int i = 1; i <= parts->count(); ++i) {
        const BitVector& k = *parts->component(i);
        // With x = 0.05 and 2000 points in current_, components under 100 points are dropped and
        // one of exactly 100 stays. Each kept set has its centroid at the same index in
        // componentParams_.
        if (k.getNumSet() < x * total) continue;
        components_.push(new BitVector(k));
        componentParams_.push(centroidOf(k));
    }
    return componentParams_.count();
}

void Complex0D_ComponentFinder::keepSeedComponent(BitVector* set, const BitVector* seed) {
    if (!set || !seed) return;
    std::unique_ptr<BitVector> kept(seedComponent(*set, *seed, level_));
    // When no component meets the seed, the set keeps all its points.
    if (kept) *set = *kept;
}

// Groups the points by normal, splits each group into spatial patches and fits a plane to each
// patch. The plane then gathers candidates from all points, not just current_, and the connected
// pieces that touch the patch become planes or are merged into earlier ones.
int Complex0D_ComponentFinder::findPlanes(double t, double r) {
    planes_.deleteAll();
    planeParams_.clear();
    const double total = current_->getNumSet();
    if (!normalOctree_ || total <= 0) return 0;
    const int n = pointCount();
    BitVector all(n + 1);
    if (n > 0) all.setRange(1, n);
    auto groups = split(normalOctree_.get(), *current_, level_, 1);
    for (int g = 1; g <= groups->count(); ++g) {
        const BitVector& group = *groups->component(g);
        const double groupSize = group.getNumSet();
        // The same t is applied to three different totals: a group against current_, a patch
        // against its group, and a piece against its candidates. With t = 0.1, a group of 2000
        // needs patches of more than 200 points.
        if (groupSize / total <= t) continue;
        auto patches = split(octree_.get(), group, level_);
        for (int p = 1; p <= patches->count(); ++p) {
            const BitVector& patch = *patches->component(p);
            if (patch.getNumSet() / groupSize <= t) continue;
            const Plane plane = fitPlane(&patch);
            const NaxVector normal = plane.normal();
            BitVector candidates;
            // No plane is passed here, so the distances are those left by the fit just before;
            // another fit in between would change the selection.
            selectWithinDistance(&candidates, r, &all);
            candidates.forEachMember(1, [&](int i) {
                const double c = dotProduct(normalOf(i), normal);
                // Keeps normals within about 45 degrees of the plane's normal, in either
                // orientation, since |c| must reach 0.7. This drops nearby points that lie on a
                // crossing surface.
                if (c * c < 0.49) candidates.clear(i);
                return true;
            });
            const double candidateSize = candidates.getNumSet();
            auto pieces = split(octree_.get(), candidates, level_);
            for (int q = 1; q <= pieces->count(); ++q) {
                const BitVector& piece = *pieces->component(q);
                if (piece.getNumSet() / candidateSize <= t || !meets(piece, patch)) continue;
                bool merged = false;
                for (int i = 1; i <= planes_.count() && !merged; ++i) {
                    const double c = dotProduct(planeParams_[i].normal(), normal);
                    // Planes whose normals differ by more than about 18 degrees are never merged.
                    if (c * c <= 0.9) continue;
                    BitVector common(*planes_[i]);
                    common &= piece;
                    BitVector both(*planes_[i]);
                    both |= piece;
                    // Merging needs the overlap to exceed a quarter of the union. Sets of 300 and
                    // 200 sharing 100 have a union of 400 and stay apart; sharing 101 gives 399 <
                    // 404 and they merge.
                    if (both.getNumSet() >= 4 * common.getNumSet()) continue;
                    // The refit is made on the union, so set and plane stay in step. It may
                    // disturb the shared distances, but the candidates of this patch were already
                    // drawn.
                    planeParams_[i] = fitPlane(&both);
                    *planes_[i] = both;
                    merged = true;
                }
                if (!merged) {
                    planes_.push(new BitVector(piece));
                    // A new entry stores the plane fitted to the patch, not one refitted to the
                    // grown piece.
                    planeParams_.push(plane);
                }
            }
        }
    }
    return planeParams_.count();
}

// Filters by orientation only; the distance from the plane is not tested. If either neighbourhood
// argument is null the normal test is skipped, and a seed still narrows the set to one component.
void Complex0D_ComponentFinder::selectNearPlane(BitVector* set, const BitVector* seed,
                                                const Plane& plane, IPtNbhd* nbhdObject,
                                                INbhd* nbhdService, float minCos) {
    if (!set) return;
    const NaxVector normal = plane.normal();
    // Comparing squares accepts normals of either orientation. A minCos of 0.9 gives a limit of
    // 0.81, and its sign has no effect.
    const double limit = double(minCos) * double(minCos);
    if (nbhdObject && nbhdService) {
        set->forEachMember(1, [&](int p) {
            // The service's normal call names no point, so the neighbourhood has to be centred on
            // p first.
            nbhdObject->centre(p);
            NaxVector n;
            nbhdService->normal(n);
            const double c = dotProduct(n, normal);
            if (c * c < limit) set->clear(p);
            return true;
        });
    }
    if (seed) keepSeedComponent(set, seed);
}

// Writes the axis vectors of one cluster to the file and answers their sum,
// each turned to agree with the first, normalised.
static NaxVector clusterAxis(const BitVector& cluster, const RealPArray& vectors, FILE* file) {
    NaxVector e;
    bool first = true;
    cluster.forEachMember(1, [&](int p) {
        NaxVector v;
        vectors.get(p, v);
        if (first) {
            e = v;
            first = false;
            return true;
        }
        // An axis and its negative describe the same line, so opposite vectors would cancel in the
        // sum. The comparison is with the running sum, not just the first vector.
        if (dotProduct(e, v) < 0.0) v = v.negated();
        e += v;
        std::fprintf(file, "%9.6f %9.6f %9.6f\n", v.x, v.y, v.z);
        return true;
    });
    const double length = e.length();
    if (length > 0.0) e *= 1.0 / length;
    return e;
}

// The diagnostics file of findAxes in the folder, made anew; null when it
// cannot be made, or when a symbolic link (or anything but a plain file)
// stands at its place: the file is created exclusively, so a link planted
// there is never followed.
static FILE* openDiagnostics(const std::string& folder) {
    namespace fs = std::filesystem;
    if (folder.empty()) return nullptr;
    const fs::path path = fs::path(folder) / "dbg.txt";
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_symlink(status)) return nullptr;
    // Exclusive creation fails when a file exists, so the one left by an earlier run is removed
    // first. If the removal fails, the open fails too and the caller gets null.
    if (fs::is_regular_file(status)) fs::remove(path, error);
    return std::fopen(path.string().c_str(), "wx");
}

// Takes the two largest clusters of axis vectors as the first two axes and derives a third when
// they are nearly perpendicular. The answer is the number of axes found by this call; the argument
// is not used.
int Complex0D_ComponentFinder::findAxes(double) {
    const RealPArray* vectors = estimatedNormals();
    if (!axisOctree_ || !vectors) return 0;
    auto clusters = split(axisOctree_.get(), *current_, level_, 1);
    if (clusters->count() == 0) return 0;
    const std::string folder =
        diagnosticsFolder_.empty() ? std::string(tempDirectory().utf8()) : diagnosticsFolder_;
    FILE* file = openDiagnostics(folder);
    if (!file) {
        std::fputs("Could not open file for writing\n", stderr);
        return 0;
    }
    // Components are numbered from 1, so a skip of 0 leaves none out. On equal sizes the lower
    // number wins.
    auto largest = [&](int skip) {
        int best = 0;
        for (int i = 1; i <= clusters->count(); ++i) {
            if (i == skip) continue;
            if (best == 0 ||
                clusters->component(i)->getNumSet() > clusters->component(best)->getNumSet())
                best = i;
        }
        return best;
    };
    const int firstCluster = largest(0);
    const NaxVector e = clusterAxis(*clusters->component(firstCluster), *vectors, file);
    axes_.push(new BitVector(*clusters->component(firstCluster)));
    axisParams_.push(e);
    std::fputs("\n********\n\n", file);
    if (clusters->count() == 1) {
        std::fclose(file);
        return 1;
    }
    const int secondCluster = largest(firstCluster);
    NaxVector d = clusterAxis(*clusters->component(secondCluster), *vectors, file);
    axes_.push(new BitVector(*clusters->component(secondCluster)));
    axisParams_.push(d);
    std::fclose(file);
    const double c = dotProduct(d, e);
    // A cosine beyond 0.01, more than about 0.6 degrees off perpendicular, ends the search with
    // two axes.
    if (c * c > 0.0001) return 2;
    // Removes the part of d along e so that the cross product is taken of perpendicular vectors.
    // The second axis already stored keeps its uncorrected value.
    d = d - e * c;
    const double length = d.length();
    if (length > 0.0) d *= 1.0 / length;
    NaxVector third;
    // The third axis has a direction but no points, so axes_ gets no entry for it.
    axisParams_.push(crossProduct(e, d, third));
    return 3;
}

// For each group of marked directions, collects the points whose normals are perpendicular to one
// of them, splits these into connected pieces and fits a cylinder to each. Starting from
// setASaved_ lets the search be repeated with other arguments.
int Complex0D_ComponentFinder::findCylinders(double a, double b) {
    setA_ = setASaved_;
    cylinders_.deleteAll();
    cylinderParams_.clear();
    const double total = current_->getNumSet();
    if (!directionOctree_) return 0;
    const int half = directions_.size() / 2;
    auto groups = split(directionOctree_.get(), markedDirections_, level_);
    for (int g = 1; g <= groups->count(); ++g) {
        std::vector<NaxVector> dirs;
        groups->component(g)->forEachMember(1, [&](int j) {
            // Members come in rising order and the upper half of the table mirrors the lower, so
            // the walk can stop at the first index past half without losing an axis.
            if (j > half) return false;
            NaxVector d;
            directions_.get(j, d);
            dirs.push_back(d);
            return true;
        });
        BitVector across(setA_);
        across &= *current_;
        across.forEachMember(1, [&](int p) {
            const NaxVector n = normalOf(p);
            const bool hit = std::any_of(dirs.begin(), dirs.end(), [&](const NaxVector& d) {
                const double c = dotProduct(n, d);
                return c * c < 0.001;
            });
            if (!hit) across.clear(p);
            return true;
        });
        if (across.getNumSet() < a * total) continue;
        auto pieces = split(octree_.get(), across, level_);
        for (int k = 1; k <= pieces->count(); ++k) {
            const BitVector& piece = *pieces->component(k);
            if (piece.getNumSet() < a * total) continue;
            const CircleRecord cylinder = fitCylinder(&piece);
            // Fills the distances that the next selection reads, so the two calls belong together.
            if (!cylinderDistanceField(cylinder)) continue;
            BitVector near;
            // Draws on all of setA_, so the cylinder can grow beyond the piece it was fitted to.
            selectWithinDistance(&near, b, &setA_);
            auto parts = split(octree_.get(), near, level_);
            for (int q = 1; q <= parts->count(); ++q) {
                const BitVector& part = *parts->component(q);
                if (part.getNumSet() < a * total || !meets(part, piece)) continue;
                cylinders_.push(new BitVector(part));
                cylinderParams_.push(cylinder);
                // Points of an accepted cylinder leave setA_, so later fits cannot claim them
                // again.
                setA_.andNot(part);
            }
        }
    }
    return cylinderParams_.count();
}

// Fits a cone directly to each large enough piece of current_, with no search over directions.
// Points of accepted cones are taken out of setBSaved_, while setB_ itself is unchanged.
// Candidates come from the whole working selection each time, so two cones may share points.
int Complex0D_ComponentFinder::findCones(double a, double b) {
    setBSaved_ = setB_;
    cones_.deleteAll();
    coneParams_.clear();
    const double total = current_->getNumSet();
    auto pieces = split(octree_.get(), *current_, level_);
    for (int k = 1; k <= pieces->count(); ++k) {
        const BitVector& piece = *pieces->component(k);
        if (piece.getNumSet() < a * total) continue;
        const LumCone cone = fitConeToSet(&piece);
        BitVector near;
        selectWithinDistance(&near, b, workingSelection_.get());
        auto parts = split(octree_.get(), near, level_);
        for (int q = 1; q <= parts->count(); ++q) {
            const BitVector& part = *parts->component(q);
            if (part.getNumSet() < a * total || !meets(part, piece)) continue;
            cones_.push(new BitVector(part));
            coneParams_.push(cone);
            setBSaved_.andNot(part);
        }
    }
    return coneParams_.count();
}

// Alternates fitting and reselecting so that a sphere grown from a partial patch can settle. The
// set is changed in place and may gain any point of mask_, not just its original ones. The record
// answered was fitted before the last reselection.
SphereRecord Complex0D_ComponentFinder::refineSphere(BitVector& s, double distance, bool relative,
                                                     int minPasses) {
    SphereRecord second;
    for (int pass = 1; pass <= 5; ++pass) {
        const int before = s.getNumSet();
        const SphereRecord first = fitSphereToSet(&s);
        LumSphere(first.center, first.radius, 0.0).removeOutliers(s, *inPoints_);
        second = fitSphereToSet(&s);
        const LumSphere sphere(second.center, second.radius, 0.0);
        // With relative set, the distance scales with the size of the sphere: 0.025 and a radius
        // of 2 give 0.05.
        selectWithinDistance(&s, relative ? distance * second.radius : distance, mask_.get());
        if (RealPArray* normals = octree_ ? octree_->normals() : nullptr)
            sphere.removeMisalignedNormals(s, *inPoints_, *normals);
        // Continues while the set still grows by more than about 5 percent: 900 growing to 1000
        // goes on because 900 < 950, and 960 growing to 1000 stops. A shrinking set also stops,
        // and five passes are the limit.
        if (pass >= minPasses && !(before < 0.95 * s.getNumSet())) break;
    }
    return second;
}

int Complex0D_ComponentFinder::findSpheres(double a, double b) {
    spheres_.deleteAll();
    targets_.clear();
    beginReport();
    const double total = current_->getNumSet();
    auto pieces = split(octree_.get(), *current_, level_);
    const int k = pieces->count();
    for (int i = 1; i <= k; ++i) {
        report(i, k);
        const BitVector& piece = *pieces->component(i);
        if (piece.getNumSet() < a * total) continue;
        BitVector s(piece);
        const SphereRecord record = refineSphere(s, b, false, 1);
        // Refinement can shrink the set, so the size is checked again before the sphere and its
        // record are stored.
        if (s.getNumSet() < a * total) continue;
        spheres_.push(new BitVector(s));
        targets_.push(record);
    }
    endReport();
    return targets_.count();
}

// Refines the existing spheres_ and rebuilds targets_ from them. A sphere that becomes too small
// is emptied, not removed, so target numbers and sphere numbers can differ; sphereOfTarget
// translates between them.
int Complex0D_ComponentFinder::findTargets(double x) {
    targets_.clear();
    const double total = current_->getNumSet();
    for (int i = 1; i <= spheres_.count(); ++i) {
        BitVector& s = *spheres_[i];
        if (s.getNumSet() == 0) continue;
        const SphereRecord record = refineSphere(s, 0.025, true, 2);
        if (s.getNumSet() < x * total) {
            s.clearAll();
        } else {
            targets_.push(record);
        }
    }
    return targets_.count();
}

// The entry of spheres_ that belongs to target t (the t-th non-empty one).
static int sphereOfTarget(Complex0D_ComponentFinder::SetList& spheres, int t) {
    // With sphere sizes 50, 0 and 80, target 2 belongs to entry 3. The answer is 0 when there are
    // fewer non-empty sets than t.
    int seen = 0;
    for (int i = 1; i <= spheres.count(); ++i)
        if (spheres[i]->getNumSet() > 0 && ++seen == t) return i;
    return 0;
}

static void removeTarget(ValueArray<SphereRecord>& targets, int u) {
    // Later targets move down by one. The matching sphere must be emptied as well, and looked up
    // before the removal, or the pairing by non-empty sets shifts.
    ValueArray<SphereRecord> kept(targets.count());
    for (int j = 1; j <= targets.count(); ++j)
        if (j != u) kept.push(targets[j]);
    targets = kept;
}

// Of two targets with close centres the earlier one stays. With x = 0.5 and a radius of 2, later
// targets less than 1 away are dropped.
int Complex0D_ComponentFinder::refineTargets(double x) {
    for (int t = 1; t <= targets_.count(); ++t) {
        for (int u = t + 1; u <= targets_.count();) {
            const double d = (targets_[u].center - targets_[t].center).length();
            if (d < x * targets_[t].radius) {
                if (const int s = sphereOfTarget(spheres_, u)) spheres_[s]->clearAll();
                // The next target slides into position u, so u is not advanced.
                removeTarget(targets_, u);
            } else {
                ++u;
            }
        }
    }
    return targets_.count();
}

int Complex0D_ComponentFinder::filterTargets(double a, double b) {
    for (int t = 1; t <= targets_.count();) {
        const double off = targets_[t].radius - a;
        // Both limits are squared lengths. With a = 1 and b = 0.01 the larger is 0.06, so a radius
        // may differ from a by about 0.245 before its target is dropped.
        if (off * off > std::max(2.0 * b, 0.06 * a * a)) {
            if (const int s = sphereOfTarget(spheres_, t)) spheres_[s]->clearAll();
            removeTarget(targets_, t);
        } else {
            ++t;
        }
    }
    return targets_.count();
}

// Replaces spheres_ with the components at a shifted level, never below 2. targets_ is not updated
// here, so findTargets has to run before the two are used as pairs.
int Complex0D_ComponentFinder::splitSpheres(double x, int n) {
    spheres_.deleteAll();
    const double total = current_->getNumSet();
    int level = n + level_;
    if (level <= 1) level = 2;
    auto parts = split(octree_.get(), *current_, level);
    for (int i = 1; i <= parts->count(); ++i)
        if (parts->component(i)->getNumSet() >= x * total)
            spheres_.push(new BitVector(*parts->component(i)));
    return spheres_.count();
}

// Answers the count along with the sum, so a caller can form the mean radius but must handle a
// count of 0.
int Complex0D_ComponentFinder::sumTargetRadii(double& sum) const {
    sum = 0.0;
    for (int t = 1; t <= targets_.count(); ++t)
        sum += targets_[t].radius;
    return targets_.count();
}

// The sum of squared differences, not divided by the count: radii 1 and 3 with r = 2 give 2.
double Complex0D_ComponentFinder::targetRadiusDeviation(double r) const {
    double sum = 0.0;
    for (int t = 1; t <= targets_.count(); ++t)
        sum += (targets_[t].radius - r) * (targets_[t].radius - r);
    return sum;
}

LumCone Complex0D_ComponentFinder::fitConeToSet(const BitVector* set) {
    // The host fits the cone: its region handler over the octree's points
    // holds the set as region 1, and its region fitter reads the points
    // through the handler. A failed fit is no cone: no point is near it.
    LumCone cone;
    bool fitted = false;
    RealPArray* points = octree_ ? octree_->points() : nullptr;
    IPtr<IPointRegionHandler> handler = newHostObject<IPointRegionHandler>();
    IPtr<IRegionFitter> fitter = newHostObject<IRegionFitter>();
    if (set && points && handler && fitter) {
        handler->init(points, 0, 0, nullptr, 0, nullptr);
        QueryCast<INaxInitRegionHandler> regions(handler.get());
        QueryCast<INaxPointSetInterface> pointSet(handler.get());
        // The adapter takes a pointer to a modifiable set, so it works on a copy and the caller's
        // const set stays out of reach.
        BitVector members(*set);
        NaxDSRSetBV adapter(&members);
        if (regions && pointSet) {
            regions->initRegion(&adapter, 1);
            fitter->bind(pointSet.get());
            NaxVector apex, axis;
            double angle = 0.0;
            double rms = 0.0;
            // A result of 0 means success; only then are apex, axis and angle used.
            if (fitter->fitCone(&adapter, 1, 1, -100.0, -100.0, apex, axis, angle, rms) == 0) {
                cone = LumCone(apex, apex + axis, std::tan(angle), 0.0);
                fitted = true;
            }
            // Unbinds while the handler and its interfaces still exist, so the fitter is not left
            // bound to them as they go out of scope.
            fitter->bind(nullptr);
        }
    }
    if (fitted) {
        fillField(cone);
    } else {
        NaxMM::Array<float>& values = field();
        // Writing the largest float to every point replaces distances from an earlier fit, which
        // findCones would otherwise use to select points.
        for (int i = 1; i <= pointCount(); ++i)
            values.set(i, FLT_MAX);
    }
    return cone;
}

// Runs the detector to refill boundary_, then writes a boundary value for each point of the
// working selection into the shared field, replacing any distances a fit left there. Without an
// input or a set, boundary_ keeps its earlier contents.
void Complex0D_ComponentFinder::detectBoundary(BitVector* set) {
    {
        Complex0D_BoundaryDetector detector;
        detector.setFlag(1);
        if (input_ && set) {
            // The detector gets a copy, so the caller's set cannot be changed through that
            // pointer.
            BitVector selection(*set);
            detector.setInput(input_, &selection);
            boundary_.clearAll();
            detector.detect(&boundary_, false);
        }
    }
    setCallerSet(set);
    components_.deleteAll();
    // Boundary values: 0 for points with fewer than 3 neighbours at the
    // scale-2 radius, else the star neighbourhood's value clamped to [0, 1]
    // (about 0 inside a surface, 1 on its border).
    NaxMM::Array<float>& values = field();
    IPtNbhd* nbhd = octree_ ? octree_->neighbourhood(radius(2)) : nullptr;
    if (!nbhd || !workingSelection_) return;
    QueryCast<IPtStarNbhd> star(nbhd->companion());
    const double r = radius(2);
    const int total = workingSelection_->getNumSet();
    // Gives about 100 progress reports, and at least 1 keeps the remainder test valid for small
    // selections.
    const int step = std::max(1, total / 100);
    int done = 0;
    beginReport();
    workingSelection_->forEachMember(1, [&](int p) {
        if (nbhd->centre(p) < 3 || !star) {
            values.set(p, 0.0f);
        } else {
            star->build(p, r, r, 0, DBL_MAX);
            values.set(p, static_cast<float>(std::clamp(star->value(), 0.0, 1.0)));
        }
        if (++done % step == 0) report(done, total);
        return true;
    });
    endReport();
}

// Smooths the output by moving each selected point onto the plane fitted to its neighbourhood.
// Points with fewer than 6 neighbours, or whose fit fails, keep their present entry in outPoints_.
void Complex0D_ComponentFinder::nbhdPass() {
    IPtNbhd* nbhd = octree_ ? octree_->neighbourhood(radius(2)) : nullptr;
    INbhd* fit = nbhd ? nbhd->companion() : nullptr;
    if (!fit || !outUserSelection_ || !outPoints_) return;
    outUserSelection_->forEachMember(1, [&](int p) {
        if (nbhd->centre(p) < 6) return true;
        Plane plane;
        if (!fit->fitPlane(plane, 0)) return true;
        NaxVector q;
        inPoints_->get(p, q);
        const NaxVector n = plane.normal();
        // Moves q along the normal by its signed distance from the plane. With n = (0, 0, 1) and d
        // = 2, a point at height 2.3 moves to height 2 and keeps its x and y.
        q = q - n * (dotProduct(n, q) - plane.d);
        outPoints_->set(p, q);
        return true;
    });
}
