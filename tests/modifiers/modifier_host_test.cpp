// The modifier base and the neighbourhood modifier over the stand-in host's
// real point set, octree, locator and fitter.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host/services/stand_in_progress.h"
#include "host_api/icomplex0d.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/complex0d_nbhd.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_seam.h"
#include "support/paged_fixture.h"

namespace {

// A plane of 60 x 60 points 0.1 apart (z = 0) with a spherical bump of
// radius 1 rising from its middle; points 1..3600 are the plane.
class ModifierOnHostTest : public PagedTest {
protected:
    static constexpr int kSide = 60;
    static constexpr int kPlane = kSide * kSide;

    void SetUp() override {
        PagedTest::SetUp();
        points_ = std::make_unique<FloatPArray>();
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                points_->appendXYZ(0.1 * i, 0.1 * j, 0.0);
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j) {
                const double theta = 0.5 * M_PI * (i + 0.5) / 30;
                const double phi = 2.0 * M_PI * (j + 0.5) / 30;
                points_->appendXYZ(3.0 + std::sin(theta) * std::cos(phi),
                                   3.0 + std::sin(theta) * std::sin(phi), std::cos(theta));
            }
        set_ = newHostObject<IComplex0D>();
        ASSERT_TRUE(set_);
        set_->init(points_.get(), &exclusion_, nullptr, 0);
    }
    void TearDown() override {
        thread_seam::restore();
        set_.release();
        points_.reset();
        PagedTest::TearDown();
    }

    // A modifier over the points with its octree and radii, the thread
    // count set to `threads`.
    IPtr<Complex0D_Modifier> modifierOnThreads(int threads) {
        thread_seam::setProcessorCount(threads);
        EXPECT_EQ(lumThreadCount(), threads);
        IPtr<Complex0D_Modifier> m(new Complex0D_Modifier(set_.get()));
        EXPECT_TRUE(m->buildOctree());
        m->setRadiiFromCounts(10, 20, 30, 40);
        return m;
    }

    std::unique_ptr<FloatPArray> points_;
    BitVector exclusion_{10};
    IPtr<IComplex0D> set_;
};

TEST_F(ModifierOnHostTest, RadiiComeFromTheOctreesUnits) {
    IPtr<Complex0D_Modifier> m(new Complex0D_Modifier(set_.get()));
    ASSERT_TRUE(m->buildOctree());
    IOctree* octree = m->octree();
    ASSERT_NE(octree, nullptr);
    EXPECT_EQ(octree->pointCount(), points_->size());

    ASSERT_TRUE(m->setRadiiFromSpacing(0.1));
    const double units = 0.1 * 1024.0 * octree->unitScale();
    EXPECT_EQ(m->radius(3), static_cast<int>(std::ceil(units)));
    EXPECT_EQ(m->radius(0), static_cast<int>(std::ceil(units * std::cbrt(1.0 / 12.0))));

    ASSERT_TRUE(m->setRadiiFromCounts(5, 30, 60, 120));
    EXPECT_LT(m->radius(0), m->radius(1));
    EXPECT_LT(m->radius(1), m->radius(2));
    EXPECT_LT(m->radius(2), m->radius(3));
    // The scale-2 neighbourhood of a plane point holds about 60 points.
    IPtNbhd* list = m->nbhd(2);
    ASSERT_NE(list, nullptr);
    const int count = list->centre(30 * kSide + 15);
    EXPECT_GE(count, 45);
    EXPECT_LE(count, 80);
    EXPECT_NEAR(list->radius(), m->radius(2) / (1024.0 * octree->unitScale()), 1e-9);

    EXPECT_TRUE(m->buildLocator());
    EXPECT_NE(m->locator(), nullptr);

    m->lock();
    EXPECT_TRUE(m->isLocked());
    EXPECT_EQ(m->unlock(), 1);
}

TEST_F(ModifierOnHostTest, CurvatureIsTheNormalisedFitValueOfEachPoint) {
    IPtr<Complex0D_Modifier> m(new Complex0D_Modifier(set_.get()));
    ASSERT_TRUE(m->buildOctree());
    m->setRadiiFromCounts(10, 20, 30, 40);
    const float scale = m->computeCurvature(3);

    // The fit values on their own, through a fresh neighbourhood and fitter.
    IOctree* octree = m->octree();
    IPtr<IPtNbhd> list(octree->newPointNeighbourhood(m->radius(2)));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(fitter);
    fitter->bind(list.get());
    const int n = points_->size();
    std::vector<double> values(static_cast<size_t>(n) + 1, 0.0);
    float maxValue = 0.0f;
    for (int i = 1; i <= n; ++i) {
        NaxVector normal;
        if (list->centre(i) >= 3) values[i] = fitter->fit(normal, nullptr);
        maxValue = std::max(maxValue, static_cast<float>(values[i]));
    }
    ASSERT_GT(maxValue, 0.0f);
    EXPECT_FLOAT_EQ(scale, 99999.0f / maxValue);

    const NaxMM::Array<float>& curvature = *m->curvatureValues();
    int atMax = 0;
    for (int i = 1; i <= n; ++i) {
        const float expected = 0.2f * std::log10(1.0f + scale * static_cast<float>(values[i]));
        ASSERT_NEAR(curvature.get(i), expected, 1e-6) << i;
        ASSERT_LE(curvature.get(i), 1.0f + 1e-6f);
        atMax += curvature.get(i) > 0.999999f;
    }
    EXPECT_GE(atMax, 1);
    EXPECT_EQ(curvature.get(15 * kSide + 15), 0.0f) << "a plane point far from the bump";
    EXPECT_GT(curvature.get(kPlane + 450), 0.3f) << "on the bump";

    // Mode 3 puts the clean fits' vectors into the octree's normals.
    const NaxVector normal = m->octreeNormals()->point(15 * kSide + 15);
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-9);
    EXPECT_EQ(m->estimatedNormals()->point(15 * kSide + 15), normal);
}

