#pragma once
// PointSetView: a new host point set (IComplex0D, made by that name) over a
// host point object's arrays and scan lines, for tools that build an
// algorithm's input themselves. The view carries the object's progress
// settings, so that an algorithm working on it reports into the object's
// progress and stops when the user cancels. Line algorithms over the view
// (the boundary detector's line mode) see the object's scan lines.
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
class INaxScanLineArray;
class RealPArray;

class PointSetView {
public:
    // Over the object's positions, deleted bits (the points algorithms leave
    // out), normals and usable flag and scan-line records (when it has
    // any), with its progress settings.
    explicit PointSetView(INaxPoints* points);
    // Over another set's positions, exclusion set, normals with their flag
    // (oriented or not) and scan lines, with its progress settings when it
    // has any.
    explicit PointSetView(IComplex0D* other);
    // Over positions only, `exclusion` marking the points to leave out (or
    // null: none); no normals, no scan lines.
    PointSetView(RealPArray* positions, BitVector* exclusion);
    // A new set over the same arrays and scan lines, the progress settings
    // copied again.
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
    // Takes the object's arrays again as they are now (an undo or an edit
    // may have changed them since the view was made): positions, deleted
    // bits, normals with their flag (the view's own normals stay while the
    // object has none) and scan lines. False for a view not made from a
    // point object, or without a set or positions.
    bool refill();

private:
    // Builds the set over the arrays and lines; answers whether it took
    // them.
    bool build(RealPArray* positions, BitVector* exclusion, RealPArray* normals, bool usable,
               INaxScanLineArray* lines);
    // The object's arrays and lines into the set.
    bool buildFromObject();
    void copyProgressFrom(INaxUnknown* source);
    void handBackNormals();

    INaxPoints* points_ = nullptr;  // not owned
    IPtr<IComplex0D> set_;
    IPtr<RealPArray> ownNormals_;  // normals given to the view
    INaxUnknown* progressSource_ = nullptr;
};
