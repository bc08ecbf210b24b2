/*
 * Runs the uniform sampler on point sets whose result is known by hand or from a second
 * computation, and compares which points stay. A test builds points, an exclusion set and a
 * candidate set, and sample() thins them in place: in a grid cell the candidate nearest the centre
 * stays, while the others leave the candidates and enter the exclusion. The spacing is a fraction
 * of the longest box side, so 0.5 over a side of 4 gives cells of 2. Many tests repeat for both
 * sorts, which may order points of one cell differently. The cancel tests stop runs through a
 * progress sink.
 */
#include "modifiers/complex0d_uniform_sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "frame/query_context.h"
#include "host/services/recording_progress.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "support/bit_vector_members.h"

namespace {

using modifier_fakes::CancelWindow;
using Method = Complex0D_UniformSampler::SortMethod;
using Point = std::array<float, 3>;

// Heap comes first, and tests that collect a result per method rely on it: kept[0] belongs to the
// heap sort and kept[1] to the key sort.
constexpr Method kMethods[] = {Method::Heap, Method::CellKeys};

const char* nameOf(Method m) {
    return m == Method::Heap ? "heap sort" : "cell-key sort";
}

// The sampler over the stand-in host's own point sets.
class SamplerTest : public ModifierTest {
protected:
    // Released from user to used: samplers were given the sets, and the sets were initialised with
    // raw pointers to the arrays.
    void TearDown() override {
        samplers_.clear();
        sets_.clear();
        clouds_.clear();
        ModifierTest::TearDown();
    }

    // A point array (kept by the fixture).
    FloatPArray* cloud(const std::vector<Point>& points) {
        auto array = std::make_unique<FloatPArray>();
        for (const Point& p : points)
            array->appendFloats(p.data());
        // The vector may move its owning pointers when it grows, but the arrays stay where they
        // are, so pointers handed out earlier remain valid.
        clouds_.push_back(std::move(array));
        return static_cast<FloatPArray*>(clouds_.back().get());
    }
    // The same in double precision.
    DoublePArray* doubleCloud(const std::vector<std::array<double, 3>>& points) {
        auto array = std::make_unique<DoublePArray>();
        for (const auto& p : points)
            array->appendDoubles(p.data());
        clouds_.push_back(std::move(array));
        return static_cast<DoublePArray*>(clouds_.back().get());
    }
    // A host point set over the array and exclusion set.
    IComplex0D* pointSet(RealPArray* points, BitVector* exclusion) {
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        EXPECT_TRUE(set);
        set->init(points, exclusion, nullptr, 0);
        // The stored reference keeps the set alive once the local one goes out of scope, so the
        // raw pointer returned can be used until TearDown.
        sets_.push_back(set);
        return set.get();
    }
    Complex0D_UniformSampler* sampler(Method method) {
        samplers_.emplace_back(new Complex0D_UniformSampler);
        samplers_.back()->setSortMethod(method);
        return samplers_.back().get();
    }
    // Samples the points with every point a candidate unless told otherwise;
    // answers the sampler's result.
    bool run(Method method, RealPArray* points, BitVector* exclusion, BitVector* candidates,
             double spacing, Complex0D_UniformSampler** used = nullptr) {
        // A sampler accepts its input once, so each run gets a new one. The caller's two bit
        // vectors are changed in place and hold the result afterwards; `used` gives access to the
        // grid and the sorted order.
        Complex0D_UniformSampler* s = sampler(method);
        if (used) *used = s;
        EXPECT_TRUE(s->setInput(pointSet(points, exclusion), candidates));
        return s->sample(spacing);
    }

private:
    std::vector<std::unique_ptr<RealPArray>> clouds_;
    std::vector<IPtr<IComplex0D>> sets_;
    std::vector<IPtr<Complex0D_UniformSampler>> samplers_;
};

// Point numbers start at 1, so the members are 1 to n and 0 is not among them.
BitVector allOf(int n) {
    BitVector v(n);
    v.setAll(n);
    return v;
}

TEST_F(SamplerTest, AnswersItsNamesThenTheBases) {
    IPtr<Complex0D_UniformSampler> s(new Complex0D_UniformSampler);
    void* found = nullptr;
    EXPECT_TRUE(s->queryInterface("Complex0D_UniformSampler", &found, false));
    EXPECT_TRUE(s->queryInterface("IComplex0D_UniformSampler", &found, false));
    // The inner cast selects the interface's base before the type is dropped. With several bases
    // its address may differ from that of the object, and comparing with s.get() directly could
    // then fail.
    EXPECT_EQ(found, static_cast<void*>(static_cast<IComplex0D_UniformSampler*>(s.get())));
    EXPECT_TRUE(s->queryInterface("Complex0D_Modifier", &found, false));
    EXPECT_TRUE(s->queryInterface("IComplex0D_Modifier", &found, false));
    EXPECT_TRUE(s->queryInterface("INaxProgressObject", &found, false));
    EXPECT_STREQ(s->className(), "Complex0D_UniformSampler");

    IterStack<NameEntry> names;
    ASSERT_TRUE(listInterfaceNames(&names, s.unknown()));
    std::vector<std::string> listed;
    for (int i = 1; i <= names.count(); ++i)
        listed.push_back(names[i].name.c_str());
    // The list runs from the most derived name to the bases, and the comparison checks this order
    // as well as the names.
    EXPECT_EQ(listed, (std::vector<std::string>{"Complex0D_UniformSampler",
                                                "IComplex0D_UniformSampler", "Complex0D_Modifier",
                                                "IComplex0D_Modifier", "INaxProgressObject"}));
}

TEST_F(SamplerTest, RefusesWithoutInputAndForSpacingsThatAreNoPositiveNumber) {
    FloatPArray* points = cloud({{0, 0, 0}, {0.1f, 0, 0}, {1, 1, 1}});
    BitVector exclusion(10);
    BitVector candidates = allOf(3);

    Complex0D_UniformSampler* s = sampler(Method::CellKeys);
    EXPECT_FALSE(s->sample(0.5)) << "no input";
    EXPECT_FALSE(s->setInput(nullptr, &candidates));
    // A progress sink is a valid object but no point set, so this covers the refusal of a wrong
    // type, beside the null pointer above.
    CancelWindow notASet(0.0f, 0.0f);
    EXPECT_FALSE(s->setInput(&notASet, &candidates));
    ASSERT_TRUE(s->setInput(pointSet(points, &exclusion), &candidates));
    EXPECT_FALSE(s->setInput(pointSet(points, &exclusion), &candidates)) << "only once";

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The last value is positive, yet it would ask for 1e30 cells along the longest side, beyond
    // the 64-bit integers cellOf writes its indices to. Each refusal must leave both bit vectors
    // as they were.
    for (double spacing : {0.0, -0.5, nan, inf, -inf, 1e-30}) {
        SCOPED_TRACE(spacing);
        EXPECT_FALSE(s->sample(spacing));
        EXPECT_EQ(exclusion.getNumSet(), 0);
        EXPECT_EQ(candidates.getNumSet(), 3);
    }
    EXPECT_TRUE(s->sample(0.5));
    // The cells have side 0.5, so points 1 and 2 share the first one with its centre at 0.25 on
    // each axis. Point 2 at x = 0.1 is nearer than point 1 at x = 0, and point 3 is alone in its
    // cell.
    EXPECT_EQ(members(exclusion), (std::vector<int>{1})) << "a valid run after the refusals";
}

TEST_F(SamplerTest, NoLivePointsChangeNothing) {
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        FloatPArray* points = cloud({{0, 0, 0}, {0, 0, 0}});
        BitVector exclusion = allOf(2);
        BitVector candidates = allOf(2);
        // A set without live points counts as success. The excluded points stay candidates, so the
        // sampler does not tidy the candidate set by the exclusion.
        EXPECT_TRUE(run(method, points, &exclusion, &candidates, 0.5));
        EXPECT_EQ(members(exclusion), (std::vector<int>{1, 2}));
        EXPECT_EQ(members(candidates), (std::vector<int>{1, 2}));

        BitVector none(10);
        BitVector noCandidates(10);
        EXPECT_TRUE(run(method, cloud({}), &none, &noCandidates, 0.5));
    }
}

