/*
 * Keeps a datum line as two end points and derives its point, direction and length from them. The
 * ends come from a point and vector, a line target, the meeting of two planes or a stream record.
 * Measuring and closestPoint treat the line as unbounded, while bounds, printing, the record and
 * the host feature use the ends themselves. Both ways of fitting the axis to a box centre it on
 * the foot of the box's centre.
 */
#include "geometry/lum_datum_axis.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_line_target.h"
#include "geometry/lum_datum_plane.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_line.h"

LumDatumAxis::LumDatumAxis() : LumDatumLineBase(kAxis) {}

LumDatumAxis::LumDatumAxis(const NaxVector& direction, const NaxVector& point)
    : LumDatumLineBase(kAxis) {
    ends_[0] = point;
    ends_[1] = point + direction;
}

LumDatumAxis::LumDatumAxis(const LumDatumLineTarget& target) : LumDatumLineBase(kAxis) {
    ends_[0] = target.point() - target.direction() * 0.5;
    ends_[1] = target.point() + target.direction() * 0.5;
}

LumDatumAxis::LumDatumAxis(const LumDatumPlane& p1, const LumDatumPlane& p2, const Box3& box)
    : LumDatumLineBase(kAxis) {
    // Both planes with unit normals, their offsets divided alike.
    const NaxVector n1 = p1.normal();
    const NaxVector n2 = p2.normal();
    const double l1 = n1.length();
    const double l2 = n2.length();
    // Each early return leaves both ends at their initial zero, which fromPlanes takes as the sign
    // of failure.
    if (!(l1 > 0.0) || !(l2 > 0.0)) return;
    const NaxVector a = n1 * (1.0 / l1);
    const NaxVector b = n2 * (1.0 / l2);
    NaxVector u = a.cross(b);
    if (u.length() == 0.0) return;
    u = normalizeInto(u);
    NaxVector s;
    // Solves a . s = d1, b . s = d2 and u . s = 0, which picks the point of the common line
    // nearest the origin.
    if (!solve3x3(a, b, u, NaxVector(p1.offset() / l1, p2.offset() / l2, 0.0), s)) return;
    const NaxVector m = box.center();
    // Planes x = 1 and y = 2 give s = (1, 2, 0) and u = z. A box centred at (0, 0, 5) with largest
    // side 6 gives foot (1, 2, 5) and h = 2, so the ends lie at z = 3 and z = 7.
    const NaxVector foot = s + u * (dotProduct(m - s, u) / dotProduct(u, u));
    const double h = box.maxExtent() / 3.0;
    ends_[0] = foot - u * h;
    ends_[1] = foot + u * h;
}

LumDatumAxis::LumDatumAxis(const LumDatumAxis& other) : LumDatumLineBase(other) {
    ends_[0] = other.ends_[0];
    ends_[1] = other.ends_[1];
}

LumDatumAxis& LumDatumAxis::operator=(const LumDatumAxis& other) {
    if (this != &other) {
        ends_[0] = other.ends_[0];
        ends_[1] = other.ends_[1];
    }
    return *this;
}

void LumDatumAxis::reverse() {
    const NaxVector first = ends_[0];
    ends_[0] = ends_[1];
    ends_[1] = first;
}

void LumDatumAxis::bounds(Box3& box) const {
    box = Box3();
    box.extend(ends_[0]);
    box.extend(ends_[1]);
}

bool LumDatumAxis::read(BinInput& in) {
    double v[6] = {};
    // The values go through a local array, so a failed read leaves the ends as they were.
    if (!in.readDoubles(v, 6) || !in.isGood()) return false;
    ends_[0].set(v[0], v[1], v[2]);
    ends_[1].set(v[3], v[4], v[5]);
    return true;
}

bool LumDatumAxis::write(BinOutput& out) const {
    const double v[6] = {ends_[0].x, ends_[0].y, ends_[0].z, ends_[1].x, ends_[1].y, ends_[1].z};
    return out.writeDoubles(v, 6) && out.isGood();
}

void LumDatumAxis::transformedInto(const Matrix4& m, LumDatumAxis& out) const {
    // Each end depends only on its own old value, which lets transform pass this same axis as
    // `out`.
    out.ends_[0] = m.transformPoint(ends_[0]);
    out.ends_[1] = m.transformPoint(ends_[1]);
}

void LumDatumAxis::transform(const Matrix4& m) {
    transformedInto(m, *this);
}

NaxVector LumDatumAxis::closestPoint(const NaxVector& p) const {
    const NaxVector u = direction();
    // The result is not limited to the ends: for ends (0, 0, 0) and (0, 0, 1), p = (3, 0, 5) gives
    // (0, 0, 5).
    return ends_[0] + u * dotProduct(p - ends_[0], u);
}

std::ostream& LumDatumAxis::print(std::ostream& out) const {
    out << "Datum Axis:" << std::endl;
    out << "\tDirection = " << vector() << std::endl;
    out << "\tEnd 0 = " << ends_[0] << std::endl;
    out << "\tEnd 1 = " << ends_[1] << std::endl;
    return out;
}

INaxFeature* LumDatumAxis::createFeature() const {
    auto* line = static_cast<INaxLine*>(createHostFeature(HostFeature::Line));
    if (!line) return nullptr;
    line->setEnds(ends_[0], ends_[1], 0, 0.0);
    return static_cast<INaxFeature*>(featurePartOrRelease(line, INaxFeature::kInterfaceName));
}

void LumDatumAxis::centerInBox(const Box3& box) {
    const NaxVector d = vector();
    const double dd = dotProduct(d, d);
    const NaxVector mid = (ends_[0] + ends_[1]) * 0.5;
    // d is not a unit vector, hence the division by dd. An axis of zero length keeps its middle.
    const NaxVector foot = dd > 0.0 ? mid + d * (dotProduct(box.center() - mid, d) / dd) : mid;
    const double h = box.maxExtent() / 3.0;
    // The new length is 2h times the old one, so a repeated call scales the axis again. With d =
    // (0, 0, 2) and largest side 3, h is 1 and the length goes from 2 to 4.
    ends_[0] = foot - d * h;
    ends_[1] = foot + d * h;
}

LumDatumAxis LumDatumAxis::centeredInBox(const Box3& box) const {
    LumDatumAxis copy(*this);
    copy.centerInBox(box);
    return copy;
}

bool LumDatumAxis::fromPlanes(const LumDatumPlane& p1, const LumDatumPlane& p2, const Box3& box,
                              LumDatumAxis& out) {
    const LumDatumAxis axis(p1, p2, box);
    const NaxVector zero;
    // A line found in a box of nonzero size has its ends 2h apart, so they cannot both be zero.
    if (axis.ends_[0] == zero && axis.ends_[1] == zero) return false;
    out.ends_[0] = axis.ends_[0];
    out.ends_[1] = axis.ends_[1];
    return true;
}
