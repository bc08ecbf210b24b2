#pragma once
// Complex0D_Segmenter: splits a given set of points (the separated points,
// chosen by the caller) into connected components by octree-cell adjacency,
// keeps those holding more than a given share of the set, and hands each
// kept one to a parts container of the host (a region handler) as a new
// part named "Tooth %1" with the part's number. The segmenting tool
// (PointSegmenter) constructs it and calls it directly.
#include "data/arrays/dyn_array.h"
#include "modifiers/complex0d_modifier.h"

class INaxRegionHandler;

class Complex0D_Segmenter : public Complex0D_Modifier {
public:
    // The source name and line of the missing-set assertion.
    static constexpr const char kSource[] = "segmenter";
    static constexpr int kMissingSetLine = 49;

    // Over the writable point set; neither the container nor the set is
    // owned.
    Complex0D_Segmenter(IComplex0D* pointSet, INaxRegionHandler* parts, BitVector* separated);
    ~Complex0D_Segmenter() override;

    // The octree and the radii for 5, 30, 60 and 120 neighbours.
    void prepare();
    void setSeparated(BitVector* separated) { separated_ = separated; }
    // Replaces the kept list: the components of the separated set at the
    // octree level (at most 500) holding more than minFraction of its
    // points, in the order found. Without a set: the assertion, then an
    // empty list.
    void segment(double minFraction, int level);
    // One new part per kept component, in list order, named "Tooth %1".
    void nameParts();
    DynArray<BitVector*>& components() { return kept_; }

private:
    BitVector* separated_ = nullptr;
    INaxRegionHandler* parts_ = nullptr;
    DynArray<BitVector*> kept_;
};
