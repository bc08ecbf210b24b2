/*
 * Computes a normal for the points of each scan line from a sliding window of three lines:
 * previous, current and next. The run first puts a zeroed normal array into the object, then fills
 * it line by line while the old array is held back. Each turn reads one line ahead and shades the
 * one before it, so both neighbours are ready when a line is shaded. A cancelled run gives the old
 * array back to the object.
 */
#include "tools/point_line_shader.h"

#include <cmath>
#include <memory>

#include "data/points/lum_normal4_array.h"
#include "frame/query_context.h"
#include "grid/line_buffer.h"
#include "grid/line_shading.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "tools/point_tool_frame.h"
#include "tools/scan_line_walk.h"

bool PointLineShader::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineShader*>(this),
                              IPointLineShader::kInterfaceName);
}

bool PointLineShader::attach(INaxUnknown* object) {
    return attachLinePoints(pointSet_, object);
}

namespace {

// A converted line and the scan it belongs to.
struct ScanBuffer {
    ScanHandler::LineBuffer line;
    int scan = -1;
};

}  // namespace

bool PointLineShader::run() {
    if (!pointSet_ || !pointSet_->hasScanLines()) return false;
    ScanLineWalk walk(*pointSet_);
    if (!walk.bound()) return false;
    if (pointSet_->historyEnabled())
        recordPointHistoryState(pointSet_, IPointHistoryState::kNormals);

    // The old normals are kept until the run has ended, to be put back when
    // it is cancelled.
    RealPArray* old = nullptr;
    bool oldUsable = false;
    pointSet_->exchangeNormals(old, oldUsable);
    const int n = pointSet_->positions()->size();
    IPtr<RealPArray> normals(new LumNormal4Array(n));
    if (normals->capacity() < n) normals->reserve(n);
    // Zeroes stand for points that get no estimate, including those that lie on no line and are
    // never visited below.
    for (int i = 1; i <= n; ++i)
        normals->setXYZ(i, 0.0, 0.0, 0.0);
    normals->setSize(n);
    // The loop below goes on writing into this same array; it is not set a second time.
    pointSet_->setNormals(normals.get(), true);

    ScanHandler::LineShader shader;
    auto previous = std::make_unique<ScanBuffer>();
    auto current = std::make_unique<ScanBuffer>();
    auto next = std::make_unique<ScanBuffer>();
    const int lines = walk.lineCount();
    float distance = 0;
    bool going = true;
    {
        LineProgress progress(*pointSet_);
        for (int i = 1; i <= lines + 1 && going; ++i) {
            std::swap(previous, current);  // the older previous goes to `next` and is refilled
            std::swap(current, next);
            next->line.clear();
            next->line.freeNormals();
            next->scan = -1;
            if (i <= lines) {
                walk.convert(i, next->line, true, true, true);
                next->scan = walk.line(i)->scanNumber();
            }
            if (i < 2) continue;
            ScanHandler::LineBuffer& line = current->line;
            const bool before = i > 2 && previous->scan == current->scan;
            const bool after = i <= lines && next->scan == current->scan;
            shader.setLine(0, before ? &previous->line : nullptr);
            shader.setLine(1, &line);
            shader.setLine(2, after ? &next->line : nullptr);
            float min = 0, mean = 0, max = 0;
            if (line.planeDistances(next->line, min, mean, max)) distance = mean;
            const float s = line.spacing();
            // With a spacing of 0.5 and a distance of -2 the window is 1.5 and the radius 1.5 + 4
            // = 5.5.
            shader.computeNormals(3 * s, 3 * s + 2 * std::fabs(distance));
            shader.fillMissingNormals(20 * s);
            IScanLineRecord* record = walk.line(i - 1);
            // Record points count from 1 and buffer normals from 0; pointIndex leads from the
            // place on the line to the point's number in the object.
            for (int j = 1; j <= record->pointCount() && line.hasNormals(); ++j) {
                const float* v = line.normal(j - 1);
                normals->setXYZ(record->pointIndex(j), v[0], v[1], v[2]);
            }
            going = progress.report(i - 1, lines);
        }
    }
    // An object that had no normals before must end without them again, so the new array is
    // dropped in that case.
    if (!going) {
        pointSet_->setNormals(old, oldUsable);
        if (!old) pointSet_->dropNormals();
    }
    if (old) old->release();
    pointSet_->modified();
    return going;
}
