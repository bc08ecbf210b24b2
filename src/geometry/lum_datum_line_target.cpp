/*
 * Models a line contact as an axis point, a direction D, a contact direction and a radius, with an
 * optional half length that bounds it. The constructor taking vectors, the two direction setters
 * and transform() end in orthogonalizeContact(), which keeps the contact direction perpendicular
 * to D. A positive half length governs the end points and the written record; otherwise D's own
 * length does. createFeature() passes the same values on to a host target line.
 */
#include "geometry/lum_datum_line_target.h"

#include <cmath>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_axis.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_line.h"
#include "host_api/inax_target_line.h"

LumDatumLineTarget::LumDatumLineTarget() : LumDatumLineBase(kLineTarget) {}

LumDatumLineTarget::LumDatumLineTarget(const NaxVector& axisPoint, const NaxVector& direction,
                                       const NaxVector& contact, double radius)
    : LumDatumLineBase(kLineTarget),
      axisPoint_(axisPoint),
      direction_(direction),
      contact_(contact),
      radius_(radius) {
    orthogonalizeContact();
}

LumDatumLineTarget::LumDatumLineTarget(const LumDatumLineTarget& other) : LumDatumLineBase(other) {
    *this = other;
}

LumDatumLineTarget& LumDatumLineTarget::operator=(const LumDatumLineTarget& other) {
    if (this == &other) return *this;
    copyType(other);
    axisPoint_ = other.axisPoint_;
    direction_ = other.direction_;
    contact_ = other.contact_;
    radius_ = other.radius_;
    halfLength_ = other.halfLength_;
    refPoint_ = other.refPoint_;
    hostSetting_ = other.hostSetting_;
    split_ = other.split_;
    return *this;
}

void LumDatumLineTarget::orthogonalizeContact() {
    // Subtracts the part along D: with D (2, 0, 0) and contact (3, 4, 0), u is (1, 0, 0), the dot
    // product 3 and the rest (0, 4, 0), which normalises to (0, 1, 0).
    const NaxVector u = direction_.normalized();
    contact_ = contact_ - u * dotProduct(contact_, u);
    contact_.normalize();
    // A normalised vector has length 1, so 0.5 merely tells success from a contact direction that
    // was zero or parallel to D.
    if (contact_.length() < 0.5) {
        NaxVector v;
        u.perpendicularBasis(contact_, v);
    }
}

void LumDatumLineTarget::setAxisDirection(const NaxVector& d) {
    direction_ = d;
    orthogonalizeContact();
}

void LumDatumLineTarget::setContactDirection(const NaxVector& c) {
    contact_ = c;
    orthogonalizeContact();
}

void LumDatumLineTarget::setHalfLength(double h) {
    halfLength_ = h;
    // D takes the full length: h = 4 turns (0, 0, 1) into (0, 0, 8). With h zero or negative, D
    // keeps its length.
    if (h > 0.0) direction_ = direction_.normalized() * (2.0 * h);
}

NaxVector LumDatumLineTarget::startPoint() const {
    // Normalising lets h alone set the span, even after setAxisDirection() gave D another length.
    // With h = 5 and split 0.25 the start lies 2.5 before the axis point and endPoint() 7.5 after
    // it.
    if (halfLength_ > 0.0)
        return axisPoint_ - direction_.normalized() * (split_ * 2.0 * halfLength_);
    return axisPoint_ - direction_ * split_;
}

NaxVector LumDatumLineTarget::endPoint() const {
    if (halfLength_ > 0.0)
        return axisPoint_ + direction_.normalized() * ((1.0 - split_) * 2.0 * halfLength_);
    return axisPoint_ + direction_ * (1.0 - split_);
}

double LumDatumLineTarget::axialCoordinate(const NaxVector& p) const {
    const double dd = dotProduct(direction_, direction_);
    const double t = dotProduct(p - axisPoint_, direction_);
    // The result counts in lengths of D, not in distance: for D (4, 0, 0) and p 2 units along it,
    // 8 / 16 gives 0.5.
    return dd == 0.0 ? t : t / dd;
}

