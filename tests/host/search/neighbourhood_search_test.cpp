// The stand-in host's neighbourhood search through its interfaces, against a
// brute-force reference: radius lists (inclusive radius, the centre first,
// equal distances by point number) and k-nearest lists, on random clouds and
// on a lattice full of exact ties, at 1 and 8 threads, with exclusion sets
// and selections honoured.

#include <cmath>
#include <thread>

#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "neighbourhood_fixture.h"
#include "runtime/bit_vector.h"

namespace {

using namespace nbhd_test;

// What the searches found, per centre: the radius list and the list kept by
// keepNearest (k, maxDistance).
struct Results {
    std::vector<std::vector<int>> within;
    std::vector<std::vector<int>> nearest;
    std::vector<int> counts;
};

std::vector<int> members(const IPtList& list) {
    std::vector<int> ids;
    for (int j = 1; j <= list.count(); ++j)
        ids.push_back(list.member(j));
    return ids;
}

// Runs every centre 1..n on `threads` threads, each with its own list from
// `makeList`, which also gives the list its radius.
template <class MakeList>
Results search(int n, int threads, int k, double maxDistance, MakeList makeList) {
    Results r;
    r.within.resize(static_cast<std::size_t>(n) + 1);
    r.nearest.resize(static_cast<std::size_t>(n) + 1);
    r.counts.resize(static_cast<std::size_t>(n) + 1, -1);
    auto work = [&](int t) {
        std::unique_ptr<IPtList> list = makeList();
        for (int id = 1 + t; id <= n; id += threads) {
            r.counts[static_cast<std::size_t>(id)] = list->centre(id);
            r.within[static_cast<std::size_t>(id)] = members(*list);
            list->keepNearest(k, maxDistance, nullptr);
            r.nearest[static_cast<std::size_t>(id)] = members(*list);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back(work, t);
    for (std::thread& thread : pool)
        thread.join();
    return r;
}

// Compares every centre's lists with the reference; `live` marks the points
// the search holds (a centre outside it finds nothing).
void expectMatches(const Cloud& c, const Results& r, double radius, int k, double maxDistance,
                   const std::vector<bool>& live) {
    int mismatches = 0;
    for (int id = 1; id <= c.size() && mismatches < 5; ++id) {
        const auto at = static_cast<std::size_t>(id);
        if (!live[at]) {
            EXPECT_EQ(r.counts[at], 0) << "centre " << id << " is not held";
            EXPECT_TRUE(r.within[at].empty());
            continue;
        }
        const std::vector<int> within = bruteForce(c, id, radius, &live);
        const std::vector<int> nearest = bruteForce(c, id, std::min(radius, maxDistance), &live, k);
        EXPECT_EQ(r.counts[at], static_cast<int>(within.size())) << "centre " << id;
        if (r.within[at] != within || r.nearest[at] != nearest) ++mismatches;
        EXPECT_EQ(r.within[at], within) << "radius list of " << id;
        EXPECT_EQ(r.nearest[at], nearest) << "nearest list of " << id;
    }
}

std::vector<bool> liveMarks(int n, const BitVector* excluded, const BitVector* selected) {
    std::vector<bool> live(static_cast<std::size_t>(n) + 1, false);
    for (int id = 1; id <= n; ++id) {
        live[static_cast<std::size_t>(id)] =
            !(excluded && excluded->isSet(id)) && !(selected && !selected->isSet(id));
    }
    return live;
}

BitVector everyNth(int n, int step, int offset) {
    BitVector set(n);
    for (int id = 1 + offset; id <= n; id += step)
        set.set(id);
    return set;
}

class NeighbourhoodSearch : public PagedTest, public ::testing::WithParamInterface<int> {
protected:
    int threads() const { return GetParam(); }

    // Octree neighbourhoods over `c` with every third point excluded, at the
    // radius the octree gives for `count` neighbours (or `radius` when
    // positive), compared with the reference.
    void checkOctree(const Cloud& c, int count, double radius) {
        BitVector excluded = everyNth(c.size(), 3, 1);
        auto set = lookUpNew<IComplex0D>();
        ASSERT_TRUE(set && set->init(c.points.get(), &excluded, nullptr, 0));
        auto octree = lookUpNew<IOctree>();
        ASSERT_TRUE(octree && octree->build(set.get(), 25, 0));
        int units = 0;
        ASSERT_TRUE(
            octree->radiiForCounts(nullptr, count, &units, 0, nullptr, 0, nullptr, 0, nullptr));
        ASSERT_GT(units, 0);
        double model = 0.0;
        {
            std::unique_ptr<IPtNbhd> probe(octree->newPointNeighbourhood(units));
            if (radius > 0.0) probe->setRadius(radius);
            model = probe->radius();
        }
        const int k = 8;
        const double maxDistance = 0.7 * model;
        const Results r = search(c.size(), threads(), k, maxDistance, [&] {
            std::unique_ptr<IPtNbhd> nbhd(octree->newPointNeighbourhood(units));
            if (radius > 0.0) nbhd->setRadius(radius);
            return std::unique_ptr<IPtList>(std::move(nbhd));
        });
        expectMatches(c, r, model, k, maxDistance, liveMarks(c.size(), &excluded, nullptr));
    }
};

TEST_P(NeighbourhoodSearch, OctreeListsMatchBruteForceOnRandomClouds) {
    checkOctree(randomCloud(2500, 7), 30, 0.0);
    checkOctree(randomCloud(1200, 8, 1e-3), 12, 0.0);  // a tiny model scale
}

TEST_P(NeighbourhoodSearch, OctreeListsMatchBruteForceOnALattice) {
    const Cloud c = lattice(11, 1.0);
    checkOctree(c, 7, 1.0);              // exactly the six face neighbours
    checkOctree(c, 19, std::sqrt(2.0));  // and the twelve edge neighbours
    checkOctree(c, 7, 0.0);              // at the estimated radius
}

TEST_P(NeighbourhoodSearch, LocatorListsMatchBruteForceWithASelection) {
    const Cloud c = randomCloud(2000, 11);
    BitVector excluded = everyNth(c.size(), 5, 0);
    BitVector selected = everyNth(c.size(), 2, 0);
    auto set = lookUpNew<IComplex0D>();
    ASSERT_TRUE(set->init(c.points.get(), &excluded, nullptr, 0));
    auto locator = lookUpNew<IComplex0D_Locator>();
    ASSERT_TRUE(locator->bind(set.get(), &selected));
    ASSERT_TRUE(locator->configure(16));
    double radius = 0.0;
    ASSERT_TRUE(locator->radiusForCount(20, &radius, 500));
    ASSERT_GT(radius, 0.0);
    const Results r = search(c.size(), threads(), 5, radius, [&] {
        auto nbhd = lookUpNew<IComplex0D_Locator::Nbhd>();
        EXPECT_TRUE(nbhd->bind(locator.get(), radius));
        return std::unique_ptr<IPtList>(std::move(nbhd));
    });
    expectMatches(c, r, radius, 5, radius, liveMarks(c.size(), &excluded, &selected));
}

INSTANTIATE_TEST_SUITE_P(Threads, NeighbourhoodSearch, ::testing::Values(1, 8));

}  // namespace
