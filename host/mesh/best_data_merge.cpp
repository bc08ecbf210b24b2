#include "host/mesh/best_data_merge.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <unordered_map>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_array.h"
#include "data/grid/nax_grid_attribute.h"
#include "data/grid/nax_grid_attribute_blur.h"
#include "data/grid/nax_grid_boundary_distance.h"
#include "data/grid/nax_grid_normal_quality.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/lum_normal2_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host/grid/stand_in_grid_projector.h"
#include "host/grid/stand_in_scan.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// The radius, in grid steps, of the blur over the normal quality: the
// module's best-data selection blurs by as much.
constexpr int kScoreBlurRadius = 10;
// A competitor whose normal makes a dot product below this with the
// point's is opposed (the other side of a thin wall), and does not count.
constexpr double kOpposedNormal = -0.5;
// Points per block of work.
constexpr std::size_t kMergeBlock = 4096;

// One scan rebuilt from its points: a stand-in scan, its projector, the
// point of each cell and its box.
struct RebuiltScan {
    std::vector<std::size_t> members;  // point numbers (0-based), in file order
    IPtr<StandInScan> scan;
    IPtr<StandInGridProjector> projector;
    std::unordered_map<std::uint32_t, std::size_t> cells;  // packed cell -> point
    double box[6] = {0, 0, 0, -1, -1, -1};                 // minimum, maximum

    // The point of a cell, or false.
    bool at(int row, int column, std::size_t& point) const {
        const auto it = cells.find(NaxGridPoint(row, column).packed());
        if (it == cells.end()) return false;
        point = it->second;
        return true;
    }
    bool meets(const RebuiltScan& other) const {
        for (int k = 0; k < 3; ++k)
            if (box[k + 3] < other.box[k] || other.box[k + 3] < box[k]) return false;
        return !members.empty() && !other.members.empty();
    }
};

// Rebuilds scan r from its members; false, with r half built, once `stop`
// answered true (asked every kMergeBlock members and before the bind).
bool rebuild(RebuiltScan& r, const BestDataPoints& points, const ScannerView& view,
             double tolerance, const std::function<bool()>& stop) {
    if (r.members.empty()) return true;
    IPtr<DoublePArray> positions(new DoublePArray(static_cast<int>(r.members.size())));
    IPtr<NaxGridArray> grid(new NaxGridArray);
    for (int k = 0; k < 3; ++k) {
        r.box[k] = points.xyz[3 * r.members.front() + static_cast<std::size_t>(k)];
        r.box[k + 3] = r.box[k];
    }
    std::size_t taken = 0;
    for (std::size_t i : r.members) {
        if (++taken % kMergeBlock == 0 && stop()) return false;
        const double* p = &points.xyz[3 * i];
        positions->append(NaxVector(p[0], p[1], p[2]));
        const NaxGridPoint cell(points.row[i], points.column[i]);
        grid->append(cell);
        r.cells[cell.packed()] = i;
        for (int k = 0; k < 3; ++k) {
            r.box[k] = std::min(r.box[k], p[k]);
            r.box[k + 3] = std::max(r.box[k + 3], p[k]);
        }
    }
    r.scan = IPtr<StandInScan>(new StandInScan);
    r.scan->setData(positions.get(), grid.get());
    r.scan->makeAllValid();
    r.scan->setScanType(view.fromCentre ? IScan::kFromCentre : 0);
    r.scan->setCentre(view.centre);
    if (!view.fromCentre) r.scan->setDirection(view.direction);
    if (stop()) return false;
    r.projector = IPtr<StandInGridProjector>(new StandInGridProjector);
    if (!r.projector->bind(static_cast<IScan*>(r.scan.get()), 0, 0)) {
        r.projector.release();
        return true;
    }
    r.projector->setTolerance(tolerance);
    return true;
}

NaxVector positionOf(const BestDataPoints& points, std::size_t i) {
    return NaxVector(points.xyz[3 * i], points.xyz[3 * i + 1], points.xyz[3 * i + 2]);
}

