/*
 * Tests a thinning of point clouds: a sampler visits points along a sweep axis and keeps each one
 * or drops it for a kept point nearer than the radius. The fixture helpers wire an input, an
 * output and a sampler together, initialize and run them, and hold them until teardown. Results
 * land in a recording output, a point array or an exclusion mask, where a set bit marks a dropped
 * point. Further tests cover radius rules, colour averaging, cancelling and the threaded sort.
 * Point numbers start at 1, so test vectors are read at number minus one.
 */
#include "modifiers/sweep_sampler.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "modifiers/sweep_sampler_arrays.h"
#include "modifiers/sweep_sampler_point_set_input.h"
#include "modifiers/sweep_sampler_point_set_output.h"
#include "modifiers/sweep_visit_order.h"
#include "runtime/bit_vector.h"
#include "runtime/thread_seam.h"

namespace {

using modifier_fakes::CancelWindow;
using SweepPoint = std::array<double, 3>;

double dist(const SweepPoint& a, const SweepPoint& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// n points on a wavy sheet in random order (the file order of a scan).
std::vector<SweepPoint> randomSheet(int n, unsigned seed) {
    // The seed fixes the engine's sequence, so a test gets the same points each time it runs with
    // the same standard library. The distribution's mapping may differ between libraries, which is
    // why the tests check bounds on the counts and not exact ones.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<SweepPoint> out;
    for (int i = 0; i < n; ++i) {
        const double x = 2.0 * u(random);
        const double y = u(random);
        out.push_back({x, y, 0.05 * std::sin(6.0 * x)});
    }
    return out;
}

// Records every decision the sampler reports.
class RecordingOutput : public virtual ISweepSampler_Output {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // The class name is tried first and the interface name only when that fails. The cast
        // matters because the interface's subobject may lie at another address than the whole
        // object.
        return queryInterfaceClass(name, context, this, "RecordingOutput") ||
               matchInterfaceName(name, context, static_cast<ISweepSampler_Output*>(this),
                                  ISweepSampler_Output::kInterfaceName);
    }
    const char* className() const override { return "RecordingOutput"; }
    // The value 0 carries no meaning; the keys are what the tests read. As a map, it counts a
    // point reported twice once.
    void keepCurrent(ISweepSampler_Input* input) override { kept[input->currentIndex()] = 0; }
    // r is the number of the kept point that stands for the dropped one; the brute-force test
    // looks it up among the kept points.
    void dropCurrent(ISweepSampler_Input* input, int r) override {
        dropped[input->currentIndex()] = r;
    }
    // Takes the point number as an argument instead of the input's current position, but fills the
    // same two maps, so a test need not care which call delivered a decision.
    void decide(ISweepSampler_Input*, int i, bool isKept, int r) override {
        if (isKept)
            kept[i] = 0;
        else
            dropped[i] = r;
    }
    bool isDropped(int) override { return false; }
    void finish() override { ++finished; }

    std::map<int, int> kept;
    std::map<int, int> dropped;
    int finished = 0;
};

class SweepSamplerTest : public ModifierTest {
protected:
    // The objects were given raw pointers to the arrays and masks, so they go first. Left to the
    // member destructors the order would be the reverse, with the masks gone before the objects.
    // The base teardown comes last because the masks still need the host's memory manager.
    void TearDown() override {
        thread_seam::restore();
        objects_.clear();
        arrays_.clear();
        // Large bit vectors take their blocks from the host's memory
        // manager: released before the host goes.
        exclusions_.clear();
        ModifierTest::TearDown();
    }

