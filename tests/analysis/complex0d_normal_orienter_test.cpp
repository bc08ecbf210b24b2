// The normal orienter over the stand-in host's point set and octree:
// spheres whose normals point every which way end outward, missing normals
// are estimated first, separated parts are each consistent, the final flip
// follows the point with the smallest x, and a subset leaves every other
// normal exactly as it was.

#include "analysis/complex0d_normal_orienter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "modifiers/host_object.h"
#include "modifiers/modifier_fakes.h"
#include "runtime/bit_vector.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"
#include "support/paged_fixture.h"

namespace {

class OrienterTest : public PagedTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        set_.release();
        normals_.reset();
        points_.reset();
        PagedTest::TearDown();
    }

    // A point set over the shape with the given normals (three per point).
    IComplex0D* pointSet(const NormalShape& shape, const std::vector<double>& normals) {
        points_.reset(pointArrayOf(shape));
        normals_ = std::make_unique<FloatPArray>(shape.size());
        for (int i = 0; i < shape.size(); ++i)
            normals_->appendDoubles(normals.data() + 3 * i);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), &exclusion_, normals_.get(), 0);
        return set_.get();
    }
    // The true normals, each reversed with probability one half.
    static std::vector<double> flippedAtRandom(const NormalShape& shape, unsigned seed) {
        std::vector<double> out = shape.normals;
        std::mt19937 random(seed);
        for (int i = 0; i < shape.size(); ++i)
            if (random() % 2)
                for (int a = 0; a < 3; ++a)
                    out[3 * i + a] = -out[3 * i + a];
        return out;
    }
    // The share of points among [first, last) whose normal points the way of
    // the true one.
    double outwardShare(const NormalShape& shape, int first, int last) const {
        int outward = 0;
        for (int i = first; i < last; ++i) {
            double n[3];
            normals_->getDoubles(i + 1, n);
            if (orientedAngle(n, shape.normal(i)) < 90.0) ++outward;
        }
        return static_cast<double>(outward) / (last - first);
    }
    void orient(IComplex0D* set, BitVector* subset = nullptr, int mode = 1) {
        Complex0D_NormalOrienter orienter(set);
        orienter.setSelection(subset);
        ASSERT_TRUE(orienter.prepare(mode));
        orienter.orient();
    }

    BitVector exclusion_{10};
    std::unique_ptr<FloatPArray> points_;
    std::unique_ptr<FloatPArray> normals_;
    IPtr<IComplex0D> set_;
};

TEST_F(OrienterTest, SphereWithRandomSignsEndsOutward) {
    const NormalShape sphere = sphereShape(10000, 1.0, 3.0, -2.0, 1.0, 0.0);
    for (const int threads : {1, 8}) {
        thread_seam::setProcessorCount(threads);
        orient(pointSet(sphere, flippedAtRandom(sphere, 5)));
        EXPECT_EQ(outwardShare(sphere, 0, sphere.size()), 1.0) << threads << " threads";
    }
}

TEST_F(OrienterTest, MissingNormalsAreEstimatedThenOriented) {
    const NormalShape sphere = sphereShape(10000, 2.0, 0.0, 0.0, 0.0, 0.0);
    std::vector<double> none(sphere.normals.size(), 0.0);
    // A few short normals too: they are estimated like missing ones.
    for (int i = 0; i < 300; i += 3)
        none[3 * i] = 0.4;
    IComplex0D* set = pointSet(sphere, none);
    orient(set);
    EXPECT_EQ(outwardShare(sphere, 0, sphere.size()), 1.0);
    double n[3];
    normals_->getDoubles(1, n);
    EXPECT_NEAR(orientedAngle(n, sphere.normal(0)), 0.0, 2.0) << "estimated from the fit";
}

// A noisy sphere (0.2 % of its radius) with normals from the fixer: an
// angle to the true normals with a median below 2 degrees and a 95th
// percentile below 5, and at least 99.5 % outward, at both preparation modes
// the tools use.
TEST_F(OrienterTest, NoisySphereWithComputedNormals) {
    const NormalShape sphere = sphereShape(30000, 1.0, 0.0, 0.0, 0.0, 0.002);
    for (const int mode : {1, 2}) {
        IComplex0D* set = pointSet(sphere, std::vector<double>(sphere.normals.size(), 0.0));
        Complex0D_NormalFixer fixer;
        fixer.setInput(set);
        ASSERT_TRUE(fixer.run(2, 1.0, false));
        orient(set, nullptr, mode);
        EXPECT_GE(outwardShare(sphere, 0, sphere.size()), 0.995) << "mode " << mode;
        std::vector<double> angles;
        for (int i = 0; i < sphere.size(); ++i) {
            double n[3];
            normals_->getDoubles(i + 1, n);
            angles.push_back(unorientedAngle(n, sphere.normal(i)));
        }
        std::sort(angles.begin(), angles.end());
        EXPECT_LT(angles[angles.size() / 2], 2.0);
        EXPECT_LT(angles[angles.size() * 95 / 100], 5.0);
    }
}

