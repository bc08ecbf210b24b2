#pragma once
// CircleItr: a node iterator that draws an arc of a circle about an axis:
// from angle 0 to the span in steps of 2 pi / 50, the last vertex exactly at
// the span; a closed loop (primitive type 2) when the span is exactly 2 pi,
// an open strip (type 4) otherwise. Vertex at angle a: the circle's frame
// (circleFrame) applied to (r cos a, r sin a, 0).

#include "data/display/nax_itr.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"

// The frame of a circle about the unit axis n through `centre`: z column n;
// x column the helper (1, 0, 0), or (0, 1, 0) when |n.x| >= 0.999, made
// orthogonal to n and of unit length; y column n x x; the centre as the
// translation.
Matrix4 circleFrame(const NaxVector& axis, const NaxVector& centre);

class CircleItr : public NaxItr {
public:
    static constexpr const char kClassName[] = "CircleItr";
    static constexpr double kFullTurn = 6.283185307179586;
    static constexpr double kStep = 0.12566370614359174;  // 2 pi / 50

    CircleItr(const NaxVector& axis, const NaxVector& centre, double radius, double span);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void reset(int arg) override;
    bool nextPrimitive(int* primitiveType) override;
    bool hasVertex(int* index) override;
    bool vertex(NaxVector* out) override;

    const Matrix4& frame() const { return frame_; }
    bool closed() const { return closed_; }

private:
    Matrix4 frame_;
    double radius_;
    double start_ = 0.0;
    double end_;
    double angle_ = 0.0;
    int primitives_ = 0;
    bool closed_;
};
