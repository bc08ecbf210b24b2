#pragma once
// Complex0D_FeatureSnapper: relates a host point set to a geometric feature
// of the host (a plane, line, point or any object that answers
// "INaxFeatureExt"): moves selected points exactly onto the feature with
// the feature's normal, selects the points within a distance of it, or
// hands a selection to the host's feature modifier. Built directly over a
// writable point set by the feature-snapping tool; not registered.
//
// A feature object that does not answer "INaxFeatureExt" cannot be
// projected onto: snap and selectNearFeature answer false and change
// nothing.
//
// Normals: a snapped point's normal becomes the feature's normal m there,
// or -m when the old normal points against it (dot product below 0; a
// normal across the feature gets m). Where the feature gives no normal (a
// point exactly on a line or point feature: m is zero) the old normal
// stays, since a zero normal is no direction.
//
// Single-threaded; progress about every hundredth of the points.

#include "modifiers/complex0d_modifier.h"

class Complex0D_FeatureSnapper : public Complex0D_Modifier {
public:
    // Bound to the point set for reading and writing.
    explicit Complex0D_FeatureSnapper(IComplex0D* input);
    ~Complex0D_FeatureSnapper() override;

    // Moves the points of `selection` that are working points onto the
    // feature (positions and, when the set has normals, normals). False,
    // nothing changed, for a feature without "INaxFeatureExt"; true
    // otherwise.
    bool snap(const BitVector* selection, INaxUnknown* feature);
    // out := the working points inside the feature's bounding box grown by
    // `distance` whose projection onto the feature lies within `distance`
    // of them (an empty box selects nothing). False, `out` unchanged, for a
    // feature without "INaxFeatureExt"; true otherwise.
    bool selectNearFeature(BitVector* out, INaxUnknown* feature, double distance);
    // Gives the feature to the host's feature modifier and runs it on
    // `selection` (with 0, 0 and 1); answers its result, false without the
    // service.
    bool runFeatureModifier(BitVector* selection, INaxUnknown* feature);
};
