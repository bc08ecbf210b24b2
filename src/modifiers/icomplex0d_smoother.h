#pragma once
// IComplex0D_Smoother: noise reduction of a point set. Each working point is
// moved onto a local surface fitted to its neighbours: a plane (type 0), a
// quadric weighted so that creases stay sharp (type 1), or an unweighted
// quadric (type 2); any other type smooths like 0. The kind chooses the
// neighbourhood: 0 radius 0, 1..4 the radii of scales 0..3, any other value
// scale 2. Every move is clamped to a maximum distance and recorded in the
// distance statistics. Made by the interface name "IComplex0D_Smoother".
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class IDistributionInfo;
class RealPArray;

class IComplex0D_Smoother : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_Smoother";

    // slot 0: Binds the point set (an object answering "IComplex0D"), the
    // source and target positions (the caller passes the set's own positions
    // as the source, and a target that starts equal to it), optional
    // reference normals (filter neighbours, orient computed normals, sign
    // deviations) and an optional restriction of the working points. Once.
    virtual bool init(INaxUnknown* pointSet, RealPArray* source, RealPArray* target,
                      RealPArray* referenceNormals, BitVector* restriction) = 0;
    // slot 1: Smooths the working points into the target. False while
    // unbound or when cancelled (the target then holds the moves made so
    // far, unclamped).
    virtual bool run(int type, int kind, double maxDistance, bool checkCancel, int serviceArg1,
                     int serviceArg2, int serviceArg3) = 0;
    // slot 2: Sets in `out` every working point that moved at least
    // `threshold` (and those whose move is not a number); with addUnfitted
    // also the points that got no fit.
    virtual void selectMoved(BitVector* out, double threshold, bool addUnfitted) = 0;
    // slot 3: Sets in `out` at least minCount neighbours of `point` where the
    // cloud has them.
    virtual void selectNeighbours(int point, BitVector* out, int minCount) = 0;
    // slot 4: Copies the statistics of the last run's moves into `target`
    // (a DistanceInfo).
    virtual void getDistanceInfo(INaxUnknown* target) = 0;
    // slot 5: The signed move of a working point (negative when it moved
    // against its reference normal).
    virtual bool deviation(int point, double* out) = 0;
    // slot 6: Every working point's deviation, in index order, to the sink.
    virtual bool visitDeviations(IDistributionInfo* sink) = 0;
    // slot 7: The working points; null while unbound.
    virtual BitVector* points() = 0;
    // slot 8: Lets the neighbourhood search go (rebuilt when needed); true.
    virtual bool releaseSearch() = 0;
};
