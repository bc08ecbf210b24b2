/*
 * Forwards each operation to a detector created once in the constructor. A null detector_ marks a
 * record without a view, and each method checks for it before forwarding.
 */
#include "tools/sticker_detection.h"

#include "data/points/ireal_p_array.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_sticker_detector.h"
#include "runtime/bit_vector.h"

StickerDetection::StickerDetection(INaxPoints* points) {
    IComplex0D* view = points ? points->complexView() : nullptr;
    if (!view) return;
    detector_ = std::make_unique<Complex0D_StickerDetector>(view);
    QueryCast<INaxProgressObject> progress(points);
    // Copied here, before the caller can start a detection through this record.
    if (progress) progress->copySettings(static_cast<ProgressCallbackBase*>(detector_.get()));
}

StickerDetection::~StickerDetection() = default;

void StickerDetection::prepare(const BitVector* selection) {
    if (detector_) detector_->prepare(selection);
}

bool StickerDetection::setRadii(double inner, double outer) {
    // False can mean either that there is no detector or that the detector refused the values.
    return detector_ && detector_->setRadii(inner, outer);
}

bool StickerDetection::setColorThreshold(double threshold) {
    return detector_ && detector_->setColorThreshold(threshold);
}

void StickerDetection::setReportIndex(int point) {
    if (detector_) detector_->setReportIndex(point);
}

LumWString& StickerDetection::report(LumWString& out) const {
    if (detector_) return detector_->report(out);
    // Cleared so that the caller does not take old text in out for a report.
    out.clear();
    return out;
}

bool StickerDetection::detect(IRealPArray* positions) {
    // Emptied before the checks, so a failed detection leaves no positions from an earlier run.
    if (positions) positions->clear();
    if (!detector_ || !positions) return false;
    BitVector candidates(positions->size());
    if (!detector_->detect(&candidates)) return false;
    // The second stage: detect only marks candidate points, and this call turns them into
    // positions.
    detector_->clusterCandidates(&candidates, positions);
    return true;
}

void StickerDetection::selectWithinRadius(BitVector* out, const double* centre,
                                          double radius) const {
    // On this return out is untouched, so the caller must not read it as an empty result.
    if (!detector_ || !centre) return;
    // The centre is narrowed to float, which holds about 7 significant digits, while the radius
    // stays double.
    detector_->selectWithinRadius(out, static_cast<float>(centre[0]), static_cast<float>(centre[1]),
                                  static_cast<float>(centre[2]), radius);
}
