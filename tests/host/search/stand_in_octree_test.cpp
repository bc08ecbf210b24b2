// The stand-in host's octree through IOctree: cell order and keys, a flood
// fill over cells that separates clusters (as octree components do), radius
// units and estimates, the per-point arrays and residency.

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "host/services/user_stop.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "neighbourhood_fixture.h"
#include "runtime/bit_vector.h"

namespace {

using namespace nbhd_test;

class StandInOctreeTest : public PagedTest {
protected:
    void TearDown() override {
        set_.reset();
        PagedTest::TearDown();
    }

    // Builds an octree over the cloud (live points: all but `excluded`).
    std::unique_ptr<IOctree> octreeOver(const Cloud& c, BitVector* excluded = nullptr,
                                        int allPoints = 0) {
        set_ = lookUpNew<IComplex0D>();
        EXPECT_TRUE(set_->init(c.points.get(), excluded, nullptr, 0));
        auto octree = lookUpNew<IOctree>();
        EXPECT_TRUE(octree->build(set_.get(), 25, allPoints));
        return octree;
    }

    std::unique_ptr<IComplex0D> set_;
};

// The cell `key` stepped by d along each axis; -1 when a step leaves the cube.
int stepped(const IOctree& o, int key, const std::array<int, 3>& d) {
    using Step = int (IOctree::*)(int) const;
    const Step down[3] = {&IOctree::stepDown0, &IOctree::stepDown1, &IOctree::stepDown2};
    const Step up[3] = {&IOctree::stepUp0, &IOctree::stepUp1, &IOctree::stepUp2};
    for (int a = 0; a < 3 && key >= 0; ++a) {
        if (d[a] < 0) key = (o.*down[a])(key);
        if (d[a] > 0) key = (o.*up[a])(key);
    }
    return key;
}

// Splits `points` into groups linked by chains of non-empty cells of the
// given level that touch by a face, an edge or a corner: the flood fill of
// the octree components, over the interface alone.
std::vector<std::set<int>> cellComponents(const IOctree& o, const std::vector<int>& points,
                                          int level) {
    const int shift = 3 * level;
    std::set<int> remaining(points.begin(), points.end());
    std::set<int> visited;
    std::vector<std::set<int>> found;
    for (int seed : points) {
        if (!remaining.count(seed)) continue;
        std::set<int> component;
        std::vector<int> stack{o.cellCode(seed) >> shift};
        while (!stack.empty()) {
            const int key = stack.back();
            stack.pop_back();
            if (!visited.insert(key).second) continue;
            bool moved = false;
            for (int i = o.firstInCell(key); i >= 0 && i < o.pointCount(); ++i) {
                const int b = o.pointAt(i);
                if ((o.cellCode(b) >> shift) != key) break;
                if (remaining.erase(b)) {
                    component.insert(b);
                    moved = true;
                }
            }
            if (!moved) continue;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        const int next = stepped(o, key, {dx, dy, dz});
                        if ((dx || dy || dz) && next >= 0 && !visited.count(next))
                            stack.push_back(next);
                    }
        }
        found.push_back(component);
    }
    return found;
}

TEST_F(StandInOctreeTest, CellOrderKeysAndSteps) {
    const Cloud c = randomCloud(3000, 3);
    auto octree = octreeOver(c);
    ASSERT_EQ(octree->pointCount(), 3000);
    std::set<int> seen;
    int previous = -1;
    for (int i = 0; i < octree->pointCount(); ++i) {
        const int p = octree->pointAt(i);
        const int code = octree->cellCode(p);
        ASSERT_GE(code, previous) << "cells are runs of the point order";
        previous = code;
        seen.insert(p);
        ASSERT_LT(code, 1 << 25);
        for (int level = 0; level <= 3; ++level) {
            const int key = code >> (3 * level);
            const int first = octree->firstInCell(key);
            ASSERT_GE(first, 0);
            ASSERT_LE(first, i);
            EXPECT_EQ(octree->cellCode(octree->pointAt(first)) >> (3 * level), key);
            EXPECT_EQ(octree->pairedCell(octree->pairedCell(key)), key);
            const int up = octree->stepUp1(key);
            if (up >= 0) {
                EXPECT_EQ(octree->stepDown1(up), key);
            }
        }
    }
    EXPECT_EQ(seen.size(), 3000u);
    EXPECT_EQ(octree->pointAt(-1), -1);
    EXPECT_EQ(octree->pointAt(3000), -1);
    EXPECT_EQ(octree->cellCode(0), -1);
    EXPECT_EQ(octree->firstInCell(0), 0) << "key 0 holds every point";
}

