#include "analysis/point_attribute_filler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "data/attributes/point_attribute.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host_api/ioctree.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

constexpr float U = -FLT_MAX;
constexpr float kInvalid = 3.4e+38f;

// Points on the x axis, one unit apart: point i at x = i - 1. The radius
// that holds 5 neighbours is then 2 (the lower median of the distances to
// the fifth nearest point), the radius for 120 the lower median of the
// distances to the farthest point.
class PointFillerTest : public PagedTest {
protected:
    void TearDown() override {
        EXPECT_TRUE(asserts().reports().empty());
        attribute_.release();
        points_.release();
        PagedTest::TearDown();
    }

    // An attribute attached to a line of values.size() points holding the
    // given values (U for none), with `extra` more points far away; the
    // selection is every point, or `selection` when given.
    Point_Attribute* lineAttribute(const std::vector<float>& values, int extra = 0,
                                   BitVector* selection = nullptr) {
        const int n = static_cast<int>(values.size());
        points_ = new FloatPArray(n + extra);
        for (int i = 0; i < n; ++i)
            points_->appendXYZ(i, 0, 0);
        for (int i = 0; i < extra; ++i)
            points_->appendXYZ(1000 + 100 * i, 0, 0);
        attribute_ = new Point_Attribute;
        EXPECT_TRUE(attribute_->attach(points_.get(), selection, false));
        for (int i = 0; i < n; ++i)
            if (values[i] != U) attribute_->setValue(i + 1, values[i]);
        return attribute_.get();
    }

    std::vector<float> values() const {
        std::vector<float> out;
        for (int i = 1; i <= attribute_->size(); ++i)
            out.push_back(attribute_->value(i));
        return out;
    }

    IPtr<FloatPArray> points_;
    IPtr<Point_Attribute> attribute_;
};

TEST_F(PointFillerTest, FillsPassByPassWithinTheRadiusOfTheScale) {
    const struct {
        int scaleIndex;
        std::vector<float> expected;
    } cases[] = {
        // Radius 2. Pass one: 2 and 3 from 1, 7 and 8 from 9; pass two: 4
        // from 2 and 3, 5 from 3 and 7 (4 was filled in the same pass), 6
        // from 7 and 8.
        {0, {0, 0, 0, 0, 4, 8, 8, 8, 8}},
        // Radius 6: one pass; 2 does not reach 9 nor 8 reach 1.
        {3, {0, 0, 4, 4, 4, 4, 4, 8, 8}},
    };
    for (const auto& c : cases) {
        Point_Attribute* a = lineAttribute({0, U, U, U, U, U, U, U, 8});
        IPtr<Point_AttributeFiller> filler(new Point_AttributeFiller);
        EXPECT_TRUE(filler->setParameters(c.scaleIndex, 99.0f));
        filler->apply(a);
        EXPECT_EQ(values(), c.expected) << "scale " << c.scaleIndex;
        EXPECT_EQ(a->points(), points_.get());
    }
}

TEST_F(PointFillerTest, PointsOutsideTheSelectionAreNeitherWrittenNorRead) {
    // Point 5 holds 100 but is not selected; point 10, far away, is neither
    // selected nor set.
    BitVector selection(10);
    selection.setAll(9);
    selection.clear(5);
    lineAttribute({0, U, U, U, 100, U, U, U, 8}, 1, &selection);
    IPtr<Point_AttributeFiller> filler(new Point_AttributeFiller);
    filler->setParameters(0, -1.0f);
    filler->apply(attribute_.get());
    // Without point 5 the five-neighbour radius is 3; had point 5 been
    // read, 4 and 6 would have taken 50 and 54.
    EXPECT_EQ(values(), (std::vector<float>{0, 0, 0, 0, 100, 8, 8, 8, 8, U}));
}

TEST_F(PointFillerTest, UnusableNeighboursAndTheDefault) {
    // Point 10 lies far from the line and no value reaches it.
    lineAttribute({kInvalid, U, U, U, U, U, U, U, 6}, 1);
    IPtr<Point_AttributeFiller> filler(new Point_AttributeFiller);
    filler->setParameters(0, -7.0f);
    filler->apply(attribute_.get());
    // 2, 3 and then 4 see only the unusable value and take it; 5 sees it
    // next to 6 from 7, which alone enters the mean.
    EXPECT_EQ(values(),
              (std::vector<float>{kInvalid, kInvalid, kInvalid, kInvalid, 6, 6, 6, 6, 6, -7}));
    EXPECT_FALSE(attribute_->isUsable(4));
}

TEST_F(PointFillerTest, WithoutASelectionEveryPointMayBeWritten) {
    lineAttribute({U, 3, U});
    attribute_->setSelection(nullptr);
    IPtr<Point_AttributeFiller> filler(new Point_AttributeFiller);
    filler->setParameters(0, 5.0f);
    filler->apply(attribute_.get());
    EXPECT_EQ(values(), (std::vector<float>{3, 3, 3}));
}

TEST_F(PointFillerTest, NothingChangesWithoutAnOctreeOrAnAttachedAttribute) {
    lineAttribute({1, U, 3});
    host().removeService(IOctree::kInterfaceName);
    IPtr<Point_AttributeFiller> filler(new Point_AttributeFiller);
    filler->setParameters(0, 8.0f);
    filler->apply(attribute_.get());
    EXPECT_EQ(values(), (std::vector<float>{1, U, 3}));
    filler->apply(nullptr);
    IPtr<Point_Attribute> unattached(new Point_Attribute);
    filler->apply(unattached.get());
    EXPECT_EQ(unattached->size(), 0);
}

TEST_F(PointFillerTest, AnswersItsNames) {
    IPtr<Point_AttributeFiller> filler(new Point_AttributeFiller);
    EXPECT_EQ(filler->scaleIndex(), 0);
    EXPECT_EQ(filler->defaultValue(), 0.0f);
    void* found = nullptr;
    EXPECT_TRUE(filler->queryInterface("Point_AttributeFiller", &found, false));
    EXPECT_TRUE(filler->queryInterface("IPoint_AttributeFiller", &found, false));
    EXPECT_EQ(found, static_cast<IPoint_AttributeFiller*>(filler.get()));
    EXPECT_TRUE(filler->queryInterface("INaxUnknown", &found, false));
    EXPECT_FALSE(filler->queryInterface("IPoint_AttributeFilter", &found, false));
    EXPECT_STREQ(filler->className(), "Point_AttributeFiller");
}

}  // namespace
