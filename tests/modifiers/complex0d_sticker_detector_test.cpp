// The sticker detector over the stand-in host's octree and stars: three
// stickers on a grey plane, the plane alone, the setters, the spacing
// estimate and the report.

#include "modifiers/complex0d_sticker_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"

namespace {

constexpr double kSpacing = 0.0005;  // 0.5 mm
// The setter test compares the inner radius of an unconfigured detector with this value, so it has
// to stay equal to the detector's default as well as to the drawn disks.
constexpr double kInner = 0.0025;
constexpr double kOuter = 0.005;

struct Sticker {
    double x;
    double y;
};
// The centres lie at least 20 mm from one another, more than two outer radii (10 mm), and 10 mm or
// more from the edge. The rings therefore neither overlap nor get cut off. Each centre falls on a
// sample point, the first one on i = j = 20.
const std::vector<Sticker> kStickers = {{0.010, 0.010}, {0.030, 0.012}, {0.019, 0.030}};

class StickerDetectorTest : public ModifierTest {
protected:
    // The set goes before the array, because it was initialised with a raw pointer to it.
    void TearDown() override {
        set_.release();
        points_.reset();
        ModifierTest::TearDown();
    }
    // A 60 mm square plane sampled at 0.5 mm (wide enough that the spacing
    // estimate stays below a hundredth of it), grey, with the stickers given
    // (a dark disk to 2.5 mm, a light ring to 5 mm); without colours when
    // told.
    IComplex0D* plane(const std::vector<Sticker>& stickers, bool colored = true, int side = 121) {
        points_ = std::make_unique<FloatPArray>();
        if (colored) points_->enableColors(true);
        // The order of these loops fixes the point numbers: numbering starts at 1, so the point at
        // (i, j) gets i * side + j + 1. The report test computes a number this way.
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                const float p[3] = {static_cast<float>(i * kSpacing),
                                    static_cast<float>(j * kSpacing), 0.0f};
                const int id = points_->appendFloats(p);
                if (!colored) continue;
                float rgb[3] = {0.5f, 0.5f, 0.5f};
                for (const Sticker& s : stickers) {
                    const double r = std::hypot(p[0] - s.x, p[1] - s.y);
                    if (r <= kInner)
                        rgb[0] = rgb[1] = rgb[2] = 0.1f;
                    else if (r <= kOuter)
                        rgb[0] = rgb[1] = rgb[2] = 0.9f;
                }
                points_->setColorFloats(id, rgb);
            }
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, nullptr, 0);
        return set_.get();
    }
    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
};

TEST_F(StickerDetectorTest, ThreeStickersOnAGreyPlaneGiveThreeCentres) {
    Complex0D_StickerDetector detector(plane(kStickers));
    ASSERT_TRUE(detector.setRadii(kInner, kOuter));
    ASSERT_TRUE(detector.setColorThreshold(0.2));
    detector.prepare(nullptr);
    EXPECT_NEAR(detector.spacing(), kSpacing, 0.2 * kSpacing);
    BitVector candidates(10);
    ASSERT_TRUE(detector.detect(&candidates));
    EXPECT_GT(candidates.getNumSet(), 0);
    FloatPArray centres;
    detector.clusterCandidates(&candidates, &centres);
    ASSERT_EQ(centres.size(), 3);
    for (int k = 1; k <= 3; ++k) {
        NaxVector c;
        centres.get(k, c);
        // One metre is more than any distance on the 60 mm plane, so the first sticker replaces
        // it.
        double nearest = 1.0;
        for (const Sticker& s : kStickers)
            nearest = std::min(nearest, std::hypot(c.x - s.x, c.y - s.y));
        EXPECT_LT(nearest, kSpacing) << "centre " << k;
    }

    BitVector around(10);
    // The radius is five sample steps, and 12 points such as (5, 0) and (3, 4) lie exactly on it,
    // where rounding could drop them. The small factor keeps them in, and the next ring, at the
    // root of 26 or 5.099 steps, stays out. The count is the number of pairs with i * i + j * j <=
    // 25.
    detector.selectWithinRadius(&around, 0.010f, 0.010f, 0.0f, 1.0001 * kInner);
    EXPECT_EQ(around.getNumSet(), 81) << "the points of the first disk";
}