bool LumDatumLineTarget::containsAxially(const NaxVector& p) const {
    if (halfLength_ <= 0.0) return true;
    return std::fabs(axialCoordinate(p) - refPoint_) <= halfLength_;
}

void LumDatumLineTarget::bounds(Box3& box) const {
    box = Box3();
    // Reaches a whole D to both sides, so the segment from the axis point fits for every split
    // from 0 to 1 as long as D is 2 h long.
    box.extend(axisPoint_ - direction_);
    box.extend(axisPoint_ + direction_);
}

NaxVector LumDatumLineTarget::closestPoint(const NaxVector& p) const {
    // Projects onto the endless line; the half length does not clamp the result.
    const NaxVector u = direction_.normalized();
    return axisPoint_ + u * dotProduct(p - axisPoint_, u);
}

LumDatum* LumDatumLineTarget::simpleDatum() const {
    return new LumDatumAxis(*this);
}

void LumDatumLineTarget::transform(const Matrix4& m) {
    axisPoint_ = m.transformPoint(axisPoint_);
    direction_ = m.transformVector(direction_);
    contact_ = m.transformVector(contact_);
    // A matrix that shears or scales unevenly can tilt the contact direction towards D.
    orthogonalizeContact();
}

bool LumDatumLineTarget::write(BinOutput& out) const {
    const int version = halfLength_ > 0.0 ? 2 : 1;
    const NaxVector d = version == 2 ? direction_.normalized() * (2.0 * halfLength_) : direction_;
    const double v[10] = {axisPoint_.x, axisPoint_.y, axisPoint_.z, d.x,        d.y,
                          d.z,          contact_.x,   contact_.y,   contact_.z, radius_};
    bool ok = out.writeInts(&version, 1);
    // The doubles are written even when the version failed, and ok keeps the earlier failure.
    ok = out.writeDoubles(v, 10) && ok;
    return ok && out.isGood();
}

bool LumDatumLineTarget::read(BinInput& in) {
    int version = 0;
    double v[10] = {};
    // Everything is read into locals first, so a failed read leaves the datum unchanged.
    if (!in.readInts(&version, 1) || !in.readDoubles(v, 10) || !in.isGood()) return false;
    axisPoint_.set(v[0], v[1], v[2]);
    direction_.set(v[3], v[4], v[5]);
    contact_.set(v[6], v[7], v[8]);
    radius_ = v[9];
    halfLength_ = 0.0;
    refPoint_ = 0.0;
    const double length = direction_.length();
    // D was stored 2 h long, so (0, 0, 8) gives back h = 4 and the rescaling inside keeps D's
    // length.
    if (version > 1 && length > 0.0) setHalfLength(length / 2.0);
    return true;
}

std::ostream& LumDatumLineTarget::print(std::ostream& out) const {
    out << "Datum Line Target:" << std::endl;
    out << "\tAxis Point = " << axisPoint_ << std::endl;
    out << "\tAxis Direction = " << direction_ << std::endl;
    out << "\tContact Direction = " << contact_ << std::endl;
    out << "\tRadius = " << radius_ << std::endl;
    out << "\tHalf Length = " << halfLength_ << std::endl;
    out << "\tRef Point From Axis Point = " << refPoint_ << std::endl;
    return out;
}

INaxFeature* LumDatumLineTarget::createFeature() const {
    auto* target = static_cast<INaxTargetLine*>(createHostFeature(HostFeature::TargetLine));
    if (!target) return nullptr;
    auto* line = static_cast<INaxLine*>(featurePartOrRelease(target, INaxLine::kInterfaceName));
    if (!line) return nullptr;
    line->setEnds(startPoint(), endPoint(), 0, 0.0);
    target->setAxisPoint(axisPoint_);
    target->setContactDirection(contact_.negated());
    target->setDiameter(2.0 * radius_);
    target->setLength(2.0 * halfLength_);
    target->setSetting(hostSetting_);
    return static_cast<INaxFeature*>(featurePartOrRelease(target, INaxFeature::kInterfaceName));
}
