#include "grid/scan_line_converter.h"

#include <cmath>

#include "data/points/real_p_array_plain.h"
#include "frame/query_context.h"
#include "geometry/plane_fit.h"
#include "grid/line_buffer.h"
#include "host_api/iscan_line_util.h"

namespace {

// The sine of the largest angle by which a fitted scan plane may lean off
// the line's viewing direction.
constexpr float kMaxViewLean = 0.2f;

}  // namespace

bool ScanLine_Converter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScanLine_Converter*>(this),
                              IScanLine_Converter::kInterfaceName);
}

bool ScanLine_Converter::convert(IScanLineRecord* line, ScanHandler::LineBuffer* buffer,
                                 bool withPlane, bool withViewDirection, bool withSpacing) {
    if (!line || !buffer) return false;
    const int n = line->pointCount();
    buffer->resize(n);
    // Relative to the buffer's origin: floats keep the positions' precision
    // within the data's size of it.
    for (int j = 1; j <= n; ++j) {
        const NaxVector p = line->point(j);
        const double absolute[3] = {p.x, p.y, p.z};
        buffer->setAbsolutePoint(j - 1, absolute);
    }
    if (withPlane) {
        const RealPArrayPlain<float> view(buffer->points(), n);
        const Plane plane = fitPlaneAllPoints(view);
        ScanHandler::LinePlane fitted;
        const float normal[3] = {static_cast<float>(plane.a), static_cast<float>(plane.b),
                                 static_cast<float>(plane.c)};
        fitted.set(normal, static_cast<float>(plane.d));
        buffer->setPlane(fitted);
    }
    if (withViewDirection) {
        NaxVector view = line->viewDirection();
        if (view.length() < 0.5) view = line->fallbackViewDirection();
        const float v[3] = {static_cast<float>(view.x), static_cast<float>(view.y),
                            static_cast<float>(view.z)};
        buffer->setViewDirection(v);
        // The scan plane holds the viewing direction and the chord. Points
        // that are (nearly) collinear, a straight line across a flat
        // surface, leave the fitted plane undetermined about the line (or
        // give no fit), and the fit may then turn across the view: when it
        // leans more than about 11.5 degrees off the view, the plane
        // through the chord and the view is the line's scan plane.
        if (withPlane && buffer->hasValidViewDirection() &&
            (!buffer->hasValidPlane() ||
             std::fabs(ScanHandler::dot3(buffer->plane().normal, v)) > kMaxViewLean))
            buffer->computeScanPlane();
        buffer->computeLineDirection();
    }
    return withSpacing ? buffer->computeSpacing() : true;
}
