#include "host/grid/stand_in_grid_projector.h"

#include <algorithm>
#include <cmath>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/ireal_p_array.h"
#include "data/points/local_origin.h"
#include "data/points/typed_p_arrays.h"
#include "host/services/user_stop.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

NaxVector patchPoint(const NaxVector c[4], double s, double t) {
    return c[0] * ((1 - s) * (1 - t)) + c[1] * (s * (1 - t)) + c[2] * ((1 - s) * t) +
           c[3] * (s * t);
}

// The nearest point of segment a-b to q, its parameter into u.
NaxVector nearestOnSegment(const NaxVector& a, const NaxVector& b, const NaxVector& q, double& u) {
    const NaxVector d = b - a;
    const double length2 = dotProduct(d, d);
    u = length2 > 0 ? std::clamp(dotProduct(q - a, d) / length2, 0.0, 1.0) : 0.0;
    return a + d * u;
}

// Parameters within this of a quad's side count as on it.
constexpr double kOnSide = 1e-9;

// A grid coordinate within kOnSide of a whole number becomes that number, so
// that a point on a quad's side names the cell past it exactly.
double snapped(double value) {
    const double whole = std::round(value);
    return std::fabs(value - whole) <= kOnSide ? whole : value;
}

}  // namespace

bool StandInGridProjector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Projector*>(this),
                              IGrid_Projector::kInterfaceName);
}

bool StandInGridProjector::bind(INaxUnknown* object, int, int) {
    if (scan_ || !object) return false;
    IScan* scan = QueryCast<IScan>(object).get();
    if (!scan)
        if (INaxScan* holder = QueryCast<INaxScan>(object).get())
            scan = QueryCast<IScan>(holder->scanData()).get();
    if (!scan || !scan->points()) return false;
    scan_ = scan;
    fromCentre_ = scan->scanType() == IScan::kFromCentre;
    centre_ = scan->centre();
    IRealPArray* points = scan->points();
    INaxGridArray* grid = scan->grid();
    const int n = points->size();
    xyz_.assign(static_cast<size_t>(n) * 3, 0.0);
    cells_.assign(static_cast<size_t>(n), NaxGridPoint());
    std::vector<int> live;
    scan->validPoints()->forEachMember(1, [&](int p) {
        if (p > n) return false;
        live.push_back(p);
        return true;
    });
    // Valid points only: the others are neither searched nor corners.
    int rowMin = 0, rowMax = -1, columnMin = 0, columnMax = -1;
    for (int p : live) {
        points->getDoubles(p, &xyz_[static_cast<size_t>(p - 1) * 3]);
        const NaxGridPoint cell = grid->at(p);
        cells_[static_cast<size_t>(p - 1)] = cell;
        if (rowMax < rowMin) {
            rowMin = rowMax = cell.row;
            columnMin = columnMax = cell.col;
        }
        rowMin = std::min<int>(rowMin, cell.row);
        rowMax = std::max<int>(rowMax, cell.row);
        columnMin = std::min<int>(columnMin, cell.col);
        columnMax = std::max<int>(columnMax, cell.col);
    }
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int p : live)
        for (int k = 0; k < 3; ++k) {
            const double v = xyz_[static_cast<size_t>(p - 1) * 3 + static_cast<size_t>(k)];
            low[k] = std::fmin(low[k], v);
            high[k] = std::fmax(high[k], v);
        }
    // Points held in floats sit where floats put them: relative to an
    // origin they would gain nothing, and answer in other last bits.
    origin_ = holdsDoubles(points) ? localOriginOfBox(low, high) : NaxVector();
    for (int p : live)
        for (int k = 0; k < 3; ++k)
            xyz_[static_cast<size_t>(p - 1) * 3 + static_cast<size_t>(k)] -= origin_[k];
    centre_ = centre_ - origin_;
    // Stops when the program was interrupted: the projector then finds no
    // surface (every projection fails) and the run that bound it ends at
    // its next cancel check.
    if (!index_.build(xyz_.data(), n, live, &userStopRequested)) return false;
    rowMin_ = rowMin;
    columnMin_ = columnMin;
    rows_ = rowMax - rowMin + 1;
    columns_ = columnMax - columnMin + 1;
    const long long extent = static_cast<long long>(rows_) * columns_;
    dense_ = extent <= 4LL * static_cast<long long>(live.size()) + (1 << 16);
    if (dense_) table_.assign(static_cast<size_t>(extent), 0);
    // The point a cell names is the one the scan answers there.
    for (int p : live) {
        const NaxGridPoint cell = cells_[static_cast<size_t>(p - 1)];
        if (scan->hasPointAt(cell, scan->validPoints()) != p) continue;
        if (dense_)
            table_[static_cast<size_t>(cell.row - rowMin_) * static_cast<size_t>(columns_) +
                   static_cast<size_t>(cell.col - columnMin_)] = p;
        else
            sparse_[cell.packed()] = p;
    }
    if (!fromCentre_ && !live.empty()) {
        const NaxGridPoint cell = cells_[static_cast<size_t>(live.front() - 1)];
        scan->viewDirection(direction_, cell.row, cell.col);
    }
    return true;
}

