#pragma once
// IPointPairAligner: registers a moving point set to a fixed one with the
// host aligner (PointPairAligner). Made by the interface name
// "IPointPairAligner". Operations in slot order.

#include "frame/nax_object.h"

class Matrix4;

class IPointPairAligner : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointPairAligner";

    // slot 0: Makes the two sets (0 fixed, 1 moving): new empty host point
    // objects. A mesh added to a set gives (int)(50000 / sqrt(divisor))
    // samples; below 1, `fixedFraction` is the share of the fixed set the
    // aligner pairs with (at least 50000 points). True.
    virtual bool init(int fixedDivisor, int movingDivisor, double fixedFraction) = 0;
    // slot 1: Appends the live points of a point object (one answering
    // "INaxPoints") placed by `transform` to a set. False for a null object,
    // one without points, a bad set or before init.
    virtual bool addObject(int set, INaxUnknown* object, const Matrix4& transform) = 0;
    // slot 2: Appends samples of a mesh's surface placed by `transform` to
    // a set (the host's mesh cover). False for a bad set or before init.
    virtual bool addMesh(int set, INaxUnknown* mesh, const Matrix4& transform) = 0;
    // slot 3: The accumulated transform becomes the identity.
    virtual void resetTransform() = 0;
    // slot 4: Iterates the host aligner on up to 3000 samples of the moving
    // set (a host reference-set sampler picks them) against the fixed set,
    // at most `maxIterations` steps (0 makes none); the steps compose onto
    // the accumulated transform, which moves the moving set onto the fixed
    // one. It stops at the third step whose deviation from the identity
    // grew (that step not applied), after a step below 1e-10 or when the
    // user cancels. A receiver answering "IDistanceInfo" is reset first
    // and receives every step's pair distances; any receiver is handed to
    // the aligner after each step. Writes the transform into `result` and
    // answers it.
    virtual Matrix4& align(Matrix4& result, int maxIterations, INaxUnknown* receiver) = 0;
};
