/*
 * Fits planes, normals and curvatures to the entries of a bound point list, and builds a closed
 * ring of neighbours around a point. bind attaches the fitter to a list; the plain fit queries
 * then go through currentFit, which refits when the list's version has moved on and otherwise
 * returns the stored fit. setNormal and fit can turn that stored fit in place, so later readers
 * see the turned direction. The height field methods use the fit at most as a starting frame and
 * leave it as it was. The star is separate state: build fills it, and fillFan, count and member
 * read it.
 */
#include "host/search/stand_in_nbhd.h"

#include <cmath>
#include <numbers>

#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host/points/point_array_access.h"
#include "host/search/height_field_fit.h"
#include "host/search/stand_in_point_list.h"
#include "host/search/star_ring.h"

namespace {

// A clean surface patch (check answers 1): a residual well below the
// patch's spread, and spread in two directions.
constexpr double kPatchCurvatureLimit = 1.0 / 24.0;
constexpr double kPatchSpreadRatio = 1.0 / 16.0;

NaxVector toVector(const double* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

StandInNbhd::~StandInNbhd() {
    // The list was given this pointer by attachFitter, so it has to be told before the fitter goes
    // away.
    if (list_) list_->detachFitter(this);
}

bool StandInNbhd::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INbhd*>(this), INbhd::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IPtStarNbhd*>(this),
                              IPtStarNbhd::kInterfaceName);
}

INaxUnknown* StandInNbhd::create(void** iface) {
    auto* fitter = new StandInNbhd();
    *iface = static_cast<INbhd*>(fitter);
    return fitter;
}

// Gives 0 without a usable fit, 1 for a patch that is both thin and wide, and 2 for a fit that
// fails either test.
int StandInNbhd::judge(const LocalFit& fit) {
    if (!fit.ok()) return 0;
    const bool thin = fit.curvature <= kPatchCurvatureLimit;
    // With a largest eigenvalue of 1.6 the middle one must reach 0.1; a smaller one means the
    // points lie nearly along a line.
    const bool wide = fit.eigenvalues[1] >= kPatchSpreadRatio * fit.eigenvalues[2];
    return thin && wide ? 1 : 2;
}

bool StandInNbhd::bind(IPtList* list) {
    if (list_) list_->detachFitter(this);
    list_ = nullptr;
    // The version number alone would not do: the new list may happen to have the same version as
    // the old one.
    fitValid_ = false;
    // Null is a valid way to unbind. A list of a foreign class returns false below and also leaves
    // the fitter unbound.
    if (!list) return true;
    auto* own = dynamic_cast<StandInPointList*>(list);
    if (!own) return false;
    list_ = own;
    list_->attachFitter(this);
    return true;
}

const LocalFit* StandInNbhd::currentFit() {
    if (!list_ || !list_->index()) return nullptr;
    // The version test lets several queries on one neighbourhood share a single fit, including any
    // turn given to its normal.
    if (!fitValid_ || fitVersion_ != list_->version()) {
        fit_ = LocalFit::ofNeighbours(*list_->index(), list_->entries());
        fitValid_ = true;
        fitVersion_ = list_->version();
    }
    return &fit_;
}

bool StandInNbhd::fitPlaneNear(Plane& plane, int point, int maxPoints) {
    if (!list_ || !list_->index() || maxPoints <= 0) return false;
    const PointIndex& index = *list_->index();
    LocalFit near;
    // A list already centred on this point has the neighbours at hand, so no new search is needed.
    // Point 0 does not take this path. Neither path touches the stored fit.
    if (point != 0 && list_->centrePoint() == point) {
        near = LocalFit::ofNeighbours(index, list_->nearestFirst(maxPoints), maxPoints);
    } else {
        // The same entries by a nearest query limited to the list's radius.
        thread_local NeighbourList found;
        index.findNearest(point, maxPoints, found);
        const double radius = list_->searchRadius();
        const double limit2 = radius * radius;
        // Squaring hides the sign: a radius of -2 would give a limit of 4 and let entries through.
        // A NaN radius is caught here too.
        if (!(radius >= 0.0)) found.clear();
        found.removeIf([limit2](const Neighbour& entry) { return entry.squaredDistance > limit2; });
        near = LocalFit::ofNeighbours(index, found);
    }
    if (!near.ok()) return false;
    plane = Plane(toVector(near.normal), toVector(near.centroid));
    return true;
}

