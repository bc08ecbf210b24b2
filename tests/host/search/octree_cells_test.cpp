/*
 * Checks the octree cell index against an independent reference built here from integer
 * coordinates and bit interleaving. A cell's key is a leading 1 bit followed by three bits per
 * halving of the cube, so shifting a key right by three gives the cell one level up; level 0 is
 * the finest, key 1 the whole cube and key 0 what lies past it. Tests build a cloud first, then
 * query codes, sorted runs, neighbour steps and mirrored cells by key. Point numbers start at 1,
 * positions in the sorted order at 0, and -1 is the answer for something that does not exist.
 */
#include "host/search/octree_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// Reference Morton number: bit b of axis a at bit 3 b + a.
int morton(const std::int64_t c[3], int bits) {
    int m = 0;
    // Only the low `bits` bits of each coordinate take part. With one bit, (1, 0, 1) gives 1 + 4 =
    // 5; higher coordinate bits would be dropped, so callers pass values below 2^bits.
    for (int b = 0; b < bits; ++b) {
        for (int a = 0; a < 3; ++a)
            m |= static_cast<int>((c[a] >> b) & 1) << (3 * b + a);
    }
    return m;
}

// Inverse of morton: gathers every third bit of m back into one coordinate. The leading marker bit
// of a key has to be removed first if the result is to be compared with a full key's coordinates.
void unmorton(int m, int bits, std::int64_t c[3]) {
    for (int a = 0; a < 3; ++a) {
        c[a] = 0;
        for (int b = 0; b < bits; ++b)
            c[a] |= static_cast<std::int64_t>((m >> (3 * b + a)) & 1) << b;
    }
}

// The key of the cell at `level` holding a position, from its integer
// coordinates.
int referenceKey(const OctreeCells& cells, const double* p, int level) {
    std::int64_t u[3];
    cells.unitCoordinates(p, u);
    // Each level up drops one bit per axis, so the level must not exceed the depth: beyond it
    // `bits` turns negative and the shifts below are undefined.
    const int bits = cells.depth() - level;
    // Keeping the top bits of the fixed-point coordinate divides the cube into 2^bits equal cells
    // per axis. At level == depth no bits remain, every coordinate is 0 and the key is 1.
    std::int64_t c[3];
    for (int a = 0; a < 3; ++a)
        c[a] = u[a] >> (OctreeCells::kUnitBits - bits);
    // The marker bit tells levels apart: cell (0, 0, 0) is 8 with one bit per axis but 64 with
    // two, where bare Morton numbers would both be 0.
    return (1 << (3 * bits)) | morton(c, bits);
}

// Appends n points spread uniformly through a ball and returns the extended array. The generator
// is passed by reference so that successive balls continue one repeatable sequence.
std::vector<double> ball(std::vector<double> xyz, const double centre[3], double radius, int n,
                         std::mt19937& random) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Rejection sampling: points are drawn in the enclosing cube and those outside the unit ball
    // are thrown away. The counter moves only on acceptance, so exactly n points are added.
    for (int i = 0; i < n;) {
        const double d[3] = {unit(random), unit(random), unit(random)};
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 1.0) continue;
        for (int a = 0; a < 3; ++a)
            xyz.push_back(centre[a] + radius * d[a]);
        ++i;
    }
    return xyz;
}

// Three dense balls far apart: A at the origin, B along x, C at the far
// corner.
std::vector<double> threeClusters() {
    // The fixed seed and the order of the calls decide the numbering: A holds points 1 to 1500, B
    // 1501 to 2500 and C 2501 to 3000.
    std::mt19937 random(3);
    const double a[3] = {0, 0, 0};
    const double b[3] = {10, 0, 0};
    const double c[3] = {10, 10, 10};
    std::vector<double> xyz = ball({}, a, 0.6, 1500, random);
    xyz = ball(std::move(xyz), b, 0.6, 1000, random);
    return ball(std::move(xyz), c, 0.6, 500, random);
}