    FloatPArray* array(const std::vector<SweepPoint>& points) {
        auto a = std::make_unique<FloatPArray>();
        for (const SweepPoint& p : points)
            a->appendDoubles(p.data());
        arrays_.push_back(std::move(a));
        // The list stores the base type, but the last element is the FloatPArray just pushed, so
        // the cast back is valid. The pointer survives later growth of the list, which moves the
        // owning pointers and not the arrays.
        return static_cast<FloatPArray*>(arrays_.back().get());
    }
    IComplex0D* pointSet(RealPArray* points, BitVector* exclusion) {
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        EXPECT_TRUE(set);
        set->init(points, exclusion, nullptr, 0);
        // The local pointer lets go of the set on return; this second one keeps it alive for the
        // raw pointer handed to the caller.
        objects_.emplace_back(set.get());
        return set.get();
    }
    template <class T>
    T* hold(T* object) {
        // Takes over an object fresh from new and gives it back unchanged, so a test can create
        // and register it in one expression and use it until teardown.
        objects_.emplace_back(static_cast<INaxUnknown*>(object));
        return object;
    }
    // Samples the points with a constant spacing into a recording output.
    RecordingOutput* sampleArray(const std::vector<SweepPoint>& points, double spacing,
                                 SweepSampler** samplerOut = nullptr) {
        // The input and output are both set up before initialize receives them. All three objects
        // stay held, so the returned output and the optional sampler can be read after this call.
        auto* input = hold(new SweepSampler_Input_RealPArray());
        EXPECT_TRUE(input->setInput(array(points), spacing));
        auto* output = hold(new RecordingOutput());
        auto* sampler = hold(new SweepSampler());
        EXPECT_TRUE(sampler->initialize(input, output));
        EXPECT_TRUE(sampler->run());
        if (samplerOut) *samplerOut = sampler;
        return output;
    }
    // Samples a point set on `threads` threads; answers the mask after.
    BitVector sampleMasked(const std::vector<SweepPoint>& points, double spacing, int threads,
                           bool* result = nullptr, SweepSampler** made = nullptr) {
        thread_seam::setProcessorCount(threads);
        // The mask lives on the heap in exclusions_ because the held point set still has its
        // address after this function returns. The caller gets a copy, which later runs cannot
        // change.
        auto* exclusion = new BitVector(10);
        exclusions_.emplace_back(exclusion);
        IComplex0D* set = pointSet(array(points), exclusion);
        auto* input = hold(new SweepSampler_Input_Complex0D_Spacing());
        EXPECT_TRUE(input->setInput(set, spacing));
        auto* output = hold(new SweepSampler_Output_Complex0D_Curvature());
        EXPECT_TRUE(output->setOutput(set));
        auto* sampler = hold(new SweepSampler());
        sampler->setSingleThreaded(threads == 1);
        EXPECT_TRUE(sampler->initialize(input, output));
        sampler->setProgressSink(true);
        // The answer goes to the caller and not into an expectation, since the cancel tests want
        // false here.
        const bool ok = sampler->run();
        if (result) *result = ok;
        if (made) *made = sampler;
        return *exclusion;
    }