TEST_F(StandInOctreeTest, FloodFillOverCellsSeparatesClusters) {
    // Three clusters in unit cubes, four units apart, and one excluded point
    // that would bridge two of them.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Cloud c;
    const double corners[3][3] = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}};
    std::vector<std::set<int>> clusters(3);
    for (int g = 0; g < 3; ++g) {
        for (int i = 0; i < 200; ++i) {
            c.add(corners[g][0] + unit(random), corners[g][1] + unit(random),
                  corners[g][2] + unit(random));
            clusters[static_cast<std::size_t>(g)].insert(c.size());
        }
    }
    for (double x = 1.2; x < 5.0; x += 0.2)
        c.add(x, 0.5, 0.5);
    BitVector excluded(c.size());
    for (int id = 601; id <= c.size(); ++id)
        excluded.set(id);
    auto octree = octreeOver(c, &excluded);
    ASSERT_EQ(octree->pointCount(), 600);

    std::vector<int> live;
    for (int id = 1; id <= 600; ++id)
        live.push_back(id);
    // The finest cells are about 6/32 long: level 2 cells (about 0.75) join
    // each cluster and keep the clusters apart.
    const std::vector<std::set<int>> found = cellComponents(*octree, live, 2);
    ASSERT_EQ(found.size(), 3u);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(found[static_cast<std::size_t>(g)], clusters[static_cast<std::size_t>(g)]);
    // At the whole cube's level every point is in one cell.
    EXPECT_EQ(cellComponents(*octree, live, 5).size(), 1u);

    // Indexing every point brings the bridge in, which joins two clusters.
    auto all = octreeOver(c, &excluded, 1);
    std::vector<int> everyPoint;
    for (int id = 1; id <= c.size(); ++id)
        everyPoint.push_back(id);
    EXPECT_EQ(cellComponents(*all, everyPoint, 2).size(), 2u);
}

TEST_F(StandInOctreeTest, RadiusUnitsAndEstimates) {
    const Cloud c = lattice(11, 1.0);
    auto octree = octreeOver(c);
    EXPECT_DOUBLE_EQ(octree->length(), 10.0 * (1.0 + 1e-9));
    // spacing x 1024 x unitScale is a radius in the octree's units.
    const double spacing = 1.5;
    const int units = static_cast<int>(std::lround(spacing * 1024.0 * octree->unitScale()));
    std::unique_ptr<IPtNbhd> nbhd(octree->newPointNeighbourhood(units));
    EXPECT_NEAR(nbhd->radius(), spacing, 1e-6);

    // 7 points (a point and its six face neighbours) lie within distance 1
    // of most lattice points.
    int r[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(octree->radiiForCounts(nullptr, 7, &r[0], 19, &r[1], 27, &r[2], 1, &r[3]));
    std::unique_ptr<IPtNbhd> face(octree->newPointNeighbourhood(r[0]));
    EXPECT_GE(face->radius(), 1.0);
    EXPECT_LT(face->radius(), 1.001);
    const int interior = 1 + 5 * 121 + 5 * 11 + 5;  // (5, 5, 5)
    EXPECT_EQ(face->centre(interior), 7);
    std::unique_ptr<IPtNbhd> edge(octree->newPointNeighbourhood(r[1]));
    EXPECT_EQ(edge->centre(interior), 19);
    std::unique_ptr<IPtNbhd> corner(octree->newPointNeighbourhood(r[2]));
    EXPECT_EQ(corner->centre(interior), 27);
    EXPECT_EQ(r[3], 0) << "a count of 1 gives 0";

    // A selection without an indexed point gives no sample.
    BitVector none(10);
    EXPECT_FALSE(octree->radiiForCounts(&none, 7, &r[0], 7, &r[1], 7, &r[2], 7, &r[3]));
    EXPECT_EQ(r[0], 0);
}

TEST_F(StandInOctreeTest, OwnNeighbourhoodIsReusedAndArraysStartEmpty) {
    const Cloud c = randomCloud(500, 9);
    auto octree = octreeOver(c);
    IPtNbhd* own = octree->neighbourhood(1000);
    EXPECT_EQ(octree->neighbourhood(2000), own);
    EXPECT_DOUBLE_EQ(own->radius(), 2000.0 / (1024.0 * octree->unitScale()));

    EXPECT_EQ(octree->points(), c.points.get());
    EXPECT_EQ(octree->normals()->size(), 0);
    EXPECT_EQ(octree->vectorArray()->size(), 0);
    EXPECT_EQ(octree->curvatureArray()->size(), 0);
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 500; ++i) {
        octree->normals()->appendFloats(zero);
        octree->vectorArray()->appendFloats(zero);
    }
    const double v[3] = {0.25, -0.5, 1.0};
    octree->vectorArray()->setDoubles(17, v);
    double back[3];
    octree->vectorArray()->getDoubles(17, back);
    EXPECT_EQ(back[1], -0.5);
    octree->curvatureArray()->setGrow(600, 0.5f);
    EXPECT_EQ(octree->curvatureArray()->get(600), 0.5f);

    EXPECT_TRUE(octree->makeResident());
    EXPECT_TRUE(octree->isResident());
    EXPECT_EQ(octree->pageOut(), 1);

    // A new build empties the arrays and keeps the own neighbourhood usable.
    ASSERT_TRUE(octree->build(set_.get(), 25, 0));
    EXPECT_EQ(octree->normals()->size(), 0);
    EXPECT_EQ(octree->vectorArray()->size(), 0);
    EXPECT_EQ(octree->curvatureArray()->size(), 0);
    EXPECT_EQ(octree->neighbourhood(1 << 30), own);
    EXPECT_EQ(own->centre(1), 500);
}

