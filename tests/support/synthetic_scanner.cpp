/*
 * Casts one ray per cell at a plane or a group of spheres and turns the hits into test scans.
 * generateScan() picks the flying pixels first, then takes the cells row by row through rayOf()
 * and hit(); cellPoint leads from a cell back to its point. makeStandInScan() and toScanCloud()
 * repackage that result and draw nothing random. One seeded generator serves both the flying
 * pixels and the noise, so the order of its draws decides the output.
 */
#include "support/synthetic_scanner.h"

#include <cmath>
#include <random>

#include "data/grid/nax_grid_array.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/matrix4.h"
#include "host/grid/stand_in_scan.h"

namespace {

// The ray of a cell: origin and unit direction.
void rayOf(const SyntheticScan& s, int row, int column, NaxVector& origin, NaxVector& direction) {
    if (s.fromCentre) {
        // Angles count from the middle of the grid: with 20 columns, columns 10 and 11 lie half a
        // step to either side of +z.
        const double azimuth = (column - 0.5 * (s.columns + 1)) * s.step;
        const double elevation = (row - 0.5 * (s.rows + 1)) * s.step;
        origin = s.centre;
        direction = NaxVector(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                              std::cos(azimuth) * std::cos(elevation));
    } else {
        origin = NaxVector(column * s.step, row * s.step, 0);
        direction = NaxVector(0, 0, 1);
    }
}

// Where the ray meets the surface (distance t along it), with the normal
// there; false when it misses.
bool hit(const SyntheticScan& s, const NaxVector& o, const NaxVector& d, double& t,
         NaxVector& normal) {
    if (s.shape == SyntheticScan::Shape::Plane) {
        // The distance counts along the normalized normal, so a normal (0, 0, 2) with distance 5
        // still means z = 5. A ray almost parallel to the plane is a miss, which also keeps the
        // division below finite.
        const NaxVector n = s.planeNormal.normalized();
        const double denominator = dotProduct(n, d);
        if (std::fabs(denominator) < 1e-12) return false;
        t = (s.planeDistance - dotProduct(n, o)) / denominator;
        // The normal is turned against the ray, towards the viewer: a ray along +z onto the
        // default plane gets (0, 0, -1).
        normal = denominator > 0 ? n.negated() : n;
        return t > 0;
    }
    bool met = false;
    const auto meet = [&](const NaxVector& centre, double radius) {
        const NaxVector oc = o - centre;
        const double b = dotProduct(oc, d);
        const double c = oc.lengthSquared() - radius * radius;
        // With a unit direction the distance solves t * t + 2 * b * t + c = 0. From the origin
        // along +z to the default sphere, b = -5 and c = 21, so disc = 4 and the near root is 5 -
        // 2 = 3.
        const double disc = b * b - c;
        if (disc < 0) return;
        const double near = -b - std::sqrt(disc);
        // Only the entry point counts, so a sphere around the ray's origin is never met. On equal
        // distances the sphere tried first keeps the hit.
        if (near <= 0 || (met && near >= t)) return;
        met = true;
        t = near;
        normal = (o + d * t - centre).normalized();
    };
    meet(s.sphereCentre, s.sphereRadius);
    for (const SyntheticScan::Ball& bump : s.bumps)
        meet(bump.centre, bump.radius);
    return met;
}

// True when the cell lies in a rectangle grown by margin cells on each side: first row 5 with 2
// rows and margin 1 covers rows 4 to 7.
bool nearAny(const std::vector<SyntheticScan::Rect>& rects, int row, int column, int margin) {
    for (const auto& r : rects)
        if (row >= r.row - margin && row < r.row + r.rows + margin && column >= r.column - margin &&
            column < r.column + r.columns + margin)
            return true;
    return false;
}

}  // namespace

int SyntheticPoints::pointAt(int row, int column) const {
    // Cells outside the grid answer 0, as empty ones do, so callers may ask for neighbours across
    // the border.
    if (row < 1 || row > rows || column < 1 || column > columns) return 0;
    return cellPoint[static_cast<size_t>(row - 1) * static_cast<size_t>(columns) +
                     static_cast<size_t>(column - 1)];
}

