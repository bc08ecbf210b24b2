/*
 * Holds a plane as four coefficients whose normal may have any length, plus four display corners
 * that do not take part in the plane equation. Outside callers pass and receive the offset d,
 * while the stored e is its negative, so constructors and accessors flip the sign. Because the
 * normal is not kept at unit length, the routines that measure or build points divide by its
 * length or squared length. midPlane() builds on closestPointOfLines() and the axes' own closest
 * points.
 */
#include "geometry/lum_datum_plane.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_point.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_plane.h"

LumDatumPlane::LumDatumPlane() : LumDatumPlaneBase(kPlane) {}

LumDatumPlane::LumDatumPlane(const Plane& plane)
    : LumDatumPlaneBase(kPlane), a_(plane.a), b_(plane.b), c_(plane.c), e_(-plane.d) {}

// The plane n . x = d becomes n . x + e = 0: normal (0, 0, 1) with d = 5 stores e = -5.
LumDatumPlane::LumDatumPlane(const NaxVector& normal, double d)
    : LumDatumPlaneBase(kPlane), a_(normal.x), b_(normal.y), c_(normal.z), e_(-d) {}

LumDatumPlane::LumDatumPlane(const NaxVector& normal, const NaxVector& point)
    : LumDatumPlaneBase(kPlane),
      a_(normal.x),
      b_(normal.y),
      c_(normal.z),
      e_(-dotProduct(normal, point)) {
    // Coinciding corners give a rectangle without sides, which sends createFeature() to its
    // point-and-normal branch.
    for (NaxVector& c : corners_)
        c = point;
}

LumDatumPlane::LumDatumPlane(const LumDatumPlane& other)
    : LumDatumPlaneBase(other), a_(other.a_), b_(other.b_), c_(other.c_), e_(other.e_) {
    for (int i = 0; i < 4; ++i)
        corners_[i] = other.corners_[i];
}

LumDatumPlane& LumDatumPlane::operator=(const LumDatumPlane& other) {
    if (this == &other) return *this;
    a_ = other.a_;
    b_ = other.b_;
    c_ = other.c_;
    e_ = other.e_;
    for (int i = 0; i < 4; ++i)
        corners_[i] = other.corners_[i];
    return *this;
}

void LumDatumPlane::setCoefficients(double a, double b, double c, double e) {
    a_ = a;
    b_ = b;
    c_ = c;
    e_ = e;
}

void LumDatumPlane::setPlane(const Plane& plane) {
    setCoefficients(plane.a, plane.b, plane.c, -plane.d);
}

void LumDatumPlane::flip() {
    // All four signs change together, so the same points satisfy the equation and only the normal
    // turns round.
    setCoefficients(-a_, -b_, -c_, -e_);
}

