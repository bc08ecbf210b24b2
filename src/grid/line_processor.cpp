/*
 * Lines enter through addLine, which checks for a repeat, stores the line, filters it in place and
 * then shades the middle of the window. Shading thus trails arrival by one accepted line, and
 * finish pushes null lines through the same window to reach the last one. Window positions are
 * indices into lines_, with -1 for a free slot; a taken line leaves a null entry, so later indices
 * do not shift.
 */
#include "grid/line_processor.h"

#include <cmath>

namespace ScanHandler {

LineProcessor::LineProcessor() {
    lines_.reserve(16);
}

LineProcessor::~LineProcessor() = default;

LineBuffer* LineProcessor::line(int i) const {
    return i >= 0 && i < lineCount() ? lines_[static_cast<size_t>(i)].get() : nullptr;
}

LineBuffer* LineProcessor::takeLine(int i) {
    return i >= 0 && i < lineCount() ? lines_[static_cast<size_t>(i)].release() : nullptr;
}

LineBuffer* LineProcessor::windowLine(int slot) const {
    switch (slot) {
        case 0:
            return line(newest_);
        case 1:
            return line(middle_);
        case 2:
            return line(previous_);
        default:
            return nullptr;
    }
}

float LineProcessor::meanPointSpacing() const {
    return spacingCount_ == 0 ? 1.0f : spacingSum_ / static_cast<float>(spacingCount_);
}

float LineProcessor::meanLineDistance() const {
    return lineDistanceCount_ == 0 ? 1.0f
                                   : lineDistanceSum_ / static_cast<float>(lineDistanceCount_);
}

bool LineProcessor::addLine(LineBuffer* line) {
    if (!line) return false;
    if (line->hasSpacing()) currentSpacing_ = line->spacing();
    bool accepted = true;
    float distance = 0;
    if (LineBuffer* newest = this->line(newest_)) {
        cleaner_.setLine(0, newest);
        cleaner_.setLine(1, line);
        accepted = !cleaner_.isTooClose(newest->spacing() * closeLineFactor_, &distance);
    }
    if (dropCloseLines_ && !accepted) {
        delete line;
        return false;
    }
    // Without a measurable distance this is 0, and the earlier value stays in use for the shading
    // radius.
    if (distance > 0) lastLineDistance_ = distance;
    appendLine(line, accepted);
    processNewest();
    return true;
}

void LineProcessor::appendLine(LineBuffer* line, bool accepted) {
    if (accepted) {
        previous_ = middle_;
        middle_ = newest_;
        // The count before the push is the index the line is about to get, so this must precede
        // emplace_back. A null line shifts the window and leaves the newest slot free; a line that
        // is not accepted is stored without entering the window.
        newest_ = line ? lineCount() : -1;
    }
    if (!line) return;
    LineBuffer* before = lines_.empty() ? nullptr : lines_.back().get();
    lines_.emplace_back(line);
    if (line->hasSpacing()) {
        spacingSum_ += line->spacing();
        ++spacingCount_;
    }
    float min = 0, mean = 0, max = 0;
    if (before && before->planeDistances(*line, min, mean, max)) {
        lineDistanceSum_ += std::fabs(mean);
        ++lineDistanceCount_;
    }
    // Counted before the filters run, so points they remove stay in the total.
    totalPoints_ += line->count();
}

void LineProcessor::processNewest() {
    if (lines_.empty()) return;
    filterNewest();
    shadeAndCopy();
}

void LineProcessor::filterNewest() {
    LineBuffer* n = lines_.back().get();
    if (!n) return;
    if (outliers_) {
        outlierFinder_.setLine(n);
        outlierFinder_.findOutliers(outlierFactor_);
    }
    if (smooth_) {
        smoother_.setLine(n);
        smoother_.smooth(currentSpacing_ * smoothRadiusFactor_);
    }
    effectiveSpacing_ = currentSpacing_;
    if (decimate_) {
        const float minSpacing = currentSpacing_ * decimateSpacingFactor_;
        decimator_.setLine(n);
        decimator_.decimate(minSpacing, currentSpacing_ * decimateChordFactor_);
        // With spacing 0.1 and factor 2, minSpacing is 0.2 and the effective spacing 0.25, from
        // which shading sizes its windows.
        effectiveSpacing_ = minSpacing + currentSpacing_ * 0.5f;
    }
}

void LineProcessor::shadeAndCopy() {
    if (!normals_) return;
    const float halfWidth = normalWindowFactor_ * effectiveSpacing_;
    const float radius = normalLineDistanceFactor_ * lastLineDistance_ + halfWidth;
    LineBuffer* middle = line(middle_);
    if (middle && !middle->hasNormals()) {
        shader_.setLine(0, line(newest_));
        shader_.setLine(1, middle);
        shader_.setLine(2, line(previous_));
        shader_.computeNormals(halfWidth, radius);
        shader_.fillMissingNormals(effectiveSpacing_ * normalFillFactor_);
        lastShaded_ = middle_;
    }
    if (lastShaded_ >= 0) {
        const int end = newest_ >= 0 ? newest_ : lineCount();
        copyFromShaded(lastShaded_ + 1, end, halfWidth, radius);
    }
}

void LineProcessor::copyFromShaded(int from, int end, float halfWidth, float radius) {
    LineBuffer* shaded = line(lastShaded_);
    if (!shaded) return;
    copier_.setSource(shaded);
    for (int k = from; k < end && k < lineCount(); ++k) {
        LineBuffer* target = line(k);
        if (!target) continue;
        copier_.setTarget(target);
        copier_.copyNormals(halfWidth, radius);
    }
}

void LineProcessor::finish() {
    // The first step moves the last accepted line to the middle, with no line after it; the other
    // two empty the window.
    for (int step = 0; step < 3; ++step) {
        appendLine(nullptr, true);
        if (!lines_.empty()) shadeAndCopy();
    }
    if (normals_ && lastShaded_ >= 0) {
        const float halfWidth = normalWindowFactor_ * effectiveSpacing_;
        const float radius = normalLineDistanceFactor_ * lastLineDistance_ + halfWidth;
        copyFromShaded(lastShaded_ + 1, lineCount(), halfWidth, radius);
    }
}

}  // namespace ScanHandler