SyntheticPoints generateScan(const SyntheticScan& s) {
    SyntheticPoints out;
    out.rows = s.rows;
    out.columns = s.columns;
    out.fromCentre = s.fromCentre;
    out.centre = s.centre;
    out.cellPoint.assign(static_cast<size_t>(s.rows) * static_cast<size_t>(s.columns), 0);
    std::mt19937 random(s.seed);
    std::normal_distribution<double> noise(0.0, 1.0);

    // Flying pixels: cells drawn at random, kept when they stay clear of
    // the border, the holes and one another.
    std::vector<SyntheticScan::Rect> flying;
    std::uniform_int_distribution<int> rowOf(1, s.rows), columnOf(1, s.columns);
    // The cap on tries ends the loop when the grid has no room left, and fewer flying pixels than
    // asked for then result. With fewer than 5 rows or columns no cell passes the border test.
    for (int tries = 0; static_cast<int>(flying.size()) < s.flyingPixels && tries < 100000;
         ++tries) {
        const int r = rowOf(random), c = columnOf(random);
        if (r < 3 || c < 3 || r > s.rows - 2 || c > s.columns - 2) continue;
        if (nearAny(s.holes, r, c, 2) || nearAny(s.jumps, r, c, 2) || nearAny(flying, r, c, 3))
            continue;
        flying.push_back({r, c, 1, 1});
    }

    for (int r = 1; r <= s.rows; ++r) {
        for (int c = 1; c <= s.columns; ++c) {
            // Drawn before any cell is skipped, even when the noise is 0, so that a hole or a miss
            // uses up its number too and does not shift the noise of the cells after it.
            const double jitter = s.noise * noise(random);
            if (nearAny(s.holes, r, c, 0)) continue;
            NaxVector o, d, normal;
            double t = 0;
            rayOf(s, r, c, o, d);
            if (!hit(s, o, d, t, normal)) continue;
            if (nearAny(s.jumps, r, c, 0)) t += s.jumpDepth;
            const bool fly = nearAny(flying, r, c, 0);
            // Halved before the jitter is added, so the noise keeps its full size on flying
            // pixels.
            if (fly) t *= 0.5;
            out.positions.push_back(o + d * (t + jitter));
            out.cells.emplace_back(r, c);
            // Taken after the push, so points count from 1 and 0 stays free to mean a cell without
            // a point.
            const int index = out.size();
            out.cellPoint[static_cast<size_t>(r - 1) * static_cast<size_t>(s.columns) +
                          static_cast<size_t>(c - 1)] = index;
            if (fly) out.flying.push_back(index);
            if (s.normals) out.normals.push_back(normal);
            // Red and green follow the row and column in short cycles, while a blue of 1 instead
            // of 0.25 marks a flying pixel.
            if (s.colours)
                out.colours.push_back({static_cast<float>(r % 7) / 6.0f,
                                       static_cast<float>(c % 5) / 4.0f, fly ? 1.0f : 0.25f});
        }
    }
    return out;
}

IPtr<StandInScan> makeStandInScan(const SyntheticPoints& points) {
    const int n = points.size();
    auto* positions = new FloatPArray(n);
    auto* grid = new NaxGridArray;
    // Positions and grid cells are appended in step, so entry i of both belongs to the same point.
    for (int i = 0; i < n; ++i) {
        positions->append(points.positions[static_cast<size_t>(i)]);
        grid->append(points.cells[static_cast<size_t>(i)]);
    }
    IPtr<StandInScan> scan(new StandInScan);
    scan->setData(positions, grid);
    scan->makeAllValid();
    scan->setScanType(points.fromCentre ? 1 : 0);
    scan->setCentre(points.centre);
    if (!points.colours.empty()) {
        scan->ensureColors();
        // Colours are set by point number, from 1, while the vector counts from 0.
        for (int i = 1; i <= n; ++i)
            positions->setColorFloats(i, points.colours[static_cast<size_t>(i - 1)].data());
    }
    if (!points.normals.empty()) {
        auto* normals = new FloatPArray(n);
        for (const NaxVector& v : points.normals)
            normals->append(v);
        scan->setNormals(normals);
    }
    return scan;
}

ScanCloud toScanCloud(const SyntheticPoints& points) {
    ScanCloud cloud;
    cloud.grid.rows = points.rows;
    cloud.grid.columns = points.columns;
    cloud.grid.hasScanner = points.fromCentre;
    cloud.grid.scanner[0] = points.centre.x;
    cloud.grid.scanner[1] = points.centre.y;
    cloud.grid.scanner[2] = points.centre.z;
    for (int i = 0; i < points.size(); ++i) {
        const NaxVector& p = points.positions[static_cast<size_t>(i)];
        for (double v : {p.x, p.y, p.z})
            cloud.positions.push_back(static_cast<float>(v));
        // Cells go from 1-based pairs to one 0-based number: with 20 columns, cell (2, 3) becomes
        // 20 + 3 - 1 = 22.
        const NaxGridPoint cell = points.cells[static_cast<size_t>(i)];
        cloud.grid.cells.push_back(
            static_cast<uint32_t>((cell.row - 1) * points.columns + cell.col - 1));
        if (!points.normals.empty()) {
            const NaxVector& n = points.normals[static_cast<size_t>(i)];
            cloud.normals.insert(cloud.normals.end(), {n.x, n.y, n.z});
        }
        if (!points.colours.empty()) {
            // As a file of bytes holds them.
            for (float c : points.colours[static_cast<size_t>(i)])
                cloud.colours.push_back(static_cast<float>(colourToByte(c)) / 255.0f);
        }
    }
    cloud.colourType = points.colours.empty() ? ScanColourType::None : ScanColourType::UChar;
    return cloud;
}

IPtr<StandInScan> shiftedPlaneScan(double dx, int rows, int columns, double noise, uint32_t seed) {
    SyntheticScan s;
    s.rows = rows;
    s.columns = columns;
    s.fromCentre = false;
    s.step = 0.1;
    s.noise = noise;
    s.seed = seed;
    IPtr<StandInScan> data = makeStandInScan(generateScan(s));
    // The move comes after the generation, so scans that differ only in dx carry the same noise
    // point for point.
    data->transformBy(Matrix4::translation(NaxVector(dx, 0, 0)));
    return data;
}