int StandInGridProjector::validAt(int row, int column) const {
    // As a cell holds them: 16 bits each.
    const NaxGridPoint cell(row, column);
    if (!dense_) {
        const auto it = sparse_.find(cell.packed());
        return it == sparse_.end() ? 0 : it->second;
    }
    const int r = cell.row - rowMin_, c = cell.col - columnMin_;
    if (r < 0 || r >= rows_ || c < 0 || c >= columns_) return 0;
    return table_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)];
}

bool StandInGridProjector::crossPatch(const NaxVector c[4], const NaxVector& point,
                                      const NaxVector& ray, double& s, double& t, double& along) {
    // Newton steps on patch(s, t) - (point + along ray) = 0.
    s = t = 0.5;
    along = dotProduct(patchPoint(c, s, t) - point, ray);
    for (int step = 0; step < 30; ++step) {
        const NaxVector r = patchPoint(c, s, t) - point - ray * along;
        const NaxVector bs = (c[1] - c[0]) * (1 - t) + (c[3] - c[2]) * t;
        const NaxVector bt = (c[2] - c[0]) * (1 - s) + (c[3] - c[1]) * s;
        const NaxVector br = ray * -1.0;
        // Cramer's rule on [bs bt br] (ds, dt, dr) = r.
        const double det = dotProduct(bs, bt.cross(br));
        if (!(std::fabs(det) > 1e-300)) return false;
        const double ds = dotProduct(r, bt.cross(br)) / det;
        const double dt = dotProduct(bs, r.cross(br)) / det;
        const double dr = dotProduct(bs, bt.cross(r)) / det;
        s -= ds;
        t -= dt;
        along -= dr;
        if (!(s >= -1 && s <= 2 && t >= -1 && t <= 2)) return false;
        if (std::fabs(ds) + std::fabs(dt) < 1e-14) break;
    }
    if (s < -kOnSide || s > 1 + kOnSide || t < -kOnSide || t > 1 + kOnSide) return false;
    s = std::clamp(s, 0.0, 1.0);
    t = std::clamp(t, 0.0, 1.0);
    return true;
}

NaxVector StandInGridProjector::nearestOnPatch(const NaxVector c[4], const NaxVector& q, double& s,
                                               double& t) {
    // The border: the four straight edges, exactly.
    NaxVector best = c[0];
    double bestD = squaredDistance(best, q);
    s = t = 0;
    const int edges[4][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}};
    for (int e = 0; e < 4; ++e) {
        double u = 0;
        const NaxVector p = nearestOnSegment(c[edges[e][0]], c[edges[e][1]], q, u);
        const double d = squaredDistance(p, q);
        if (d < bestD) {
            bestD = d;
            best = p;
            s = e < 2 ? u : (e == 2 ? 0.0 : 1.0);
            t = e < 2 ? (e == 0 ? 0.0 : 1.0) : u;
        }
    }
    // The inside: Newton steps on the squared distance from the middle.
    const NaxVector twist = c[0] - c[1] - c[2] + c[3];
    double si = 0.5, ti = 0.5;
    for (int step = 0; step < 20; ++step) {
        const NaxVector r = patchPoint(c, si, ti) - q;
        const NaxVector bs = (c[1] - c[0]) * (1 - ti) + (c[3] - c[2]) * ti;
        const NaxVector bt = (c[2] - c[0]) * (1 - si) + (c[3] - c[1]) * si;
        const double gs = dotProduct(r, bs), gt = dotProduct(r, bt);
        const double hss = dotProduct(bs, bs), htt = dotProduct(bt, bt);
        const double hst = dotProduct(bs, bt) + dotProduct(r, twist);
        const double det = hss * htt - hst * hst;
        if (!(det > 0)) break;
        const double ds = (htt * gs - hst * gt) / det, dt = (hss * gt - hst * gs) / det;
        si -= ds;
        ti -= dt;
        if (!(si >= -0.5 && si <= 1.5 && ti >= -0.5 && ti <= 1.5)) break;
        if (std::fabs(ds) + std::fabs(dt) < 1e-13) break;
    }
    if (si >= 0 && si <= 1 && ti >= 0 && ti <= 1) {
        const NaxVector p = patchPoint(c, si, ti);
        const double d = squaredDistance(p, q);
        if (d < bestD) {
            best = p;
            s = si;
            t = ti;
        }
    }
    return best;
}

