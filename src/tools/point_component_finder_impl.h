#pragma once
// PointComponentFinderImpl: the context that PointComponentFinder and
// PointSphereEvaluator share: the attached host object, the set the finder
// works on, the point-set view it reads, the finder itself and the snapshot
// of a plane or cylinder pick. Point objects are bound; this host offers no
// scan or mesh to the finder yet, so those fields stay null.
#include <memory>

#include "analysis/complex0d_component_finder.h"
#include "frame/iptr.h"
#include "geometry/plane.h"
#include "modifiers/complex0d_nbhd.h"

class INaxPoints;

class PointComponentFinderImpl {
public:
    PointComponentFinderImpl() = default;
    PointComponentFinderImpl(const PointComponentFinderImpl&) = delete;
    PointComponentFinderImpl& operator=(const PointComponentFinderImpl&) = delete;
    ~PointComponentFinderImpl();

    // Binds a point object: a copy of its point-set view, its live
    // selection as the working set.
    bool attachPoints(INaxPoints* points);
    // Builds the finder anew (the previous one goes): progress, the working
    // set less the deleted points, init with the object's normals; an
    // object without normals that is wholly worked on gets the finder's.
    bool buildFinder();
    // The finder, built first when there is none (null when it cannot be).
    Complex0D_ComponentFinder* builtFinder();

    INaxPoints* pointSet_ = nullptr;  // not owned
    INaxUnknown* scan_ = nullptr;     // not owned
    INaxUnknown* mesh_ = nullptr;     // not owned
    BitVector* workSet_ = nullptr;    // the object's selection
    IPtr<IComplex0D> complex_;
    std::unique_ptr<Complex0D_ComponentFinder> finder_;
    DynArray<BitVector*> resultSets_;
    std::unique_ptr<Complex0D_Nbhd> nbhd_;
    std::unique_ptr<BitVector> selection_;
    Plane plane_;
};