TEST_F(SamplerTest, PointsAtOnePositionFormOneCellCentredThere) {
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        // The box of these points has side zero, so a cell size cannot be taken from it by the
        // usual division by the side. The run must still succeed and give a usable grid.
        FloatPArray* points = cloud(std::vector<Point>(5, Point{2, 3, 4}));
        BitVector exclusion(10);
        BitVector candidates = allOf(5);
        Complex0D_UniformSampler* s = nullptr;
        EXPECT_TRUE(run(method, points, &exclusion, &candidates, 0.25, &s));
        ASSERT_EQ(candidates.getNumSet(), 1);
        EXPECT_EQ(exclusion.getNumSet(), 4);
        const int kept = candidates.nextSet(-1);
        EXPECT_EQ(kept, s->cellIndices().get(0)) << "the first in the sorted order";
        // The key sort puts points of one cell in the order of their numbers, so point 1 leads. No
        // such order is asked of the heap sort, where any of the five may come first.
        if (method == Method::CellKeys) {
            EXPECT_EQ(kept, 1);
        }

        int64_t cell[3];
        s->cellOf(3, cell);
        EXPECT_EQ(cell[0], 0);
        EXPECT_EQ(cell[1], 0);
        EXPECT_EQ(cell[2], 0);
        double centre[3];
        s->cellCentre(cell, centre);
        // Cell centres are given relative to the grid corner, so both are added to get the
        // position back. The comparison is exact, without a tolerance.
        const double* corner = s->gridCorner();
        EXPECT_EQ(corner[0] + centre[0], 2.0);
        EXPECT_EQ(corner[1] + centre[1], 3.0);
        EXPECT_EQ(corner[2] + centre[2], 4.0);
    }
}