// Connected components of the points by cells of one level touching at a
// face, an edge or a corner, found with the step operations: the size of
// each, largest first.
std::vector<int> componentSizes(const OctreeCells& cells, int level) {
    // Shared by all seeds. A cell's whole run is taken at its first visit, so meeting the cell
    // again can add nothing, and an empty cell never needs a second look.
    std::set<int> visited;
    std::vector<bool> taken(static_cast<std::size_t>(cells.pointCount()), false);
    std::vector<int> sizes;
    // The seed is a place in the sorted order, not a point number; pointAt translates it. A point
    // already taken belongs to an earlier component.
    for (int seed = 0; seed < cells.pointCount(); ++seed) {
        if (taken[static_cast<std::size_t>(seed)]) continue;
        int size = 0;
        std::vector<int> stack = {cells.cellCode(cells.pointAt(seed)) >> (3 * level)};
        while (!stack.empty()) {
            const int key = stack.back();
            stack.pop_back();
            if (key < 0 || !visited.insert(key).second) continue;
            // Steps work on keys whether or not the cell holds points, so empty neighbours do
            // reach the stack. They end the flood here, which is what keeps separated clusters
            // apart.
            int at = cells.firstInCell(key);
            if (at < 0) continue;
            // The order is sorted by code, so points sharing a coarser cell stand next to each
            // other. The walk ends at the first point whose shifted code differs.
            for (; at < cells.pointCount() &&
                   (cells.cellCode(cells.pointAt(at)) >> (3 * level)) == key;
                 ++at) {
                taken[static_cast<std::size_t>(at)] = true;
                ++size;
            }
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dz = -1; dz <= 1; ++dz) {
                        // A diagonal neighbour is reached by up to three single-axis steps. The
                        // cells passed on the way may be empty, but once a step leaves the cube k
                        // is negative and the rest are skipped.
                        int k = key;
                        const int steps[3] = {dx, dy, dz};
                        for (int axis = 0; axis < 3 && k >= 0; ++axis) {
                            if (steps[axis] < 0) k = cells.stepDown(k, axis);
                            if (steps[axis] > 0) k = cells.stepUp(k, axis);
                        }
                        if (k >= 0 && k != key) stack.push_back(k);
                    }
                }
            }
        }
        sizes.push_back(size);
    }
    // Sorting through reverse iterators leaves the largest size first.
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

TEST(OctreeCells, DepthFollowsThePointCount) {
    // The expected depth is the smallest from 1 up whose power of four reaches the count, capped
    // at 8: 16 is 4^2 and gives 2, 17 needs 3, and 65537 stays at 8.
    const std::pair<int, int> cases[] = {{0, 1},     {1, 1},     {4, 1},       {5, 2},
                                         {16, 2},    {17, 3},    {4096, 6},    {4097, 7},
                                         {65536, 8}, {65537, 8}, {10000000, 8}};
    for (const auto& [count, depth] : cases) {
        EXPECT_EQ(OctreeCells::depthForCount(count), depth) << count;
    }
    // At the largest depth the keys stay below 2^25.
    std::vector<double> xyz;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    for (int i = 0; i < 3 * 70000; ++i)
        xyz.push_back(coordinate(random));
    OctreeCells cells;
    cells.build(xyz.data(), 70000);
    EXPECT_EQ(cells.depth(), 8);
    EXPECT_EQ(cells.keyLimit(), 1 << 25);
    // With eight bits per axis a finest key has its marker at bit 24 and 24 Morton bits below it,
    // hence the range from 2^24 up to but not including 2^25.
    for (int id = 1; id <= 70000; ++id) {
        ASSERT_LT(cells.cellCode(id), 1 << 25);
        ASSERT_GE(cells.cellCode(id), 1 << 24);
    }
}