void LumDatumPlane::setCorners(const double* v) {
    // Expects twelve doubles, x, y and z for each corner in turn; corner 2 comes from v[6] to
    // v[8].
    for (int i = 0; i < 4; ++i)
        corners_[i].set(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
}

void LumDatumPlane::bounds(Box3& box) const {
    box = Box3();
    for (const NaxVector& c : corners_)
        box.extend(c);
}

bool LumDatumPlane::read(BinInput& in) {
    double v[4] = {0.0, 0.0, 0.0, 0.0};
    if (!in.readDoubles(v, 4) || !in.isGood()) return false;
    // Reached only after a complete read; the corners are not in the record and keep their values.
    setCoefficients(v[0], v[1], v[2], v[3]);
    return true;
}

bool LumDatumPlane::write(BinOutput& out) const {
    const double v[4] = {a_, b_, c_, e_};
    return out.writeDoubles(v, 4) && out.isGood();
}

void LumDatumPlane::transformInto(const Matrix4& m, LumDatumPlane& out) const {
    const NaxVector n = normal();
    // Dividing by the largest component avoids a tiny divisor; it is zero only for a zero normal.
    const int axis = dominantAxis(n);
    if (n[axis] != 0.0) {
        NaxVector q0;
        // The plane's point on that axis: normal (0, 0, 2) with e = -6 gives (0, 0, 3). Moved up
        // by 1 it becomes (0, 0, 4), and with the unit normal the new e is -4.
        q0[axis] = -e_ / n[axis];
        const NaxVector image = normalizeInto(m.transformVector(n));
        const NaxVector q = m.transformPoint(q0);
        out.setCoefficients(image.x, image.y, image.z, -dotProduct(image, q));
    } else {
        out.setCoefficients(a_, b_, c_, e_);
    }
    for (int i = 0; i < 4; ++i)
        out.corners_[i] = m.transformPoint(corners_[i]);
}

void LumDatumPlane::transform(const Matrix4& m) {
    // Source and target may be the same object because transformInto() works out the new
    // coefficients before storing them and maps each corner from itself alone.
    transformInto(m, *this);
}

NaxVector LumDatumPlane::closestPoint(const NaxVector& p) const {
    const NaxVector n = normal();
    const double nn = dotProduct(n, n);
    if (nn == 0.0) return p;
    // Dividing by the squared length allows any normal length: p (0, 0, 5) with normal (0, 0, 2)
    // and e = -6 gives (10 - 6) / 4 = 1, hence (0, 0, 3).
    return p - n * ((dotProduct(n, p) + e_) / nn);
}

std::ostream& LumDatumPlane::print(std::ostream& out) const {
    out << "Datum Plane:" << std::endl;
    out << "\tNormal = (" << a_ << ", " << b_ << ", " << c_ << ")" << std::endl;
    out << "\tk = " << -e_ << std::endl;
    const char* labels[4] = {"\tCorner 1 = ", "\tCorner 2 = ", "\tCorner 3 = ", "\tCorner 4 = "};
    for (int i = 0; i < 4; ++i)
        out << labels[i] << corners_[i] << std::endl;
    return out;
}

INaxFeature* LumDatumPlane::createFeature() const {
    auto* plane = static_cast<INaxPlane*>(createHostFeature(HostFeature::Plane));
    if (!plane) return nullptr;
    // Corners 1 and 3 are the neighbours of corner 0; a rectangle with either side collapsed
    // cannot define a plane.
    if ((corners_[1] - corners_[0]).isShorterThan(1e-6) ||
        (corners_[3] - corners_[0]).isShorterThan(1e-6)) {
        // The foot of the origin, with the plane scaled to a unit normal.
        const NaxVector n = normal();
        const double length = n.length();
        NaxVector foot;
        if (length > 0.0) foot = n * (-e_ / (length * length));
        NaxVector u;
        NaxVector v;
        n.perpendicularBasis(u, v);
        plane->setFromPointNormal(foot, n, u, 0.0, 0.0);
    } else {
        plane->setFromCorners(corners_[0], corners_[1], corners_[3]);
    }
    return static_cast<INaxFeature*>(featurePartOrRelease(plane, INaxFeature::kInterfaceName));
}

bool LumDatumPlane::midPlane(const LumDatumAxis& a, const LumDatumAxis& b, LumDatumPlane& out) {
    const NaxVector ua = a.vector().normalized();
    const NaxVector ub = b.vector().normalized();
    LumDatumPoint closest;
    NaxVector normal;
    NaxVector point;
    bool result = true;
    if (!closestPointOfLines(a, b, closest)) {
        result = false;
    } else {
        point = closest.position();
        // True selects the treatment for nearly parallel lines, whose cross product is too short
        // to give a dependable normal.
        if (ua.isNotPerpendicular(ub, 0.9999619230641713, 1e-10)) {
            const NaxVector fa = a.closestPoint(point);
            const NaxVector fb = b.closestPoint(point);
            normal = (fb - fa).normalized();
            // Coinciding lines have the same foot twice, so no direction between them exists.
            result = !normal.isShorterThan(1e-10);
        } else {
            normal = ua.cross(ub).normalized();
        }
    }
    // Assigned on failure too, so callers must check the result before using the plane.
    out = LumDatumPlane(normal, point);
    return result;
}
