#include "host/search/spacing_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "host/search/point_index.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

class SpacingEstimateTest : public PagedTest {};

struct NamedCloud {
    std::string name;
    std::vector<double> xyz;  // point i at [3 (i - 1)]
    int size() const { return static_cast<int>(xyz.size() / 3); }
};

// A side^3 lattice of spacing h, each point moved by up to 0.3 h per axis.
NamedCloud jitteredLattice(int side, double h) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> jitter(-0.3 * h, 0.3 * h);
    NamedCloud c{"jittered lattice", {}};
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                c.xyz.insert(c.xyz.end(), {i * h + jitter(random), j * h + jitter(random),
                                           k * h + jitter(random)});
    return c;
}

// A noisy scan: 60 000 points of a wavy height field, 20 000 of a sphere,
// 800 outliers spread through a box ten times the scan's size (some far
// from everything) and a few points scanned twice.
NamedCloud noisyScan() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, 0.002);
    NamedCloud c{"noisy scan", {}};
    for (int i = 0; i < 60000; ++i) {
        const double x = 4.0 * unit(random), y = 3.0 * unit(random);
        c.xyz.insert(c.xyz.end(),
                     {x, y, 0.1 * std::sin(3.0 * x) * std::cos(2.0 * y) + noise(random)});
    }
    for (int i = 0; i < 20000; ++i) {
        const double z = 2.0 * unit(random) - 1.0, phi = 2.0 * M_PI * unit(random);
        const double r = 0.5 + noise(random), s = std::sqrt(1.0 - z * z);
        c.xyz.insert(c.xyz.end(),
                     {2.0 + r * s * std::cos(phi), 1.5 + r * s * std::sin(phi), 0.6 + r * z});
    }
    for (int i = 0; i < 800; ++i)
        c.xyz.insert(c.xyz.end(), {40.0 * unit(random) - 18.0, 30.0 * unit(random) - 13.0,
                                   20.0 * unit(random) - 9.0});
    for (int i = 1; i <= 40; ++i) {
        const std::vector<double> twin(c.xyz.begin() + 3 * (i * 997 - 1),
                                       c.xyz.begin() + 3 * (i * 997));
        c.xyz.insert(c.xyz.end(), twin.begin(), twin.end());
    }
    return c;
}

// What a k-d tree over every live point answers: the mean distance from
// the sampled points to their nearest other live point.
double kdTreeAnswer(const NamedCloud& c, const BitVector& deleted) {
    std::vector<int> live;
    for (int id = 1; id <= c.size(); ++id)
        if (!deleted.isSet(id)) live.push_back(id);
    PointIndex index;
    index.build(c.xyz.data(), c.size(), live);
    const size_t count = live.size();
    const size_t samples = std::min<size_t>(count, SpacingEstimate::kSamples);
    NeighbourList list;
    double sum = 0.0;
    int used = 0;
    for (size_t s = 0; s < samples; ++s) {
        if (!index.findNearest(live[s * count / samples], 2, list) || list.size() < 2) continue;
        sum += std::sqrt(list[1].squaredDistance);
        ++used;
    }
    return used > 0 ? sum / used : 0.0;
}

SpacingEstimate::Reader readerOf(const NamedCloud& c, long long* pointsRead = nullptr) {
    return [&c, pointsRead](int first, int count, double* xyz) {
        for (int k = 0; k < count; ++k)
            for (int a = 0; a < 3; ++a)
                xyz[3 * k + a] = c.xyz[3 * static_cast<size_t>(first + k - 1) + a];
        if (pointsRead) *pointsRead += count;
    };
}

// The estimate on a jittered lattice and on a noisy scan, with and without
// deleted points, is the k-d tree's answer (well within 10 % of it): the
// nearest distances it finds are exact.
TEST_F(SpacingEstimateTest, AnswersWhatAKdTreeOverEveryPointAnswers) {
    for (const NamedCloud& c : {jitteredLattice(40, 0.05), noisyScan()}) {
        for (const int deleteEvery : {0, 3}) {
            SCOPED_TRACE(c.name + (deleteEvery ? ", every third point deleted" : ""));
            BitVector deleted(c.size());
            if (deleteEvery)
                for (int id = 1; id <= c.size(); id += deleteEvery)
                    deleted.set(id);
            const double expected = kdTreeAnswer(c, deleted);
            const SpacingEstimate::Result got =
                SpacingEstimate::run(c.size(), &deleted, readerOf(c));
            ASSERT_GT(expected, 0.0);
            EXPECT_NEAR(got.mean, expected, 0.1 * expected);
            EXPECT_NEAR(got.mean, expected, 1e-12 * expected) << "exact";
            EXPECT_EQ(got.used, SpacingEstimate::kSamples);
            EXPECT_GE(got.grids, 1) << "more points than the subset: the pass ran";
        }
    }
    // On the lattice the nearest distance is about the lattice spacing.
    const NamedCloud lattice = jitteredLattice(40, 0.05);
    const double mean = SpacingEstimate::run(lattice.size(), nullptr, readerOf(lattice)).mean;
    EXPECT_GT(mean, 0.03);
    EXPECT_LT(mean, 0.05);
}

