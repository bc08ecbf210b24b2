/*
 * Builds a triangle mesh from the scan lines of the attached point object. The run walks the lines
 * in order, cleans each one in a buffer, and joins it to the cleaned line before it with a strip
 * of triangles. Two buffers change roles on every turn, so a line is converted and cleaned once
 * though it can border two strips. Each strip is wound as a whole before its corners go to the
 * mesh builder. attach has to succeed first, as run answers null without a point object.
 */
#include "tools/point_line_mesher.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/line_buffer.h"
#include "grid/line_smoother.h"
#include "grid/line_thinning.h"
#include "grid/line_zipper.h"
#include "host_api/inax_mesh_builder.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "tools/point_tool_frame.h"
#include "tools/scan_line_walk.h"

namespace {

constexpr double kMergeTolerance = 1e-10;

// Which triangles of a zipped strip are handed over turned round (corners 1
// and 2 swapped), by the line their first corner lies on. The zipper's
// corners wind a triangle that advances line 1 against one that advances
// line 0, so one kind is turned for a consistently wound strip: the kind
// that leaves most of the strip's area facing the scanner (against the
// lines' viewing direction; without one, those advancing line 1).
struct StripTurn {
    bool byLine[2] = {false, true};
};

// Adds up, over the strip, twice each triangle's area times how far its normal points along the
// view. A triangle (0,0,0), (1,0,0), (0,1,0) has the cross product (0,0,1); with the view (0,0,-1)
// it gives -1, so it faces the scanner.
StripTurn stripTurn(const ScanHandler::LineZipper& zipper,
                    const ScanHandler::LineBuffer* const lines[2]) {
    StripTurn turn;
    const float* view = lines[0]->hasValidViewDirection()   ? lines[0]->viewDirection()
                        : lines[1]->hasValidViewDirection() ? lines[1]->viewDirection()
                                                            : nullptr;
    if (!view) return turn;
    double away = 0.0;
    int slots[3], indices[3];
    for (int t = 0; t < zipper.triangleCount(); ++t) {
        zipper.getTriangle(t, slots, indices, nullptr);
        const float* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = lines[slots[k]]->point(indices[k]);
        const double e1[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double e2[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double facing = (e1[1] * e2[2] - e1[2] * e2[1]) * view[0] +
                              (e1[2] * e2[0] - e1[0] * e2[2]) * view[1] +
                              (e1[0] * e2[1] - e1[1] * e2[0]) * view[2];
        // Triangles that the present choice would turn count with the opposite sign, so the sum
        // describes the strip as it would be handed over.
        away += turn.byLine[slots[0]] ? -facing : facing;
    }
    // Choosing the other kind reverses every triangle and so negates the sum; a positive sum
    // therefore becomes negative. A sum of exactly zero keeps the default.
    if (away > 0.0) {
        turn.byLine[0] = true;
        turn.byLine[1] = false;
    }
    return turn;
}

}  // namespace

bool PointLineMesher::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointLineMesher*>(this),
                              IPointLineMesher::kInterfaceName);
}

bool PointLineMesher::attach(INaxUnknown* object) {
    return attachLinePoints(pointSet_, object);
}

INaxUnknown* PointLineMesher::run(double smoothFactor, double maxAngle, double decimateFactor,
                                  double) {
    if (!pointSet_ || !pointSet_->hasScanLines()) return nullptr;
    ScanLineWalk walk(*pointSet_);
    IPtr<INaxMeshBuilder> builder = newHostObject<INaxMeshBuilder>();
    if (!walk.bound() || !builder) return nullptr;
    builder->start(1, kMergeTolerance, 0);
    ScanHandler::LineDecimator decimator;
    ScanHandler::LineSmoother smoother;
    ScanHandler::LineAngleFilter filter;
    ScanHandler::LineZipper zipper;
    ScanHandler::LineBuffer current, previous;
    int currentScan = -1, previousScan = -1;
    const int lines = walk.lineCount();
    {
        LineProgress progress(*pointSet_);
        for (int i = 1; i <= lines; ++i) {
            // The line cleaned on the last turn becomes the previous one; the buffer from two
            // lines back is overwritten by the conversion. The scan numbers must be swapped along
            // with the buffers.
            current.swap(previous);
            std::swap(currentScan, previousScan);
            walk.convert(i, current, true, true, true);
            currentScan = walk.line(i)->scanNumber();
            // Taken before smoothing, filtering and thinning change the line, so that all three
            // steps and the edge limit below are scaled by the spacing of the line as converted.
            const float s = current.spacing();
            smoother.setLine(&current);
            smoother.smooth(s * static_cast<float>(smoothFactor));
            filter.setLine(&current);
            filter.filter(static_cast<float>(maxAngle), s);
            decimator.setLine(&current);
            decimator.decimate(s * static_cast<float>(decimateFactor), FLT_MAX);
            // The first line has nothing before it, and a new scan starts without a strip; the
            // cleaned line still serves as the previous one on the next turn.
            if (i == 1 || currentScan != previousScan) continue;
            float min = 0, mean = 0, max = 0;
            if (!current.planeDistances(previous, min, mean, max)) continue;
            zipper.setLine(0, &current);
            zipper.setLine(1, &previous);
            if (zipper.zip()) {
                // The mean distance can carry a sign, hence the absolute value. With a mean of
                // -0.4 and a spacing of 0.1 the limit is 3 * 0.4 = 1.2; s takes over when the
                // lines lie closer together than their points.
                zipper.dropLongEdges(3 * std::max(std::fabs(mean), s));
                const ScanHandler::LineBuffer* both[2] = {&current, &previous};
                const StripTurn turn = stripTurn(zipper, both);
                int slots[3], indices[3];
                for (int t = 0; t < zipper.triangleCount(); ++t) {
                    zipper.getTriangle(t, slots, indices, nullptr);
                    // Slot and index are swapped together, since an index only has meaning within
                    // the line its slot names.
                    if (turn.byLine[slots[0]]) {
                        std::swap(slots[1], slots[2]);
                        std::swap(indices[1], indices[2]);
                    }
                    for (int k = 0; k < 3; ++k) {
                        double p[3];
                        both[slots[k]]->absolutePoint(indices[k], p);
                        builder->vertex(p[0], p[1], p[2], 0);
                    }
                }
            }
            if (!progress.report(i, lines)) return nullptr;  // cancelled: no mesh
        }
    }
    return builder->finish(0, kMergeTolerance);
}