TEST_F(OrienterTest, SeparatedSpheresAreEachConsistent) {
    NormalShape two = sphereShape(4000, 1.0, 0.0, 0.0, 0.0, 0.0);
    two.add(sphereShape(4000, 0.5, 0.0, 0.0, 0.0, 0.0, 9), 10.0, 0.0, 0.0);
    orient(pointSet(two, flippedAtRandom(two, 11)));
    for (const auto& [first, last] : {std::pair{0, 4000}, std::pair{4000, 8000}}) {
        const double share = outwardShare(two, first, last);
        EXPECT_TRUE(share == 0.0 || share == 1.0) << first << ": " << share;
    }
    EXPECT_EQ(outwardShare(two, 0, 4000), 1.0) << "the sphere with the smallest x, outward";
}

TEST_F(OrienterTest, SubsetLeavesEveryOtherNormalAsItWas) {
    const NormalShape sphere = sphereShape(10000, 1.0, 0.0, 0.0, 0.0, 0.0);
    IComplex0D* set = pointSet(sphere, flippedAtRandom(sphere, 3));
    std::vector<double> before(3 * static_cast<size_t>(sphere.size()));
    for (int i = 1; i <= sphere.size(); ++i)
        normals_->getDoubles(i, before.data() + 3 * (i - 1));
    BitVector subset(sphere.size());
    for (int i = 0; i < sphere.size(); ++i)
        if (sphere.at(i)[2] > 0.2) subset.set(i + 1);
    orient(set, &subset);
    int inside = 0, outward = 0;
    for (int i = 1; i <= sphere.size(); ++i) {
        double n[3];
        normals_->getDoubles(i, n);
        if (!subset.isSet(i)) {
            for (int a = 0; a < 3; ++a)
                ASSERT_EQ(n[a], before[3 * (i - 1) + a]) << "point " << i;
        } else {
            ++inside;
            if (orientedAngle(n, sphere.normal(i - 1)) < 90.0) ++outward;
        }
    }
    EXPECT_TRUE(outward == inside || outward == 0) << outward << " of " << inside;
}

// Two flat patches far apart along y, every point at x = 0, each patch with
// its own constant normal: propagation keeps them, and the final flip
// follows the normal of the lowest-numbered point with the smallest x.
TEST_F(OrienterTest, FinalFlipFollowsTheFirstPointWithTheSmallestX) {
    NormalShape patches;
    for (int p = 0; p < 2; ++p)
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 12; ++b) {
                patches.xyz.insert(patches.xyz.end(), {0.0, 100.0 * p + 0.1 * a, 0.1 * b});
                patches.normals.insert(patches.normals.end(), {1.0, 0.0, 0.0});
            }
    struct Case {
        double first[3];  // the normal of the first patch (holds point 1)
        bool flipped;     // everything reversed at the end
    };
    const Case cases[] = {
        {{0, 0, 1}, true}, {{0, 0, -1}, false}, {{-1, 0, 0}, false},
        {{1, 0, 0}, true}, {{0, 1, 0}, true},   {{0, -0.75, 0.5}, false},
    };
    for (const Case& c : cases) {
        std::vector<double> normals = patches.normals;
        for (int i = 0; i < 288; ++i)
            for (int a = 0; a < 3; ++a)
                normals[3 * i + a] = i < 144 ? c.first[a] : (a == 2 ? 1.0 : 0.0);
        orient(pointSet(patches, normals));
        double n[3], m[3];
        normals_->getDoubles(1, n);
        normals_->getDoubles(200, m);
        const double sign = c.flipped ? -1.0 : 1.0;
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(n[a], sign * c.first[a] + 0.0) << a;
            EXPECT_EQ(m[a], sign * (a == 2 ? 1.0 : 0.0) + 0.0) << a;
        }
    }
    // Without point 1 and its patch, the second patch decides: (0, 0, 1)
    // flips.
    std::vector<double> normals(patches.normals.size(), 0.0);
    for (int i = 0; i < 288; ++i)
        normals[3 * i + 2] = i < 144 ? -1.0 : 1.0;
    IComplex0D* set = pointSet(patches, normals);
    BitVector second(288);
    second.setRange(145, 288);
    Complex0D_NormalOrienter orienter(set);
    orienter.setSelection(&second);
    ASSERT_TRUE(orienter.prepare(1));
    EXPECT_EQ(orienter.referencePoint(), 145);
    orienter.orient();
    EXPECT_EQ(normals_->point(1).z, -1.0) << "outside the subset";
    EXPECT_EQ(normals_->point(200).z, -1.0);
}

