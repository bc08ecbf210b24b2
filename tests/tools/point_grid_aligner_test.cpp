// PointGridAligner against scripted host items and a scripted aligner: how
// many samples each fixed item gives, when the iteration stops, what no
// items and no iterations do, and which moving item is chosen.

#include <memory>
#include <vector>

#include "data/points/nax_vector_array.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host/registration/stand_in_point_grid_projector.h"
#include "host_api/ialigner.h"
#include "host_api/ipoint_grid_projector.h"
#include "runtime/distance_info.h"
#include "scripted_aligner.h"
#include "tools/ipoint_grid_aligner.h"
#include "tools_fixture.h"

namespace {

// A moving item whose surface faces along `facing`: its score for a
// direction d is max(0, -facing . d / |d|). Its scan has no data.
class FacingItem : public virtual IPointGridProjector {
public:
    // The facing is stored as given, without normalizing. It must have length 1 for scores to stay
    // between 0 and 1.
    explicit FacingItem(const NaxVector& facing) : facing_(facing) {}
    // Answers to the class name first and then to the interface name, so callers can ask for this
    // item either way.
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "FacingItem") ||
               matchInterfaceName(name, context, static_cast<IPointGridProjector*>(this),
                                  kInterfaceName);
    }
    const char* className() const override { return "FacingItem"; }
    bool setup(INaxScan*, int, int, double) override { return true; }
    // Works on a copy because normalize changes the vector in place. A zero direction cannot be
    // normalized and scores 0. For the direction (0, 0, -1), a facing of (0, 0, 1) scores 1 and
    // (0.6, 0, 0.8) scores 0.8; a surface turned away is cut off at 0.
    double directionScore(const NaxVector& direction) override {
        NaxVector d = direction;
        if (!d.normalize()) return 0.0;
        return std::max(0.0, -facing_.dot(d.x, d.y, d.z));
    }
    IPointGridScanRef* scanObject() override { return scan_.get(); }
    double samplingLength() override { return 1.0; }
    // Moving items in these tests offer no projector; the fixed ones are the projectors.
    IAlignerProjector* alignerProjector() override { return nullptr; }

private:
    NaxVector facing_;
    IPtr<StandInPointGridScanRef> scan_{new StandInPointGridScanRef};
};

// Lays n points along the x axis, each with the normal +z. Position and normal are appended
// together so that both arrays keep the same length and numbering.
IPtr<StandInAlignerProjector> fixedItem(int n) {
    IPtr<StandInAlignerProjector> item(new StandInAlignerProjector);
    for (int i = 1; i <= n; ++i) {
        item->positions()->append(NaxVector(i, 0, 0));
        item->normals()->append(NaxVector(0, 0, 1));
    }
    return item;
}

// For a pure shift the deviation from the identity is the squared length: 0.5 gives 0.25, and 1e-6
// gives 1e-12. The stopping tests depend on this.
Matrix4 shiftBy(double x) {
    return Matrix4::translation(NaxVector(x, 0, 0));
}

class PointGridAlignerTest : public ToolTest {
protected:
    // The base set-up comes first because the scripted aligner is installed into its host. This
    // must happen before a test makes its tool.
    void SetUp() override {
        ToolTest::SetUp();
        script_ = installScriptedAligner(host());
    }

    // Shared with the installed aligner: tests write the steps it will return and read from counts
    // how many samples each call received.
    std::shared_ptr<AlignerScript> script_;
    IPtr<FacingItem> up_{new FacingItem(NaxVector(0, 0, 1))};
};

