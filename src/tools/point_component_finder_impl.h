#pragma once
// PointComponentFinderImpl: the context that PointComponentFinder and
// PointSphereEvaluator share: the attached host object, the set the finder
// works on, the point-set view it reads, the finder itself and the snapshot
// of a plane or cylinder pick. Point objects and scans are bound; a mesh is
// not yet (its field stays null).
//
// A scan's sets convert to and from the finder's (point-array numbering)
// through its data object (IScan::pointsInMask, maskOfPoints): the picked
// set (the scan's selection, all points when none is selected) is the
// working set, and the points outside the scan's active set take no part.
#include <memory>

#include "analysis/complex0d_component_finder.h"
#include "frame/iptr.h"
#include "geometry/plane.h"
#include "modifiers/complex0d_nbhd.h"

class INaxPoints;
class INaxScan;
class IScan;

class PointComponentFinderImpl {
public:
    PointComponentFinderImpl() = default;
    PointComponentFinderImpl(const PointComponentFinderImpl&) = delete;
    PointComponentFinderImpl& operator=(const PointComponentFinderImpl&) = delete;
    ~PointComponentFinderImpl();

    // The kinds of object a context binds.
    enum class Kind { Points, Scan };
    // A new context bound to the object's point object or scan (see
    // attachPoints, attachScan); null when the object is refused.
    static std::unique_ptr<PointComponentFinderImpl> bound(INaxUnknown* object, Kind kind);

    // Binds a point object: a copy of its point-set view, its live
    // selection as the working set.
    bool attachPoints(INaxPoints* points);
    // Binds a scan: a view of its own over the scan's positions less the
    // inactive points, the picked set as the working set.
    bool attachScan(INaxScan* scan);
    // The scan's data object (null without a scan).
    IScan* scanData() const;
    // Scan: the picked set := the scan's selection in point numbering
    // (empty when nothing is selected).
    void refillPickedFromScan();
    // Builds the finder anew (the previous one goes): progress, the working
    // set less the deleted points, init with the object's normals; an
    // object without normals that is wholly worked on gets the finder's.
    bool buildFinder();
    // The finder, built first when there is none (null when it cannot be).
    Complex0D_ComponentFinder* builtFinder();

    INaxPoints* pointSet_ = nullptr;          // not owned
    INaxScan* scan_ = nullptr;                // not owned
    INaxUnknown* mesh_ = nullptr;             // not owned
    BitVector* workSet_ = nullptr;            // the object's selection, or pickedSet_
    std::unique_ptr<BitVector> pickedSet_;    // scan: its selected points
    std::unique_ptr<BitVector> excludedSet_;  // scan: the points outside its active set
    IPtr<IComplex0D> complex_;
    std::unique_ptr<Complex0D_ComponentFinder> finder_;
    DynArray<BitVector*> resultSets_;
    std::unique_ptr<Complex0D_Nbhd> nbhd_;
    std::unique_ptr<BitVector> selection_;
    Plane plane_;
};
