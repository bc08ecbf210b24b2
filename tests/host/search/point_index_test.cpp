#include "host/search/point_index.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/search/kd_tree.h"

namespace {

// A cloud: positions of points 1..n and the members an index holds.
struct IndexedCloud {
    std::vector<double> xyz;
    std::vector<int> members;  // ascending
    int size() const { return static_cast<int>(xyz.size() / 3); }
    const double* at(int id) const { return xyz.data() + 3 * (id - 1); }
};

IndexedCloud allMembers(std::vector<double> xyz) {
    IndexedCloud c;
    c.xyz = std::move(xyz);
    for (int id = 1; id <= c.size(); ++id)
        c.members.push_back(id);
    return c;
}

IndexedCloud randomIndexedCloud(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::vector<double> xyz(3 * static_cast<std::size_t>(n));
    for (double& v : xyz)
        v = coordinate(random);
    return allMembers(std::move(xyz));
}

// An s x s x s lattice of spacing h: many points at exactly equal distances.
IndexedCloud indexedLattice(int s, double h) {
    std::vector<double> xyz;
    for (int i = 0; i < s; ++i) {
        for (int j = 0; j < s; ++j) {
            for (int k = 0; k < s; ++k) {
                xyz.insert(xyz.end(), {i * h, j * h, k * h});
            }
        }
    }
    return allMembers(std::move(xyz));
}

// The reference: every member tested, ordered by squared distance then by
// number, the centre (when given) first.
struct Found {
    int id;
    double d2;
    bool operator==(const Found&) const = default;
};

double referenceD2(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

bool before(const Found& a, const Found& b) {
    return a.d2 < b.d2 || (a.d2 == b.d2 && a.id < b.id);
}

// The members other than the centre that pass `keep`, ordered; the centre
// (when given) first.
template <class Keep>
std::vector<Found> ordered(const IndexedCloud& c, const double* q, int centre, std::size_t count,
                           Keep keep) {
    std::vector<Found> all;
    for (int id : c.members) {
        const Found f{id, referenceD2(q, c.at(id))};
        if (id != centre && keep(f)) all.push_back(f);
    }
    count = std::min(count, all.size());
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count), all.end(),
                      before);
    all.resize(count);
    if (centre != 0) all.insert(all.begin(), Found{centre, 0.0});
    return all;
}

std::vector<Found> bruteWithin(const IndexedCloud& c, const double* q, double r, int centre) {
    if (!(r >= 0.0)) return {};
    return ordered(c, q, centre, c.members.size(), [&](const Found& f) { return f.d2 <= r * r; });
}

std::vector<Found> bruteNearest(const IndexedCloud& c, const double* q, int k, int centre) {
    if (k <= 0) return {};
    const std::size_t others = static_cast<std::size_t>(centre != 0 ? k - 1 : k);
    return ordered(c, q, centre, others, [](const Found&) { return true; });
}

// The list as (number, squared distance), after checking that each entry's
// slot names that member and its stored position.
std::vector<Found> listed(const PointIndex& index, const IndexedCloud& c,
                          const NeighbourList& list) {
    std::vector<Found> out;
    for (const Neighbour& n : list) {
        EXPECT_EQ(index.idAt(n.slot), n.id);
        const double* p = index.positionAt(n.slot);
        EXPECT_TRUE(std::equal(p, p + 3, c.at(n.id)));
        out.push_back({n.id, n.squaredDistance});
    }
    return out;
}

// One query of each kind; `results` gets what the index answered and
// `expected` what the reference says.
struct Query {
    // WithinIdFirst: a radius query left in search order, then its first k
    // selected (as a point list's keepNearest does).
    enum Kind { WithinId, WithinAt, NearestId, NearestAt, WithinIdFirst } kind;
    int id;
    double point[3];
    double radius;
    int k;
};

std::vector<Found> answer(const PointIndex& index, const IndexedCloud& c, const Query& q,
                          NeighbourList& list) {
    switch (q.kind) {
        case Query::WithinId:
            index.findWithin(q.id, q.radius, list);
            break;
        case Query::WithinAt:
            index.findWithinAt(q.point, q.radius, list);
            break;
        case Query::NearestId:
            index.findNearest(q.id, q.k, list);
            break;
        case Query::NearestAt:
            index.findNearestAt(q.point, q.k, list);
            break;
        case Query::WithinIdFirst:
            index.findWithin(q.id, q.radius, list, false);
            list.keepFirst(q.k);
            EXPECT_TRUE(list.sorted());
            break;
    }
    return listed(index, c, list);
}