TEST_F(SamplerTest, OfEquidistantCandidatesTheEarlierInTheSortedOrderStays) {
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        // Cells of side 2 over [0, 4]; cell (0, 0, 0) has its centre at (1, 1, 1).
        FloatPArray* points =
            cloud({{0, 0, 0}, {4, 4, 4}, {1.5f, 1, 1}, {0.5f, 1, 1}, {1, 1.5f, 1}});
        BitVector exclusion(10);
        BitVector candidates(10);
        // Points 3, 4 and 5 all lie exactly 0.5 from the centre, in values that floats hold
        // without rounding. Point 5 is left out of the candidates, so it must neither win the tie
        // nor be removed.
        candidates.set(3);
        candidates.set(4);
        Complex0D_UniformSampler* s = nullptr;
        EXPECT_TRUE(run(method, points, &exclusion, &candidates, 0.5, &s));
        ASSERT_EQ(candidates.getNumSet(), 1);
        int position3 = -1, position4 = -1;
        // Positions in the sorted order count from 0, while the values stored there are point
        // numbers from 1.
        for (int j = 0; j < 5; ++j) {
            if (s->cellIndices().get(j) == 3) position3 = j;
            if (s->cellIndices().get(j) == 4) position4 = j;
        }
        // The expected winner is read from the sampler's own order, because the heap sort may
        // place either of the two first.
        EXPECT_EQ(candidates.nextSet(-1), position3 < position4 ? 3 : 4);
        if (method == Method::CellKeys) {
            EXPECT_TRUE(candidates.isSet(3)) << "the lower number";
        }
        EXPECT_EQ(members(exclusion), (std::vector<int>{candidates.isSet(3) ? 4 : 3}));
    }
}

TEST_F(SamplerTest, CellsWithoutCandidatesStayAndKeptPointsTakeTheCandidatesMeanColour) {
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        // Cells of side 1.9 from 0.2: cell (0, 0, 0) holds candidates 1, 2 and
        // the non-candidate 3; the non-candidates 4 and 5 have cells of their own.
        FloatPArray* points =
            cloud({{0.9f, 1, 1}, {0.2f, 0.2f, 0.2f}, {1, 1, 1}, {3, 3, 3}, {4, 4, 4}});
        points->enableColors(true);
        const float colours[5][3] = {
            {0.2f, 0.4f, 0.6f}, {0.4f, 0.0f, 1.0f}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}};
        for (int i = 1; i <= 5; ++i)
            points->setColorFloats(i, colours[i - 1]);
        BitVector exclusion(10);
        BitVector candidates(10);
        candidates.set(1);
        candidates.set(2);
        EXPECT_TRUE(run(method, points, &exclusion, &candidates, 0.5));
        // The cell centre is at 1.15 on each axis. Point 3 is the nearest with a squared distance
        // of 0.0675 but is no candidate, so point 1 with 0.1075 stays and point 2 goes.
        EXPECT_EQ(members(candidates), (std::vector<int>{1}));
        EXPECT_EQ(members(exclusion), (std::vector<int>{2}));

        float rgb[3];
        ASSERT_TRUE(points->getColorFloats(1, rgb));
        // The mean of the two candidates; the non-candidate does not count.
        EXPECT_FLOAT_EQ(rgb[0], 0.3f);
        EXPECT_FLOAT_EQ(rgb[1], 0.2f);
        EXPECT_FLOAT_EQ(rgb[2], 0.8f);
        // Only the kept point is recoloured: removed point 2 and the non-candidates keep their
        // colours, though point 2 has gone into the mean.
        for (int i = 2; i <= 5; ++i) {
            ASSERT_TRUE(points->getColorFloats(i, rgb));
            EXPECT_EQ(rgb[0], colours[i - 1][0]) << i;
            EXPECT_EQ(rgb[2], colours[i - 1][2]) << i;
        }

        // Without colours nothing is read or written.
        FloatPArray* plain = cloud({{0.9f, 1, 1}, {0.2f, 0.2f, 0.2f}, {4, 4, 4}});
        BitVector plainExclusion(10);
        BitVector plainCandidates = allOf(3);
        EXPECT_TRUE(run(method, plain, &plainExclusion, &plainCandidates, 0.5));
        // Thinning must not switch colours on for an array that has none; the point kept still
        // follows the same rule as above.
        EXPECT_FALSE(plain->hasColors());
        EXPECT_EQ(plain->colorInfo(), nullptr);
        EXPECT_EQ(members(plainExclusion), (std::vector<int>{2}));
    }
}

TEST_F(SamplerTest, SpacingAboveOneMakesOneCellAndExactlyOneSplitsTheMaxFace) {
    const std::vector<Point> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        BitVector exclusion(10);
        BitVector candidates = allOf(5);
        // One cell of side 6 centred at x = 3.
        EXPECT_TRUE(run(method, cloud(line), &exclusion, &candidates, 1.5));
        // Point 4 sits at x = 3, the centre along x. The points are equally far from the centre in
        // y and z, so x alone decides.
        EXPECT_EQ(members(candidates), (std::vector<int>{4}));

        // Cells of side 4: x = 4 lies in cell 1.
        BitVector exclusion1(10);
        BitVector candidates1 = allOf(5);
        EXPECT_TRUE(run(method, cloud(line), &exclusion1, &candidates1, 1.0));
        // Cell 0 holds x = 0 to 3 with its centre at x = 2, which is point 3. Point 5 has cell 1
        // to itself and stays, although it lies on the far face of the box.
        EXPECT_EQ(members(candidates1), (std::vector<int>{3, 5}));
        EXPECT_EQ(members(exclusion1), (std::vector<int>{1, 2, 4}));
    }
}