bool StandInNbhd::fitPlane(Plane& plane, int) {
    const LocalFit* f = currentFit();
    if (!f || !f->ok()) return false;
    plane = Plane(toVector(f->normal), toVector(f->centroid));
    return true;
}

double StandInNbhd::fit(NaxVector& normal, const RealPArray* data) {
    normal = NaxVector();
    // Forces a refit, so that a turn made earlier by setNormal does not carry over into this
    // result.
    fitValid_ = false;
    const LocalFit* f = currentFit();
    if (!f || !f->ok()) return 0.0;
    double reference[3];
    // The reference direction is the data entry of the list's centre point; without one the normal
    // keeps the sign the fit gave it.
    if (data && point_array_access::triple(data, list_->centrePoint(), reference))
        orientCurrentFit(reference);
    normal = toVector(fit_.normal);
    return fit_.curvature;
}

double StandInNbhd::fit(Plane& plane, const RealPArray* normals, int /*flag*/) {
    NaxVector normal;
    const double value = fit(normal, normals);
    // A value of 0.0 may mean failure or a perfectly flat patch, so success is read from the
    // stored fit instead. fitValid_ is still false here when no list was bound.
    if (!fitValid_ || !fit_.ok()) return 0.0;
    plane = Plane(normal, toVector(fit_.centroid));
    return value;
}

void StandInNbhd::orientCurrentFit(const double* reference) {
    const double dot = fit_.normal[0] * reference[0] + fit_.normal[1] * reference[1] +
                       fit_.normal[2] * reference[2];
    // A reference at right angles to the normal counts as agreeing and changes nothing.
    if (dot >= 0.0) return;
    // Turning axes 0 and 1 together keeps the frame right-handed.
    for (int a = 0; a < 3; ++a) {
        fit_.normal[a] = -fit_.normal[a];
        fit_.axes[0][a] = -fit_.axes[0][a];
        fit_.axes[1][a] = -fit_.axes[1][a];
    }
}

int StandInNbhd::check(Plane* plane) {
    const LocalFit* f = currentFit();
    if (!f || !f->ok()) return 0;
    // The plane is handed out for every usable fit, including one judged 2.
    if (plane) *plane = Plane(toVector(f->normal), toVector(f->centroid));
    return judge(*f);
}

bool StandInNbhd::tangentPlane(Plane& plane, int point, bool weighted) {
    if (!list_ || !list_->index()) return false;
    const double* p = list_->index()->position(point);
    if (!p) return false;
    // The incoming plane need not have a unit normal; its length is divided out here, and a zero
    // or non-finite one is refused.
    const double length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    const double normal[3] = {plane.a / length, plane.b / length, plane.c / length};
    // A plane holds the points with ax + by + cz = d. For (0, 0, 2) with d = 4 and p = (1, 1, 5)
    // the offset is (10 - 4) / 2 = 3, and the foot is (1, 1, 2).
    const double offset = (plane.a * p[0] + plane.b * p[1] + plane.c * p[2] - plane.d) / length;
    double foot[3];
    for (int a = 0; a < 3; ++a)
        foot[a] = p[a] - offset * normal[a];
    const TangentPlane tangent =
        heightFieldTangentPlane(*list_->index(), list_->entries(), foot, normal, weighted);
    // The caller's plane is overwritten on success alone, so a failed refinement leaves the
    // starting plane in place.
    if (!tangent.ok) return false;
    plane = Plane(toVector(tangent.normal), toVector(tangent.point));
    return true;
}

bool StandInNbhd::refine(Plane& plane, int point) {
    return tangentPlane(plane, point, false);
}

bool StandInNbhd::refineWide(Plane& plane, int point, int, int) {
    return tangentPlane(plane, point, true);
}

int StandInNbhd::score() {
    const LocalFit* f = currentFit();
    return f ? f->score : 0;
}