TEST_F(StickerDetectorTest, GreyPlaneAloneHasNoSticker) {
    // The radii are not set here, so the run also covers the detector's defaults.
    Complex0D_StickerDetector detector(plane({}));
    ASSERT_TRUE(detector.setColorThreshold(0.2));
    detector.prepare(nullptr);
    BitVector candidates(10);
    ASSERT_TRUE(detector.detect(&candidates));
    EXPECT_EQ(candidates.getNumSet(), 0);
    FloatPArray centres;
    detector.clusterCandidates(&candidates, &centres);
    EXPECT_EQ(centres.size(), 0);
}

TEST_F(StickerDetectorTest, SettersRefuseBadValuesAndDetectNeedsColours) {
    Complex0D_StickerDetector detector(plane({}, false, 10));
    EXPECT_FALSE(detector.setRadii(0.003, 0.003));
    EXPECT_FALSE(detector.setRadii(0.0, 0.005));
    EXPECT_FALSE(detector.setRadii(0.004, 0.002));
    EXPECT_EQ(detector.innerRadius(), kInner) << "a refused value changes nothing";
    EXPECT_TRUE(detector.setColorThreshold(0.0));
    EXPECT_FALSE(detector.setColorThreshold(-1.0));
    EXPECT_EQ(detector.colorThreshold(), 0.0);
    detector.prepare(nullptr);
    BitVector out(10);
    // A bit set beforehand shows that the refused call empties the result instead of leaving it as
    // it was.
    out.set(3);
    EXPECT_FALSE(detector.detect(&out)) << "no colours";
    EXPECT_EQ(out.getNumSet(), 0);
}

TEST_F(StickerDetectorTest, SpacingSamplesAreExactly2048AndFallBackToAHundredthOfTheExtent) {
    {
        // 3000 points: a strip of 150 x 20, 75 mm long.
        points_ = std::make_unique<FloatPArray>();
        for (int i = 0; i < 150; ++i)
            for (int j = 0; j < 20; ++j)
                points_->appendXYZ(i * kSpacing, j * kSpacing, 0.0);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, nullptr, 0);
        Complex0D_StickerDetector detector(set_.get());
        detector.prepare(nullptr);
        EXPECT_EQ(detector.sampleCount(), 2048);
        // A hundredth of the 74.5 mm strip would be about 0.745 mm, outside the allowed 0.4 to 0.6
        // mm. This check thus tells an estimate made from the stars from the fallback value.
        EXPECT_NEAR(detector.spacing(), kSpacing, 0.2 * kSpacing);
    }

    // Points on a line have no star: the mean is no number.
    set_.release();
    // The old set had to be released first, since this assignment frees the array it was
    // initialised with.
    points_ = std::make_unique<FloatPArray>();
    for (int i = 0; i < 200; ++i)
        points_->appendXYZ(i * kSpacing, 0.0, 0.0);
    set_ = newHostObject<IComplex0D>();
    set_->init(points_.get(), nullptr, nullptr, 0);
    Complex0D_StickerDetector line(set_.get());
    line.prepare(nullptr);
    // With fewer than 2048 points each one is a sample, so the count is the size of the set.
    EXPECT_EQ(line.sampleCount(), 200);
    EXPECT_DOUBLE_EQ(line.spacing(), line.octree()->length() / 100.0);
}

TEST_F(StickerDetectorTest, ReportHoldsTheZonesOfAWorkingPointOnly) {
    Complex0D_StickerDetector detector(plane(kStickers));
    ASSERT_TRUE(detector.setColorThreshold(0.2));
    detector.prepare(nullptr);
    BitVector out(10);
    LumWString text;
    detector.setReportIndex(20000);  // beyond the 14641 points
    ASSERT_TRUE(detector.detect(&out));
    EXPECT_TRUE(detector.report(text).isEmpty());

    const int centre = 20 * 121 + 20 + 1;  // (10 mm, 10 mm): the first sticker
    // The index is set before detect, so that the run covers this point and the report can
    // describe it.
    detector.setReportIndex(centre);
    ASSERT_TRUE(detector.detect(&out));
    const std::string report = detector.report(text).utf8();
    // Each search starts where the previous label was found, so the labels must also come in this
    // order. A missing label leaves the position alone, and the later ones are still looked for.
    size_t at = 0;
    for (const char* line :
         {"inner color: 0.1", "outer color: 0.9", "beyond color: 0.5",
          "inner count: ", "outer count: ", "beyond count: ", "deficiency: ", "threshold: 0.2"}) {
        const size_t found = report.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in\n" << report;
        if (found != std::string::npos) at = found;
    }
}

}  // namespace
