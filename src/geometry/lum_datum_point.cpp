/*
 * Holds a point datum and the constructions that produce one from lines, axes and planes. Each
 * construction exists as a constructor, which leaves the position at its default when there is no
 * solution, and as a free function, which returns false instead. Line pairs go through
 * perpendicularFeet() and plane triples through solve3x3(); the free functions first scale planes
 * to unit normals with unitPlane(). Reading accepts two record layouts, while writing produces
 * only the plain one.
 */
#include "geometry/lum_datum_point.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_plane.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_point.h"

namespace {

// cos 0.5 degree: directions closer to parallel count as parallel.
constexpr double kParallelCosine = 0.9999619230641713;
// midPlane() passes the same two limits as literals; keep them in step so that both routines sort
// line pairs alike.
constexpr double kShortDirection = 1e-10;

// s and t with a + s da and b + t db the ends of the common perpendicular,
// solved with the third unknown along w = da x db; false when singular.
bool perpendicularFeet(const NaxVector& a, const NaxVector& da, const NaxVector& b,
                       const NaxVector& db, const NaxVector& w, NaxVector& mid) {
    // Solves s da - t db + r w = b - a, one row per coordinate, where r is the gap along w. For
    // the X axis and a line through (0, 2, 4) along Y, s = 0, t = -2 and r = 4, so the middle is
    // (0, 0, 2).
    NaxVector st;
    if (!solve3x3(NaxVector(da.x, -db.x, w.x), NaxVector(da.y, -db.y, w.y),
                  NaxVector(da.z, -db.z, w.z), b - a, st))
        return false;
    mid = ((a + da * st.x) + (b + db * st.y)) * 0.5;
    return true;
}

// A plane with unit normal and its offset divided alike.
void unitPlane(const LumDatumPlane& plane, NaxVector& n, double& d) {
    // Normal (0, 0, 2) with offset 6 becomes (0, 0, 1) with 3, the same plane; a zero normal
    // passes through unchanged.
    n = plane.normal();
    d = plane.offset();
    const double length = n.length();
    if (length > 0.0) {
        n *= 1.0 / length;
        d /= length;
    }
}

}  // namespace

LumDatumPoint::LumDatumPoint() : LumDatumPointBase(kPoint) {}

// Accepts any point-like datum, but the new object's type is kPoint whatever the source's type
// was.
LumDatumPoint::LumDatumPoint(const LumDatumPointBase& other)
    : LumDatumPointBase(kPoint), position_(other.position()) {}

LumDatumPoint::LumDatumPoint(double x, double y, double z)
    : LumDatumPointBase(kPoint), position_(x, y, z) {}

LumDatumPoint::LumDatumPoint(const LumDatumLineBase& a, const LumDatumLineBase& b)
    : LumDatumPointBase(kPoint) {
    const NaxVector ua = a.direction();
    const NaxVector ub = b.direction();
    NaxVector w = ua.cross(ub);
    // Parallel or zero directions have no single common perpendicular, so the position stays at
    // its default.
    if (!w.normalize()) return;
    perpendicularFeet(a.point(), ua, b.point(), ub, w, position_);
}

LumDatumPoint::LumDatumPoint(const LumDatumPlane& plane, const LumDatumLineBase& line)
    : LumDatumPointBase(kPoint) {
    const NaxVector n = plane.normal();
    const NaxVector u = line.direction();
    const NaxVector p = line.point();
    const double g = dotProduct(u, n);
    if (g == 0.0) return;
    // Solves n . (p + s u) = d for s; the normal's length cancels out. With n (0, 0, 2), d = 6, p
    // (0, 0, 1) and u (0, 0, 4), s is 4 / 8 and z becomes 3.
    position_ = p + u * ((plane.offset() - dotProduct(p, n)) / g);
}

LumDatumPoint::LumDatumPoint(const LumDatumPlane& p1, const LumDatumPlane& p2,
                             const LumDatumPlane& p3)
    : LumDatumPointBase(kPoint) {
    NaxVector x;
    if (solve3x3(p1.normal(), p2.normal(), p3.normal(),
                 NaxVector(p1.offset(), p2.offset(), p3.offset()), x))
        position_ = x;
}

LumDatumPoint::LumDatumPoint(const LumDatumPoint& other)
    : LumDatumPointBase(other), position_(other.position_) {}

