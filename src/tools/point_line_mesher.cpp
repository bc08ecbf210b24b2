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
            current.swap(previous);
            std::swap(currentScan, previousScan);
            walk.convert(i, current, true, true, true);
            currentScan = walk.line(i)->scanNumber();
            const float s = current.spacing();
            smoother.setLine(&current);
            smoother.smooth(s * static_cast<float>(smoothFactor));
            filter.setLine(&current);
            filter.filter(static_cast<float>(maxAngle), s);
            decimator.setLine(&current);
            decimator.decimate(s * static_cast<float>(decimateFactor), FLT_MAX);
            if (i == 1 || currentScan != previousScan) continue;
            float min = 0, mean = 0, max = 0;
            if (!current.planeDistances(previous, min, mean, max)) continue;
            zipper.setLine(0, &current);
            zipper.setLine(1, &previous);
            if (zipper.zip()) {
                zipper.dropLongEdges(3 * std::max(std::fabs(mean), s));
                const ScanHandler::LineBuffer* both[2] = {&current, &previous};
                int slots[3], indices[3];
                for (int t = 0; t < zipper.triangleCount(); ++t) {
                    zipper.getTriangle(t, slots, indices, nullptr);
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
