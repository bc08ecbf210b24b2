#pragma once
// Complex0D_ComponentSelector: splits the working points of a host point set
// into connected components (points at most a linking distance apart are
// connected, transitively) and selects points by the size of their
// component or by whether their component touches a host selection region.
// Built directly by its operation class (not registered); it answers the
// base's names ("Complex0D_Modifier", "IComplex0D_Modifier").
//
// Components live in a union-find over the points 1..N of the point array
// at construction, each node weighing 1/n in single precision (n the working
// points, at least 1), so a component of k points weighs about k / n, summed
// in single precision as its points join. They are computed again only when
// the linking distance changes (exact comparison); before the first
// computation every point is its own component.
//
// The pass runs on the caller's thread and cannot be cancelled: its progress
// reports are not examined.

#include <memory>

#include "modifiers/complex0d_modifier.h"

class LumUnionFind;

class Complex0D_ComponentSelector : public Complex0D_Modifier {
public:
    // Bound to the writable point set; every point its own component.
    explicit Complex0D_ComponentSelector(IComplex0D* input);
    ~Complex0D_ComponentSelector() override;

    // Narrows the working points to the selection when it has members, and
    // builds a new locator over the point set.
    void prepare(const BitVector* selection);
    // out := the working points whose component weighs at most `limit` (a
    // share of the working points), the components those of linking
    // distance d (computed first when d is new). Without a locator yet (no
    // prepare) one is built first.
    void selectBySize(double d, double limit, BitVector* out);
    // Sets (region mode other than kRemove) or clears (kRemove) the bits of
    // out of every working point whose component holds a working point the
    // region covers; other bits stay. Nothing for a null region or out.
    void selectComponents(INaxUnknown* region, BitVector* out);
    // The components of linking distance d: every neighbour within d of a
    // working point joins its component (distances in single precision).
    void computeComponents(double d);

    double lastDistance() const { return lastDistance_; }
    // Computations of components so far.
    int computations() const { return computations_; }
    LumUnionFind& unionFind() { return *unionFind_; }

private:
    std::unique_ptr<LumUnionFind> unionFind_;
    double lastDistance_ = -1.0;
    int computations_ = 0;
};
