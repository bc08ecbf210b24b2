// The segmenter over the stand-in host: the share test is strict, a missing
// set is reported and leaves the kept list empty, and the parts are named
// after the container's numbers.

#include "analysis/complex0d_segmenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/points/typed_p_arrays.h"
#include "host/points/stand_in_point_groups.h"
#include "host_api/icomplex0d.h"
#include "modifiers/host_object.h"
#include "support/normal_shapes.h"
#include "support/paged_fixture.h"

namespace {

// Holds one segmenter over three blobs, 1000 points in all, so that a test only supplies the bit
// vector and calls segment().
class SegmenterTest : public PagedTest {
protected:
    void TearDown() override {
        // Taken down in the reverse of construction: the segmenter was given the set and the set
        // the points, so each goes before what it was built on.
        segmenter_.reset();
        set_.release();
        points_.reset();
        PagedTest::TearDown();
    }

    // Three blobs: two of 400 points and one of 200, far apart.
    Complex0D_Segmenter& segmenter(INaxRegionHandler* parts) {
        // The blobs are appended in turn and numbered from 1, so they take points 1 to 400, 401 to
        // 800 and 801 to 1000.
        NormalShape shape = sphereShape(400, 0.5, 0, 0, 0, 0.0, 1);
        shape.add(sphereShape(400, 0.5, 0, 0, 0, 0.0, 2), 5, 0, 0);
        shape.add(sphereShape(200, 0.5, 0, 0, 0, 0.0, 3), 0, 5, 0);
        points_.reset(pointArrayOf(shape));
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, nullptr, 0);
        segmenter_ = std::make_unique<Complex0D_Segmenter>(set_.get(), parts, nullptr);
        segmenter_->prepare();
        return *segmenter_;
    }

    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
    std::unique_ptr<Complex0D_Segmenter> segmenter_;
};

TEST_F(SegmenterTest, KeepsComponentsAboveTheShareStrictly) {
    Complex0D_Segmenter& s = segmenter(nullptr);
    BitVector two(1001);
    two.setRange(1, 800);  // two halves of exactly 0.5 each
    s.setSeparated(&two);
    struct Case {
        double minFraction;
        int kept;
    };
    // Each blob has 400 of the 800 set points, a share of 0.5: it stays above 0.49, but at 0.5
    // both go, as equality is not enough.
    for (const Case c : {Case{0.0, 2}, Case{0.49, 2}, Case{0.5, 0}}) {
        s.segment(c.minFraction, 3);
        EXPECT_EQ(s.components().count(), c.kept) << c.minFraction;
    }
    BitVector none(1001);
    s.setSeparated(&none);
    s.segment(0.0, 3);
    EXPECT_EQ(s.components().count(), 0);
}

TEST_F(SegmenterTest, WithoutASetTheAssertionIsReportedAndNothingIsKept) {
    Complex0D_Segmenter& s = segmenter(nullptr);
    BitVector all(1001);
    all.setRange(1, 1000);
    s.setSeparated(&all);
    s.segment(0.0, 3);
    // Three are kept first, so the zero after the null set shows that the old list was dropped.
    ASSERT_EQ(s.components().count(), 3);
    s.setSeparated(nullptr);
    s.segment(0.0, 3);
    EXPECT_EQ(s.components().count(), 0);
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].expression, "separatedBV_ != NULL");
    // The line number is compared too, so moving the assertion in its source means changing the
    // 49.
    EXPECT_EQ(asserts().reports()[0].line, 49);
}

TEST_F(SegmenterTest, PartsAreNamedAfterTheContainersNumbers) {
    StandInPointGroups groups;
    for (int i = 0; i < 5; ++i)
        groups.addRegion();
    Complex0D_Segmenter& s = segmenter(&groups);
    BitVector all(1001);
    all.setRange(1, 1000);
    s.setSeparated(&all);
    s.segment(0.0, 3);
    s.nameParts();
    ASSERT_EQ(groups.regionCount(), 8);
    // Five regions exist already, so the new ones are 6 to 8 and region k holds component k - 5,
    // counted from 1.
    for (int k = 6; k <= 8; ++k) {
        EXPECT_EQ(std::string(groups.name(k).utf8()), "Tooth " + std::to_string(k));
        EXPECT_EQ(*groups.regionBits(k), *s.components()[k - 5]);
    }
}

}  // namespace