// What computeCurvature left behind, bit for bit: the return values, then
// per point the curvature value, the fitted vector and the octree normal.
struct CurvatureRecord {
    std::vector<uint32_t> scales;
    std::vector<uint32_t> values;
    std::vector<uint64_t> vectors;
    std::vector<uint64_t> normals;

    void take(Complex0D_Modifier& m, int n) {
        const NaxMM::Array<float>& c = *m.curvatureValues();
        for (int i = 0; i <= n; ++i)
            values.push_back(std::bit_cast<uint32_t>(c.get(i)));
        for (RealPArray* array : {m.estimatedNormals(), m.octreeNormals()}) {
            std::vector<uint64_t>& out = array == m.octreeNormals() ? normals : vectors;
            for (int i = 1; i <= n; ++i) {
                double p[3] = {0.0, 0.0, 0.0};
                array->getDoubles(i, p);
                for (double v : p)
                    out.push_back(std::bit_cast<uint64_t>(v));
            }
        }
    }
};

// The pool splits the working points over the threads; 8 threads give what
// one gives, over a working set with gaps and through a run of modes in
// which each reads what the one before wrote (the normals of mode 3, the
// fitted vectors in mode 2).
TEST_F(ModifierOnHostTest, CurvatureIsTheSameOnOneAndOnEightThreads) {
    for (int i = 1; i <= points_->size(); i += 7)
        exclusion_.set(i);
    const int n = points_->size();
    const int modes[] = {3, 2, 0, 1, 3};
    CurvatureRecord records[2];
    const int threadCounts[2] = {1, 8};
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(threadCounts[t]);
        IPtr<Complex0D_Modifier> m = modifierOnThreads(threadCounts[t]);
        for (int mode : modes) {
            const float scale = m->computeCurvature(mode);
            ASSERT_GT(scale, 99999.0f) << "some point curves, mode " << mode;
            records[t].scales.push_back(std::bit_cast<uint32_t>(scale));
            records[t].take(*m, n);
        }
        EXPECT_EQ(m->curvatureValues()->get(1), 0.0f) << "excluded";
    }
    EXPECT_EQ(records[0].scales, records[1].scales);
    ASSERT_EQ(records[0].values.size(), records[1].values.size());
    for (size_t k = 0; k < records[0].values.size(); ++k)
        ASSERT_EQ(records[0].values[k], records[1].values[k]) << "value " << k;
    EXPECT_TRUE(records[0].vectors == records[1].vectors);
    EXPECT_TRUE(records[0].normals == records[1].normals);
}

// A cancel on 8 threads answers 0 and leaves the values as they were fitted
// (at most 1/3, never normalised), wherever it comes: at the first update,
// half way, or only at the pool's end report, after every point was fitted.
// The cancel points are fractions of the work, so what the threads have
// done by then does not change the outcome. Only the calling thread talks to
// the host's progress display.
TEST_F(ModifierOnHostTest, CancellingOnEightThreadsAnswersZero) {
    auto* progress = new StandInProgress;
    host().addService(INaxProgress::kInterfaceName, progress);
    for (const float cancelFrom : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(cancelFrom);
        progress->cancelAtFraction(-1.0f);
        progress->cancelAtFraction(cancelFrom);
        IPtr<Complex0D_Modifier> m = modifierOnThreads(8);
        m->setProgressSink(true);
        EXPECT_EQ(m->computeCurvature(0), 0.0f);
        EXPECT_TRUE(m->isAborted());
        const NaxMM::Array<float>& c = *m->curvatureValues();
        for (int i = 1; i <= points_->size(); ++i)
            ASSERT_LE(c.get(i), 1.0f / 3.0f) << i;
    }

    progress->cancelAtFraction(-1.0f);
    progress->clearRecord();
    IPtr<Complex0D_Modifier> uncancelled = modifierOnThreads(8);
    uncancelled->setProgressSink(true);
    EXPECT_GT(uncancelled->computeCurvature(0), 0.0f);
    EXPECT_FALSE(uncancelled->isAborted());
    ASSERT_GE(progress->updateCount(), 2);
    EXPECT_EQ(progress->updates().back().fraction, 1.0f) << "the end report";
    EXPECT_EQ(progress->foreignUpdates(), 0);
}

TEST_F(ModifierOnHostTest, NeighbourhoodModifierHoldsTheSixtyNeighbourRadius) {
    Complex0D_Nbhd service(set_.get());
    IOctree* octree = service.octree();
    ASSERT_NE(octree, nullptr);
    int r[4] = {0, 0, 0, 0};
    octree->radiiForCounts(service.workingSelection(), 5, &r[0], 30, &r[1], 60, &r[2], 120, &r[3]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(service.radius(k), r[k]) << k;
    ASSERT_NE(service.octreeNbhd(), nullptr);
    EXPECT_DOUBLE_EQ(service.octreeNbhd()->radius(), octree->length() * r[2] / 16777216.0);
    ASSERT_NE(service.nbhd(), nullptr);
    const NaxVector normal = service.nbhd()->normalOf(30 * kSide + 30);
    EXPECT_NEAR(std::fabs(normal.z), 1.0, 1e-9);
}

}  // namespace