double StandInNbhd::valueAt(int point, double* foot, int, int, int) {
    const LocalFit* f = currentFit();
    if (!f || !f->ok()) return 0.0;
    const double* p = list_->index()->position(point);
    if (!p) return 0.0;
    const double* n = f->normal;
    // Signed distance of the point from the fitted plane. The sign is needed to find the foot and
    // is dropped from the returned value.
    const double offset = n[0] * (p[0] - f->centroid[0]) + n[1] * (p[1] - f->centroid[1]) +
                          n[2] * (p[2] - f->centroid[2]);
    if (foot) {
        for (int a = 0; a < 3; ++a)
            foot[a] = p[a] - offset * n[a];
    }
    return std::fabs(offset);
}

double StandInNbhd::curvatureAt(int point, const Plane* plane, double* k1, double* k2) {
    if (k1) *k1 = 0.0;
    if (k2) *k2 = 0.0;
    if (!list_ || !list_->index()) return 0.0;
    const double* p = list_->index()->position(point);
    if (!p) return 0.0;
    double normal[3];
    double offset = 0.0;  // of p from the plane along the unit normal
    // A given plane sets the frame by itself, and the stored fit is then not consulted. Without
    // one, the normal and centroid of the current fit take its place.
    if (plane) {
        const double length =
            std::sqrt(plane->a * plane->a + plane->b * plane->b + plane->c * plane->c);
        if (!(length > 0.0) || !std::isfinite(length)) return 0.0;
        normal[0] = plane->a / length;
        normal[1] = plane->b / length;
        normal[2] = plane->c / length;
        offset = (plane->a * p[0] + plane->b * p[1] + plane->c * p[2] - plane->d) / length;
    } else {
        const LocalFit* f = currentFit();
        if (!f || !f->ok()) return 0.0;
        for (int a = 0; a < 3; ++a) {
            normal[a] = f->normal[a];
            offset += normal[a] * (p[a] - f->centroid[a]);
        }
    }
    // The height field is centred on the foot of the point, so the point's own distance from the
    // plane does not shift the frame sideways.
    double origin[3];
    for (int a = 0; a < 3; ++a)
        origin[a] = p[a] - offset * normal[a];
    const PrincipalCurvatures k =
        heightFieldCurvatures(*list_->index(), list_->entries(), origin, normal);
    if (!k.ok) return 0.0;
    if (k1) *k1 = k.k1;
    if (k2) *k2 = k.k2;
    // The outputs keep their signs while the result is the larger magnitude: -0.5 and 0.2 return
    // 0.5.
    return std::max(std::fabs(k.k1), std::fabs(k.k2));
}

bool StandInNbhd::principalDirections(int point, NaxVector& first, NaxVector& second) {
    first.setZero();
    second.setZero();
    // Reset before the early returns, so that a failed call does not leave the type of an earlier
    // point behind.
    type_ = 0;
    if (!list_ || !list_->index()) return false;
    const double* p = list_->index()->position(point);
    const LocalFit* f = p ? currentFit() : nullptr;
    if (!f || !f->ok()) return false;
    double offset = 0.0;
    for (int a = 0; a < 3; ++a)
        offset += f->normal[a] * (p[a] - f->centroid[a]);
    double origin[3];
    for (int a = 0; a < 3; ++a)
        origin[a] = p[a] - offset * f->normal[a];
    const PrincipalCurvatures k =
        heightFieldCurvatures(*list_->index(), list_->entries(), origin, f->normal);
    if (!k.ok) return false;
    // The directions are ordered by magnitude, not by sign: with k1 = 0.1 and k2 = -0.4, dir2
    // becomes the first. A tie keeps dir1 first.
    const bool firstIsStronger = std::fabs(k.k1) >= std::fabs(k.k2);
    const double* strong = firstIsStronger ? k.dir1 : k.dir2;
    const double* weak = firstIsStronger ? k.dir2 : k.dir1;
    first = NaxVector(strong[0], strong[1], strong[2]);
    second = NaxVector(weak[0], weak[1], weak[2]);
    const double a = std::min(std::fabs(k.k1), std::fabs(k.k2));
    const double b = std::max(std::fabs(k.k1), std::fabs(k.k2));
    // Type 1 means bent mainly one way: 0.1 against 1.0 qualifies, 0.3 against 1.0 does not. Two
    // zero curvatures give 0. nbhdType(0) reads this value.
    type_ = b > 0.0 && a < 0.2 * b ? 1 : 0;
    return true;
}