NaxVector normalOf(const BestDataPoints& points, std::size_t i) {
    return NaxVector(points.normals[3 * i], points.normals[3 * i + 1], points.normals[3 * i + 2]);
}

// Where p's view ray in scan r meets its surface: the surface point, the
// point of that cell and r's score there, bilinear over the cell's quad.
bool surfaceAt(const RebuiltScan& r, const BestDataPoints& points, const NaxVector& p,
               NaxVector& surface, std::size_t& point, double& score) {
    if (!r.projector) return false;
    double place[2] = {0, 0};
    surface = NaxVector();
    if (!r.projector->project(p, IGrid_Projector::kAlongViewRay, surface, place)) return false;
    const int row = static_cast<int>(place[0]);
    const int column = static_cast<int>(place[1]);
    if (!r.at(row, column, point)) return false;
    // The quad's corners: the cell, the next row, both, the next column.
    const NaxGridPoint cell(row, column);
    std::size_t corner[4] = {point, point, point, point};
    double s[4];
    const int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        if (!r.at(cell.row + offsets[k][0], cell.col + offsets[k][1], corner[k])) corner[k] = point;
        s[k] = points.score[corner[k]];
    }
    const double fu = place[0] - row;
    const double fv = place[1] - column;
    const double a = s[0] + (s[1] - s[0]) * fu;
    const double b = s[3] + (s[2] - s[3]) * fu;
    score = a + (b - a) * fv;
    return true;
}

}  // namespace

ScannerView scannerViewOf(IScan* scan) {
    ScannerView view;
    if (!scan) return view;
    view.fromCentre = scan->scanType() == IScan::kFromCentre;
    view.centre = scan->centre();
    INaxGridArray* grid = scan->grid();
    const BitVector* valid = scan->validPoints();
    if (view.fromCentre || !grid || !valid) return view;
    const int first = valid->nextSet(0);
    if (first < 1 || first > grid->size()) return view;
    const NaxGridPoint cell = grid->at(first);
    NaxVector direction;
    if (scan->viewDirection(direction, cell.row, cell.col) && direction.normalize())
        view.direction = direction;
    return view;
}