std::vector<Found> reference(const IndexedCloud& c, const Query& q) {
    switch (q.kind) {
        case Query::WithinId:
            return bruteWithin(c, c.at(q.id), q.radius, q.id);
        case Query::WithinAt:
            return bruteWithin(c, q.point, q.radius, 0);
        case Query::NearestId:
            return bruteNearest(c, c.at(q.id), q.k, q.id);
        case Query::NearestAt:
            return bruteNearest(c, q.point, q.k, 0);
        case Query::WithinIdFirst: {
            std::vector<Found> all = bruteWithin(c, c.at(q.id), q.radius, q.id);
            all.resize(std::min(all.size(), static_cast<std::size_t>(q.k)));
            return all;
        }
    }
    return {};
}

std::vector<Query> queriesFor(const IndexedCloud& c, const std::vector<double>& radii,
                              const std::vector<int>& counts, int stride, unsigned seed) {
    std::vector<Query> queries;
    std::mt19937 random(seed);
    for (std::size_t m = 0; m < c.members.size(); m += static_cast<std::size_t>(stride)) {
        const int id = c.members[m];
        // A position next to the member: a lattice point, a midpoint or off.
        double p[3];
        const int variant = static_cast<int>(random() % 3);
        for (int a = 0; a < 3; ++a) {
            p[a] = c.at(id)[a] + (variant == 0 ? 0.0 : variant == 1 ? 0.5 : 0.37 * (a + 1));
        }
        for (double r : radii) {
            queries.push_back({Query::WithinId, id, {}, r, 0});
            queries.push_back({Query::WithinAt, 0, {p[0], p[1], p[2]}, r, 0});
            for (int k : {1, 10, 1000})
                queries.push_back({Query::WithinIdFirst, id, {}, r, k});
        }
        for (int k : counts) {
            queries.push_back({Query::NearestId, id, {}, 0.0, k});
            queries.push_back({Query::NearestAt, 0, {p[0], p[1], p[2]}, 0.0, k});
        }
    }
    return queries;
}