bool StandInNbhd::setNormal(const float* normal, int) {
    if (!normal) return false;
    const double reference[3] = {normal[0], normal[1], normal[2]};
    if (!std::isfinite(reference[0]) || !std::isfinite(reference[1]) ||
        !std::isfinite(reference[2]))
        return false;
    // A zero vector has a dot product of 0 with any normal, so it would turn nothing and yet
    // report success.
    if (reference[0] == 0.0 && reference[1] == 0.0 && reference[2] == 0.0) return false;
    const LocalFit* f = currentFit();
    if (!f || !f->ok()) return false;
    // The turn lasts until the next refit, which a new list version, a new bind or a call of fit
    // brings about.
    orientCurrentFit(reference);
    return true;
}

bool StandInNbhd::normal(NaxVector& normal) {
    const LocalFit* f = currentFit();
    normal = f ? toVector(f->normal) : NaxVector();
    return f && f->ok();
}

NaxVector StandInNbhd::normalOf(int point) {
    if (!list_) return NaxVector();
    // This moves the bound list itself to the new point, so anything else reading the list sees
    // the change. Point 0 is centred again on each call, since an equal centre number is not taken
    // as proof that the list is up to date.
    if (list_->centrePoint() != point || point == 0) list_->centre(point);
    NaxVector n;
    normal(n);
    return n;
}

bool StandInNbhd::axes(NaxVector* axes) {
    const LocalFit* f = currentFit();
    // Collinear entries still yield axes, which are handed out although the return value is false.
    const bool haveAxes = f && (f->ok() || f->status == LocalFit::Status::Collinear);
    for (int i = 0; i < 3; ++i)
        axes[i] = haveAxes ? toVector(f->axes[i]) : NaxVector();
    return f && f->ok();
}

bool StandInNbhd::origin(NaxVector& origin) {
    const LocalFit* f = currentFit();
    // A centroid needs no plane, so this succeeds in cases where evaluate fails, such as collinear
    // entries.
    const bool have = f && f->status != LocalFit::Status::TooFewPoints &&
                      f->status != LocalFit::Status::NotFinite;
    origin = have ? toVector(f->centroid) : NaxVector();
    return have;
}

bool StandInNbhd::evaluate() {
    const LocalFit* f = currentFit();
    return f && f->ok();
}

bool StandInNbhd::spreadValues(double* values) {
    const LocalFit* f = currentFit();
    const bool ok = f && f->ok();
    for (int i = 0; i < 3; ++i)
        values[i] = ok ? f->eigenvalues[i] : 0.0;
    return ok;
}

bool StandInNbhd::curvatureValues(const RealPArray* normals, double* values) {
    values[0] = values[1] = values[2] = 0.0;
    if (!list_ || !normals) return false;
    double sum[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    int used = 0;
    for (const Neighbour& entry : list_->entries()) {
        double n[3];
        if (!point_array_access::triple(normals, entry.id, n)) continue;
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0.0) || !std::isfinite(length)) continue;
        // Sums the outer products of the unit normals. A normal and its opposite add the same
        // amount, so mixed orientations do no harm. Equal normals throughout give one eigenvalue
        // of 1 and two of 0; half along x and half along z give 0.5, 0.5 and 0.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                sum[a][b] += n[a] * n[b] / (length * length);
        ++used;
    }
    // Entries without a usable normal were left out of the count, so the mean is taken over the
    // rest; with none left there is nothing to divide by.
    if (used == 0) return false;
    for (auto& row : sum)
        for (double& v : row)
            v /= used;
    symmetricEigenvalues(sum, values);
    // Rounding can push an eigenvalue that should be zero slightly below it.
    for (int a = 0; a < 3; ++a)
        values[a] = std::max(values[a], 0.0);
    return true;
}