bool scoreScanPoints(IScan* scan, std::int32_t number, BestDataPoints& out,
                     const std::function<bool()>& stop) {
    if (!scan || !scan->points()) return false;
    IRealPArray* positions = scan->points();
    INaxGridArray* grid = scan->grid();
    const int n = positions->size();
    if (!grid || n <= 0) return true;
    // Whether `stop` answered true; it is not asked again then.
    bool stopped = false;
    const std::function<bool()> ask = [&] { return stopped = stopped || (stop && stop()); };
    // The normals and scores the module's best-data selection takes: grid
    // normals from the quads, the normal quality blurred over the grid, times
    // the boundary distance. The passes ask `stop` as they go.
    IPtr<LumNormal2Array> normals(new LumNormal2Array(n));
    normals->pageIn();
    StandInGridNormalCalculator calculator;
    if (calculator.setScan(scan) && calculator.setOutput(normals.get()))
        calculator.computeFromQuads();
    if (ask()) return false;
    NaxGridAttribute score(scan, 0.0f, 1.0f);
    score.fill(1.0f);
    NaxGridNormalQuality quality(scan, normals.get());
    quality.compute(ask);
    if (stopped) return false;
    NaxGridAttributeBlur(kScoreBlurRadius).apply(quality, ask);
    if (stopped) return false;
    score.multiply(quality);
    NaxGridBoundaryDistance boundary(scan);
    boundary.compute(ask);
    if (stopped) return false;
    score.multiply(boundary);

    const BitVector* valid = scan->validPoints();
    for (int i = 1; i <= n; ++i) {
        if (valid && !valid->isSet(i)) continue;
        double p[3];
        positions->getDoubles(i, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        NaxVector normal;
        if (!normals->get(i, normal) || !std::isfinite(normal.x) || !std::isfinite(normal.y) ||
            !std::isfinite(normal.z))
            normal = NaxVector();
        const NaxGridPoint cell = grid->at(i);
        out.xyz.insert(out.xyz.end(), p, p + 3);
        out.normals.insert(out.normals.end(),
                           {static_cast<float>(normal.x), static_cast<float>(normal.y),
                            static_cast<float>(normal.z)});
        out.score.push_back(score.value(i));
        out.scan.push_back(number);
        out.row.push_back(cell.row);
        out.column.push_back(cell.col);
    }
    return true;
}

bool mergeBestData(BestDataPoints& points, const std::vector<ScannerView>& views, double tolerance,
                   int threads, std::vector<char>& kept,
                   const std::function<bool(double)>& progress) {
    const std::size_t n = points.size();
    kept.assign(n, 1);
    const int scans = static_cast<int>(views.size());
    if (!(tolerance > 0.0) || scans < 2 || n == 0) return true;
    std::vector<RebuiltScan> rebuilt(static_cast<std::size_t>(scans));
    for (std::size_t i = 0; i < n; ++i)
        if (points.scan[i] >= 1 && points.scan[i] <= scans)
            rebuilt[static_cast<std::size_t>(points.scan[i] - 1)].members.push_back(i);
    // The scans are rebuilt asking the progress, unmoved, for a cancel.
    const std::function<bool()> stopped = [&progress] { return progress && !progress(0.0); };
    for (int k = 0; k < scans; ++k)
        if (!rebuild(rebuilt[static_cast<std::size_t>(k)], points,
                     views[static_cast<std::size_t>(k)], tolerance, stopped))
            return false;
    // Each scan's competitors: the other scans whose boxes meet its box.
    std::vector<std::vector<int>> overlaps(static_cast<std::size_t>(scans));
    for (int a = 0; a < scans; ++a)
        for (int b = 0; b < scans; ++b)
            if (a != b &&
                rebuilt[static_cast<std::size_t>(a)].meets(rebuilt[static_cast<std::size_t>(b)]))
                overlaps[static_cast<std::size_t>(a)].push_back(b);

    std::vector<double> merged = points.xyz;
    const std::size_t blocks = (n + kMergeBlock - 1) / kMergeBlock;
    const int count = static_cast<int>(std::max<std::size_t>(
        1, std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 1)), blocks)));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto work = [&](int t) {
        for (std::size_t block = next++; block < blocks && !stop; block = next++) {
            const std::size_t last = std::min(n, (block + 1) * kMergeBlock);
            for (std::size_t i = block * kMergeBlock; i < last; ++i) {
                const int own = points.scan[i];
                if (own < 1 || own > scans) continue;
                const NaxVector p = positionOf(points, i);
                const NaxVector normal = normalOf(points, i);
                const double s = points.score[i];
                double weight = s;
                NaxVector sum = p * s;
                bool joined = false;
                for (int b : overlaps[static_cast<std::size_t>(own - 1)]) {
                    NaxVector surface;
                    std::size_t at = 0;
                    double theirs = 0;
                    if (!surfaceAt(rebuilt[static_cast<std::size_t>(b)], points, p, surface, at,
                                   theirs))
                        continue;
                    if (dotProduct(normalOf(points, at), normal) < kOpposedNormal) continue;
                    if (s < theirs) {
                        kept[i] = 0;
                        break;
                    }
                    joined = true;
                    weight += theirs;
                    sum = sum + (p + normal * dotProduct(surface - p, normal)) * theirs;
                }
                // A point no surface joined stays exactly where it is.
                if (!kept[i] || !joined || !(weight > 0)) continue;
                const NaxVector r = sum / weight;
                merged[3 * i] = r.x;
                merged[3 * i + 1] = r.y;
                merged[3 * i + 2] = r.z;
            }
            if (t == 0 && progress &&
                !progress(std::min(1.0, static_cast<double>(next) / static_cast<double>(blocks))))
                stop = true;
        }
    };
    std::vector<std::thread> others;
    for (int t = 1; t < count; ++t)
        others.emplace_back(work, t);
    work(0);
    for (std::thread& other : others)
        other.join();
    if (stop) {
        kept.assign(n, 1);
        return false;
    }
    points.xyz.swap(merged);
    return true;
}
