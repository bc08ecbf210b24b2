/*
 * Builds a circle's frame and hands out its arc as one primitive. After nextPrimitive, a caller
 * alternates hasVertex and vertex until hasVertex answers false; angle_ carries the progress
 * between calls, and reset allows another walk.
 */
#include "commands/circle_itr.h"

#include <cmath>

#include "frame/query_context.h"

Matrix4 circleFrame(const NaxVector& axis, const NaxVector& centre) {
    // A helper parallel to the axis would leave a zero vector to normalize, as (1, 0, 0) would for
    // an x axis.
    const NaxVector helper = std::fabs(axis.x) >= 0.999 ? NaxVector(0, 1, 0) : NaxVector(1, 0, 0);
    NaxVector x = helper - axis * dotProduct(helper, axis);
    // Of unit length, so that the circle stays round about any axis.
    x.normalize();
    return Matrix4(x, axis.cross(x), axis, centre);
}

CircleItr::CircleItr(const NaxVector& axis, const NaxVector& centre, double radius, double span)
    : frame_(circleFrame(axis, centre)), radius_(radius), end_(span), closed_(span == kFullTurn) {
    setHint(hint() | NaxNodeEnum::PrimitiveClass1);
}

bool CircleItr::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           NaxItr::queryInterface(name, context, this, flag);
}

void CircleItr::reset(int) {
    primitives_ = 0;
    angle_ = start_;
}

bool CircleItr::nextPrimitive(int* primitiveType) {
    if (primitives_ > 0) return false;
    ++primitives_;
    angle_ = start_;
    if (primitiveType) *primitiveType = closed_ ? 2 : 4;
    return true;
}

bool CircleItr::hasVertex(int* index) {
    if (index) *index = 0;
    return angle_ <= end_;
}

bool CircleItr::vertex(NaxVector* out) {
    if (!out || angle_ > end_) return false;
    *out =
        frame_.transformPoint(NaxVector(radius_ * std::cos(angle_), radius_ * std::sin(angle_), 0));
    const double next = angle_ + kStep;
    // A span of 0.3 gives vertices at 0, 0.126, 0.251 and 0.3; from the end itself the angle steps
    // past it, which ends the walk.
    angle_ = end_ > angle_ && end_ < next ? end_ : next;
    return true;
}