// The limit applies to each fixed item and not to their total: 10000 and 2000 points give 3000 +
// 2000 = 5000 samples. An item below the limit gives all its points.
TEST_F(PointGridAlignerTest, FixedItemsGiveAtMostThreeThousandSamples) {
    for (const auto& [sizes, expected] : std::vector<std::pair<std::vector<int>, int>>{
             {{10000}, 3000}, {{2000}, 2000}, {{10000, 2000}, 5000}}) {
        // The script lives as long as the test, so without clearing, the counts of the previous
        // case would still be there.
        script_->counts.clear();
        IPtr<IPointGridAligner> tool = make<IPointGridAligner>();
        ASSERT_TRUE(tool);
        tool->addMoving(up_.get(), Matrix4::identity());
        // Holds a reference to each fixed item until align is done, whatever the tool itself
        // keeps.
        std::vector<IPtr<StandInAlignerProjector>> items;
        for (int n : sizes) {
            items.push_back(fixedItem(n));
            tool->addFixed(items.back().get(), Matrix4::identity());
        }
        ASSERT_TRUE(tool->align(10, nullptr));
        ASSERT_EQ(script_->counts.size(), 1u);  // the identity step ends it
        EXPECT_EQ(script_->counts[0], expected);
    }
}

// Two ways to stop before the ten allowed iterations. A third rise in deviation rejects the step
// that caused it, while a step under the limit is still applied.
TEST_F(PointGridAlignerTest, StopsAtTheThirdRisingStepAndBelowTheLimit) {
    const NaxVector origin;
    // Deviations 0.25, 0.36, 0.49, 0.64: the fourth is the third rise.
    script_->steps = {shiftBy(0.5), shiftBy(0.6), shiftBy(0.7), shiftBy(0.8)};
    IPtr<IPointGridAligner> tool = make<IPointGridAligner>();
    const IPtr<StandInAlignerProjector> fixed = fixedItem(10);
    tool->addMoving(up_.get(), Matrix4::identity());
    tool->addFixed(fixed.get(), Matrix4::identity());
    IPtr<DistanceInfo> info(new DistanceInfo);
    ASSERT_TRUE(tool->align(10, info.get()));
    EXPECT_EQ(script_->counts.size(), 4u);
    // The rejected fourth step has been measured too, so its distance is included in the
    // statistics.
    EXPECT_EQ(info->count(), 4);
    Matrix4 result;
    tool->transform(&result);
    // 0.5 + 0.6 + 0.7 = 1.8. With the fourth step applied it would be 2.6.
    EXPECT_NEAR(result.transformPoint(origin).x, 1.8, 1e-12);  // the fourth not applied

    // A step below 1e-10 is applied and ends the iteration.
    script_->counts.clear();
    script_->steps = {shiftBy(0.5), shiftBy(1e-6)};
    // A second align on the same tool starts over: carrying on from the earlier result would give
    // 2.300001 instead of 0.500001. The deviation of the second step is 1e-12, below the limit.
    ASSERT_TRUE(tool->align(10, info.get()));
    EXPECT_EQ(script_->counts.size(), 2u);
    tool->transform(&result);
    EXPECT_NEAR(result.transformPoint(origin).x, 0.500001, 1e-12);
}

TEST_F(PointGridAlignerTest, ResultIsAWorldCorrectionOfTheFixedItem) {
    // The moving item placed by C: a step D in its frame is C D C^-1 in the world.
    script_->steps = {shiftBy(2.0)};
    // The quarter turn about z takes the shift by 2 along x to a shift by 2 along y. The
    // translation in C cancels out for a pure shift.
    const Matrix4 c = Matrix4::rotationAboutAxis(NaxVector(0, 0, 1), M_PI / 2) *
                      Matrix4::translation(NaxVector(5, 0, 0));
    IPtr<IPointGridAligner> tool = make<IPointGridAligner>();
    const IPtr<StandInAlignerProjector> fixed = fixedItem(10);
    tool->addMoving(up_.get(), &c);
    tool->addFixed(fixed.get(), Matrix4::identity());
    // A single iteration, so that exactly one D enters the result.
    ASSERT_TRUE(tool->align(1, nullptr));
    Matrix4 result;
    tool->transform(&result);
    const NaxVector moved = result.transformPoint(NaxVector(1, 1, 1));
    // (1, 1, 1) moves to (1, 3, 1). Applying D without the change of frame would give (3, 1, 1).
    EXPECT_NEAR((moved - NaxVector(1, 3, 1)).length(), 0.0, 1e-12);
}

