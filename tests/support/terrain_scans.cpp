/*
 * Samples one fixed analytic terrain on a lattice and moves the samples by a pose error, with
 * helpers that make such errors and measure what is left of them. terrainCloud() does the sampling
 * and scanTerrain() repackages its result, so both forms hold the same points in the same order.
 * The height depends on x and y alone, so overlapping windows see the same surface.
 */
#include "support/terrain_scans.h"

#include <algorithm>
#include <cmath>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/grid/stand_in_scan.h"

double terrainHeight(double x, double y) {
    double z = 40.0 * std::sin(x / 90.0) * std::cos(y / 130.0) +
               25.0 * std::sin((x + 2.0 * y) / 70.0) + 12.0 * std::cos((3.0 * x - y) / 45.0);
    // Each row holds a bump's centre x, y and its spread. All rise 50 at the centre; the first has
    // fallen to about 30 at a distance of 60.
    const double bumps[3][3] = {{300, 250, 60}, {650, 700, 45}, {200, 750, 80}};
    for (const auto& b : bumps) {
        const double dx = x - b[0], dy = y - b[1];
        z += 50.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * b[2] * b[2]));
    }
    return z;
}

NaxVector terrainNormal(double x, double y) {
    const double h = 1e-3;
    // Central differences stand in for the derivatives, so the normal follows terrainHeight() when
    // its formula changes.
    const double gx = (terrainHeight(x + h, y) - terrainHeight(x - h, y)) / (2 * h);
    const double gy = (terrainHeight(x, y + h) - terrainHeight(x, y - h)) / (2 * h);
    NaxVector n(-gx, -gy, 1.0);
    n.normalize();
    return n;
}

ScanCloud terrainCloud(const TerrainWindow& window, const Matrix4& error) {
    ScanCloud cloud;
    cloud.grid.rows = window.rows;
    cloud.grid.columns = window.columns;
    cloud.grid.hasScanner = true;
    // The middle of the lattice, not of rows x columns full steps: 100 columns at spacing 2 put it
    // 99 from x0. The height 1000 is absolute, not measured from the ground.
    const NaxVector scanner =
        error.transformPoint(NaxVector(window.x0 + 0.5 * (window.columns - 1) * window.spacing,
                                       window.y0 + 0.5 * (window.rows - 1) * window.spacing, 1000));
    cloud.grid.scanner[0] = scanner.x;
    cloud.grid.scanner[1] = scanner.y;
    cloud.grid.scanner[2] = scanner.z;
    for (int r = 0; r < window.rows; ++r) {
        for (int c = 0; c < window.columns; ++c) {
            const double x = window.x0 + c * window.spacing;
            const double y = window.y0 + r * window.spacing;
            // The height is looked up at the true x and y and the error applied afterwards; the
            // other order would sample a different surface.
            const NaxVector p = error.transformPoint(NaxVector(x, y, terrainHeight(x, y)));
            const NaxVector n = error.transformVector(terrainNormal(x, y));
            cloud.positions.insert(cloud.positions.end(), {p.x, p.y, p.z});
            cloud.normals.insert(cloud.normals.end(), {n.x, n.y, n.z});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * window.columns + c));
        }
    }
    return cloud;
}

IPtr<StandInScan> scanTerrain(const TerrainWindow& window, const Matrix4& error) {
    const ScanCloud cloud = terrainCloud(window, error);
    const int n = window.rows * window.columns;
    auto* positions = new FloatPArray(n);
    auto* normals = new FloatPArray(n);
    auto* grid = new NaxGridArray;
    for (int i = 0; i < n; ++i) {
        const double* p = &cloud.positions[3 * static_cast<size_t>(i)];
        const double* v = &cloud.normals[3 * static_cast<size_t>(i)];
        positions->append(NaxVector(p[0], p[1], p[2]));
        normals->append(NaxVector(v[0], v[1], v[2]));
        // Undoes the row by row order of terrainCloud(): with 100 columns, i = 205 is row 3,
        // column 6.
        grid->append(NaxGridPoint(i / window.columns + 1, i % window.columns + 1));
    }
    IPtr<StandInScan> scan(new StandInScan);
    scan->setData(positions, grid);
    scan->makeAllValid();
    scan->setScanType(0);
    scan->setDirection(error.transformVector(NaxVector(0, 0, -1)));
    scan->setNormals(normals);
    return scan;
}

Matrix4 poseError(double degrees, double shift, unsigned seed, const NaxVector& about) {
    const double a = 0.7 * seed + 0.3, b = 1.3 * seed + 0.9;
    NaxVector axis(std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b));
    NaxVector direction(std::sin(2.1 * seed + 0.4), std::cos(1.7 * seed + 1.1),
                        std::sin(0.9 * seed + 2.3));
    direction.normalize();
    // Read from right to left: `about` goes to the origin, the rotation acts there, and the point
    // goes back. The turn thus leaves `about` in place, and the final shift alone moves it.
    const Matrix4 turn = Matrix4::translation(about) *
                         Matrix4::rotationAboutAxis(axis, degrees * M_PI / 180.0) *
                         Matrix4::translation(NaxVector() - about);
    return Matrix4::translation(direction * shift) * turn;
}

double rotationDegrees(const Matrix4& motion) {
    const double trace = motion.m[0][0] + motion.m[1][1] + motion.m[2][2];
    // A rotation's trace is 1 + 2 cos(angle), so the identity gives 3 and 0 degrees. The clamp
    // catches rounding just beyond 1 or -1, where acos would return NaN.
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / M_PI;
}

double largestShift(const Matrix4& motion, const NaxVector& lo, const NaxVector& hi) {
    double largest = 0.0;
    // The three bits of k choose the corner: k = 5 takes hi.x, lo.y and hi.z. For a rigid motion
    // no point inside the box moves farther than the farthest-moving corner.
    for (int k = 0; k < 8; ++k) {
        const NaxVector p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        largest = std::max(largest, (motion.transformPoint(p) - p).length());
    }
    return largest;
}