TEST(OctreeCells, CubeUnitsAndScale) {
    // x spans 2..12, y and z less: the cube has side 10 (a hair more) and is
    // centred on the bounding box.
    const std::vector<double> xyz = {2, 0, 1, 12, 4, 1, 7, 2, 3};
    // The centre comes from the box, not the mean of the points: x spans 2 to 12, y 0 to 4 and z 1
    // to 3, giving (7, 2, 2).
    OctreeCells cells;
    cells.build(xyz.data(), 3);
    EXPECT_NEAR(cells.length(), 10.0, 1e-7);
    EXPECT_GT(cells.length(), 10.0);
    EXPECT_DOUBLE_EQ(cells.centre()[0], 7.0);
    EXPECT_DOUBLE_EQ(cells.centre()[1], 2.0);
    EXPECT_DOUBLE_EQ(cells.centre()[2], 2.0);
    EXPECT_DOUBLE_EQ(cells.corner()[0], 7.0 - cells.length() / 2);
    EXPECT_DOUBLE_EQ(cells.unitScale(), 16777216.0 / (1024.0 * cells.length()));
    // spacing x 1024 x unitScale is the spacing in integer units.
    EXPECT_DOUBLE_EQ(0.25 * 1024 * cells.unitScale(), cells.toUnits(0.25));
    // Slightly under 2^24, because the side is a little longer than 10.
    EXPECT_NEAR(cells.toUnits(10.0), 16777216.0, 0.1);
    EXPECT_DOUBLE_EQ(cells.fromUnits(cells.toUnits(0.37)), 0.37);
    std::int64_t u[3];
    // The extreme points in x land in the first and last unit. The widened side keeps x = 12 below
    // the upper end, so its unit is the last one rather than one past it.
    cells.unitCoordinates(&xyz[0], u);
    EXPECT_EQ(u[0], 0);
    cells.unitCoordinates(&xyz[3], u);
    EXPECT_EQ(u[0], OctreeCells::kUnitsPerSide - 1);
    // Positions beyond the cube are clamped to its end units, and a NaN coordinate becomes 0, so a
    // result can always be shifted into a cell.
    const double outside[3] = {-100, 100, std::nan("")};
    cells.unitCoordinates(outside, u);
    EXPECT_EQ(u[0], 0);
    EXPECT_EQ(u[1], OctreeCells::kUnitsPerSide - 1);
    EXPECT_EQ(u[2], 0);
}

TEST(OctreeCells, CodesAndRunsAtEveryLevel) {
    const std::vector<double> xyz = threeClusters();
    const int n = static_cast<int>(xyz.size() / 3);
    OctreeCells cells;
    cells.build(xyz.data(), n);
    ASSERT_EQ(cells.pointCount(), n);
    ASSERT_EQ(cells.depth(), 6);

    // Codes as the reference computes them; the order sorts (code, number).
    std::vector<std::pair<int, int>> expected;
    for (int id = 1; id <= n; ++id) {
        ASSERT_EQ(cells.cellCode(id), referenceKey(cells, &xyz[3 * (id - 1)], 0)) << id;
        // Pairs compare by code, then by point number, which fixes the order of points sharing a
        // finest cell.
        expected.push_back({cells.cellCode(id), id});
    }
    std::sort(expected.begin(), expected.end());
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(cells.pointAt(i), expected[i].second);
    EXPECT_EQ(cells.pointAt(-1), -1);
    EXPECT_EQ(cells.pointAt(n), -1);

    // At every level each cell is one run starting where firstInCell says.
    for (int level = 0; level <= cells.depth() + 1; ++level) {
        for (int i = 0; i < n; ++i) {
            const int key = cells.cellCode(cells.pointAt(i)) >> (3 * level);
            const bool starts =
                i == 0 || (cells.cellCode(cells.pointAt(i - 1)) >> (3 * level)) != key;
            // Checking every start also shows that a key forms a single run, since firstInCell
            // could not equal two different positions.
            if (starts) {
                ASSERT_EQ(cells.firstInCell(key), i) << "level " << level;
                EXPECT_EQ(cells.levelOf(key), level);
            }
            // The reference has no bits left to describe the level past the whole cube, so it is
            // compared only up to the depth.
            if (level <= cells.depth()) {
                ASSERT_EQ(key, referenceKey(cells, &xyz[3 * (cells.pointAt(i) - 1)], level));
            }
        }
    }
    EXPECT_EQ(cells.firstInCell(1), 0);  // the whole cube
    EXPECT_EQ(cells.firstInCell(0), 0);  // past the whole cube
}

TEST(OctreeCells, SeparatedClustersAreSeparateComponents) {
    const std::vector<double> xyz = threeClusters();
    OctreeCells cells;
    cells.build(xyz.data(), static_cast<int>(xyz.size() / 3));
    EXPECT_EQ(componentSizes(cells, 0), (std::vector<int>{1500, 1000, 500}));
    // At level 2 there are 16 cells per axis over a side of about 11, roughly 0.7 each. The gaps
    // of more than 8 between the balls still span many empty cells.
    EXPECT_EQ(componentSizes(cells, 2), (std::vector<int>{1500, 1000, 500}));
    // Two cells per axis: A, B and C fill cells that touch.
    EXPECT_EQ(componentSizes(cells, cells.depth() - 1), (std::vector<int>{3000}));
    EXPECT_EQ(componentSizes(cells, cells.depth() + 1), (std::vector<int>{3000}));
}