// A neighbourhood centred at a position that is no point of the set (a
// sample of a surface): every indexed point within the radius, nearest
// first, and no centre entry.
TEST_F(StandInOctreeTest, NeighbourhoodAtAPositionHasNoCentreEntry) {
    const Cloud c = randomCloud(2000, 12);
    BitVector excluded(2000);
    excluded.set(5);
    auto octree = octreeOver(c, &excluded);
    std::unique_ptr<IPtNbhd> list(octree->newPointNeighbourhood(1500));
    list->setRadius(1.2);
    const double radius = list->radius();
    std::vector<bool> members(static_cast<size_t>(c.size()) + 1, true);
    members[5] = false;
    for (const std::array<double, 3>& at :
         {std::array<double, 3>{0.1, -0.2, 0.3}, std::array<double, 3>{4.9, 4.9, -4.9},
          std::array<double, 3>{c.at(5)[0], c.at(5)[1], c.at(5)[2]}}) {
        std::vector<std::pair<double, int>> expected;
        for (int id = 1; id <= c.size(); ++id) {
            const double d2 = squaredDistance(at.data(), c.at(id));
            if (members[static_cast<size_t>(id)] && d2 <= radius * radius)
                expected.push_back({d2, id});
        }
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(list->centreAt(at.data()), static_cast<int>(expected.size()));
        ASSERT_GT(expected.size(), 2u);
        for (size_t j = 0; j < expected.size(); ++j)
            EXPECT_EQ(list->member(static_cast<int>(j) + 1), expected[j].second);
    }
    // Centring on a point again puts it first.
    EXPECT_GT(list->prepareFit(7), 0);
    EXPECT_EQ(list->member(1), 7);
    const double broken[3] = {0.0, std::nan(""), 0.0};
    EXPECT_EQ(list->centreAt(broken), 0);
    EXPECT_EQ(list->member(1), 0);
}

// Once the program is interrupted (its interrupt test installed as the
// user stop), a build stops and the octree holds nothing; without a stop
// it always builds in full.
TEST_F(StandInOctreeTest, AnInterruptedProgramStopsTheBuild) {
    const Cloud c = randomCloud(2000, 3);
    static bool interrupted = false;
    setUserStop([] { return interrupted; });
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "interrupted" : "not interrupted");
        interrupted = stop;
        set_ = lookUpNew<IComplex0D>();
        ASSERT_TRUE(set_->init(c.points.get(), nullptr, nullptr, 0));
        auto octree = lookUpNew<IOctree>();
        EXPECT_EQ(octree->build(set_.get(), 25, 0), !stop);
        EXPECT_EQ(octree->pointCount(), stop ? 0 : 2000);
    }
    setUserStop(nullptr);
}

TEST_F(StandInOctreeTest, BuildWithoutPointsGivesAnEmptyOctree) {
    auto octree = lookUpNew<IOctree>();
    EXPECT_FALSE(octree->build(nullptr, 25, 0));
    EXPECT_EQ(octree->pointCount(), 0);
    EXPECT_EQ(octree->firstInCell(1), -1);
    std::unique_ptr<IPtNbhd> nbhd(octree->newPointNeighbourhood(10));
    EXPECT_EQ(nbhd->centre(1), 0);
    int r = -1;
    EXPECT_FALSE(octree->radiiForCounts(nullptr, 5, &r, 0, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(r, 0);
}

}  // namespace
