#pragma once
// Small scan lines for the kernel's tests.

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "grid/line_buffer.h"

namespace scan_line_test {

using ScanHandler::LineBuffer;

struct P3 {
    float x, y, z;
};

// A line through the points, with the view direction (not set when zero),
// and, when it can, its scan plane, line direction and spacing.
inline std::unique_ptr<LineBuffer> makeLine(const std::vector<P3>& points, P3 view = {0, 0, 1}) {
    auto line = std::make_unique<LineBuffer>(static_cast<int>(points.size()), false);
    for (size_t i = 0; i < points.size(); ++i) {
        float* p = line->point(static_cast<int>(i));
        p[0] = points[i].x;
        p[1] = points[i].y;
        p[2] = points[i].z;
    }
    const float v[3] = {view.x, view.y, view.z};
    line->setViewDirection(v);
    line->computeScanPlane();
    line->computeLineDirection();
    line->computeSpacing();
    return line;
}

// n points along x from x0 with the step, at height y and depth z(x, y).
inline std::vector<P3> stripe(int n, float step, float y,
                              const std::function<float(float, float)>& depth = nullptr,
                              float x0 = 0) {
    std::vector<P3> points;
    for (int i = 0; i < n; ++i) {
        const float x = x0 + static_cast<float>(i) * step;
        points.push_back({x, y, depth ? depth(x, y) : 0.0f});
    }
    return points;
}

}  // namespace scan_line_test
