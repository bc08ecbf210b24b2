#pragma once
// The value records in which circle, sphere and cone fits return their
// results. A cleared record holds zeros; a fit that found a circle or sphere
// leaves a positive radius, one that found a cone a positive slope.

#include "geometry/nax_vector.h"

// Seven doubles: centre, normal, radius.
struct CircleRecord {
    NaxVector center;
    NaxVector normal;
    double radius = 0.0;

    void clear() {
        center.setZero();
        normal.setZero();
        radius = 0.0;
    }
    // A radius >= 0 (false for NaN) and a normal whose length is a number.
    bool isValid() const;
    bool hasRadius() const { return radius > 0.0; }
};

// Four doubles: centre, radius.
struct SphereRecord {
    NaxVector center;
    double radius = 0.0;

    void clear() {
        center.setZero();
        radius = 0.0;
    }
    bool hasRadius() const { return radius > 0.0; }
};

// Seven doubles, laid out like CircleRecord: apex, axis, slope (radial
// growth per unit of axial length). A cone fit leaves a positive slope and
// an axis pointing from the apex into the opening; slope 0 marks a profile
// that is no cone (see fitConeWithAxis).
struct ConeParams {
    NaxVector apex;
    NaxVector axis;
    double slope = 0.0;

    void clear() {
        apex.setZero();
        axis.setZero();
        slope = 0.0;
    }
    bool isValid() const { return slope > 0.0; }
};

static_assert(sizeof(CircleRecord) == 56, "CircleRecord is seven doubles");
static_assert(sizeof(SphereRecord) == 32, "SphereRecord is four doubles");
static_assert(sizeof(ConeParams) == 56, "ConeParams is seven doubles");
