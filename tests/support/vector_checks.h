#pragma once
// Checks on vectors the geometry tests share: component-wise nearness and
// the angle between two lines.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/nax_vector.h"

inline void expectNear(const NaxVector& a, const NaxVector& b, double tol = 1e-15) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The angle between the lines along a and b, in [0, pi/2].
inline double lineAngle(const NaxVector& a, const NaxVector& b) {
    return std::atan2(a.cross(b).length(), std::fabs(dotProduct(a, b)));
}
