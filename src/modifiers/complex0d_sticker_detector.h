#pragma once
// Complex0D_StickerDetector: finds circular colour targets (stickers) on a
// coloured point set: a disk of one colour out to the inner radius, ringed
// by a contrasting colour out to the outer radius, on a background. For each
// working point it compares the mean colours and the densities of three
// zones around it (the disk, the ring and the band beyond the ring out to
// 1.5 outer radii); the points that look like a sticker centre are
// candidates, and candidates closer than the outer radius (transitively)
// are grouped into one position per sticker.
//
// Use: set the radii and the colour threshold, prepare (narrows the working
// points, builds the octree and estimates the point spacing from the stars
// of at most 2048 evenly spread samples), then detect into a BitVector and
// cluster the candidates into a point array. selectWithinRadius selects the
// points around a position. Radii and threshold may change between
// detections; the spacing is that of the last prepare.
//
// The star of a sample is built over the scale-2 neighbourhood: inner
// radius 0, outer radius the scale-2 radius, no edge limit.
//
// Not registered: the sticker-detection record constructs it. Single
// threaded; progress is reported from the calling thread and a cancel does
// not stop it.

#include "frame/lum_wstring.h"
#include "modifiers/complex0d_modifier.h"

class IRealPArray;

class Complex0D_StickerDetector : public Complex0D_Modifier {
public:
    explicit Complex0D_StickerDetector(IComplex0D* input);
    ~Complex0D_StickerDetector() override;

    // False (nothing changed) unless 0 < inner < outer.
    bool setRadii(double inner, double outer);
    // False (nothing changed) for a negative threshold.
    bool setColorThreshold(double threshold);
    // The point whose zone figures detect writes to the report text (0, no
    // point, by default).
    void setReportIndex(int point) { reportIndex_ = point; }
    // Copies the report text into `out` and answers it.
    LumWString& report(LumWString& out) const;
    // Narrows the working points to a selection with members, builds the
    // octree, the radii for 5, 30, 60 and 120 neighbours, and the spacing.
    void prepare(const BitVector* selection);
    // The typical distance between neighbouring points: max(mean / 2,
    // mean - sigma / 2) of the samples' star edges; a hundredth of the
    // octree's extent when that is not a number or larger.
    double estimateSpacing();
    // out := the candidate centres; false (out empty) without colours or
    // for radii whose zones leave no room.
    bool detect(BitVector* out);
    // One mean position per group of candidates, in the order of each
    // group's smallest point number.
    void clusterCandidates(const BitVector* candidates, IRealPArray* out);
    // out := the working points within `radius` of the centre.
    void selectWithinRadius(BitVector* out, float x, float y, float z, double radius) const;

    double spacing() const { return spacing_; }
    double innerRadius() const { return inner_; }
    double outerRadius() const { return outer_; }
    double colorThreshold() const { return threshold_; }
    // The samples of the last spacing estimate.
    int sampleCount() const { return sampleCount_; }

private:
    double spacing_ = 0.0005;
    double inner_ = 0.0025;
    double outer_ = 0.005;
    double threshold_ = 0.0;
    int reportIndex_ = 0;
    int sampleCount_ = 0;
    LumWString report_;
};