TEST(OctreeCells, StepsMoveOneCellAlongOneAxis) {
    std::vector<double> xyz = threeClusters();
    OctreeCells cells;
    cells.build(xyz.data(), static_cast<int>(xyz.size() / 3));
    std::mt19937 random(9);
    for (int level = 0; level <= cells.depth(); ++level) {
        // At the top level this is 0 and the side is 1, so every step in either direction must
        // leave the cube.
        const int bits = cells.depth() - level;
        const std::int64_t side = std::int64_t{1} << bits;
        for (int trial = 0; trial < 300; ++trial) {
            std::int64_t c[3];
            for (std::int64_t& v : c)
                v = static_cast<std::int64_t>(random() % side);
            // Bit a of the trial number picks the end on axis a: trial 5 gives (side - 1, 0, side
            // - 1). These trials guarantee that steps off the cube are tested at every level.
            if (trial < 8) {  // the corners of the cube
                for (int a = 0; a < 3; ++a)
                    c[a] = (trial >> a) & 1 ? side - 1 : 0;
            }
            // The keys are made from coordinates, not taken from points, so most name cells that
            // may be empty; stepping and pairing must not depend on occupancy.
            const int key = (1 << (3 * bits)) | morton(c, bits);
            for (int axis = 0; axis < 3; ++axis) {
                for (int delta : {-1, 1}) {
                    std::int64_t moved[3] = {c[0], c[1], c[2]};
                    moved[axis] += delta;
                    const int expected = moved[axis] < 0 || moved[axis] >= side
                                             ? -1
                                             : (1 << (3 * bits)) | morton(moved, bits);
                    const int got = delta < 0 ? cells.stepDown(key, axis) : cells.stepUp(key, axis);
                    ASSERT_EQ(got, expected) << "level " << level << " axis " << axis;
                }
            }
            // Pairing mirrors every coordinate and is its own inverse.
            std::int64_t mirrored[3];
            for (int a = 0; a < 3; ++a)
                mirrored[a] = side - 1 - c[a];
            ASSERT_EQ(cells.pairedCell(key), (1 << (3 * bits)) | morton(mirrored, bits));
            ASSERT_EQ(cells.pairedCell(cells.pairedCell(key)), key);
            std::int64_t back[3];
            // Removing the marker bit leaves the plain Morton number. This checks the two
            // reference helpers against each other.
            unmorton(key ^ (1 << (3 * bits)), bits, back);
            ASSERT_TRUE(std::equal(back, back + 3, c));
        }
    }
}

TEST(OctreeCells, PairedCellHoldsTheMirroredPoints) {
    // Points and their mirror images through the origin, the cube's centre.
    std::mt19937 random(4);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    std::vector<double> xyz;
    for (int i = 0; i < 500; ++i) {
        const double p[3] = {coordinate(random), coordinate(random), 0.5 * coordinate(random)};
        // Each odd-numbered point is followed by its image, so the bounding box is symmetric and
        // its centre is exactly 0.
        xyz.insert(xyz.end(), {p[0], p[1], p[2], -p[0], -p[1], -p[2]});
    }
    OctreeCells cells;
    cells.build(xyz.data(), 1000);
    EXPECT_EQ(cells.centre()[0], 0.0);
    for (int level = 0; level <= cells.depth() + 1; ++level) {
        // A point and its image must fall in paired cells at every level, including key 0, which
        // is its own pair.
        for (int id = 1; id <= 1000; id += 2) {
            ASSERT_EQ(cells.pairedCell(cells.cellCode(id) >> (3 * level)),
                      cells.cellCode(id + 1) >> (3 * level))
                << "level " << level << " point " << id;
        }
    }
}

