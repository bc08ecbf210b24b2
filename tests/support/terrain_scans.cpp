#include "support/terrain_scans.h"

#include <algorithm>
#include <cmath>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/grid/stand_in_scan.h"

double terrainHeight(double x, double y) {
    double z = 40.0 * std::sin(x / 90.0) * std::cos(y / 130.0) +
               25.0 * std::sin((x + 2.0 * y) / 70.0) + 12.0 * std::cos((3.0 * x - y) / 45.0);
    const double bumps[3][3] = {{300, 250, 60}, {650, 700, 45}, {200, 750, 80}};
    for (const auto& b : bumps) {
        const double dx = x - b[0], dy = y - b[1];
        z += 50.0 * std::exp(-(dx * dx + dy * dy) / (2.0 * b[2] * b[2]));
    }
    return z;
}

NaxVector terrainNormal(double x, double y) {
    const double h = 1e-3;
    const double gx = (terrainHeight(x + h, y) - terrainHeight(x - h, y)) / (2 * h);
    const double gy = (terrainHeight(x, y + h) - terrainHeight(x, y - h)) / (2 * h);
    NaxVector n(-gx, -gy, 1.0);
    n.normalize();
    return n;
}

IPtr<StandInScan> scanTerrain(const TerrainWindow& window, const Matrix4& error) {
    const int n = window.rows * window.columns;
    auto* positions = new FloatPArray(n);
    auto* normals = new FloatPArray(n);
    auto* grid = new NaxGridArray;
    for (int r = 1; r <= window.rows; ++r) {
        for (int c = 1; c <= window.columns; ++c) {
            const double x = window.x0 + (c - 1) * window.spacing;
            const double y = window.y0 + (r - 1) * window.spacing;
            positions->append(error.transformPoint(NaxVector(x, y, terrainHeight(x, y))));
            normals->append(error.transformVector(terrainNormal(x, y)));
            grid->append(NaxGridPoint(r, c));
        }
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
    const Matrix4 turn = Matrix4::translation(about) *
                         Matrix4::rotationAboutAxis(axis, degrees * M_PI / 180.0) *
                         Matrix4::translation(NaxVector() - about);
    return Matrix4::translation(direction * shift) * turn;
}

double rotationDegrees(const Matrix4& motion) {
    const double trace = motion.m[0][0] + motion.m[1][1] + motion.m[2][2];
    return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / M_PI;
}

double largestShift(const Matrix4& motion, const NaxVector& lo, const NaxVector& hi) {
    double largest = 0.0;
    for (int k = 0; k < 8; ++k) {
        const NaxVector p((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        largest = std::max(largest, (motion.transformPoint(p) - p).length());
    }
    return largest;
}