TEST_F(SamplerTest, CandidatesFarFromTheirCellCentreKeepOne) {
    // One cell of side 1.6e10 centred at x = 8e9: every candidate lies more
    // than 1e8 from the centre.
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        BitVector exclusion(10);
        BitVector candidates = allOf(2);
        EXPECT_TRUE(run(method, cloud({{0, 0, 0}, {4e9f, 0, 0}}), &exclusion, &candidates, 4.0));
        // Point 2 is 4e9 from the centre along x and point 1 is 8e9, with equal offsets in y and
        // z. A search that began with a fixed limit such as 1e8 would find no candidate here and
        // lose the whole cell.
        EXPECT_EQ(members(candidates), (std::vector<int>{2}));
        EXPECT_EQ(members(exclusion), (std::vector<int>{1}));
    }
}

TEST_F(SamplerTest, CellIndicesBeyondTheIntRangeStayApart) {
    // 1e10 cells along x: x = 0.5 and x = 1 lie in cells 5e9 and 1e10.
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        BitVector exclusion(10);
        BitVector candidates = allOf(4);
        Complex0D_UniformSampler* s = nullptr;
        EXPECT_TRUE(run(method, cloud({{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 0, 0}}), &exclusion,
                        &candidates, 1e-10, &s));
        EXPECT_TRUE(candidates.isSet(1));
        EXPECT_TRUE(candidates.isSet(2));
        // Indices limited to the int range, about 2.1e9, would put x = 0.5 and x = 1 into one
        // cell, and a second point would then be removed.
        ASSERT_EQ(exclusion.getNumSet(), 1) << "only the twins share a cell";
        EXPECT_TRUE(exclusion.isSet(3) || exclusion.isSet(4));
        if (method == Method::CellKeys) {
            EXPECT_TRUE(exclusion.isSet(4));
        }
        int64_t cell[3];
        s->cellOf(3, cell);
        EXPECT_EQ(cell[0], 10000000000LL);
    }
}

TEST_F(SamplerTest, KeySortFallsBackForWideKeysAndKeepsTheSamePoints) {
    // 2^30 cells per axis: keys of 60 bits beside point numbers go in records,
    // keys of 90 bits need the heap sort. Twins share a cell; the rest do not.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int axes : {2, 3}) {
        SCOPED_TRACE(axes);
        std::vector<Point> points;
        for (int i = 0; i < 50; ++i) {
            const Point p = {unit(random), unit(random), axes == 3 ? unit(random) : 0.0f};
            points.push_back(p);
            // Every fifth point is added twice in a row, which makes 10 pairs with neighbouring
            // numbers among 60 points. The check on the lower number below depends on this.
            if (i % 5 == 0) points.push_back(p);
        }
        const int n = static_cast<int>(points.size());
        std::vector<std::vector<int>> kept;
        for (Method method : kMethods) {
            SCOPED_TRACE(nameOf(method));
            BitVector exclusion(10);
            BitVector candidates = allOf(n);
            Complex0D_UniformSampler* s = nullptr;
            EXPECT_TRUE(run(method, cloud(points), &exclusion, &candidates, 1e-9, &s));
            // The 10 removals also show that no two different points fell into one cell, so
            // nothing but the twins tests the order within a cell.
            EXPECT_EQ(exclusion.getNumSet(), 10) << "one of each twin";
            using Used = Complex0D_UniformSampler::SortUsed;
            // With two axes the key takes 60 bits, and the numbers up to 60 need 6 more. Together
            // they exceed a 64-bit word, so key and number go in separate fields. With three axes
            // the key alone is too wide and the heap sort takes over.
            EXPECT_EQ(s->lastSort(),
                      method == Method::Heap || axes == 3 ? Used::Heap : Used::KeyRecords);
            kept.push_back(members(candidates));
        }
        if (axes == 2) {
            // The sizes are compared and not the members, since the heap sort may keep the other
            // twin of a pair.
            EXPECT_EQ(kept[0].size(), kept[1].size());
            // The records keep the lower number of each twin.
            for (int i = 1; i <= n; ++i)
                if (i > 1 && points[i - 1] == points[i - 2]) {
                    // Point i is the second of a pair here, so it must be gone. The binary search
                    // needs the ascending order in which the members are listed.
                    EXPECT_FALSE(std::binary_search(kept[1].begin(), kept[1].end(), i)) << i;
                }
        }
    }
}

// A jittered lattice with empty cells, excluded points and non-candidates.
struct SampledLattice {
    std::vector<Point> points;
    std::vector<bool> excluded;   // by point number - 1
    std::vector<bool> candidate;  // by point number - 1
};

