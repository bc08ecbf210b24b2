// The component selector over the stand-in host's locator: the linking
// distance in single precision, the weights as single-precision shares,
// one computation per distance, and regions that add or remove whole
// components.

#include "modifiers/complex0d_component_selector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "host/points/box_point_selection.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/lum_union_find.h"
#include "support/bit_vector_members.h"

namespace {

// Builds a component selector over points on the x axis, so that every gap, and with it every
// expected component, can be read off the coordinates. Each test calls over(), usually then
// prepare(), and checks the union-find or the bits that come out. Point numbers count from 1 in
// the order of the list. The fixture owns the array, the set and the selector, each built from the
// one before.
class ComponentSelectorTest : public ModifierTest {
protected:
    void TearDown() override {
        // Teardown runs against the order of construction, so no object outlives the one it was
        // built from.
        selector_.reset();
        set_.release();
        points_.reset();
        ModifierTest::TearDown();
    }
    // A selector over points on the x axis at the given x.
    Complex0D_ComponentSelector& over(const std::vector<double>& xs) {
        points_ = std::make_unique<FloatPArray>(static_cast<int>(xs.size()));
        for (double x : xs)
            points_->appendXYZ(x, 0.0, 0.0);
        set_ = newHostObject<IComplex0D>();
        set_->init(points_.get(), nullptr, nullptr, 0);
        selector_ = std::make_unique<Complex0D_ComponentSelector>(set_.get());
        // The reference is good only until the next over() or the teardown, as both destroy the
        // selector behind it.
        return *selector_;
    }

    std::unique_ptr<FloatPArray> points_;
    IPtr<IComplex0D> set_;
    std::unique_ptr<Complex0D_ComponentSelector> selector_;
};

TEST_F(ComponentSelectorTest, LinkingIsAtMostTheDistanceInSinglePrecision) {
    Complex0D_ComponentSelector& s = over({0.0, 0.5, 1.5, 2.0});
    s.prepare(nullptr);
    struct Case {
        double d;
        bool joined;
    };
    // Points 2 and 3 are exactly 1.0 apart, so 0.99 keeps them separate and 1.0 joins them: the
    // limit is inclusive. The outer pairs, 0.5 apart, join either way.
    for (const Case c : {Case{0.99, false}, Case{1.0, true}}) {
        s.computeComponents(c.d);
        EXPECT_EQ(s.unionFind().isSameSet(2, 3), c.joined) << c.d;
        EXPECT_TRUE(s.unionFind().isSameSet(1, 2)) << c.d;
        EXPECT_TRUE(s.unionFind().isSameSet(3, 4)) << c.d;
    }
}

TEST_F(ComponentSelectorTest, LimitsAreSharesOfTheWorkingPointsInSinglePrecision) {
    // 6 points together, 2 far away: the 2 weigh 0.25.
    Complex0D_ComponentSelector& s = over({0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 10.0, 10.1});
    s.prepare(nullptr);
    BitVector out(10);
    s.selectBySize(0.15, 0.25, &out);
    EXPECT_EQ(members(out), (std::vector<int>{7, 8}));
    // The output still holds 7 and 8 from the call before, so the 0 expected next also shows that
    // a selection replaces the old bits.
    s.selectBySize(0.15, 0.24, &out);
    EXPECT_EQ(out.getNumSet(), 0);
    EXPECT_EQ(s.computations(), 1) << "one computation for two equal distances";

    // 3 of 10 weigh 0.1f + 0.1f + 0.1f = 0.30000001192092896 > 0.3.
    Complex0D_ComponentSelector& ten = over({0.0, 0.1, 0.2, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0});
    ten.prepare(nullptr);
    // The limit must stay in double here: 0.3 narrowed to float is also 0.30000001192092896, which
    // would let the group in.
    ten.selectBySize(0.15, 0.3, &out);
    EXPECT_FALSE(out.isSet(1));
    EXPECT_DOUBLE_EQ(ten.unionFind().weight(1), 0.30000001192092896);
    ten.selectBySize(0.15, 0.30000002, &out);
    EXPECT_TRUE(out.isSet(1) && out.isSet(2) && out.isSet(3));
}

TEST_F(ComponentSelectorTest, ASizeSelectionWithoutPrepareBuildsItsSearchFirst) {
    Complex0D_ComponentSelector& s = over({0.0, 0.1, 5.0});
    BitVector out(10);
    // The pair weighs 2/3 and the lone point 1/3, so 0.34 admits only point 3.
    s.selectBySize(0.15, 0.34, &out);
    EXPECT_EQ(members(out), std::vector<int>{3});
}

TEST_F(ComponentSelectorTest, RegionsAddOrRemoveWholeTouchedComponents) {
    Complex0D_ComponentSelector& s = over({0.0, 0.1, 0.2, 5.0, 5.1, 9.0});
    s.prepare(nullptr);
    const double low[3] = {-0.05, -1, -1}, high[3] = {0.05, 1, 1};  // covers point 1

    // Before any size selection every point is its own component.
    BitVector out(10);
    IPtr<BoxPointSelection> add(new BoxPointSelection(low, high, 2));
    s.selectComponents(add.get(), &out);
    EXPECT_EQ(members(out), std::vector<int>{1});

    BitVector ignored(10);
    // No weight is as low as 0, so this selects nothing; it is called to form the components {1,
    // 2, 3}, {4, 5} and {6}.
    s.selectBySize(0.15, 0.0, &ignored);
    out.clearAll();
    out.set(2);
    out.set(4);
    out.set(6);
    IPtr<BoxPointSelection> remove(new BoxPointSelection(low, high, 3));
    s.selectComponents(remove.get(), &out);
    EXPECT_EQ(members(out), (std::vector<int>{4, 6})) << "only the touched component cleared";
    s.selectComponents(add.get(), &out);
    EXPECT_EQ(members(out), (std::vector<int>{1, 2, 3, 4, 6}));
    s.selectComponents(nullptr, &out);
    s.selectComponents(add.get(), nullptr);
    EXPECT_EQ(out.getNumSet(), 5);
}

TEST_F(ComponentSelectorTest, PrepareNarrowsToTheSelection) {
    Complex0D_ComponentSelector& s = over({0.0, 0.1, 5.0, 5.1});
    BitVector chosen(10);
    chosen.set(1);
    chosen.set(2);
    s.prepare(&chosen);
    BitVector out(10);
    // With the limit at 1.0 weight rules nothing out, so points 3 and 4 can be missing only
    // because of prepare().
    s.selectBySize(0.15, 1.0, &out);
    EXPECT_EQ(members(out), (std::vector<int>{1, 2}));
}

}  // namespace