TEST(OctreeCells, KeysThatAreNotCells) {
    const std::vector<double> xyz = threeClusters();
    OctreeCells cells;
    cells.build(xyz.data(), static_cast<int>(xyz.size() / 3));
    const int limit = static_cast<int>(cells.keyLimit());  // depth 8: 2^25
    // A key's leading bit must stand at a multiple of three, as in 1, 8 to 15 or 64 to 127. Here 2
    // and 3 have it at bit 1, 4 and 7 at bit 2, and 16 at bit 4; negative numbers are refused as
    // well.
    for (int key : {-1, -8, 2, 3, 4, 7, 16, 1 << 20, limit, limit + 5}) {
        EXPECT_EQ(cells.levelOf(key), -1) << key;
        EXPECT_EQ(cells.firstInCell(key), -1) << key;
        EXPECT_EQ(cells.stepUp(key, 0), -1) << key;
        EXPECT_EQ(cells.stepDown(key, 2), -1) << key;
        EXPECT_EQ(cells.pairedCell(key), -1) << key;
    }
    // The whole cube and what lies past it have no neighbours.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(cells.stepUp(1, axis), -1);
        EXPECT_EQ(cells.stepDown(0, axis), -1);
    }
    EXPECT_EQ(cells.stepUp(8, 3), -1);  // no axis 3
    EXPECT_EQ(cells.pairedCell(0), 0);
    EXPECT_EQ(cells.pairedCell(1), 1);
    EXPECT_EQ(cells.levelOf(0), cells.depth() + 1);
    // A valid key of an empty cell: the middle of the cube at level 2.
    const std::int64_t middle[3] = {8, 8, 8};
    // Coordinate 8 sets only bit 3 on each axis, giving Morton bits 9 to 11, or 3584, and the key
    // 4096 + 3584 = 7680. Four bits per axis at depth 6 means level 2.
    const int emptyCell = (1 << 12) | morton(middle, 4);
    EXPECT_EQ(cells.levelOf(emptyCell), 2);
    EXPECT_EQ(cells.firstInCell(emptyCell), -1);
}

TEST(OctreeCells, EmptyOnePointAndCoincidentClouds) {
    OctreeCells cells;
    // With no points even the whole cube has no first point, though the side is still 1 so that
    // the scale stays usable.
    cells.build(nullptr, 0);
    EXPECT_EQ(cells.pointCount(), 0);
    EXPECT_EQ(cells.length(), 1.0);
    EXPECT_EQ(cells.firstInCell(1), -1);
    EXPECT_EQ(cells.firstInCell(0), -1);
    EXPECT_EQ(cells.cellCode(1), -1);
    EXPECT_EQ(cells.pointAt(0), -1);

    const std::vector<double> same = {4, 5, 6, 4, 5, 6, 4, 5, 6};
    // The same object is built again, so each build must replace what the last one held.
    // Coincident points have no extent; the side falls back to 1, which keeps the unit scale
    // finite.
    for (int n : {1, 3}) {
        cells.build(same.data(), n);
        EXPECT_EQ(cells.pointCount(), n);
        EXPECT_EQ(cells.length(), 1.0);
        EXPECT_TRUE(std::isfinite(cells.unitScale()));
        EXPECT_EQ(cells.centre()[2], 6.0);
        for (int id = 1; id <= n; ++id) {
            EXPECT_EQ(cells.cellCode(id), cells.cellCode(1));
            // Equal codes leave the point number alone to decide the order.
            EXPECT_EQ(cells.pointAt(id - 1), id);
        }
        EXPECT_EQ(cells.firstInCell(cells.cellCode(1)), 0);
    }
}

TEST(OctreeCells, SubsetOfLiveIds) {
    std::vector<double> xyz = threeClusters();
    const int n = static_cast<int>(xyz.size() / 3);
    xyz[3 * 4] = std::numeric_limits<double>::infinity();  // point 5 cannot be sorted
    std::vector<int> live;
    // The ids are given in descending order to show that the result does not depend on the order
    // of the input.
    for (int id = n; id >= 1; --id) {
        if (id % 4 != 0) live.push_back(id);
    }
    // Ids outside 1 to n and repeats of 3 must be ignored; a repeat that was kept would make the
    // point count too large.
    live.insert(live.end(), {0, n + 1, 3, 3});
    OctreeCells cells;
    cells.build(xyz.data(), n, live);
    std::vector<std::pair<int, int>> expected;
    for (int id = 1; id <= n; ++id) {
        // Points left out, whether by the list or for an infinite coordinate, have no code. Of
        // 3000 points 750 are multiples of 4 and one is infinite, which leaves 2249.
        if (id % 4 == 0 || id == 5) {
            EXPECT_EQ(cells.cellCode(id), -1) << id;
        } else {
            expected.push_back({cells.cellCode(id), id});
        }
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(cells.pointCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < cells.pointCount(); ++i)
        ASSERT_EQ(cells.pointAt(i), expected[i].second);
    EXPECT_EQ(cells.cellCode(0), -1);
    EXPECT_EQ(cells.cellCode(n + 1), -1);
}

}  // namespace