// Puts 0 to maxPerSite points around each lattice site; the jitter stays below half a step, so
// sites do not mix. Exclusion and candidacy are drawn independently, hence some points are both
// excluded and candidates, a case the lattice test checks.
SampledLattice jitteredLattice(unsigned seed, int side, int maxPerSite) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> jitter(-0.45f, 0.45f);
    std::uniform_int_distribution<int> count(0, maxPerSite);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    SampledLattice lattice;
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            for (int z = 0; z < side; ++z)
                for (int k = count(random); k > 0; --k) {
                    // Values in braces are evaluated from left to right, so the three draws go to
                    // x, y and z in that order. The arguments of an ordinary call would have no
                    // fixed order.
                    lattice.points.push_back(
                        {x + jitter(random), y + jitter(random), z + jitter(random)});
                    lattice.excluded.push_back(chance(random) < 0.05);
                    lattice.candidate.push_back(chance(random) < 0.8);
                }
    return lattice;
}

TEST_F(SamplerTest, JitteredLatticeKeepsTheCandidateNearestEachCellCentre) {
    const SampledLattice lattice = jitteredLattice(7, 12, 4);
    const int n = static_cast<int>(lattice.points.size());
    const double spacing = 1.0 / 7.3;

    // The grid as the sampler defines it, computed here on its own.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int i = 0; i < n; ++i) {
        // Excluded points do not count for the box. Including one at the rim would shift the
        // corner or the cell size, and the cells computed here would no longer match.
        if (lattice.excluded[i]) continue;
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], static_cast<double>(lattice.points[i][k]));
            hi[k] = std::max(hi[k], static_cast<double>(lattice.points[i][k]));
        }
    }
    const double side = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // Cells per unit of length. Another order of the divisions could round differently and move a
    // point close to a border into the next cell.
    const double scale = (1.0 / spacing) / side;
    using Cell = std::tuple<int64_t, int64_t, int64_t>;
    std::map<Cell, std::vector<int>> cells;  // candidates per cell
    for (int i = 0; i < n; ++i) {
        if (lattice.excluded[i] || !lattice.candidate[i]) continue;
        int64_t c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = static_cast<int64_t>((lattice.points[i][k] - lo[k]) * scale);
        cells[{c[0], c[1], c[2]}].push_back(i + 1);
    }
    // Guards against an almost empty comparison: 7.3 cells along the longest side give at most 8
    // per axis, or 512 in all.
    ASSERT_GT(cells.size(), 300u);

    std::vector<std::vector<int>> keptSets;
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        FloatPArray* points = cloud(lattice.points);
        BitVector exclusion(n);
        BitVector candidates(n);
        for (int i = 1; i <= n; ++i) {
            if (lattice.excluded[i - 1]) exclusion.set(i);
            if (lattice.candidate[i - 1]) candidates.set(i);
        }
        // The sampler writes into the exclusion set, so a copy is needed to tell points excluded
        // earlier from those it has removed.
        const BitVector excludedBefore = exclusion;
        EXPECT_TRUE(run(method, points, &exclusion, &candidates, spacing));

        for (const auto& [cell, inCell] : cells) {
            const double c[3] = {static_cast<double>(std::get<0>(cell)),
                                 static_cast<double>(std::get<1>(cell)),
                                 static_cast<double>(std::get<2>(cell))};
            // The centre and the distances relative to the box corner.
            double centre[3];
            for (int k = 0; k < 3; ++k)
                centre[k] = (c[k] + 0.5) / scale;
            const auto distance = [&](int i) {
                double d = 0.0;
                for (int k = 0; k < 3; ++k) {
                    const double e = (lattice.points[i - 1][k] - lo[k]) - centre[k];
                    d += e * e;
                }
                return d;
            };
            int kept = 0, best = inCell.front();
            for (int i : inCell) {
                if (candidates.isSet(i)) {
                    ++kept;
                    EXPECT_FALSE(exclusion.isSet(i));
                } else {
                    EXPECT_TRUE(exclusion.isSet(i));
                }
                // The strict comparison leaves the lower number in place if two distances are
                // equal.
                if (distance(i) < distance(best)) best = i;
            }
            ASSERT_EQ(kept, 1);
            EXPECT_TRUE(candidates.isSet(best)) << "the nearest candidate stays";
        }
        // Points that were excluded or no candidates are untouched.
        for (int i = 1; i <= n; ++i) {
            if (excludedBefore.isSet(i)) {
                EXPECT_TRUE(exclusion.isSet(i)) << i;
                // An excluded point takes no part, so it keeps its candidate bit even though it
                // remains excluded.
                EXPECT_EQ(candidates.isSet(i), lattice.candidate[i - 1]) << i;
            }
            if (!lattice.candidate[i - 1]) {
                EXPECT_EQ(exclusion.isSet(i), excludedBefore.isSet(i)) << i;
            }
        }
        keptSets.push_back(members(candidates));
    }
    EXPECT_EQ(keptSets[0], keptSets[1]) << "both sorts keep the same points";
}