// Runs every query on `threads` threads at once (each a slice, each its own
// list) and compares with the reference answers.
void expectAnswers(const PointIndex& index, const IndexedCloud& c,
                   const std::vector<Query>& queries,
                   const std::vector<std::vector<Found>>& expected, int threads) {
    std::vector<std::vector<Found>> results(queries.size());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            NeighbourList list;
            for (std::size_t q = static_cast<std::size_t>(t); q < queries.size();
                 q += static_cast<std::size_t>(threads)) {
                results[q] = answer(index, c, queries[q], list);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    int mismatches = 0;
    for (std::size_t q = 0; q < queries.size() && mismatches < 5; ++q) {
        if (results[q] != expected[q]) {
            ++mismatches;
            ADD_FAILURE() << threads << " threads, query " << q << " kind " << queries[q].kind
                          << " id " << queries[q].id << " r " << queries[q].radius << " k "
                          << queries[q].k << ": " << results[q].size() << " found, "
                          << expected[q].size() << " expected";
        }
    }
}

// The same at 1 and at 8 threads.
void expectMatchesReference(const PointIndex& index, const IndexedCloud& c,
                            const std::vector<Query>& queries) {
    std::vector<std::vector<Found>> expected;
    for (const Query& q : queries)
        expected.push_back(reference(c, q));
    expectAnswers(index, c, queries, expected, 1);
    expectAnswers(index, c, queries, expected, 8);
}

TEST(PointIndex, MatchesBruteForceOnRandomCloudAtOneAndEightThreads) {
    const IndexedCloud c = randomIndexedCloud(1500, 7);
    PointIndex index;
    index.build(c.xyz.data(), c.size());
    ASSERT_EQ(index.size(), 1500);
    const std::vector<Query> queries =
        queriesFor(c, {0.0, 0.8, 1.6, 30.0}, {1, 2, 10, 30, 2000}, 11, 1);
    expectMatchesReference(index, c, queries);
}

// Large enough to be split into parts with trees of their own: queries
// near the parts' borders reach several of them.
TEST(PointIndex, MatchesBruteForceWhenSplitIntoParts) {
    const IndexedCloud c = randomIndexedCloud(80000, 9);
    PointIndex index;
    index.build(c.xyz.data(), c.size());
    ASSERT_EQ(index.size(), 80000);
    const std::vector<Query> queries = queriesFor(c, {0.0, 0.3, 0.7}, {1, 16, 40}, 997, 3);
    expectMatchesReference(index, c, queries);
    // The lattice too: many equal distances across the borders.
    const IndexedCloud l = indexedLattice(42, 1.0);
    index.build(l.xyz.data(), l.size());
    expectMatchesReference(index, l, queriesFor(l, {1.0, std::sqrt(3.0)}, {7, 27}, 1499, 4));
}

// A build asks its stop test between its stages (from the part threads
// too): once it answers true the build ends with nothing in the index and
// answers false; a later build indexes everything again.
TEST(PointIndex, ABuildThatIsToldToStopHoldsNothing) {
    const IndexedCloud c = randomIndexedCloud(80000, 9);
    std::vector<int> ids(static_cast<size_t>(c.size()));
    for (int i = 0; i < c.size(); ++i)
        ids[static_cast<size_t>(i)] = i + 1;
    struct Case {
        const char* name;
        int answersFrom;  // the question from which the test answers true
        bool built;
    };
    const Case cases[] = {
        {"before the split", 1, false},
        {"within the split", 4, false},
        {"never", 1 << 30, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::atomic<int> asked{0};
        PointIndex index;
        const bool built =
            index.build(c.xyz.data(), c.size(), ids, [&]() { return ++asked >= k.answersFrom; });
        EXPECT_EQ(built, k.built);
        EXPECT_GE(asked.load(), std::min(k.answersFrom, 8)) << "asked between the stages";
        EXPECT_EQ(index.size(), k.built ? c.size() : 0);
        NeighbourList found;
        EXPECT_EQ(index.findWithin(1, 0.5, found, true), k.built);
        index.build(c.xyz.data(), c.size(), ids);
        EXPECT_EQ(index.size(), c.size());
    }
}

TEST(PointIndex, MatchesBruteForceOnLatticeWithExactTies) {
    // Spacing 1 gives exactly representable squared distances (1, 2, 3, 4,
    // ...): radius 1, 2 and sqrt 3 hit whole shells; spacing 0.1 does not.
    // Radius 3 holds over a hundred members in shells of up to 30 ties: the
    // large lists are sorted another way than the small ones.
    for (double h : {1.0, 0.1}) {
        const IndexedCloud c = indexedLattice(9, h);
        PointIndex index;
        index.build(c.xyz.data(), c.size());
        const std::vector<Query> queries = queriesFor(
            c, {h, 2.0 * h, std::sqrt(3.0) * h, 0.5 * h, 3.0 * h}, {1, 7, 10, 27, 30, 100}, 5, 2);
        SCOPED_TRACE("spacing " + std::to_string(h));
        expectMatchesReference(index, c, queries);
    }
}

TEST(PointIndex, MatchesBruteForceWithCoincidentPoints) {
    // Every position three times: the centre comes first among the points at
    // distance 0, the others follow by number.
    IndexedCloud base = indexedLattice(6, 1.0);
    std::vector<double> xyz;
    for (int copy = 0; copy < 3; ++copy)
        xyz.insert(xyz.end(), base.xyz.begin(), base.xyz.end());
    const IndexedCloud c = allMembers(std::move(xyz));
    PointIndex index;
    index.build(c.xyz.data(), c.size());
    expectMatchesReference(index, c, queriesFor(c, {0.0, 1.0, 1.5}, {1, 2, 3, 4, 12}, 3, 3));

    NeighbourList list;
    const int last = c.size();  // its twins are last - 432 and last - 216
    ASSERT_TRUE(index.findNearest(last, 2, list));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, last);
    EXPECT_EQ(list[1].id, last - 432);
    EXPECT_EQ(list[1].squaredDistance, 0.0);
    EXPECT_EQ(list.centre(), last);
}

TEST(PointIndex, RadiusIsInclusive) {
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 0.5, 0, 0, 0, 0};
    PointIndex index;
    index.build(xyz.data(), 4);
    NeighbourList list;
    struct Case {
        double radius;
        std::vector<int> ids;
    };
    for (const Case& c :
         {Case{1.0, {1, 4, 3, 2}}, Case{std::nextafter(1.0, 0.0), {1, 4, 3}}, Case{0.5, {1, 4, 3}},
          Case{0.0, {1, 4}}, Case{-1.0, {}}, Case{std::nan(""), {}},
          Case{std::numeric_limits<double>::infinity(), {1, 4, 3, 2}}}) {
        EXPECT_EQ(index.findWithin(1, c.radius, list), !c.ids.empty()) << c.radius;
        std::vector<int> ids;
        for (const Neighbour& n : list)
            ids.push_back(n.id);
        EXPECT_EQ(ids, c.ids) << "radius " << c.radius;
    }
}

