#pragma once
// Points and directions as a placement puts them: the one rule by which the
// stand-in host writes an object as placed (StandInDocument::save) and bakes
// a placement into an object's data (StandInDocObject::bakePlacement), so
// that an object baked and the same object saved as placed and opened again
// hold the same values bit for bit.
//
// A position goes through the transform with the projective divide
// (Matrix4::transformPoint); a direction (a normal, a viewing direction) is
// turned by the linear part and divided by its length, unless that length
// is zero or not finite (then it stays as turned).

#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host/io/scan_cloud.h"

NaxVector placedPoint(const Matrix4& placement, const NaxVector& p);
NaxVector placedDirection(const Matrix4& placement, const NaxVector& v);

// The cloud as placed: its positions through the placement, its normals and
// its scan lines' viewing directions turned, a scan's scanner position
// through it, its scanner's axes turned and its viewing direction turned
// (kept when the placement leaves nothing of it).
void placeCloud(ScanCloud& cloud, const Matrix4& placement);