TEST_F(SamplerTest, BothSortsKeepTheSamePointsOnANoisyCloud) {
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.01f);
    std::uniform_real_distribution<float> along(0.0f, 10.0f);
    std::vector<Point> points;
    for (int i = 0; i < 20000; ++i) {
        const float u = along(random), v = along(random);
        points.push_back({u, v, 0.1f * std::sin(u) * std::cos(v) + noise(random)});
    }
    std::vector<std::vector<int>> kept;
    for (Method method : kMethods) {
        BitVector exclusion(10);
        BitVector candidates = allOf(20000);
        Complex0D_UniformSampler* s = nullptr;
        EXPECT_TRUE(run(method, cloud(points), &exclusion, &candidates, 0.013, &s));
        // A spacing of 0.013 gives about 77 cells along the longest side, so 7 bits per axis are
        // enough. Three axes and 15 bits for numbers up to 20000 make 36 bits, which fit into one
        // 64-bit word beside each other.
        EXPECT_EQ(s->lastSort(), method == Method::Heap
                                     ? Complex0D_UniformSampler::SortUsed::Heap
                                     : Complex0D_UniformSampler::SortUsed::PackedKeys);
        kept.push_back(members(candidates));
    }
    // Makes sure that the thinning removed a good part of the points; two untouched sets would be
    // equal as well.
    EXPECT_LT(kept[0].size(), 15000u);
    EXPECT_EQ(kept[0], kept[1]);
}

// A 10-unit cube of 20 000 points and its copy moved by 10^6 on every axis,
// as georeferenced scans lie, keep the same points: one per occupied cell.
// The coordinates lie on a grid of 2^-20, so that the moved copy holds them
// exactly and the two differ only by where they lie.
TEST_F(SamplerTest, ACloudAndItsCopyFarFromTheOriginKeepTheSamePoints) {
    std::mt19937 random(19);
    std::uniform_int_distribution<int64_t> step(0, 10 << 20);
    std::vector<std::array<double, 3>> near, far;
    for (int i = 0; i < 20000; ++i) {
        std::array<double, 3> p;
        for (double& v : p)
            v = std::ldexp(static_cast<double>(step(random)), -20);
        near.push_back(p);
        far.push_back({p[0] + 1e6, p[1] + 1e6, p[2] + 1e6});
    }
    const int n = static_cast<int>(near.size());
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        for (const double cell : {0.1, 0.01}) {
            SCOPED_TRACE(cell);
            std::vector<std::vector<int>> kept;
            for (const auto* points : {&near, &far}) {
                // The occupied cells, counted here on their own.
                double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, side = 0.0;
                for (const auto& p : *points)
                    for (int k = 0; k < 3; ++k)
                        lo[k] = std::min(lo[k], p[k]);
                for (const auto& p : *points)
                    for (int k = 0; k < 3; ++k)
                        side = std::max(side, p[k] - lo[k]);
                // Turns the wanted cell size into a fraction of the box side: cells of 0.1 in a
                // box of side 10 need a spacing of 0.01.
                const double spacing = cell / side;
                std::set<std::tuple<int64_t, int64_t, int64_t>> occupied;
                for (const auto& p : *points) {
                    int64_t c[3];
                    for (int k = 0; k < 3; ++k)
                        c[k] = static_cast<int64_t>((p[k] - lo[k]) * ((1.0 / spacing) / side));
                    // The corner is subtracted before scaling. The difference is exact for these
                    // coordinates, so the near and the far copy get the same cell indices.
                    occupied.insert({c[0], c[1], c[2]});
                }
                BitVector exclusion(n);
                BitVector candidates = allOf(n);
                EXPECT_TRUE(run(method, doubleCloud(*points), &exclusion, &candidates, spacing));
                EXPECT_EQ(static_cast<size_t>(candidates.getNumSet()), occupied.size());
                kept.push_back(members(candidates));
            }
            // Equal counts could still hide different choices within a cell, so the point numbers
            // are compared too.
            EXPECT_EQ(kept[0], kept[1]);
        }
    }
}

class SamplerCancelTest : public SamplerTest {
protected:
    // Samples the lattice with a sink cancelling inside (lo, hi); answers the
    // result and the number removed.
    std::pair<bool, int> cancelled(Method method, float lo, float hi, CancelWindow** sinkOut) {
        auto* sink = new CancelWindow(lo, hi);
        // The sink is registered with the host before the sampler is told to use one.
        host().addService(INaxProgress::kInterfaceName, sink);
        if (sinkOut) *sinkOut = sink;
        const SampledLattice lattice = jitteredLattice(3, 10, 3);
        const int n = static_cast<int>(lattice.points.size());
        BitVector exclusion(10);
        BitVector candidates = allOf(n);
        Complex0D_UniformSampler* s = sampler(method);
        EXPECT_TRUE(s->setInput(pointSet(cloud(lattice.points), &exclusion), &candidates));
        s->setProgressSink(true);
        // The raw range is read before and after the run, since a cancelled run must also hand
        // back the range it found.
        int startBefore = 0, endBefore = 0, last = 0;
        s->getRaw(startBefore, endBefore, last);
        const bool result = s->sample(0.15);
        int start = 0, end = 0;
        s->getRaw(start, end, last);
        EXPECT_EQ(start, startBefore) << "the range is restored";
        EXPECT_EQ(end, endBefore);
        // At the start all points are candidates and none is excluded, so each removal moves one
        // point from one set to the other. This balance must hold after a cancelled run too.
        EXPECT_EQ(exclusion.getNumSet(), n - candidates.getNumSet());
        return {result, exclusion.getNumSet()};
    }
};