TEST(PointIndex, NearestCountsTheCentreAndStopsAtTheMembers) {
    const IndexedCloud c = indexedLattice(3, 1.0);
    PointIndex index;
    index.build(c.xyz.data(), c.size());
    NeighbourList list;
    struct Case {
        int k;
        int size;
    };
    for (const Case& k : {Case{1, 1}, Case{7, 7}, Case{27, 27}, Case{28, 27}, Case{1000, 27},
                          Case{std::numeric_limits<int>::max(), 27}}) {
        ASSERT_TRUE(index.findNearest(14, k.k, list));
        EXPECT_EQ(list.size(), k.size) << k.k;
        EXPECT_EQ(list[0].id, 14);  // the middle of the lattice
        index.findNearestAt(c.at(14), k.k, list);
        EXPECT_EQ(list.size(), k.size) << k.k;
    }
    // Around the middle: 6 face neighbours at 1, in ascending number.
    ASSERT_TRUE(index.findNearest(14, 7, list));
    std::vector<int> ids;
    for (const Neighbour& n : list)
        ids.push_back(n.id);
    EXPECT_EQ(ids, (std::vector<int>{14, 5, 11, 13, 15, 17, 23}));

    EXPECT_FALSE(index.findNearest(14, 0, list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(index.findNearest(14, -3, list));
    index.findNearestAt(c.at(14), 0, list);
    EXPECT_TRUE(list.empty());
}

TEST(PointIndex, EmptyAndOnePointClouds) {
    PointIndex empty;
    NeighbourList list;
    const double origin[3] = {0, 0, 0};
    for (int n : {0, -1}) {
        empty.build(nullptr, n);
        EXPECT_EQ(empty.size(), 0);
        EXPECT_FALSE(empty.findWithin(1, 10.0, list));
        empty.findWithinAt(origin, 10.0, list);
        EXPECT_TRUE(list.empty());
        empty.findNearestAt(origin, 5, list);
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(empty.nearest(origin).found());
        EXPECT_EQ(empty.radiusForCount(10), 0.0);
    }

    const double one[3] = {1, 2, 3};
    PointIndex single;
    single.build(one, 1);
    EXPECT_EQ(single.size(), 1);
    ASSERT_TRUE(single.findWithin(1, 0.0, list));
    EXPECT_EQ(list.size(), 1);
    ASSERT_TRUE(single.findNearest(1, 10, list));
    EXPECT_EQ(list.size(), 1);
    single.findNearestAt(origin, 10, list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].squaredDistance, 14.0);
    EXPECT_EQ(single.nearest(origin).id, 1);
    EXPECT_EQ(single.radiusForCount(10), 0.0);  // only the point itself
    EXPECT_FALSE(single.findWithin(2, 1.0, list));
    EXPECT_FALSE(single.findWithin(0, 1.0, list));
}

TEST(PointIndex, SubsetOfLiveIds) {
    IndexedCloud c = randomIndexedCloud(600, 11);
    c.xyz[3 * 9 + 1] = std::nan("");                          // point 10 cannot be indexed
    c.xyz[3 * 19] = std::numeric_limits<double>::infinity();  // nor point 20
    std::vector<int> live;
    for (int id = 1; id <= c.size(); ++id) {
        if (id % 3 != 0) live.push_back(id);
    }
    std::reverse(live.begin(), live.end());
    live.insert(live.end(), {0, -5, 601, 1000, 1, 2, 2});  // ignored
    PointIndex index;
    index.build(c.xyz.data(), c.size(), live);

    c.members.clear();
    for (int id = 1; id <= c.size(); ++id) {
        if (id % 3 != 0 && id != 10 && id != 20) c.members.push_back(id);
    }
    EXPECT_EQ(index.size(), static_cast<int>(c.members.size()));
    EXPECT_EQ(index.idRange(), 600);
    EXPECT_TRUE(index.contains(1));
    EXPECT_FALSE(index.contains(3));
    EXPECT_FALSE(index.contains(10));
    EXPECT_FALSE(index.contains(20));
    EXPECT_EQ(index.position(3), nullptr);

    NeighbourList list;
    EXPECT_FALSE(index.findWithin(3, 100.0, list));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.centre(), 0);
    EXPECT_FALSE(index.findNearest(10, 5, list));
    // Around a non-member's position: only members, the point itself not.
    index.findWithinAt(c.at(3), 1.5, list);
    EXPECT_EQ(listed(index, c, list), bruteWithin(c, c.at(3), 1.5, 0));
    expectMatchesReference(index, c, queriesFor(c, {0.5, 1.5}, {1, 10, 30}, 9, 4));

    // Everything excluded.
    const std::vector<int> none;
    index.build(c.xyz.data(), c.size(), none);
    EXPECT_EQ(index.size(), 0);
    EXPECT_FALSE(index.findWithin(1, 100.0, list));
}