LumDatumPoint& LumDatumPoint::operator=(const LumDatumPoint& other) {
    position_ = other.position_;
    return *this;
}

void LumDatumPoint::bounds(Box3& box) const {
    box = Box3();
    box.extend(position_);
}

bool LumDatumPoint::read(BinInput& in) {
    // Remembered because the first int may be a version or already part of the coordinates.
    const int64_t start = in.tell();
    int version = 0;
    double v[3] = {};
    // Version 2 carries a bool after the coordinates, which must be consumed so that the stream
    // stands at the end of the record.
    if (in.readInts(&version, 1) && version == 2) {
        bool discarded = false;
        if (!in.readDoubles(v, 3) || !in.readBools(&discarded, 1)) return false;
    } else {
        // No version 2 in front, so the bytes just read belong to the three plain doubles and are
        // read again.
        if (!in.seek(start, true) || !in.readDoubles(v, 3)) return false;
    }
    if (!in.isGood()) return false;
    position_.set(v[0], v[1], v[2]);
    return true;
}

bool LumDatumPoint::write(BinOutput& out) const {
    const double v[3] = {position_.x, position_.y, position_.z};
    return out.writeDoubles(v, 3) && out.isGood();
}

void LumDatumPoint::transformedInto(const Matrix4& m, LumDatumPoint& out) const {
    out.position_ = m.transformPoint(position_);
}

void LumDatumPoint::transform(const Matrix4& m) {
    transformedInto(m, *this);
}

std::ostream& LumDatumPoint::print(std::ostream& out) const {
    out << "Datum Point:" << std::endl;
    out << "\tCoord = " << position_ << std::endl;
    return out;
}

INaxFeature* LumDatumPoint::createFeature() const {
    auto* point = static_cast<INaxPoint*>(createHostFeature(HostFeature::Point));
    if (!point) return nullptr;
    const double xyz[3] = {position_.x, position_.y, position_.z};
    point->setPosition(xyz);
    return static_cast<INaxFeature*>(featurePartOrRelease(point, INaxFeature::kInterfaceName));
}

// ---- construction routines ------------------------------------------------------------

bool closestPointOfLines(const LumDatumAxis& a, const LumDatumAxis& b, LumDatumPoint& out) {
    const NaxVector da = a.vector();
    const NaxVector db = b.vector();
    NaxVector w = da.cross(db);
    // Nearly parallel lines are kept out of the solver, since a slight change of angle would move
    // their common perpendicular very far.
    if (w.normalize() && !da.isNotPerpendicular(db, kParallelCosine, kShortDirection)) {
        NaxVector mid;
        if (!perpendicularFeet(a.end(0), da, b.end(0), db, w, mid)) return false;
        out.setPosition(mid);
        return true;
    }
    // Takes the middle between a's second end and its foot on b: for lines along X at y = 0 and y
    // = 4 with that end at (10, 0, 0), the result is (10, 2, 0).
    out.setPosition((a.end(1) + b.closestPoint(a.end(1))) * 0.5);
    return true;
}

bool intersectPlaneLine(const LumDatumPlane& plane, const LumDatumAxis& axis, LumDatumPoint& out) {
    NaxVector n;
    double d = 0.0;
    unitPlane(plane, n, d);
    const NaxVector dl = axis.vector();
    const double g = dotProduct(n, dl);
    // Zero for an axis parallel to the plane, a zero normal or an axis without length; out is then
    // untouched.
    if (g == 0.0) return false;
    // The axis counts as an endless line, so the point may lie beyond its ends.
    out.setPosition(axis.end(0) + dl * ((d - dotProduct(n, axis.end(0))) / g));
    return true;
}

bool intersectThreePlanes(const LumDatumPlane& p1, const LumDatumPlane& p2, const LumDatumPlane& p3,
                          LumDatumPoint& out) {
    NaxVector n[3];
    double d[3];
    unitPlane(p1, n[0], d[0]);
    unitPlane(p2, n[1], d[1]);
    unitPlane(p3, n[2], d[2]);
    NaxVector x;
    // Fails when the planes share no single point, for instance when two are parallel; out then
    // keeps its position.
    if (!solve3x3(n[0], n[1], n[2], NaxVector(d[0], d[1], d[2]), x)) return false;
    out.setPosition(x);
    return true;
}