    std::vector<IPtr<INaxUnknown>> objects_;
    std::vector<std::unique_ptr<RealPArray>> arrays_;
    std::vector<std::unique_ptr<BitVector>> exclusions_;
};

TEST_F(SweepSamplerTest, EdgeCases) {
    {
        SCOPED_TRACE("one point stays, in one slab");
        SweepSampler* s = nullptr;
        RecordingOutput* out = sampleArray({{1, 2, 3}}, 0.5, &s);
        EXPECT_EQ(out->kept.size(), 1u);
        EXPECT_EQ(s->slabCount(), 1);
        EXPECT_EQ(out->finished, 1);
    }
    {
        SCOPED_TRACE("a cube box: sweep and slab axis z");
        SweepSampler* s = nullptr;
        // All three extents are 1, so this pins how a tie is settled: both axes go to z.
        sampleArray({{0, 0, 0}, {1, 1, 1}}, 0.1, &s);
        int sweep = -1, slab = -1;
        s->getAxes(&sweep, &slab);
        EXPECT_EQ(sweep, 2);
        EXPECT_EQ(slab, 2);
    }
    {
        SCOPED_TRACE("three different extents: the longest sweeps, the middle one slabs");
        SweepSampler* s = nullptr;
        // The extents are 1, 5 and 3, so y (1) is the longest and z (2) the middle one.
        sampleArray({{0, 0, 0}, {1, 5, 3}}, 0.1, &s);
        int sweep = -1, slab = -1;
        s->getAxes(&sweep, &slab);
        EXPECT_EQ(sweep, 1);
        EXPECT_EQ(slab, 2);
    }
    {
        SCOPED_TRACE("setAxes before initialize is kept");
        auto* input = hold(new SweepSampler_Input_RealPArray());
        input->setInput(array({{0, 0, 0}, {9, 1, 1}}), 0.1);
        auto* s = hold(new SweepSampler());
        // The box is 9 long in x and 1 in y and z, so a choice by extent would sweep along x.
        // Reading back axis 2 shows that the set value won.
        s->setAxes(2, 0);
        // A null output is accepted here, while a null input is refused further down.
        ASSERT_TRUE(s->initialize(input, nullptr));
        int sweep = -1, slab = -1;
        s->getAxes(&sweep, &slab);
        EXPECT_EQ(sweep, 2);
        EXPECT_EQ(slab, 0);
        SCOPED_TRACE("a second initialize is refused");
        auto* other = hold(new SweepSampler_Input_RealPArray());
        other->setInput(array({{0, 0, 0}}), 0.1);
        EXPECT_FALSE(s->initialize(other, nullptr));
        EXPECT_FALSE(hold(new SweepSampler())->initialize(nullptr, nullptr));
    }
    {
        SCOPED_TRACE("points exactly one radius apart all stay");
        std::vector<SweepPoint> row;
        for (int i = 0; i < 20; ++i)
            row.push_back({0.25 * i, 0.0, 0.0});
        // Multiples of 0.25 are exact in binary, so neighbours are exactly one radius apart, with
        // no rounding to blur the result. A point is dropped only when strictly nearer than the
        // radius.
        EXPECT_EQ(sampleArray(row, 0.25)->kept.size(), 20u);
        // Now 0.25 is just inside the radius: the point at 0 stays, 0.25 is dropped, 0.5 stays
        // again, and so on, which leaves 10 of 20.
        EXPECT_EQ(sampleArray(row, 0.2500001)->kept.size(), 10u);
    }
}

// The fault the visit order mends: in file order a sample could leave its
// slab queue before a later point near it arrived.
TEST_F(SweepSamplerTest, OneThreadInRandomOrderMatchesBruteForce) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<SweepPoint> points = randomSheet(3000, seed);
        const double r = 0.05;
        RecordingOutput* out = sampleArray(points, r);
        // Every point needs a decision. One recorded as both kept and dropped would sit in both
        // maps and push the sum above the number of points.
        ASSERT_EQ(out->kept.size() + out->dropped.size(), points.size());
        std::vector<int> kept;
        for (const auto& [i, unused] : out->kept)
            kept.push_back(i);
        // Compares every pair of kept points directly, without any slab or queue, so it does not
        // share the sampler's own way of finding neighbours.
        for (size_t a = 0; a < kept.size(); ++a)
            for (size_t b = a + 1; b < kept.size(); ++b)
                ASSERT_GE(dist(points[kept[a] - 1], points[kept[b] - 1]), r);
        for (const auto& [i, rep] : out->dropped) {
            // A representative must itself have survived; a chain leading to another dropped point
            // would fail here.
            ASSERT_TRUE(out->kept.count(rep)) << "the representative is kept";
            ASSERT_LT(dist(points[i - 1], points[rep - 1]), r);
        }
    }
}

TEST_F(SweepSamplerTest, ThreadedRunsKeepSixTenthsOfTheRadiusAndRepeat) {
    const std::vector<SweepPoint> points = randomSheet(20000, 7);
    const double r = 0.02;
    const BitVector first = sampleMasked(points, r, 8);
    const BitVector second = sampleMasked(points, r, 8);
    EXPECT_EQ(first, second) << "the same kept points on every run";
    std::vector<int> kept;
    for (int i = 1; i <= static_cast<int>(points.size()); ++i)
        if (!first.isSet(i)) kept.push_back(i);
    // With few or no kept points the distance checks below would pass without testing anything.
    ASSERT_GT(kept.size(), 100u);
    // Brute force over a grid of cells one radius wide.
    std::map<std::array<int, 2>, std::vector<int>> cells;
    for (int i : kept)
        cells[{static_cast<int>(points[i - 1][0] / r), static_cast<int>(points[i - 1][1] / r)}]
            .push_back(i);
    for (int i : kept) {
        // x and y are not negative, so the cast rounds down. With r = 0.02, x = 0.05 gives cell 2,
        // and a point 0.012 (0.6 r) away lies between 0.038 and 0.062, in cells 1 to 3. The nine
        // cells around a point therefore hold every possible offender; z is left out because it
        // can only add distance.
        const int cx = static_cast<int>(points[i - 1][0] / r);
        const int cy = static_cast<int>(points[i - 1][1] / r);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                // find is used because indexing would insert an empty cell for every miss.
                auto it = cells.find({cx + dx, cy + dy});
                if (it == cells.end()) continue;
                for (int j : it->second) {
                    if (j == i) continue;
                    ASSERT_GE(dist(points[i - 1], points[j - 1]), 0.6 * r);
                }
            }
    }
    const BitVector single = sampleMasked(points, r, 1);
    const int keptSingle = static_cast<int>(points.size()) - single.getNumSet();
    // One thread and eight need not keep the same points, so only the counts are compared: they
    // may differ by up to a tenth.
    EXPECT_NEAR(static_cast<double>(kept.size()), keptSingle, 0.1 * keptSingle);
}