TEST_F(PointGridAlignerTest, NoIterationsAndNoItems) {
    script_->steps = {shiftBy(0.5)};
    IPtr<IPointGridAligner> tool = make<IPointGridAligner>();
    IPtr<DistanceInfo> info(new DistanceInfo);
    // Puts an old value in, so that the count of 0 below shows the statistics are emptied even
    // when align fails.
    info->add(3.0);
    EXPECT_FALSE(tool->align(5, info.get()));  // no items
    EXPECT_EQ(info->count(), 0);
    const IPtr<StandInAlignerProjector> fixed = fixedItem(10);
    tool->addFixed(fixed.get(), Matrix4::identity());
    EXPECT_FALSE(tool->align(5, nullptr));  // no moving item
    tool->addMoving(up_.get(), Matrix4::identity());
    ASSERT_TRUE(tool->align(1, nullptr));
    Matrix4 before;
    tool->transform(&before);
    info->add(3.0);
    // Zero iterations count as success: the statistics are emptied but the transform of the
    // previous align stays. This differs from a run with iterations, which starts over.
    EXPECT_TRUE(tool->align(0, info.get()));
    EXPECT_EQ(info->count(), 0);
    Matrix4 after;
    tool->transform(&after);
    EXPECT_EQ(after.identityDeviation(), before.identityDeviation());
    // Makes the comparison above meaningful; two identity transforms would also be equal.
    EXPECT_NE(after.identityDeviation(), 0.0);
    // The aligner ran just for align(1). Neither the two failed calls nor the one without
    // iterations reached it.
    EXPECT_EQ(script_->counts.size(), 1u);
}

TEST_F(PointGridAlignerTest, ChoosesTheMovingItemFacingTheDirection) {
    const IPtr<StandInAlignerProjector> fixed = fixedItem(10);
    IPtr<FacingItem> slanted(new FacingItem(NaxVector(0.6, 0, 0.8)));
    const NaxVector down(0, 0, -1);
    struct Case {
        const char* what;
        // A pointer, so that a case can leave the tool's direction unset instead of passing a zero
        // vector.
        const NaxVector* direction;  // null: never set
        Matrix4 firstPlacement;
        IPtr<FacingItem> second;
        int chosen;
    };
    // If the placement's translation entered the direction, the x part of 5000 would swamp it: the
    // first item would score about 0.0002 and lose to the slanted one's 0.8.
    const Matrix4 far = Matrix4::translation(NaxVector(5000, 0, 0));
    // With no direction both scores are 0, and the tie goes to the first item. Facing down, the
    // first scores 1 against 0.8. Turned by half a revolution about x it faces away and scores 0,
    // so the second wins.
    const std::vector<Case> cases = {
        {"zero direction: equal scores keep the first", nullptr, Matrix4(), up_, 1},
        {"the better facing one", &down, Matrix4(), slanted, 1},
        {"a placement's translation does not turn the direction", &down, far, slanted, 1},
        {"the first turned away", &down, Matrix4::rotationAboutAxis(NaxVector(1, 0, 0), M_PI),
         slanted, 2},
    };
    for (const Case& c : cases) {
        IPtr<IPointGridAligner> tool = make<IPointGridAligner>();
        if (c.direction) {
            // The call returns the very pointer it was given, so addresses are compared here and
            // not vectors.
            EXPECT_EQ(tool->setDirection(c.direction), c.direction);
        }
        tool->addMoving(up_.get(), &c.firstPlacement);
        tool->addMoving(c.second.get(), Matrix4::identity());
        tool->addFixed(fixed.get(), Matrix4::identity());
        ASSERT_TRUE(tool->align(1, nullptr)) << c.what;
        // Moving items are numbered from 1 in the order they were added.
        EXPECT_EQ(tool->chosenMoving(), c.chosen) << c.what;
    }
}

}  // namespace
