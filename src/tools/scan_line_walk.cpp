/*
 * Gives line tools a common way to attach, to walk an object's scan lines and to report progress.
 * The walk's constructor does all the binding and fixes the origin, and the accessors then depend
 * on bound_ alone.
 */
#include "tools/scan_line_walk.h"

#include "data/points/local_origin.h"
#include "data/points/real_p_array.h"
#include "grid/iscan_line_converter.h"
#include "grid/line_buffer.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "tools/point_tool_frame.h"

// On failure held keeps its value, so an earlier attachment survives.
bool attachLinePoints(INaxPoints*& held, INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(held, object);
    if (!points) return false;
    held = points;
    return true;
}

ScanLineWalk::ScanLineWalk(INaxPoints& points)
    : util_(newHostObject<IScanLineUtil>()), converter_(newHostObject<IScanLine_Converter>()) {
    // The order matters: both host objects are checked before bind is called, so bound_ being true
    // implies that neither pointer is null.
    bound_ = util_ && converter_ && points.hasScanLines() &&
             util_->bind(points.complexView(), points.selectedBits());
    if (!bound_) return;
    // Computed once per walk, so coordinates taken from different lines share one frame and can be
    // compared.
    const NaxVector origin = localOrigin(*points.positions(), points.deletedBits());
    origin_[0] = origin.x;
    origin_[1] = origin.y;
    origin_[2] = origin.z;
}

ScanLineWalk::~ScanLineWalk() = default;

int ScanLineWalk::lineCount() const {
    return bound_ ? util_->lineCount() : 0;
}

IScanLineRecord* ScanLineWalk::line(int i) const {
    return bound_ ? util_->line(i) : nullptr;
}

// Call only on a bound walk: unlike line and lineCount, this uses converter_ without a check.
void ScanLineWalk::convert(int i, ScanHandler::LineBuffer& buffer, bool plane, bool view,
                           bool spacing) {
    buffer.setOrigin(origin_);
    converter_->convert(line(i), &buffer, plane, view, spacing);
}

LineProgress::LineProgress(INaxPoints& points) : progress_(&points) {
    if (progress_) progress_->beginReport();
}

LineProgress::~LineProgress() {
    if (progress_) progress_->endReport();
}

bool LineProgress::report(int i, int n) {
    // Without a progress object the answer is true, so the caller's loop runs to its end.
    return !progress_ || progress_->report(i, n);
}