TEST_F(SweepSamplerTest, ThreadedArrayOutputNeverWithdrawsAKeptPoint) {
    thread_seam::setProcessorCount(8);
    const std::vector<SweepPoint> points = randomSheet(20000, 9);
    auto* input = hold(new SweepSampler_Input_RealPArray());
    input->setInput(array(points), 0.02);
    auto* target = new FloatPArray();
    arrays_.emplace_back(target);
    auto* output = hold(new SweepSampler_Output_RealPArray());
    // Colours are asked for although the input has none, which the last check of this test relies
    // on.
    ASSERT_TRUE(output->setOutput(target, true));
    auto* s = hold(new SweepSampler());
    s->setSingleThreaded(false);
    ASSERT_TRUE(s->initialize(input, output));
    ASSERT_TRUE(s->run());
    // Makes sure the sweep really was cut up; a run in one piece would say nothing about points
    // decided in different chunks.
    EXPECT_GT(s->chunks().size(), 2u);
    // The same points, spacing and thread count, but into a mask, where a kept point can still be
    // withdrawn. The array may therefore end up with more points, not fewer.
    const int masked = static_cast<int>(points.size()) - sampleMasked(points, 0.02, 8).getNumSet();
    EXPECT_GE(target->size(), masked) << "phase 2 only adds drops the array cannot take back";
    EXPECT_FALSE(target->hasColors()) << "the input has no colours";
}

TEST_F(SweepSamplerTest, ACancelledRunAnswersFalseAndLeavesTheMask) {
    const std::vector<SweepPoint> points = randomSheet(20000, 11);
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        // Each thread count gets a new sink, so the second run does not start with one that has
        // already cancelled.
        auto* sink = new CancelWindow(0.3f, 2.0f);
        host().addService(INaxProgress::kInterfaceName, sink);
        // Starts as true so that false can only have come from the run.
        bool ok = true;
        const BitVector mask = sampleMasked(points, 0.02, threads, &ok);
        EXPECT_FALSE(ok);
        // Points may already have been decided when the cancel arrives, yet none of those
        // decisions may show in the mask.
        EXPECT_EQ(mask.getNumSet(), 0);
    }
}

// A cancel seen while the threaded run cuts the sweep into chunks (one
// pass over every point, before a worker starts) stops that pass.
TEST_F(SweepSamplerTest, ACancelStopsTheChunkPass) {
    const std::vector<SweepPoint> points = randomSheet(200000, 13);
    SweepSampler* whole = nullptr;
    // This reference run comes before the cancelling sink is installed, so it yields the full
    // number of chunks.
    sampleMasked(points, 0.02, 8, nullptr, &whole);
    // The full run needs several chunks, or a pass that was cut short could not be told apart by
    // its count.
    ASSERT_GT(whole->chunks().size(), 3u);
    auto* sink = new CancelWindow(0.3f, 2.0f);
    // 0.5 lies between the 0.3 and 2.0 the window was made with.
    sink->update(0.5f);  // cancelled before the run
    host().addService(INaxProgress::kInterfaceName, sink);
    bool ok = true;
    SweepSampler* cut = nullptr;
    const BitVector mask = sampleMasked(points, 0.02, 8, &ok, &cut);
    EXPECT_FALSE(ok);
    EXPECT_EQ(mask.getNumSet(), 0);
    EXPECT_LT(cut->chunks().size(), whole->chunks().size());
}

