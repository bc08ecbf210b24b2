#pragma once
// ScanHandler::LineProcessor: the scan-line pipeline. Lines arrive one after
// another (addLine, each with points, view direction, spacing and plane
// set); each passes the enabled filters (outliers, smoothing, decimation) as
// it arrives, a line repeating the previous one can be dropped, and the
// normals of each accepted line are estimated from the lines before and
// after it in a window of three, one line later; lines that repeat are given
// the last shaded line's normals. finish completes the window. All lengths
// of the settings are factors of measured quantities (current spacing,
// previous line's spacing, last line distance). The processor owns every
// line it keeps until one is taken.

#include <memory>
#include <vector>

#include "grid/line_buffer.h"
#include "grid/line_cleaner.h"
#include "grid/line_shading.h"
#include "grid/line_smoother.h"
#include "grid/line_thinning.h"

namespace ScanHandler {

class LineProcessor {
public:
    LineProcessor();
    LineProcessor(const LineProcessor&) = delete;
    LineProcessor& operator=(const LineProcessor&) = delete;
    ~LineProcessor();

    void setDecimateEnabled(bool on) { decimate_ = on; }
    void setDecimateSpacingFactor(float f) { decimateSpacingFactor_ = f; }
    void setDecimateChordFactor(float f) { decimateChordFactor_ = f; }
    void setDropCloseLinesEnabled(bool on) { dropCloseLines_ = on; }
    void setCloseLineFactor(float f) { closeLineFactor_ = f; }
    void setOutliersEnabled(bool on) { outliers_ = on; }
    void setOutlierSpacingFactor(float f) { outlierFactor_ = f; }
    void setSmoothEnabled(bool on) { smooth_ = on; }
    void setSmoothRadiusFactor(float f) { smoothRadiusFactor_ = f; }
    void setOrderEnabled(bool on) { normals_ = on; }
    void setOrderSpacingFactor(float f) { normalWindowFactor_ = f; }
    void setOrderLineDistanceFactor(float f) { normalLineDistanceFactor_ = f; }
    void setOrderNormalRadiusFactor(float f) { normalFillFactor_ = f; }

    // The settings as set.
    bool decimateEnabled() const { return decimate_; }
    float decimateSpacingFactor() const { return decimateSpacingFactor_; }
    float decimateChordFactor() const { return decimateChordFactor_; }
    bool dropCloseLinesEnabled() const { return dropCloseLines_; }
    float closeLineFactor() const { return closeLineFactor_; }
    bool outliersEnabled() const { return outliers_; }
    float outlierSpacingFactor() const { return outlierFactor_; }
    bool smoothEnabled() const { return smooth_; }
    float smoothRadiusFactor() const { return smoothRadiusFactor_; }
    bool orderEnabled() const { return normals_; }
    float orderSpacingFactor() const { return normalWindowFactor_; }
    float orderLineDistanceFactor() const { return normalLineDistanceFactor_; }
    float orderNormalRadiusFactor() const { return normalFillFactor_; }

    // Takes the line; false when it repeated the newest accepted line and
    // dropping is on (the line is then deleted).
    bool addLine(LineBuffer* line);
    // Once after the last line: shades the last lines and hands normals on.
    // The filters are not run again: every line passed them on arrival.
    void finish();

    int lineCount() const { return static_cast<int>(lines_.size()); }
    LineBuffer* line(int i) const;
    // Line i, whose slot becomes null; the caller owns it.
    LineBuffer* takeLine(int i);
    // Slot 0 newest accepted, 1 middle, 2 previous; null for a free slot.
    LineBuffer* windowLine(int slot) const;
    int totalPointCount() const { return totalPoints_; }
    int lastShadedIndex() const { return lastShaded_; }
    // Means over the lines that had them; 1.0 without any.
    float meanPointSpacing() const;
    float meanLineDistance() const;
    float effectiveSpacing() const { return effectiveSpacing_; }
    float lastLineDistance() const { return lastLineDistance_; }

private:
    void appendLine(LineBuffer* line, bool accepted);
    void processNewest();
    void filterNewest();
    void shadeAndCopy();
    void copyFromShaded(int from, int end, float halfWidth, float radius);

    // Settings.
    bool decimate_ = false;
    float decimateSpacingFactor_ = 2.0f;
    float decimateChordFactor_ = 0.02f;
    bool dropCloseLines_ = false;
    float closeLineFactor_ = 1.0f;
    bool outliers_ = false;
    float outlierFactor_ = 2.0f;
    bool smooth_ = false;
    float smoothRadiusFactor_ = 3.0f;
    bool normals_ = false;
    float normalWindowFactor_ = 3.0f;
    float normalLineDistanceFactor_ = 2.0f;
    float normalFillFactor_ = 10.0f;

    // Stages.
    LineDecimator decimator_;
    LineCleaner cleaner_;
    LineOutlierFinder outlierFinder_;
    LineSmoother smoother_;
    LineShader shader_;
    LineNormalCopier copier_;

    // The window and the lines.
    int newest_ = -1;
    int middle_ = -1;
    int previous_ = -1;
    int lastShaded_ = -1;
    std::vector<std::unique_ptr<LineBuffer>> lines_;
    int totalPoints_ = 0;
    float currentSpacing_ = 0;
    float effectiveSpacing_ = 0;
    float lastLineDistance_ = 0;
    float spacingSum_ = 0;
    int spacingCount_ = 0;
    float lineDistanceSum_ = 0;
    int lineDistanceCount_ = 0;
};

}  // namespace ScanHandler