TEST_F(SamplerCancelTest, CancellingDuringTheSortRemovesNothing) {
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        CancelWindow* sink = nullptr;
        // The window lies inside the sort's share of the progress, 0.1 to 0.8, with a margin at
        // both ends. Removal starts after the sort, so nothing may be gone yet.
        const auto [result, removed] = cancelled(method, 0.12f, 0.78f, &sink);
        EXPECT_TRUE(sink->cancelled());
        EXPECT_FALSE(result);
        EXPECT_EQ(removed, 0);
    }
}

TEST_F(SamplerCancelTest, CancellingDuringTheGroupsLeavesAPartlyThinnedSet) {
    for (Method method : kMethods) {
        SCOPED_TRACE(nameOf(method));
        CancelWindow* sink = nullptr;
        // No fraction reaches 2, so this run is not cancelled and gives the number of removals in
        // a full run, the upper bound for the one below.
        const auto [full, all] = cancelled(method, 2.0f, 3.0f, &sink);
        EXPECT_TRUE(full);
        EXPECT_FALSE(sink->cancelled());
        EXPECT_EQ(sink->updates().back(), 1.0f) << "the end report";

        // This window falls into the groups, which begin at 0.8. Cells handled before the cancel
        // stay thinned, so the count lies strictly between zero and that of the full run.
        const auto [result, removed] = cancelled(method, 0.88f, 0.95f, &sink);
        EXPECT_TRUE(sink->cancelled());
        EXPECT_FALSE(result);
        EXPECT_GT(removed, 0);
        EXPECT_LT(removed, all);
    }
}

// A double array that counts the points read from it.
class CountingPoints : public DoublePArray {
public:
    bool getDoubles(int i, double* p) const override {
        ++reads;
        return DoublePArray::getDoubles(i, p);
    }
    // Mutable because the reading method that counts is const.
    mutable long long reads = 0;
};

// A progress sink that counts how often it is consulted (updates and
// polls), notes the work done by then and the stage shown (the fraction of
// the last update), and answers "cancel" from the k-th consultation on.
class ConsultedSink : public RecordingProgress {
public:
    struct Consultation {
        float shown;  // the last update's fraction
        long long work;
    };
    // A cancelFrom of 0 or less means that the sink never cancels. The work function is called at
    // each consultation, so whatever it refers to must live until the run has ended.
    ConsultedSink(int cancelFrom, std::function<long long()> work)
        : cancelFrom_(cancelFrom), work_(std::move(work)) {}
    bool update(float fraction) override {
        RecordingProgress::update(fraction);
        // The fraction is stored before consult() notes it, so the entry shows the stage just
        // reported. A later poll is booked under the same fraction.
        shown_ = fraction;
        return consult();
    }
    bool isCancelled() override {
        RecordingProgress::isCancelled();
        // The two calls answer in opposite senses: update returns true to go on, isCancelled
        // returns true to stop. consult() follows update, hence the negation.
        return !consult();
    }

    const std::vector<Consultation>& consultations() const { return consultations_; }

private:
    // The entry is added before the count is compared, so consultations are numbered from 1. With
    // cancelFrom 3 the first two let the run go on, and the third and later ones cancel.
    bool consult() {
        consultations_.push_back({shown_, work_()});
        return cancelFrom_ <= 0 || static_cast<int>(consultations_.size()) < cancelFrom_;
    }
    int cancelFrom_;
    std::function<long long()> work_;
    float shown_ = 0.0f;
    std::vector<Consultation> consultations_;
};