// ---- inputs and outputs --------------------------------------------------------

class SweepInputTest : public SweepSamplerTest {
protected:
    // A null restriction means none is given. The radius tests must still call prepare on the
    // returned input before they ask for a radius.
    SweepSampler_Input_Complex0D_Curvature* curvatureInput(RealPArray* points, BitVector* exclusion,
                                                           const BitVector* restriction) {
        auto* input = hold(new SweepSampler_Input_Complex0D_Curvature());
        EXPECT_TRUE(input->setInput(pointSet(points, exclusion), restriction));
        return input;
    }
};

TEST_F(SweepInputTest, RadiusRules) {
    // A 30 x 30 lattice: a plane in z = 0 (exact) or a bumpy one.
    auto lattice = [](bool bumpy) {
        std::vector<SweepPoint> out;
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j)
                out.push_back({0.01 * i, 0.01 * j, bumpy ? 0.004 * ((i * 7 + j * 3) % 5) : 0.0});
        return out;
    };
    BitVector none(10);
    {
        SCOPED_TRACE("weights 0: the spacing everywhere, no pass");
        auto* in = curvatureInput(array(lattice(true)), &none, nullptr);
        ASSERT_TRUE(in->prepare(0.1, 0.0, 0.0, false));
        EXPECT_EQ(in->passesRun(), 0);
        EXPECT_DOUBLE_EQ(in->radius(17), 0.1);
    }
    {
        SCOPED_TRACE("a colour weight without colours: no colour pass");
        auto* in = curvatureInput(array(lattice(true)), &none, nullptr);
        ASSERT_TRUE(in->prepare(0.1, 0.0, 0.5, false));
        EXPECT_EQ(in->passesRun(), 0);
        // The weight asked for was 0.5; without colours to compare it is put back to 0.
        EXPECT_EQ(in->colorWeight(), 0.0);
    }
    {
        SCOPED_TRACE("an exact plane is flat: factor 1");
        auto* in = curvatureInput(array(lattice(false)), &none, nullptr);
        ASSERT_TRUE(in->prepare(0.1, 1.0, 0.0, false));
        EXPECT_EQ(in->passesRun(), 1);
        EXPECT_DOUBLE_EQ(in->radius(400), 0.1);
        SCOPED_TRACE("values are computed once");
        // The stored values are reused, so the pass count stays at 1, but the new spacing still
        // applies. The plane's factor is 1 at any weight, hence a radius of 0.2.
        ASSERT_TRUE(in->prepare(0.2, 0.5, 0.0, false));
        EXPECT_EQ(in->passesRun(), 1);
        EXPECT_DOUBLE_EQ(in->radius(400), 0.2);
    }
    {
        SCOPED_TRACE("a bumpy sheet gets a smaller radius than a flat one");
        auto* in = curvatureInput(array(lattice(true)), &none, nullptr);
        ASSERT_TRUE(in->prepare(0.1, 1.0, 0.0, false));
        EXPECT_LT(in->radius(400), 0.1);
        // The factor cannot fall below 1 - 0.7 w, which is 0.3 at weight 1. The tiny allowance is
        // for rounding.
        EXPECT_GE(in->radius(400), 0.1 * 0.3 - 1e-12);
    }
    {
        SCOPED_TRACE("4 or fewer neighbours: value 0, factor 1 - 0.7 w");
        auto* in = curvatureInput(
            array({{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 0.001}, {50, 50, 50}}), &none,
            nullptr);
        ASSERT_TRUE(in->prepare(0.1, 0.5, 0.0, false));
        // Three points lie close to point 1 and the fifth is far off, so there are too few
        // neighbours to judge the shape. The radius is 0.1 * (1 - 0.35) = 0.065.
        EXPECT_NEAR(in->radius(1), 0.1 * (1.0 - 0.7 * 0.5), 1e-12);
    }
}

