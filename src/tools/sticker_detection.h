#pragma once
// StickerDetection: the record that binds the sticker detector to a host
// point object: the detector works on the object's point-set view
// (complexView) and reports into the object's progress. It offers the
// detector's preparation with a selection, its parameters and report, a
// detection whose candidates are grouped into sticker positions, and the
// selection of the points around a position. No tool of the module uses it:
// the host's registration and measuring workflows drive it.

#include <memory>

#include "frame/lum_wstring.h"

class BitVector;
class INaxPoints;
class IRealPArray;
class Complex0D_StickerDetector;

class StickerDetection {
public:
    // Over the object's view; an object without one (or null) gives a
    // record whose operations do nothing and answer false.
    explicit StickerDetection(INaxPoints* points);
    StickerDetection(const StickerDetection&) = delete;
    StickerDetection& operator=(const StickerDetection&) = delete;
    ~StickerDetection();

    // The detector's prepare with the selection (null: every live point).
    void prepare(const BitVector* selection);
    bool setRadii(double inner, double outer);
    bool setColorThreshold(double threshold);
    void setReportIndex(int point);
    LumWString& report(LumWString& out) const;
    // Detects the candidates and writes one position per sticker into
    // `positions` (emptied first); false when detection failed (no colours,
    // radii leaving no room, or no record).
    bool detect(IRealPArray* positions);
    // out := the working points within `radius` of the centre.
    void selectWithinRadius(BitVector* out, const double* centre, double radius) const;

    Complex0D_StickerDetector* detector() const { return detector_.get(); }

private:
    std::unique_ptr<Complex0D_StickerDetector> detector_;
};