// Every stage of a sample (collecting the points and their box, the sort,
// the groups) consults the progress sink at least every 2^16 points of
// work (points read, points removed), and a cancel seen at any consultation
// but the end report ends the run there: no further consultation, no
// further work, and nothing removed before the groups.
TEST_F(SamplerCancelTest, EveryStageNoticesACancelWithinOneCheckOfWork) {
    constexpr long long kCheck = 1 << 16;
    // Maps the fraction shown to a stage: collecting below 0.1, the sort below 0.8, then the
    // groups. These limits must follow the shares the sampler gives its stages.
    const auto stageOf = [](float shown) { return shown < 0.1f ? 0 : shown < 0.8f ? 1 : 2; };
    // The heap sort, much slower, on fewer points: it then reports every
    // few thousand comparisons anyway.
    for (const auto& [method, size] :
         {std::pair{Method::CellKeys, 150000}, std::pair{Method::Heap, 20000}}) {
        SCOPED_TRACE(nameOf(method));
        std::mt19937 random(23);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        auto owned = std::make_unique<CountingPoints>();
        CountingPoints* points = owned.get();
        for (int i = 0; i < size; ++i) {
            const double x = 10.0 * unit(random), y = 10.0 * unit(random);
            points->appendXYZ(x, y, std::sin(x) * std::cos(y) + 0.01 * unit(random));
        }
        const int n = points->size();
        // Samples with a sink cancelling from consultation k on (0: never);
        // answers the result, the sink and the work done.
        const auto sampleWith = [&](int k, BitVector& exclusion) {
            BitVector candidates = allOf(n);
            // The counter belongs to the shared array, so it starts again at zero for each run;
            // otherwise the work of earlier runs would be added.
            points->reads = 0;
            auto* sink =
                new ConsultedSink(k, [&] { return points->reads + exclusion.getNumSet(); });
            host().addService(INaxProgress::kInterfaceName, sink);
            Complex0D_UniformSampler* s = sampler(method);
            EXPECT_TRUE(s->setInput(pointSet(points, &exclusion), &candidates));
            s->setProgressSink(true);
            const bool result = s->sample(0.01);
            // The reference returned lets the test read the sink's records after the run. The work
            // is counted again here, to catch anything done after the last consultation.
            return std::make_tuple(result, IPtr<ConsultedSink>(sink),
                                   points->reads + exclusion.getNumSet());
        };

        BitVector exclusion(n);
        // The uncancelled run serves as a map: its records show which consultation numbers belong
        // to which stage, and the cancels below are chosen from them.
        const auto [full, sink, work] = sampleWith(0, exclusion);
        ASSERT_TRUE(full);
        const auto& seen = sink->consultations();
        std::vector<int> firstOf(3, -1), lastOf(3, -1);
        long long before = 0;
        for (size_t c = 0; c < seen.size(); ++c) {
            EXPECT_LE(seen[c].work - before, kCheck + 1)
                << "consultation " << c << " of " << seen.size() << " at " << seen[c].shown;
            before = seen[c].work;
            const int stage = stageOf(seen[c].shown);
            // Numbers are stored from 1, as the sink counts them, so they can be passed on as k;
            // -1 marks a stage not seen yet.
            if (firstOf[stage] < 0) firstOf[stage] = static_cast<int>(c) + 1;
            lastOf[stage] = static_cast<int>(c) + 1;
        }
        EXPECT_LE(work - before, kCheck + 1) << "after the last consultation";
        for (int stage = 0; stage < 3; ++stage)
            ASSERT_LT(firstOf[stage], lastOf[stage]) << "stage " << stage;
        // For 150000 points the quotient is 2, for the 20000 of the heap sort it is 0, so the
        // bound has force for the key sort alone.
        EXPECT_GE(lastOf[1] - firstOf[1], n / kCheck) << "the sort consults as it goes";

        // Cancels half way through each stage, at the start of the run, at
        // the end of the sort and just before the end report (the run's last
        // consultation, after all work).
        const std::pair<int, int> cancels[] = {
            {0, 1},         {0, (firstOf[0] + lastOf[0]) / 2}, {1, (firstOf[1] + lastOf[1]) / 2},
            {1, lastOf[1]}, {2, (firstOf[2] + lastOf[2]) / 2}, {2, lastOf[2] - 1}};
        for (const auto& [stage, k] : cancels) {
            SCOPED_TRACE(::testing::Message() << "stage " << stage << ", consultation " << k);
            BitVector cancelledExclusion(n);
            const auto [result, cancelledSink, cancelledWork] = sampleWith(k, cancelledExclusion);
            EXPECT_FALSE(result);
            // Stops the test here on a mismatch, because the next check reads the last record and
            // needs one to exist.
            ASSERT_EQ(cancelledSink->consultations().size(), static_cast<size_t>(k))
                << "no consultation after the cancel";
            EXPECT_EQ(cancelledWork, cancelledSink->consultations().back().work)
                << "no work after the cancel";
            if (stage < 2) {
                EXPECT_EQ(cancelledExclusion.getNumSet(), 0);
            }
        }
    }
}

TEST_F(SamplerTest, EveryRunStartsFromTheCurrentLivePoints) {
    const SampledLattice lattice = jitteredLattice(5, 8, 3);
    const int n = static_cast<int>(lattice.points.size());
    BitVector exclusion(10);
    BitVector candidates = allOf(n);
    Complex0D_UniformSampler* s = sampler(Method::CellKeys);
    // The input is given once and used by both runs. The second works on what the first has left,
    // without a reset of either bit vector.
    ASSERT_TRUE(s->setInput(pointSet(cloud(lattice.points), &exclusion), &candidates));
    ASSERT_TRUE(s->sample(0.1));
    const int afterFine = candidates.getNumSet();
    ASSERT_TRUE(s->sample(0.3));
    // The coarser spacing makes larger cells, so several survivors of the first run share one and
    // more points must go.
    EXPECT_LT(candidates.getNumSet(), afterFine);
    // The points removed by the two runs add up in the exclusion set, and together with the
    // remaining candidates they give each point once.
    EXPECT_EQ(exclusion.getNumSet() + candidates.getNumSet(), n);
}

}  // namespace
