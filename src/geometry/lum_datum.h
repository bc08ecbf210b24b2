#pragma once
// Datum features: the module's own reference geometry (planes, axes,
// points, point and line targets, coordinate systems with constraints).
// Plain reference-counted objects, not interfaces: created with count 0 by
// plain construction, clone or datumFromFeature, and deleted by whoever
// created them. They can be measured against each other, transformed,
// cloned, written to and read from streams, printed, and turned into host
// feature objects and back (geometry/datum_host_features.h).
//
// Class tree: the family bases LumDatumPlaneBase (planes), LumDatumLineBase
// (axes and line targets) and LumDatumPointBase (points and point targets)
// derive LumDatum and add no data; LumDatumCoordinates derives LumDatum
// directly.
//
// Virtual operations in slot order: the four of NaxShared (destructor,
// addRef, release, refCount), then 4 bounds, 5 read, 6 write, 7
// transformed, 8 clone, 9 simpleDatum, 10 transform, 11 closestPoint, 12
// print, 13 dump, 14 distance, 15 createFeature, 16 the plane (plane
// family), the point (line family) or the position (point family), 17 the
// direction (line family).
//
// Distances (`distance`, which first sets the angle to 0 in the family
// bases). A plane's normal and a line target's direction need not be of
// unit length: the rules below normalise them, dividing a plane's offset
// by the same length, so a plane's equation may be scaled freely.
// - plane to plane: the angle acos |n . m| and the distance between the
//   offsets (|e - d| for normals on the same side, |e + d| otherwise);
// - plane to point: the signed distance n . q - d (the same from the
//   point's side);
// - plane to line: a crossing line gives distance 0 and the angle
//   asin |n . u| (pi / 2 when perpendicular); a parallel line gives angle 0
//   and its signed distance;
// - line to line: the angle asin |u1 x u2| and the common-perpendicular
//   length, or the distance between them for parallel lines;
// - line to point: the distance of the point from the line;
// - point to point: their distance.
// A datum of type 0 gives +infinity from every family; a plane measures
// nothing above type 5 (+infinity); a coordinate system measures only
// coordinate systems (-1 for any other datum, see LumDatumCoordinates).

#include <iosfwd>

#include "frame/nax_object.h"
#include "geometry/box3.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"

class BinInput;
class BinOutput;
class INaxFeature;

class LumDatum : public NaxShared {
public:
    enum Type : int {
        kNone = 0,
        kPlane = 1,
        kAxis = 2,
        kPoint = 3,
        kPointTarget = 4,
        kLineTarget = 5,
        kCoordinates = 6,
    };

    explicit LumDatum(int type) : type_(type) {}
    LumDatum(const LumDatum& other) = default;
    ~LumDatum() override = default;

    // slot 4: the empty box extended by the datum's characteristic points.
    virtual void bounds(Box3& box) const = 0;
    // slot 5: reads the datum's record; true only when all of it was read.
    virtual bool read(BinInput& in) = 0;
    // slot 6: writes the datum's record; true when every write was taken.
    virtual bool write(BinOutput& out) const = 0;
    // slot 7: a new datum transformed by m (a clone, then transform).
    virtual LumDatum* transformed(const Matrix4& m) const;
    // slot 8: a new copy.
    virtual LumDatum* clone() const = 0;
    // slot 9: the plain datum: a clone here; a target gives its point or axis.
    virtual LumDatum* simpleDatum() const;
    // slot 10: transforms in place.
    virtual void transform(const Matrix4& m) = 0;
    // slot 11: the datum's point nearest p.
    virtual NaxVector closestPoint(const NaxVector& p) const = 0;
    // slot 12: the printout, each item on its own line.
    virtual std::ostream& print(std::ostream& out) const = 0;
    // slot 13: print to the standard output.
    virtual void dump() const;
    // slot 14: the distance to another datum; the angle (radians) through
    // `angle` when it is not null.
    virtual double distance(const LumDatum& other, double* angle) const = 0;
    // slot 15: a new host feature object holding the datum, as its
    // INaxFeature part with count 0 (the caller adds the reference that
    // keeps it); null when the host cannot make one. An object the host
    // made that lacks a needed part is released again.
    virtual INaxFeature* createFeature() const = 0;

    int type() const { return type_; }
    void clearType() { type_ = kNone; }
    bool isNone() const { return type_ == kNone; }
    void copyType(const LumDatum& other) { type_ = other.type_; }

protected:
    LumDatum& operator=(const LumDatum& other) = default;

private:
    int type_;
};

class LumDatumPlaneBase : public LumDatum {
public:
    using LumDatum::LumDatum;
    double distance(const LumDatum& other, double* angle) const override;
    // slot 16: the plane {(a, b, c), d} with (a, b, c) . x = d.
    virtual Plane plane() const = 0;
};

class LumDatumLineBase : public LumDatum {
public:
    using LumDatum::LumDatum;
    double distance(const LumDatum& other, double* angle) const override;
    // slot 16: a point of the line.
    virtual NaxVector point() const = 0;
    // slot 17: its direction (unit for an axis, as stored for a line target).
    virtual NaxVector direction() const = 0;
};

class LumDatumPointBase : public LumDatum {
public:
    using LumDatum::LumDatum;
    double distance(const LumDatum& other, double* angle) const override;
    // slot 16
    virtual NaxVector position() const = 0;
};

// The family of a datum's type, for measuring.
bool isPlaneDatum(int type);
bool isLineDatum(int type);
bool isPointDatum(int type);

// ---- small vector helpers of the datums -----------------------------------------

// The index of the largest absolute component: x when |x| is strictly larger
// than |y| and |z|, else y when |z| < |y|, else z.
int dominantAxis(const NaxVector& v);
// v / |v|, or v itself when |v| = 0.
NaxVector normalizeInto(const NaxVector& v);
// acos of the dot product clamped to [-1, 1].
double angleBetweenUnit(const NaxVector& a, const NaxVector& b);
// The same after normalising both (a zero vector counts as length 1).
double angleBetween(const NaxVector& a, const NaxVector& b);
// The largest of x, y and z.
double maxComponent(const NaxVector& v);