// Far from zero the x coordinates are compared relative to the points'
// local origin: at 6e6 a float keeps steps of 0.5 m, so every point of a
// patch 0.2 m deep would tie and the first in point order would decide.
// The point with the smallest x is found far away as at zero, and of two
// points with the same x the smaller number still wins.
TEST_F(OrienterTest, TheReferencePointFarFromZeroIsTheOneAtZero) {
    for (const double offset : {0.0, 6e6}) {
        SCOPED_TRACE(offset);
        DoublePArray points;
        FloatPArray normals;
        // A 10 x 10 lattice 0.02 apart in x (x from 0.02), point 57 moved
        // to x = 0.005 and point 90 to the same x.
        for (int i = 0; i < 100; ++i) {
            double x = 0.02 * (1 + i % 10);
            if (i + 1 == 57 || i + 1 == 90) x = 0.005;
            points.appendXYZ(offset + x, 4e6 * (offset != 0) + 0.02 * (i / 10), 0.0);
            normals.appendXYZ(0.0, 0.0, 1.0);
        }
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(&points, nullptr, &normals, 0);
        Complex0D_NormalOrienter orienter(set.get());
        ASSERT_TRUE(orienter.prepare(1));
        EXPECT_EQ(orienter.referencePoint(), 57);
    }
}

// Ctrl+C while millions of normals are rated or oriented: a cancel seen by
// a progress report stops the preparation (most points are never rated,
// the heap stays empty) or the orientation (its reports stop at the
// cancel, no final flip), and every orient until the next prepare answers
// false.
TEST_F(OrienterTest, ACancelStopsThePreparationOrTheOrientation) {
    const NormalShape sphere = sphereShape(20000, 1.0, 0.0, 0.0, 0.0, 0.0);
    for (const bool inPrepare : {true, false}) {
        for (const int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << (inPrepare ? "in prepare" : "in orient") << ", "
                                            << threads << " threads");
            thread_seam::setProcessorCount(threads);
            auto* sink = new modifier_fakes::CancelWindow(0.3f, 2.0f);
            host().addService(INaxProgress::kInterfaceName, sink);
            IComplex0D* set = pointSet(sphere, flippedAtRandom(sphere, 7));
            Complex0D_NormalOrienter orienter(set);
            if (inPrepare) orienter.setProgressSink(true);
            EXPECT_EQ(orienter.prepare(1), !inPrepare);
            EXPECT_EQ(orienter.heap().empty(), inPrepare);
            if (inPrepare && threads == 1) {
                // (On threads the workers may finish before the calling
                // thread shows their progress.)
                int rated = 0;
                for (int i = 1; i <= sphere.size(); ++i)
                    rated += orienter.record(i).score > 0.5f ? 1 : 0;
                EXPECT_LT(rated, sphere.size() * 9 / 10);
            }
            orienter.setProgressSink(true);
            EXPECT_FALSE(orienter.orient());
            EXPECT_TRUE(orienter.wasCancelled());
            EXPECT_TRUE(sink->cancelled());
            ASSERT_FALSE(sink->updates().empty());
            if (!inPrepare) {
                EXPECT_LT(sink->updates().back(), 0.5f) << "stopped at the cancel";
            }
            // Far from oriented: most normals still point as they did.
            const double share = outwardShare(sphere, 0, sphere.size());
            EXPECT_GT(share, 0.1);
            EXPECT_LT(share, 0.9);
            EXPECT_FALSE(orienter.orient()) << "until the next prepare";
        }
    }
}

// Ctrl+C while the octree of millions of points is built (the build
// reports nothing): the preparation answers it as soon as the build ends,
// before any point is rated or any progress is shown.
TEST_F(OrienterTest, ACancelDuringTheOctreeBuildEndsThePreparationBeforeAnyRating) {
    const NormalShape sphere = sphereShape(5000, 1.0, 0.0, 0.0, 0.0, 0.0);
    for (const int threads : {1, 8}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        thread_seam::setProcessorCount(threads);
        auto* sink = new modifier_fakes::CancelWindow(-1.0f, 2.0f);
        host().addService(INaxProgress::kInterfaceName, sink);
        sink->update(0.5f);  // the user's Ctrl+C, already pressed
        IComplex0D* set = pointSet(sphere, flippedAtRandom(sphere, 3));
        const double before = outwardShare(sphere, 0, sphere.size());
        Complex0D_NormalOrienter orienter(set);
        orienter.setProgressSink(true);
        EXPECT_FALSE(orienter.prepare(1));
        EXPECT_TRUE(orienter.wasCancelled());
        EXPECT_TRUE(orienter.heap().empty());
        int rated = 0;
        for (int i = 1; i <= sphere.size(); ++i)
            rated += orienter.record(i).score > 0.5f ? 1 : 0;
        EXPECT_EQ(rated, 0);
        EXPECT_EQ(sink->updates().size(), 1u) << "no progress shown";
        EXPECT_FALSE(orienter.orient());
        EXPECT_EQ(outwardShare(sphere, 0, sphere.size()), before) << "no normal turned";
    }
}

TEST_F(OrienterTest, PrepareNeedsANormalArray) {
    const NormalShape sphere = sphereShape(100, 1.0, 0, 0, 0, 0.0);
    FloatPArray points;
    for (int i = 0; i < sphere.size(); ++i)
        points.appendDoubles(sphere.at(i));
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    set->init(&points, nullptr, nullptr, 0);
    Complex0D_NormalOrienter orienter(set.get());
    EXPECT_FALSE(orienter.prepare(1));
    orienter.orient();  // nothing prepared, no normals: nothing happens
    EXPECT_EQ(set->normals(), nullptr);
}

}  // namespace
