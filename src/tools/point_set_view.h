#pragma once
// PointSetView: a new host point set (IComplex0D, made by that name) over a
// host point object's arrays, for tools that build an algorithm's input
// themselves. The view carries the object's progress settings, so that an
// algorithm working on it reports into the object's progress and stops when
// the user cancels.
//
// When the view ends, normals an algorithm gave it stay with the point
// object: if the object still has no normal array and the view has one, the
// array moves to the object with the view's usable flag (oriented or not);
// if the object's normal array is the view's, the object's usable flag
// becomes the view's.
//
// The host point set keeps pointers to the arrays, not references: the
// arrays must outlive the view (the object's own do; normals given with
// setNormals are held by the view).

#include "frame/iptr.h"
#include "host_api/icomplex0d.h"

class BitVector;
class INaxPoints;
class RealPArray;

class PointSetView {
public:
    // Over the object's positions, deleted bits (the points algorithms leave
    // out), normals and usable flag, with its progress settings. The
    // object's scan-line records are not passed: the host point set takes
    // them through no operation of its interface.
    explicit PointSetView(INaxPoints* points);
    // Over another set's positions, exclusion set and normals with their
    // flag (oriented or not), with its progress settings when it has any.
    explicit PointSetView(IComplex0D* other);
    // Over positions only, `exclusion` marking the points to leave out (or
    // null: none).
    PointSetView(RealPArray* positions, BitVector* exclusion);
    // A new set over the same arrays, the progress settings copied again.
    PointSetView(const PointSetView& other);
    PointSetView& operator=(const PointSetView&) = delete;
    // Hands normals back to the object (see above) and releases the set.
    ~PointSetView();

    // The set, or null when the host makes none.
    IComplex0D* set() const { return set_.get(); }
    INaxPoints* points() const { return points_; }

    // Gives the view a normal array (held by the view) and its usable flag.
    // False without a set or positions.
    bool setNormals(RealPArray* normals, bool usable);

private:
    // Builds the set over the arrays; answers whether it took them.
    bool build(RealPArray* positions, BitVector* exclusion, RealPArray* normals, bool usable);
    void copyProgressFrom(INaxUnknown* source);
    void handBackNormals();

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IComplex0D> set_;
    IPtr<RealPArray> ownNormals_;  // normals given to the view
    INaxUnknown* progressSource_ = nullptr;
};