bool StandInNbhd::prepareQuadric() {
    if (!list_ || list_->entries().empty()) return false;
    list_->member(1);  // the entries in the order of the rules
    return true;
}

bool StandInNbhd::fitQuadric(Plane& plane, int point, const RealPArray* normals,
                             const NaxMM::Array<float>* weights) {
    if (!list_ || !list_->index()) return false;
    const double* p = list_->index()->position(point);
    if (!p) return false;
    double normal[3] = {0.0, 0.0, 0.0};
    if (normals) point_array_access::triple(normals, point, normal);
    // Reached with a zero vector when no normals were passed or the stored one is zero; the fitted
    // normal then stands in.
    if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) {
        const LocalFit* f = currentFit();
        if (!f || !f->ok()) return false;
        for (int a = 0; a < 3; ++a)
            normal[a] = f->normal[a];
    }
    // The frame sits at the point itself, not at its foot on a plane as in tangentPlane.
    const TangentPlane tangent =
        heightFieldTangentPlane(*list_->index(), list_->entries(), p, normal, false, -1, weights);
    if (!tangent.ok) return false;
    plane = Plane(toVector(tangent.normal), toVector(tangent.point));
    return true;
}

bool StandInNbhd::findStar(int point, double radius, double limit) {
    star_.clear();
    // The value is an angular gap divided by pi, so 2.0 corresponds to a full turn. It stays when
    // the search finds nothing.
    starValue_ = 2.0;
    // Relies on build having checked the list and its index.
    const PointIndex& index = *list_->index();
    if (!index.findWithin(point, radius, starSearch_, false)) return false;
    std::vector<int> ids;
    std::vector<double> xyz;
    const double* centre = index.position(point);
    for (const Neighbour& entry : starSearch_) {
        if (entry.id == point) continue;
        ids.push_back(entry.id);
        const double* q = index.positionAt(entry.slot);
        xyz.insert(xyz.end(), q, q + 3);
    }
    StarRing ring = starRing(centre, ids, xyz, limit);
    starValue_ = ring.neighbourGap / std::numbers::pi;
    // The ring has to surround the centre. Neighbours at 0, 90 and 180 degrees leave a gap of 180
    // and pass; at 0, 60 and 120 they leave 240 and are refused. The value set above is kept even
    // then.
    if (ring.ids.size() < 3 || ring.widestGap > std::numbers::pi) return false;
    star_ = std::move(ring.ids);
    return true;
}

int StandInNbhd::build(int point, double innerRadius, double outerRadius, int, double limit) {
    starCentre_ = 0;
    starValue_ = 2.0;
    star_.clear();
    if (!list_ || !list_->index() || !list_->index()->contains(point)) return 0;
    // The outer radius is tried when the inner one gives no closed ring, and its value then
    // replaces the first. If both fail, starCentre_ stays 0, which fillFan takes as no star.
    if (!findStar(point, list_->modelRadius(innerRadius), limit) &&
        !findStar(point, list_->modelRadius(outerRadius), limit))
        return 0;
    starCentre_ = point;
    return static_cast<int>(star_.size());
}

int StandInNbhd::fillFan(NaxMM::Array<IntPoint>* fan, int) {
    if (!fan) return 0;
    fan->clearAll();
    const int count = static_cast<int>(star_.size());
    if (starCentre_ == 0 || count < 3) return 0;
    // The fan counts from 1 and the modulo closes it: four neighbours s0 to s3 give (c, s0, s1),
    // (c, s1, s2), (c, s2, s3) and (c, s3, s0).
    for (int t = 0; t < count; ++t)
        fan->setGrow(t + 1, IntPoint(starCentre_, star_[t], star_[(t + 1) % count]));
    return count;
}

int StandInNbhd::count() const {
    return static_cast<int>(star_.size());
}

int StandInNbhd::member(int j) const {
    // Members are numbered from 1, and 0 is the answer for a number out of range.
    if (j < 1 || j > count()) return 0;
    return star_[j - 1];
}
