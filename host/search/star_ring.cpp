#include "host/search/star_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/search/local_fit.h"

namespace {

struct Vertex {
    double x, y;
    int edge;  // the constraint whose line the edge from this vertex lies on (-1: box)
};

// Clips the convex polygon to {p : p . q <= |q|^2 / 2}, the side of the
// bisector of the origin and q that holds the origin. A vertex's label names
// the line of the edge that leaves it.
void clip(std::vector<Vertex>& polygon, double qx, double qy, int label,
          std::vector<Vertex>& scratch) {
    const double bound = 0.5 * (qx * qx + qy * qy);
    scratch.clear();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex& a = polygon[i];
        const Vertex& b = polygon[(i + 1) % n];
        const double fa = a.x * qx + a.y * qy - bound;
        const double fb = b.x * qx + b.y * qy - bound;
        if (fa <= 0.0) {
            scratch.push_back(a);
            if (fb > 0.0) {
                // Leaving the kept side: the edge on from here runs along the
                // bisector.
                if (fa < 0.0) {
                    const double t = fa / (fa - fb);
                    scratch.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), label});
                } else {
                    scratch.back().edge = label;
                }
            }
        } else if (fb < 0.0) {
            // Entering it: the old edge continues from the crossing.
            const double t = fa / (fa - fb);
            scratch.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.edge});
        }
    }
    polygon.swap(scratch);
}

}  // namespace

StarRing starRing(const double* centre, const std::vector<int>& ids, const std::vector<double>& xyz,
                  double limit) {
    StarRing ring;
    ring.widestGap = 2.0 * std::numbers::pi;
    ring.neighbourGap = ring.widestGap;
    const int n = static_cast<int>(ids.size());
    if (n < 2) return ring;
    std::vector<double> all(xyz);
    all.insert(all.end(), centre, centre + 3);
    const LocalFit fit = LocalFit::ofPoints(all.data(), n + 1);
    if (!fit.ok()) return ring;
    const double* u = fit.axes[1];
    const double* v = fit.axes[2];

    // Projections relative to the centre, in the plane's frame (u, v); u x v
    // is the normal, so angles run counter-clockwise about it.
    std::vector<double> px(n), py(n), angle(n);
    double extent = 0.0;
    for (int j = 0; j < n; ++j) {
        const double d[3] = {xyz[3 * j] - centre[0], xyz[3 * j + 1] - centre[1],
                             xyz[3 * j + 2] - centre[2]};
        px[j] = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        py[j] = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
        angle[j] = std::atan2(py[j], px[j]);
        extent = std::max(extent, std::hypot(px[j], py[j]));
    }
    if (!(extent > 0.0) || !std::isfinite(extent)) return ring;
    {
        std::vector<double> sorted;
        for (int j = 0; j < n; ++j)
            if (px[j] != 0.0 || py[j] != 0.0) sorted.push_back(angle[j]);
        std::sort(sorted.begin(), sorted.end());
        if (sorted.size() >= 2) {
            double widest = sorted.front() + 2.0 * std::numbers::pi - sorted.back();
            for (std::size_t k = 1; k < sorted.size(); ++k)
                widest = std::max(widest, sorted[k] - sorted[k - 1]);
            ring.neighbourGap = widest;
        }
    }

    const double box = 4.0 * extent;
    std::vector<Vertex> cell = {{-box, -box, -1}, {box, -box, -1}, {box, box, -1}, {-box, box, -1}};
    std::vector<Vertex> scratch;
    for (int j = 0; j < n; ++j) {
        if (px[j] == 0.0 && py[j] == 0.0) continue;  // on the centre: no bisector
        clip(cell, px[j], py[j], j, scratch);
        if (cell.empty()) return ring;
    }

    // Edges of non-zero length name the ring.
    const double tiny = 1e-9 * extent;
    std::vector<int> members;
    const std::size_t m = cell.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Vertex& a = cell[i];
        const Vertex& b = cell[(i + 1) % m];
        if (a.edge < 0 || std::hypot(b.x - a.x, b.y - a.y) <= tiny) continue;
        if (std::find(members.begin(), members.end(), a.edge) == members.end())
            members.push_back(a.edge);
    }
    std::erase_if(members, [&](int j) {
        const double d[3] = {xyz[3 * j] - centre[0], xyz[3 * j + 1] - centre[1],
                             xyz[3 * j + 2] - centre[2]};
        return !(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= limit);
    });
    std::sort(members.begin(), members.end(), [&](int a, int b) {
        return angle[a] < angle[b] || (angle[a] == angle[b] && ids[a] < ids[b]);
    });
    for (int j : members)
        ring.ids.push_back(ids[j]);
    if (members.size() >= 2) {
        double widest = 0.0;
        for (std::size_t k = 0; k < members.size(); ++k) {
            const double a = angle[members[k]];
            const double b = k + 1 < members.size() ? angle[members[k + 1]]
                                                    : angle[members[0]] + 2.0 * std::numbers::pi;
            widest = std::max(widest, b - a);
        }
        ring.widestGap = widest;
    }
    return ring;
}