bool StandInGridProjector::project(const NaxVector& at, int mode, NaxVector& surface,
                                   double* gridPlace) {
    if (!scan_ || (mode != kNearestSurfacePoint && mode != kAlongViewRay) || index_.size() == 0)
        return false;
    // Relative to the origin, as the copies are.
    const NaxVector point = at - origin_;
    NaxVector ray = direction_;
    if (mode == kAlongViewRay && fromCentre_) {
        ray = point - centre_;
        if (!ray.normalize()) return false;
    }
    const double q[3] = {point.x, point.y, point.z};
    // One list per thread, kept from projection to projection.
    thread_local NeighbourList near;
    index_.findNearestAt(q, kNearestCorners, near);
    // Anchors (row, column) already tried: at most four per nearby point.
    std::pair<int, int> tried[4 * kNearestCorners];
    int triedCount = 0;
    bool found = false;
    double bestD = 0;
    for (int k = 0; k < near.size(); ++k) {
        const NaxGridPoint cell = cells_[static_cast<size_t>(near[k].id - 1)];
        for (int dr = -1; dr <= 0; ++dr)
            for (int dc = -1; dc <= 0; ++dc) {
                const int row = cell.row + dr, column = cell.col + dc;
                const std::pair<int, int> anchor(row, column);
                if (std::find(tried, tried + triedCount, anchor) != tried + triedCount) continue;
                tried[triedCount++] = anchor;
                NaxVector corners[4];
                bool complete = true;
                for (int j = 0; j < 4 && complete; ++j) {
                    const int p = validAt(row + (j >> 1), column + (j & 1));
                    if (p <= 0)
                        complete = false;
                    else
                        corners[j] = position(p);
                }
                if (!complete) continue;
                double s = 0, t = 0;
                NaxVector p;
                if (mode == kAlongViewRay) {
                    // A patch lies inside the sphere around its corners'
                    // mean through its farthest corner: a ray that misses
                    // the sphere, or a sphere farther than the best crossing
                    // so far, needs no Newton steps.
                    const NaxVector middle =
                        (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25;
                    double radius2 = 0;
                    for (const NaxVector& c : corners)
                        radius2 = std::max(radius2, squaredDistance(c, middle));
                    const double radius = std::sqrt(radius2) * (1 + 1e-9) + 1e-12;
                    const NaxVector offset = middle - point;
                    if ((offset.cross(ray)).lengthSquared() > radius * radius) continue;
                    const double nearest = offset.length() - radius;
                    if (found && nearest > 0 && nearest * nearest > bestD) continue;
                    double along = 0;
                    if (!crossPatch(corners, point, ray, s, t, along)) continue;
                    p = patchPoint(corners, s, t);
                } else {
                    p = nearestOnPatch(corners, point, s, t);
                }
                const double d = squaredDistance(p, point);
                if (found && d >= bestD) continue;
                found = true;
                bestD = d;
                surface = p + origin_;
                if (gridPlace) {
                    gridPlace[0] = snapped(row + t);
                    gridPlace[1] = snapped(column + s);
                }
            }
    }
    if (!found) return false;
    return tolerance_ < 0 || std::sqrt(bestD) <= tolerance_;
}