TEST(PointIndex, NearestBreaksTiesByNumberAndHonoursTheLimit) {
    const IndexedCloud c = indexedLattice(4, 1.0);
    PointIndex index;
    index.build(c.xyz.data(), c.size());
    // The middle of the cell between points 1, 2, 5, 6, 17, 18, 21, 22: all
    // at the same distance, point 1 wins.
    const double middle[3] = {0.5, 0.5, 0.5};
    NearestPoint best = index.nearest(middle);
    EXPECT_EQ(best.id, 1);
    EXPECT_EQ(best.squaredDistance, 0.75);
    EXPECT_FALSE(index.nearestWithin(middle, 0.8).found());
    // Halfway between points 1 and 17: the limit is inclusive.
    const double edge[3] = {0.5, 0.0, 0.0};
    EXPECT_EQ(index.nearestWithin(edge, 0.5).id, 1);
    EXPECT_FALSE(index.nearestWithin(edge, std::nextafter(0.5, 0.0)).found());
    EXPECT_FALSE(index.nearestWithin(middle, -1.0).found());
    const double off[3] = {2.9, 1.2, 0.1};
    best = index.nearest(off);
    const std::vector<Found> expected = bruteNearest(c, off, 1, 0);
    EXPECT_EQ(best.id, expected[0].id);
    EXPECT_EQ(best.squaredDistance, expected[0].d2);
    const double bad[3] = {std::nan(""), 0, 0};
    EXPECT_FALSE(index.nearest(bad).found());

    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-1.0, 4.0);
    for (int q = 0; q < 200; ++q) {
        const double p[3] = {coordinate(random), coordinate(random), coordinate(random)};
        const std::vector<Found> brute = bruteNearest(c, p, 1, 0);
        EXPECT_EQ(index.nearest(p).id, brute[0].id);
        const NearestPoint within = index.nearestWithin(p, 0.6);
        EXPECT_EQ(within.id, brute[0].d2 <= 0.36 ? brute[0].id : 0);
    }
}

TEST(PointIndex, RadiusForCountIsTheMedianKthDistance) {
    // A 40 x 40 grid of spacing 2 in a plane: the nearest 4 are at 2, the
    // next 4 at 2 sqrt 2, then 4 at 4.
    std::vector<double> xyz;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j)
            xyz.insert(xyz.end(), {2.0 * i, 2.0 * j, 7.0});
    }
    PointIndex index;
    index.build(xyz.data(), 1600);
    EXPECT_EQ(index.radiusForCount(5), 2.0);
    EXPECT_EQ(index.radiusForCount(9), std::sqrt(8.0));
    EXPECT_EQ(index.radiusForCount(13), 4.0);
    // One sample: the member first in storage order, alone. Its 5th entry
    // (itself counted) lies where its place on the grid puts it: at 4 for a
    // corner, at 2 sqrt 2 for a member on a side, at 2 inside.
    const double* first = index.positionAt(0);
    const int onSides =
        (first[0] == 0.0 || first[0] == 78.0) + (first[1] == 0.0 || first[1] == 78.0);
    const double alone[3] = {2.0, std::sqrt(8.0), 4.0};
    EXPECT_EQ(index.radiusForCount(5, 1), alone[onSides]) << first[0] << ", " << first[1];
    EXPECT_EQ(index.radiusForCount(1), 0.0);
    EXPECT_EQ(index.radiusForCount(5, 0), 0.0);
    // The same figure from the reference on the same sample.
    const IndexedCloud c = allMembers(xyz);
    for (int k : {6, 20, 31}) {
        std::vector<double> kth;
        for (int j = 0; j < 500; ++j) {
            const int id = index.idAt(j * 1600 / 500);
            kth.push_back(std::sqrt(bruteNearest(c, c.at(id), k, id).back().d2));
        }
        std::sort(kth.begin(), kth.end());
        EXPECT_EQ(index.radiusForCount(k), kth[249]) << k;
    }
    // Sampling given centres: the corner holds its 4th neighbour at 2 sqrt 2.
    const std::vector<int> corner = {1, 5000};
    EXPECT_EQ(index.radiusForCount(4, 500, corner), std::sqrt(8.0));
    // Fewer members than k: the farthest member.
    const std::vector<double> pair = {0, 0, 0, 3, 4, 0};
    PointIndex two;
    two.build(pair.data(), 2);
    EXPECT_EQ(two.radiusForCount(10), 5.0);
}