// A cloud small enough for the subset to hold it needs no pass; one point
// alone has no neighbour, and points at one position are 0 apart.
TEST_F(SpacingEstimateTest, SmallCloudsAndDegenerateOnes) {
    NamedCloud small = jitteredLattice(10, 1.0);
    BitVector none(10);
    const SpacingEstimate::Result got =
        SpacingEstimate::run(small.size(), nullptr, readerOf(small));
    EXPECT_NEAR(got.mean, kdTreeAnswer(small, none), 1e-12);
    EXPECT_EQ(got.grids, 0);

    const NamedCloud one{"one", {1.0, 2.0, 3.0}};
    EXPECT_EQ(SpacingEstimate::run(one.size(), nullptr, readerOf(one)).mean, 0.0);
    const NamedCloud twins{"twins", std::vector<double>(3 * 20000, 4.0)};
    const SpacingEstimate::Result twinResult =
        SpacingEstimate::run(twins.size(), nullptr, readerOf(twins));
    EXPECT_EQ(twinResult.mean, 0.0);
    EXPECT_EQ(twinResult.used, SpacingEstimate::kSamples);
    // A point with a coordinate that is not finite takes no part.
    NamedCloud withNaN = jitteredLattice(30, 1.0);
    for (int i = 0; i < 30 * 30 * 30; i += 5)
        withNaN.xyz[3 * static_cast<size_t>(i)] = std::nan("");
    const SpacingEstimate::Result nanResult =
        SpacingEstimate::run(withNaN.size(), nullptr, readerOf(withNaN));
    EXPECT_GT(nanResult.mean, 0.5);
    EXPECT_LT(nanResult.used, SpacingEstimate::kSamples);
}

// The estimate reports at least every block of points it reads (the
// sample and the subset, read before the pass, count as one), and a stop
// asked at any report ends it there: so a cancel is noticed within that
// much work.
TEST_F(SpacingEstimateTest, AStopEndsTheEstimateAtTheReportThatAsksForIt) {
    const NamedCloud scan = noisyScan();
    long long pointsRead = 0;
    std::vector<long long> readAtReport;
    const SpacingEstimate::Result full =
        SpacingEstimate::run(scan.size(), nullptr, readerOf(scan, &pointsRead), [&](double) {
            readAtReport.push_back(pointsRead);
            return true;
        });
    EXPECT_FALSE(full.stopped);
    ASSERT_GE(readAtReport.size(), static_cast<size_t>(scan.size() / SpacingEstimate::kBlock));
    EXPECT_EQ(readAtReport.front(), 0);
    EXPECT_EQ(readAtReport.back(), pointsRead);
    for (size_t k = 1; k < readAtReport.size(); ++k)
        EXPECT_LE(
            readAtReport[k] - readAtReport[k - 1],
            std::max(SpacingEstimate::kBlock, SpacingEstimate::kSamples + SpacingEstimate::kSubset))
            << k;

    for (const int stopAt : {1, 2, 5}) {
        SCOPED_TRACE(stopAt);
        int reports = 0;
        pointsRead = 0;
        const SpacingEstimate::Result got =
            SpacingEstimate::run(scan.size(), nullptr, readerOf(scan, &pointsRead),
                                 [&](double) { return ++reports < stopAt; });
        EXPECT_TRUE(got.stopped);
        EXPECT_EQ(got.mean, 0.0);
        EXPECT_EQ(reports, stopAt) << "no report after the stop";
        EXPECT_EQ(pointsRead, readAtReport[static_cast<size_t>(stopAt - 1)])
            << "nothing read after the stop";
    }
}

// On several threads the pass gives the same answer, bit for bit, and a
// stop asked in the pass (at the first report past its start, whichever
// blocks the calling thread got) still ends it: no report after it.
TEST_F(SpacingEstimateTest, ThreadsGiveTheSameAnswerAndStopAlike) {
    const NamedCloud lattice = jitteredLattice(70, 0.05);
    ASSERT_GE(lattice.size(), SpacingEstimate::kThreadedPoints);
    BitVector deleted(lattice.size());
    for (int id = 5; id <= lattice.size(); id += 7)
        deleted.set(id);
    const SpacingEstimate::Result one =
        SpacingEstimate::run(lattice.size(), &deleted, readerOf(lattice), nullptr, 1);
    const SpacingEstimate::Result four =
        SpacingEstimate::run(lattice.size(), &deleted, readerOf(lattice), nullptr, 4);
    EXPECT_GT(one.mean, 0.0);
    EXPECT_EQ(one.mean, four.mean);
    EXPECT_EQ(one.used, four.used);

    int reportsAfterStop = 0;
    bool stopping = false;
    const SpacingEstimate::Result stopped = SpacingEstimate::run(
        lattice.size(), &deleted, readerOf(lattice),
        [&](double fraction) {
            reportsAfterStop += stopping;
            stopping = stopping || fraction > 0.0;
            return !stopping;
        },
        4);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.mean, 0.0);
    EXPECT_EQ(reportsAfterStop, 0);
}

}  // namespace
