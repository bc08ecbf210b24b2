/*
 * The three scene nodes only add their own names to the look-up of RecordingSceneNode. The rest is
 * the circle outline: setCircle stores the circle and works out two directions across the normal,
 * nextPrimitive opens the single loop and vertex steps round it. setCircle does not rewind, so an
 * iterator already walked needs reset before it delivers another circle.
 */
#include "host/document/stand_in_shape_nodes.h"

#include <cmath>
#include <numbers>

#include "frame/query_context.h"

bool StandInCylinderNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxCylinderNode*>(this),
                              INaxCylinderNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

bool StandInDualMaterialNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDualMaterialNode*>(this),
                              INaxDualMaterialNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

bool StandInSeparatorNode::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxSeparatorNode*>(this),
                              INaxSeparatorNode::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, flag);
}

bool StandInCircleItr::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxCircleItr*>(this),
                              INaxCircleItr::kInterfaceName) ||
           NaxItr::queryInterface(name, context, this, flag);
}

INaxUnknown* StandInCircleItr::create(void** iface) {
    auto* circle = new StandInCircleItr;
    *iface = static_cast<INaxCircleItr*>(circle);
    return static_cast<INaxCircleItr*>(circle);
}

void StandInCircleItr::setCircle(int tag, const NaxVector& centre, const NaxVector& normal,
                                 double radius, int) {
    tag_ = tag;
    centre_ = centre;
    normal_ = normal;
    radius_ = radius;
    // The radius is tested first, so a negative one leaves u_ and v_ as they were. A radius of 0
    // passes and gives 64 points on the centre.
    drawable_ = radius >= 0 && normal.perpendicularBasis(u_, v_);
}

void StandInCircleItr::reset(int) {
    delivered_ = false;
    next_ = 0;
}

bool StandInCircleItr::nextPrimitive(int* primitiveType) {
    if (!drawable_ || delivered_) return false;
    delivered_ = true;
    next_ = 0;
    if (primitiveType) *primitiveType = 2;
    return true;
}

// The index counts from 0 and is written even when the answer is false.
bool StandInCircleItr::hasVertex(int* index) {
    if (index) *index = next_;
    return drawable_ && next_ < kSegments;
}

bool StandInCircleItr::vertex(NaxVector* out) {
    if (!out || next_ >= kSegments) return false;
    // Starting with 2.0 keeps the division in floating point. Each step is 360 / 64 = 5.625
    // degrees: vertex 0 lies along u_, vertex 16 a quarter turn on along v_, and vertex 63 one
    // step short of the start, so the first point is not repeated.
    const double angle = 2.0 * std::numbers::pi * next_ / kSegments;
    *out = centre_ + radius_ * (std::cos(angle) * u_ + std::sin(angle) * v_);
    ++next_;
    return true;
}