// Two points sqrt 3 apart, whose distance squared rounds below 3: the
// radius is one step longer, so a query at it finds the other point.
TEST(PointIndex, AQueryAtTheRadiusForCountFindsTheEntryItCameFrom) {
    const std::vector<double> xyz = {0, 0, 0, 1, 1, 1};
    PointIndex index;
    index.build(xyz.data(), 2);
    ASSERT_LT(std::sqrt(3.0) * std::sqrt(3.0), 3.0);
    const double r = index.radiusForCount(2);
    EXPECT_EQ(r, std::nextafter(std::sqrt(3.0), 4.0));
    NeighbourList list;
    ASSERT_TRUE(index.findWithin(1, r, list));
    EXPECT_EQ(list.size(), 2);
}

TEST(PointIndex, KeepsItsOwnCopyAndRebuilds) {
    std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 5, 0, 0};
    PointIndex index;
    index.build(xyz.data(), 3);
    xyz.assign(xyz.size(), 100.0);
    NeighbourList list;
    ASSERT_TRUE(index.findWithin(1, 1.0, list));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(index.position(3)[0], 5.0);

    PointIndex moved = std::move(index);
    ASSERT_TRUE(moved.findWithin(1, 1.0, list));
    EXPECT_EQ(list.size(), 2);

    const std::vector<double> other = {0, 0, 0};
    moved.build(other.data(), 1);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_FALSE(moved.findWithin(2, 1.0, list));
    EXPECT_GT(moved.memoryBytes(), 0u);
}

TEST(PointIndex, ListKeepsAndRemovesInOrder) {
    const IndexedCloud c = indexedLattice(5, 1.0);
    PointIndex index;
    index.build(c.xyz.data(), c.size());
    NeighbourList list;
    ASSERT_TRUE(index.findWithin(63, 1.5, list));
    const std::vector<Found> all = listed(index, c, list);
    list.removeIf([](const Neighbour& n) { return n.id % 2 == 0; });
    std::vector<Found> odd = all;
    std::erase_if(odd, [](const Found& f) { return f.id % 2 == 0; });
    EXPECT_EQ(listed(index, c, list), odd);
    list.keepFirst(3);
    odd.resize(3);
    EXPECT_EQ(listed(index, c, list), odd);
    list.keepFirst(10);
    EXPECT_EQ(list.size(), 3);
    list.keepFirst(0);
    EXPECT_TRUE(list.empty());
}

// The process's address space in bytes, from /proc/self/status.
unsigned long long addressSpaceNow() {
    std::ifstream status("/proc/self/status");
    std::string key;
    unsigned long long kilobytes = 0;
    while (status >> key)
        if (key == "VmSize:" && status >> kilobytes) break;
    return kilobytes * 1024;
}

// Memory running out while the tree's nodes are made (under an address-space
// limit with room for the tree's order of the points, not for its nodes, in
// a fresh process of its own): the build fails with std::bad_alloc, and
// nothing of the search library's reaches the standard error, so that the
// one out-of-memory line a user sees stays the program's.
TEST(PointIndex, ATreeOutOfMemoryFailsWithoutALineOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
#endif
    // The test binary run again for this test alone: a heap without what
    // the earlier tests left, so that the nodes need address space.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    constexpr int kPoints = 300000;
    const IndexedCloud c = randomIndexedCloud(kPoints, 5);
    // Exits 0 when the build ran out of memory, 3 when it fitted.
    const auto build = [&] {
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = addressSpaceNow() + 4 * kPoints + (1u << 20);
        if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
        try {
            const KdTree tree(c.xyz.data(), kPoints, 10);
        } catch (const std::bad_alloc&) {
            std::_Exit(0);
        }
        std::_Exit(3);
    };
    EXPECT_EXIT(build(), ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