TEST_F(SweepInputTest, AColourEdgeGetsTheSmallerRadius) {
    FloatPArray* points = array({});
    points->enableColors(true);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 20; ++j) {
            const double p[3] = {0.01 * i, 0.01 * j, 0.0};
            // appendDoubles answers the new point's number, which the colour call needs.
            const int at = points->appendDoubles(p);
            const float dark[3] = {0.1f, 0.1f, 0.1f};
            const float light[3] = {0.9f, 0.9f, 0.9f};
            points->setColorFloats(at, i < 20 ? dark : light);
        }
    BitVector none(10);
    auto* in = curvatureInput(points, &none, nullptr);
    ASSERT_TRUE(in->prepare(0.1, 0.0, 0.5, false));
    EXPECT_EQ(in->passesRun(), 1);
    // Point number is 20 i + j + 1, so this is i = 5, j = 9, at x = 0.05. The first light column
    // is at x = 0.20, which is 0.15 away and beyond the 0.1 spacing.
    const int inside = 5 * 20 + 10;  // far from the edge
    // i = 19 is the last dark column, 0.01 from the first light one.
    const int edge = 19 * 20 + 10;   // on the dark side of the edge
    EXPECT_DOUBLE_EQ(in->radius(inside), 0.1);
    EXPECT_LT(in->radius(edge), 0.1);
}

