/*
 * Holds a contact point on a surface and carries it between memory, the binary record, printed
 * text and a host feature. read and write share one field order, so a change to either needs the
 * same change in the other. transform alters the object itself, while transformedInto fills
 * another one with the position alone. The contact area goes along with copies and printouts but
 * not into a record or a host feature.
 */
#include "geometry/lum_datum_point_target.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_point.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_point.h"
#include "host_api/inax_target_point.h"

LumDatumPointTarget::LumDatumPointTarget() : LumDatumPointBase(kPointTarget) {}

LumDatumPointTarget::LumDatumPointTarget(const NaxVector& position, const NaxVector& normal,
                                         double radius, bool outer)
    : LumDatumPointBase(kPointTarget),
      position_(position),
      normal_(normal),
      radius_(radius),
      outer_(outer) {}

LumDatumPointTarget::LumDatumPointTarget(const LumDatumPointTarget& other)
    : LumDatumPointBase(other),
      position_(other.position_),
      normal_(other.normal_),
      radius_(other.radius_),
      outer_(other.outer_),
      contactArea_(other.contactArea_) {}

LumDatumPointTarget& LumDatumPointTarget::operator=(const LumDatumPointTarget& other) {
    if (this == &other) return *this;
    position_ = other.position_;
    normal_ = other.normal_;
    radius_ = other.radius_;
    outer_ = other.outer_;
    contactArea_ = other.contactArea_;
    return *this;
}

// The old contents of box are discarded, and the radius adds nothing to the result.
void LumDatumPointTarget::bounds(Box3& box) const {
    box = Box3();
    box.extend(position_);
}

// Everything is read into locals first, so a failed read leaves the object as it was. A successful
// one keeps the present contactArea_.
bool LumDatumPointTarget::read(BinInput& in) {
    int version = 0;
    double v[7] = {};
    if (!in.readInts(&version, 1) || !in.readDoubles(v, 7)) return false;
    // Stays in force for version 1, which skips the flag read below.
    bool outer = true;
    if (version >= kVersion && !in.readBools(&outer, 1)) return false;
    if (!in.isGood()) return false;
    position_.set(v[0], v[1], v[2]);
    normal_.set(v[3], v[4], v[5]);
    radius_ = v[6];
    outer_ = outer;
    return true;
}

bool LumDatumPointTarget::write(BinOutput& out) const {
    const int version = kVersion;
    const double v[7] = {position_.x, position_.y, position_.z, normal_.x,
                         normal_.y,   normal_.z,   radius_};
    bool ok = out.writeInts(&version, 1);
    // The call stands before && ok so that it runs even after a failed write; the other order
    // would skip it.
    ok = out.writeDoubles(v, 7) && ok;
    ok = out.writeBools(&outer_, 1) && ok;
    return ok && out.isGood();
}

LumDatum* LumDatumPointTarget::simpleDatum() const {
    return new LumDatumPoint(*this);
}

void LumDatumPointTarget::transform(const Matrix4& m) {
    position_ = m.transformPoint(position_);
    normal_ = m.transformVector(normal_);
}

void LumDatumPointTarget::transformedInto(const Matrix4& m, LumDatumPointTarget& out) const {
    // Resets each field of out, so out must not be this object: its position would be lost before
    // the next line reads it.
    out = LumDatumPointTarget();
    out.position_ = m.transformPoint(position_);
}

std::ostream& LumDatumPointTarget::print(std::ostream& out) const {
    out << "Datum Point Target:" << std::endl;
    out << "\tCoord = " << position_ << std::endl;
    out << "\tNormal = " << normal_ << std::endl;
    out << "\tRadius = " << radius_ << std::endl;
    out << "\tIs Outer Target = " << outer_ << std::endl;
    out << "\tContact Area = " << contactArea_ << std::endl;
    return out;
}

INaxFeature* LumDatumPointTarget::createFeature() const {
    auto* target = static_cast<INaxTargetPoint*>(createHostFeature(HostFeature::TargetPoint));
    if (!target) return nullptr;
    auto* point = static_cast<INaxPoint*>(featurePartOrRelease(target, INaxPoint::kInterfaceName));
    if (!point) return nullptr;
    const double xyz[3] = {position_.x, position_.y, position_.z};
    point->setPosition(xyz);
    target->setNormal(normal_);
    target->setDiameter(2.0 * radius_);
    return static_cast<INaxFeature*>(featurePartOrRelease(target, INaxFeature::kInterfaceName));
}
