/*
 * Builds two synthetic scans of one bumpy ball from scanners 80 apart, then displaces the second
 * by a known rigid error, so that a registration result can be measured against the truth.
 * ballScan describes the scene, generateScan samples it, and ballScanPair keeps B twice, in place
 * and moved, with the points in the same order; rmsDistance relies on that order.
 */
#include "support/ball_scans.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/synthetic_scanner.h"
#include "support/terrain_scans.h"

namespace {

const NaxVector kBallCentre(0, 0, 350);
constexpr double kBallRadius = 100.0;

SyntheticScan ballScan(const BallScanSettings& settings, double scannerX, uint32_t seed) {
    SyntheticScan s;
    s.rows = settings.rows;
    s.columns = settings.columns;
    s.fromCentre = true;
    s.centre = NaxVector(scannerX, 0, 0);
    s.step = settings.step;
    s.shape = SyntheticScan::Shape::Sphere;
    s.sphereCentre = kBallCentre;
    s.sphereRadius = kBallRadius;
    // Six bumps on the front, each standing out by 60 % of its radius.
    const double bumps[6][3] = {{-0.35, 0.20, 28},  {0.30, -0.25, 22}, {0.05, 0.35, 18},
                                {-0.10, -0.30, 25}, {0.40, 0.15, 16},  {-0.05, 0.02, 20}};
    for (const auto& b : bumps) {
        // The scanners stand at z = 0 and the ball at z = 350, so -1 in z points to the side they
        // see.
        NaxVector towards(b[0], b[1], -1.0);
        towards.normalize();
        // Sinking the centre by 0.4 of the radius leaves 0.6 outside: for radius 28 it lies 88.8
        // from the ball's centre and the top reaches 116.8.
        s.bumps.push_back({kBallCentre + towards * (kBallRadius - 0.4 * b[2]), b[2]});
    }
    s.noise = settings.noise;
    s.normals = settings.normals;
    s.seed = seed;
    return s;
}

NaxVector pointOf(const ScanCloud& cloud, std::size_t i) {
    return NaxVector(cloud.positions[3 * i], cloud.positions[3 * i + 1],
                     cloud.positions[3 * i + 2]);
}

double medianNeighbourDistance(const SyntheticPoints& points) {
    std::vector<double> distances;
    for (int i = 1; i <= points.size(); ++i) {
        const NaxGridPoint cell = points.cells[static_cast<std::size_t>(i - 1)];
        // Looking only right and down meets each neighbouring pair once; point numbers count from
        // 1, so anything not above 0 is no point.
        for (const int next :
             {points.pointAt(cell.row, cell.col + 1), points.pointAt(cell.row + 1, cell.col)})
            if (next > 0)
                distances.push_back((points.positions[static_cast<std::size_t>(next - 1)] -
                                     points.positions[static_cast<std::size_t>(i - 1)])
                                        .length());
    }
    if (distances.empty()) return 0.0;
    // For an even count this is the upper of the two middle values: of four distances, the third
    // smallest.
    auto middle = distances.begin() + static_cast<std::ptrdiff_t>(distances.size() / 2);
    std::nth_element(distances.begin(), middle, distances.end());
    return *middle;
}

}  // namespace

BallScanPair ballScanPair(const BallScanSettings& settings) {
    BallScanPair pair;
    pair.fixed = toScanCloud(generateScan(ballScan(settings, -40.0, 11)));
    const SyntheticPoints b = generateScan(ballScan(settings, 40.0, 12));
    pair.truth = toScanCloud(b);
    pair.spacing = medianNeighbourDistance(b);
    NaxVector centroid;
    for (std::size_t i = 0; i < pair.truth.size(); ++i)
        centroid += pointOf(pair.truth, i);
    if (pair.truth.size() > 0) centroid = centroid / static_cast<double>(pair.truth.size());
    pair.error = poseError(settings.errorDegrees, settings.errorShift, 7, centroid);
    // The copy brings along the grid and everything else; the loop then overwrites the positions
    // from truth, so the error is applied once.
    pair.moving = pair.truth;
    for (std::size_t i = 0; i < pair.moving.size(); ++i) {
        const NaxVector p = pair.error.transformPoint(pointOf(pair.truth, i));
        for (int a = 0; a < 3; ++a)
            pair.moving.positions[3 * i + static_cast<std::size_t>(a)] = p[a];
        if (pair.moving.hasNormals()) {
            const NaxVector n = pair.error.transformVector(
                NaxVector(pair.truth.normals[3 * i], pair.truth.normals[3 * i + 1],
                          pair.truth.normals[3 * i + 2]));
            for (int a = 0; a < 3; ++a)
                pair.moving.normals[3 * i + static_cast<std::size_t>(a)] = n[a];
        }
    }
    const NaxVector scanner = pair.error.transformPoint(NaxVector(
        pair.truth.grid.scanner[0], pair.truth.grid.scanner[1], pair.truth.grid.scanner[2]));
    for (int a = 0; a < 3; ++a)
        pair.moving.grid.scanner[a] = scanner[a];
    return pair;
}

double rmsDistance(const ScanCloud& a, const ScanCloud& b) {
    // Points pair up by index, so a longer cloud's tail is ignored; no pairs give 0 rather than a
    // division by zero.
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += (pointOf(a, i) - pointOf(b, i)).lengthSquared();
    return std::sqrt(sum / static_cast<double>(n));
}