TEST_F(SweepInputTest, VisitSetsAndRings) {
    {
        SCOPED_TRACE("an empty restriction leaves every live point");
        BitVector exclusion(10);
        exclusion.set(2);
        BitVector empty(10);
        auto* in = curvatureInput(array({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), &exclusion, &empty);
        // Point 2 is excluded, which leaves 1 and 3; the empty restriction is treated as none, not
        // as a choice of no points.
        EXPECT_EQ(in->count(), 2);
        BitVector only(10);
        only.set(3);
        auto* narrowed =
            curvatureInput(array({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), &exclusion, &only);
        EXPECT_EQ(narrowed->count(), 1);
        // The axis is chosen before the first call to next because it decides the order of the
        // visit.
        in->setSweepAxis(0);
        int i = 0;
        std::vector<int> order;
        while (in->next(&i))
            order.push_back(i);
        EXPECT_EQ(order, (std::vector<int>{1, 3}));
    }
    {
        SCOPED_TRACE("the visit order ascends along the sweep axis, ties by number");
        BitVector none(10);
        auto* in =
            curvatureInput(array({{3, 0, 0}, {1, 0, 0}, {3, 1, 0}, {0, 0, 0}}), &none, nullptr);
        in->setSweepAxis(0);
        std::vector<int> order;
        while (in->advance())
            order.push_back(in->currentIndex());
        // The x values are 3, 1, 3 and 0: point 4 comes first, then 2, and points 1 and 3 tie at 3
        // and go by number.
        EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
    }
    {
        SCOPED_TRACE("finish without colours does nothing");
        BitVector none(10);
        IComplex0D* set = pointSet(array({{0, 0, 0}, {0.001, 0, 0}}), &none);
        auto* out = hold(new SweepSampler_Output_Complex0D_Curvature());
        ASSERT_TRUE(out->setOutput(set));
        EXPECT_TRUE(out->links().empty());
        out->finish();
    }
    {
        SCOPED_TRACE("a three-point ring averages onto its kept point");
        FloatPArray* points = array({});
        points->enableColors(true);
        const float colours[3][3] = {{0.3f, 0.0f, 0.0f}, {0.6f, 0.3f, 0.0f}, {0.0f, 0.0f, 0.9f}};
        // Point 3 comes first along x, so it is the kept one.
        const SweepPoint xyz[3] = {{0.002, 0, 0}, {0.001, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < 3; ++i)
            points->setColorFloats(points->appendDoubles(xyz[i].data()), colours[i]);
        BitVector none(10);
        IComplex0D* set = pointSet(points, &none);
        auto* in = hold(new SweepSampler_Input_Complex0D_Spacing());
        // The spacing of 0.1 is far above the 0.002 the points span, so the first one visited
        // takes in the other two.
        ASSERT_TRUE(in->setInput(set, 0.1));
        auto* out = hold(new SweepSampler_Output_Complex0D_Curvature());
        ASSERT_TRUE(out->setOutput(set));
        auto* s = hold(new SweepSampler());
        ASSERT_TRUE(s->initialize(in, out));
        ASSERT_TRUE(s->run());
        EXPECT_EQ(none.getNumSet(), 2);
        EXPECT_FALSE(none.isSet(3));
        float mean[3];
        points->getColorFloats(3, mean);
        // Each channel is the mean over all three points, the kept one included: red (0.3 + 0.6 +
        // 0) / 3 = 0.3, green 0.3 / 3 = 0.1, blue 0.9 / 3 = 0.3.
        EXPECT_NEAR(mean[0], 0.3f, 1e-6);
        EXPECT_NEAR(mean[1], 0.1f, 1e-6);
        EXPECT_NEAR(mean[2], 0.3f, 1e-6);
        float untouched[3];
        points->getColorFloats(1, untouched);
        // Exact equality is right here: a dropped point's colour is not written, so no rounding
        // enters.
        EXPECT_EQ(untouched[0], 0.3f);
    }
}

TEST_F(SweepInputTest, ArrayOutputTakesColoursOnlyWhenAskedAndPresent) {
    FloatPArray* coloured = array({});
    coloured->enableColors(true);
    const float red[3] = {1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        const double p[3] = {1.0 * i, 0.0, 0.0};
        coloured->setColorFloats(coloured->appendDoubles(p), red);
    }
    for (bool withColors : {false, true}) {
        SCOPED_TRACE(withColors);
        // Input, output and sampler are made anew for each case, since setInput and setOutput
        // refuse a second call, as checked below.
        auto* in = hold(new SweepSampler_Input_RealPArray());
        ASSERT_TRUE(in->setInput(coloured, 0.5));
        EXPECT_FALSE(in->setInput(coloured, 0.5));
        auto* target = new FloatPArray();
        arrays_.emplace_back(target);
        auto* out = hold(new SweepSampler_Output_RealPArray());
        ASSERT_TRUE(out->setOutput(target, withColors));
        EXPECT_FALSE(out->setOutput(target, withColors));
        auto* s = hold(new SweepSampler());
        ASSERT_TRUE(s->initialize(in, out));
        ASSERT_TRUE(s->run());
        // The points are 1 apart and the spacing is 0.5, so all three are kept and the two cases
        // differ in colour alone.
        EXPECT_EQ(target->size(), 3);
        EXPECT_EQ(target->hasColors(), withColors);
    }
}

// A large visit order is sorted in runs on threads and merged: the order is
// the one a single sort gives (coordinates with many ties, broken by point
// number, and NaNs last), on any number of threads.
TEST(SweepVisitOrderTest, ASortOnThreadsGivesTheOrderOfOneSort) {
    constexpr int kPoints = 300001;  // several runs of the threaded sort, one left over
    std::mt19937 random(5);
    // One element more than there are points, because the sort reads it by point number from 1;
    // element 0 is not used.
    std::vector<double> coordinate(kPoints + 1);
    for (double& c : coordinate)
        c = static_cast<double>(random() % 1000) * 0.25;
    coordinate[17] = std::nan("");
    std::vector<std::vector<int>> orders;
    for (int threads : {1, 2, 3, 8}) {
        thread_seam::setProcessorCount(threads);
        SweepVisitOrder order;
        order.assignRange(kPoints);
        order.sortBy([&](int i) { return coordinate[static_cast<size_t>(i)]; });
        orders.push_back(order.order());
        EXPECT_EQ(order.order().back(), 17) << "a coordinate that is no number goes last";
        EXPECT_EQ(order.next(0), order.order().front());
        // position is the inverse of the order: it turns a point number back into its place in the
        // list.
        EXPECT_EQ(order.position(order.order()[1234]), 1234);
    }
    thread_seam::setProcessorCount(1);
    const std::vector<int>& one = orders.front();
    // The loop stops before the last place, where the NaN sits, since every comparison with it
    // would be false.
    for (size_t k = 1; k + 1 < one.size(); ++k) {
        const double a = coordinate[static_cast<size_t>(one[k - 1])];
        const double b = coordinate[static_cast<size_t>(one[k])];
        ASSERT_TRUE(a < b || (a == b && one[k - 1] < one[k])) << k;
    }
    // Value and then point number leave no two points equal, so just one order is correct and the
    // lists must match element by element.
    for (size_t t = 1; t < orders.size(); ++t)
        EXPECT_TRUE(orders[t] == one) << "threads case " << t;
}

}  // namespace
