/*
 * Checks how a point-set modifier binds its input, narrows its working selection, derives search
 * radii and computes curvature and normals, with a fake octree and fitter doing the search. The
 * usual path is to bind a set, build the octree over it, set the radii, then ask for
 * neighbourhoods or curvature; without an octree those later calls answer false, null or zero.
 * FakeWorld is the shared state: a test writes into it the values, neighbour counts and fit
 * results the fakes will give, and reads back what the modifier asked of them.
 */
#include "modifiers/complex0d_modifier.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/query_context.h"
#include "host_api/ioctree.h"
#include "modifier_fakes.h"
#include "modifiers/complex0d_nbhd.h"
#include "runtime/thread_seam.h"
#include "support/bit_vector_members.h"

namespace {

using modifier_fakes::CancelWindow;
using modifier_fakes::FakeFitter;
using modifier_fakes::FakeList;
using modifier_fakes::FakePointSet;
using modifier_fakes::FakeWorld;

// The base with its members in view.
class OpenModifier : public Complex0D_Modifier {
public:
    using Complex0D_Modifier::Complex0D_Modifier;
    RealPArray* inPoints() const { return inPoints_; }
    // The out pointers are null while the input is bound read-only; the in pointers are set for
    // both kinds of input.
    RealPArray* outPoints() const { return outPoints_; }
    const BitVector* inExclusion() const { return inExclusion_; }
    BitVector* outExclusion() const { return outExclusion_; }
    BitVector* outUserSelection() const { return outUserSelection_; }
    // Arrays without a point set, as subsystems that hold bare arrays use it.
    void bindArrays(RealPArray* points, const BitVector* exclusion) {
        inPoints_ = points;
        inExclusion_ = exclusion;
        // Runs after both fields are set, because the working selection is the points less the
        // excluded ones.
        updateWorkingSelection();
    }
};

BitVector setOf(std::initializer_list<int> items) {
    BitVector v(10);
    for (int i : items)
        v.set(i);
    return v;
}

class ModifierBaseTest : public ModifierTest {
protected:
    // The base set-up has to run first, since the array created here takes its blocks from the
    // memory manager.
    void SetUp() override {
        ModifierTest::SetUp();
        // Paged arrays are made once the memory manager is offered.
        pointStore_ = std::make_unique<FloatPArray>();
        points_ = pointStore_.get();
        for (int i = 1; i <= 6; ++i)
            points_->appendXYZ(i, 0.0, 0.0);
        // The set is given the addresses of the fixture's own array and exclusion, so a bit set in
        // exclusion_ later is seen by modifiers bound after that, without another init.
        set_.init(points_, &exclusion_, nullptr, 0);
    }
    void TearDown() override {
        pointStore_.reset();  // its blocks go back to the manager while there is one
        ModifierTest::TearDown();
    }

    std::unique_ptr<FloatPArray> pointStore_;
    FloatPArray* points_ = nullptr;
    BitVector exclusion_{10};
    FakePointSet set_;
};

TEST_F(ModifierBaseTest, RadiiFromSpacingStandInTheVolumeRatios) {
    OpenModifier m;
    EXPECT_TRUE(m.computeRadii(1.0, 1.0));
    // The four values match 1024 divided by the cube roots of 1, 2, 4 and 12 and rounded up: 812.7
    // gives 813, 645.1 gives 646 and 447.3 gives 448. Radius thus grows with the cube root of the
    // volume.
    EXPECT_EQ(m.radius(3), 1024);
    EXPECT_EQ(m.radius(2), 813);
    EXPECT_EQ(m.radius(1), 646);
    EXPECT_EQ(m.radius(0), 448);
    // An index other than 0, 1 or 3 falls back to the radius of scale 2, so a bad index still
    // gives a usable radius.
    for (int index : {2, 7, -1, INT_MIN})
        EXPECT_EQ(m.radius(index), 813) << "scale index " << index;

    // Spacings that are no number or beyond the int range cannot overflow.
    m.computeRadii(std::numeric_limits<double>::quiet_NaN(), 1.0);
    // Not-a-number becomes 0, and values too large for an int stop at INT_MAX or INT_MIN, since
    // converting them directly would be undefined behaviour.
    EXPECT_EQ(m.radius(3), 0);
    m.computeRadii(1e300, 1.0);
    EXPECT_EQ(m.radius(0), INT_MAX);
    m.computeRadii(-1e300, 1.0);
    EXPECT_EQ(m.radius(3), INT_MIN);

    // With an octree, the spacing is scaled by its unit scale.
    useFakeSearch();
    EXPECT_FALSE(m.setRadiiFromSpacing(1.0)) << "no octree yet";
    OpenModifier bound(&set_);
    ASSERT_TRUE(bound.buildOctree());
    // 2.0 times the unit scale of 0.5 is a spacing of 1.0, hence the same radii as
    // computeRadii(1.0, 1.0) gave above.
    EXPECT_TRUE(bound.setRadiiFromSpacing(2.0));  // unit scale 0.5
    EXPECT_EQ(bound.radius(3), 1024);
    EXPECT_EQ(bound.radius(0), 448);
}

TEST_F(ModifierBaseTest, SelectionsAccumulateUntilTheInputIsSetAgain) {
    exclusion_.set(6);
    OpenModifier m(&set_);
    EXPECT_EQ(members(m.workingSelection()), (std::vector<int>{1, 2, 3, 4, 5}));

    // Being const, this picks the read-only overload, which stores the selection for reading and
    // leaves the writable pointer null.
    const BitVector first = setOf({1, 2, 3, 4});
    EXPECT_TRUE(m.setSelection(&first));
    EXPECT_EQ(m.selection(), &first);
    EXPECT_EQ(m.outUserSelection(), nullptr) << "given read-only";
    BitVector second = setOf({3, 4, 5, 6});
    EXPECT_TRUE(m.setSelection(&second));
    EXPECT_EQ(m.outUserSelection(), &second);
    // Each selection is intersected with what is left, not with the full set: {1..5} and {1..4}
    // leave {1..4}, and {3..6} then leaves {3, 4}. Point 5 is in the second selection but was lost
    // to the first.
    EXPECT_EQ(members(m.workingSelection()), (std::vector<int>{3, 4}));

    const BitVector empty(10);
    EXPECT_FALSE(m.setSelection(&empty));
    EXPECT_EQ(m.selection(), &empty) << "kept although refused";
    // A refused selection, empty or null, leaves the working selection as it was, so the run can
    // go on with {3, 4}.
    EXPECT_FALSE(m.setSelection(static_cast<const BitVector*>(nullptr)));
    EXPECT_EQ(members(m.workingSelection()), (std::vector<int>{3, 4}));

    // Binding again, even to the same set, rebuilds the working selection from the exclusion and
    // so drops the narrowing done by earlier selections.
    EXPECT_TRUE(m.setInput(static_cast<IComplex0D*>(&set_)));
    EXPECT_EQ(members(m.workingSelection()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m.selection(), nullptr) << "the user selection stays as it was";

    // Every point excluded: an empty working set that selections cannot grow.
    exclusion_.setAll(6);
    OpenModifier none(&set_);
    const BitVector one = setOf({1});
    // The result tells whether the selection had members and a working selection existed, not
    // whether any point is left: here it is true although the intersection is empty.
    EXPECT_TRUE(none.setSelection(&one));
    EXPECT_EQ(none.workingSelection()->getNumSet(), 0);

    OpenModifier unbound;
    EXPECT_FALSE(unbound.setSelection(&one)) << "no working selection";
    EXPECT_EQ(unbound.selection(), &one);
}

TEST_F(ModifierBaseTest, InputFormsBindTheirArrays) {
    useFakeSearch();
    OpenModifier m;
    EXPECT_FALSE(m.setInput(static_cast<IComplex0D*>(nullptr)));
    EXPECT_FALSE(m.setInput(static_cast<const IComplex0D*>(nullptr)));
    EXPECT_EQ(m.input(), nullptr);
    EXPECT_EQ(m.workingSelection(), nullptr);

    // The casts choose between the const and the writable overload; the same set bound as const
    // offers its arrays for reading only.
    EXPECT_TRUE(m.setInput(static_cast<const IComplex0D*>(&set_)));
    EXPECT_EQ(m.inPoints(), points_);
    EXPECT_EQ(m.inExclusion(), &exclusion_);
    EXPECT_EQ(m.outPoints(), nullptr) << "read-only";
    EXPECT_EQ(m.outExclusion(), nullptr);

    m.computeRadii(1.0, 1.0);
    m.setFlag(5);
    ASSERT_TRUE(m.buildOctree());
    EXPECT_EQ(FakeWorld::get().octrees, 1);
    // Rebinding resets what depends on the points, the octree and the flag, but keeps the radii.
    // The fake's count of live octrees falling from 1 to 0 shows that the old octree is destroyed
    // and not merely forgotten.
    EXPECT_TRUE(m.setInput(static_cast<IComplex0D*>(&set_)));
    EXPECT_EQ(m.outPoints(), points_);
    EXPECT_EQ(m.outExclusion(), &exclusion_);
    EXPECT_EQ(m.flag(), 0);
    EXPECT_EQ(m.radius(3), 1024) << "the radii stay";
    EXPECT_EQ(m.octree(), nullptr) << "the octree belonged to the old points";
    EXPECT_EQ(FakeWorld::get().octrees, 0);

    OpenModifier constructed(&set_);
    EXPECT_EQ(constructed.outPoints(), points_);
    OpenModifier readOnly(static_cast<const IComplex0D*>(&set_));
    EXPECT_EQ(readOnly.outPoints(), nullptr);
    EXPECT_EQ(readOnly.workingSelection()->getNumSet(), 6);
}

TEST_F(ModifierBaseTest, ProgressSettingsComeFromThePointSet) {
    set_.setRaw(200, 600, 0);
    OpenModifier m(&set_);
    int start = -1, end = -1;
    m.getRangePercent(start, end);
    // The set holds its range in thousandths and the modifier answers in percent: 200 and 600
    // become 20 and 60.
    EXPECT_EQ(start, 20);
    EXPECT_EQ(end, 60);

    set_.answerProgress = false;
    set_.setRaw(0, 1000, 0);
    // Had the set answered, 0 and 1000 would have given 0 and 100; keeping 20 and 60 shows that
    // binding does not fall back to defaults.
    m.setInput(static_cast<IComplex0D*>(&set_));
    m.getRangePercent(start, end);
    EXPECT_EQ(start, 20) << "a set without progress leaves the settings";
    EXPECT_EQ(end, 60);
}

TEST_F(ModifierBaseTest, AnswersItsClassItsInterfaceAndTheProgressPart) {
    OpenModifier m;
    void* found = nullptr;
    EXPECT_TRUE(m.queryInterface("Complex0D_Modifier", &found, false));
    // Each answer is compared with the address of the matching base part, because with several
    // bases these parts can lie at different addresses within one object.
    EXPECT_EQ(found, static_cast<void*>(static_cast<Complex0D_Modifier*>(&m)));
    EXPECT_TRUE(m.queryInterface("IComplex0D_Modifier", &found, false));
    EXPECT_EQ(found, static_cast<void*>(static_cast<IComplex0D_Modifier*>(&m)));
    EXPECT_TRUE(m.queryInterface("INaxProgressObject", &found, false));
    EXPECT_EQ(found, static_cast<void*>(static_cast<INaxProgressObject*>(&m)));
    EXPECT_FALSE(m.queryInterface("Complex0D_Nbhd", &found, false));
    // A refused query also clears the pointer, so the address left by the query before cannot be
    // taken for an answer.
    EXPECT_EQ(found, nullptr);
    EXPECT_STREQ(m.className(), "Complex0D_Modifier");

    IterStack<NameEntry> names;
    ASSERT_TRUE(listInterfaceNames(&names, &m));
    std::vector<std::string> listed;
    for (int i = 1; i <= names.count(); ++i)
        listed.push_back(names[i].name.c_str());
    EXPECT_EQ(listed, (std::vector<std::string>{"Complex0D_Modifier", "IComplex0D_Modifier",
                                                "INaxProgressObject"}));
}

TEST_F(ModifierBaseTest, OctreeIsBuiltOverTheLivePointsAndAPointSetMadeWhenNeeded) {
    useFakeSearch();
    OpenModifier m(&set_);
    ASSERT_TRUE(m.buildOctree());
    ASSERT_NE(m.octree(), nullptr);
    EXPECT_EQ(FakeWorld::get().builds, (std::vector<int>{25, 0}));
    EXPECT_EQ(m.octree()->points(), points_);
    EXPECT_TRUE(m.setRadiiFromCounts(5, 30, 60, 120));
    EXPECT_EQ(FakeWorld::get().radiiSelection, m.workingSelection());
    // The fake answers ten units of radius per neighbour asked for, so counts of 5 and 120 give 50
    // and 1200.
    EXPECT_EQ(m.radius(0), 50);
    EXPECT_EQ(m.radius(3), 1200);
    EXPECT_EQ(m.octreeNormals(), m.octree()->normals());
    EXPECT_EQ(m.estimatedNormals(), m.octree()->vectorArray());
    EXPECT_EQ(m.curvatureValues(), m.octree()->curvatureArray());
    // Index 7 is out of range and falls back to scale 2, whose 60 neighbours give the radius 600.
    IPtNbhd* own = m.nbhd(7);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(dynamic_cast<FakeList*>(own)->intRadius(), 600) << "scale 2";

    // Bare arrays: the octree needs a point set, which the modifier makes.
    OpenModifier bare;
    EXPECT_FALSE(bare.buildInput()) << "no arrays";
    bare.bindArrays(points_, &exclusion_);
    // buildOctree makes the missing point set itself from the bound arrays, which is why the later
    // buildInput has nothing to do and answers false.
    ASSERT_TRUE(bare.buildOctree());
    ASSERT_NE(bare.input(), nullptr);
    EXPECT_EQ(bare.input()->points(), points_);
    EXPECT_EQ(bare.input()->exclusion(), &exclusion_);
    EXPECT_NE(bare.octree(), nullptr);
    EXPECT_FALSE(bare.buildInput()) << "an input is held";

    // Without an octree in the host: no octree, and the build says so.
    host().removeService(IOctree::kInterfaceName);
    // A failed rebuild also gives up the octree that was there before, so the calls that need one
    // fail instead of searching old data.
    EXPECT_FALSE(m.buildOctree());
    EXPECT_EQ(m.octree(), nullptr);
    EXPECT_FALSE(m.setRadiiFromCounts(5, 30, 60, 120));
    EXPECT_EQ(m.nbhd(2), nullptr);
    EXPECT_EQ(m.computeCurvature(0), 0.0f);
}

// Values chosen through the fake fitter: the normalisation is the base's.
// One thread, so that the fakes see the points in order.
class CurvatureTest : public ModifierBaseTest {
protected:
    void SetUp() override {
        ModifierBaseTest::SetUp();
        // The count is process-wide, so TearDown restores it before the next test runs.
        thread_seam::setProcessorCount(1);
        useFakeSearch();
    }
    void TearDown() override {
        thread_seam::restore();
        ModifierBaseTest::TearDown();
    }
};

TEST_F(CurvatureTest, ValuesAreNormalisedByTheCappedMaximum) {
    FakeWorld& world = FakeWorld::get();
    world.values = {{1, 100000.0}, {2, 200000.0}, {3, 50000.0}, {5, 7.0}};
    // Point 5 has a value of 7 but just two neighbours, so its value must not reach the result.
    world.neighbours = {{5, 2}};  // too few for a fit
    exclusion_.set(6);
    OpenModifier m(&set_);
    ASSERT_TRUE(m.buildOctree());
    m.computeRadii(1.0, 1.0);

    const float scale = m.computeCurvature(0);
    // The largest value is 200000 but the divisor stops at 100000. A value v then maps to 0.2 *
    // log10(1 + scale * v): for 100000 that is 0.2 * log10(100000) = 1, and for 200000 it is about
    // 1.06.
    EXPECT_FLOAT_EQ(scale, 99999.0f / 100000.0f);
    const NaxMM::Array<float>& c = *m.curvatureValues();
    EXPECT_FLOAT_EQ(c.get(1), 1.0f) << "the maximum maps to 1";
    EXPECT_NEAR(c.get(2), 0.2 * std::log10(1.0 + 0.99999 * 200000.0), 1e-5);
    EXPECT_NEAR(c.get(2), 1.0602, 1e-4) << "above the cap maps above 1";
    EXPECT_NEAR(c.get(3), 0.2 * std::log10(1.0 + 0.99999 * 50000.0), 1e-5);
    EXPECT_EQ(c.get(4), 0.0f);
    EXPECT_EQ(c.get(5), 0.0f) << "fewer than 3 neighbours";

    RealPArray* vectors = m.estimatedNormals();
    EXPECT_EQ(vectors->size(), 6);
    EXPECT_EQ(vectors->point(1), NaxVector(0.0, 0.0, 1.0));
    EXPECT_EQ(vectors->point(5), NaxVector()) << "no fit";
    EXPECT_EQ(vectors->point(6), NaxVector()) << "not worked on";
    // Four fits were made, for points 1 to 4: point 5 stops at its neighbour count and point 6 is
    // excluded.
    EXPECT_EQ(world.fitData, std::vector<const RealPArray*>(4, nullptr)) << "mode 0: no data";
}

TEST_F(CurvatureTest, ModesChooseTheDataAndTheKeptVector) {
    FakeWorld& world = FakeWorld::get();
    world.values = {{1, 3.0}};
    OpenModifier m(&set_);
    ASSERT_TRUE(m.buildOctree());

    world.check = 2;  // not a clean patch
    m.computeCurvature(1);
    EXPECT_EQ(m.estimatedNormals()->point(1), NaxVector(0.0, 0.0, 1.0)) << "mode 1 keeps it";
    // The vector that mode 1 wrote has to be cleared here, since a stale one would look like a
    // good normal.
    m.computeCurvature(2);
    EXPECT_EQ(m.estimatedNormals()->point(1), NaxVector()) << "mode 2 needs a clean patch";
    EXPECT_EQ(world.fitData.back(), m.estimatedNormals());
    EXPECT_EQ(m.estimatedNormals()->size(), 6) << "grown once to n";

    world.check = 1;
    world.fitted = NaxVector(0.0, 1.0, 0.0);
    // Mode 3 reads the octree's normals as fit data and writes the fitted vectors back to that
    // same array, not to the estimated normals.
    m.computeCurvature(3);
    EXPECT_EQ(world.fitData.back(), m.octreeNormals());
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(m.octreeNormals()->point(i), NaxVector(0.0, 1.0, 0.0)) << i;
}

TEST_F(CurvatureTest, AnEmptyWorkingSetOnlySizesTheArrays) {
    exclusion_.setAll(6);
    OpenModifier m(&set_);
    ASSERT_TRUE(m.buildOctree());
    // With no values the divisor is 1, so the scale is 99999 / 1 and no division by zero can
    // occur.
    EXPECT_FLOAT_EQ(m.computeCurvature(0), 99999.0f);
    EXPECT_EQ(m.estimatedNormals()->size(), 6);
    EXPECT_GE(m.curvatureValues()->size(), 6);
    EXPECT_TRUE(FakeWorld::get().fitData.empty());
}

TEST_F(CurvatureTest, CancellingStopsWithZeroAndLeavesRawValues) {
    // Declared before the set and the modifier, so the points outlive both.
    FloatPArray many;
    for (int i = 1; i <= 300; ++i)
        many.appendXYZ(i, 0.0, 0.0);
    FakePointSet set;
    set.init(&many, nullptr, nullptr, 0);
    for (int i = 1; i <= 300; ++i)
        FakeWorld::get().values[i] = 5000.0;
    // Reports above the fraction 0.3 are cancelled; the upper bound of 2.0 lies beyond any
    // fraction.
    auto* sink = new CancelWindow(0.3f, 2.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    OpenModifier m(&set);
    m.setProgressSink(true);
    ASSERT_TRUE(m.buildOctree());

    EXPECT_EQ(m.computeCurvature(0), 0.0f);
    EXPECT_TRUE(sink->cancelled());
    // A finished run would have turned 5000, the maximum, into 1. One thread works in order, so
    // point 1 is sure to be fitted before the cancel.
    EXPECT_EQ(m.curvatureValues()->get(1), 5000.0f) << "not normalised";
    const int fitted = static_cast<int>(FakeWorld::get().fitData.size());
    EXPECT_GT(fitted, 1);
    EXPECT_LT(fitted, 300);
}

TEST_F(CurvatureTest, MeanNeighbourCountAndNormalFits) {
    FakeWorld& world = FakeWorld::get();
    world.neighbours = {{1, 4}, {2, 6}, {3, 9}, {4, 2}};
    OpenModifier m(&set_);
    EXPECT_EQ(m.meanNeighbourCount(1, std::vector<int>{1}.data(), 5), 0) << "no octree";
    ASSERT_TRUE(m.buildOctree());
    const std::vector<int> listed = {1, 2, 3};
    // The counts 4, 6 and 9 average 19 / 3 = 6.33, answered as the whole number 6; an empty list
    // gives 0 without dividing.
    EXPECT_EQ(m.meanNeighbourCount(3, listed.data(), 5), 6);
    EXPECT_EQ(m.meanNeighbourCount(0, listed.data(), 5), 0);

    FakeList nearList(nullptr, 1), wideList(nullptr, 2);
    FakeFitter nearFit, wideFit;
    nearFit.bind(&nearList);
    wideFit.bind(&wideList);
    RealPArray* vectors = m.estimatedNormals();
    // The array needs a slot for point 5 before it can be set. Its normal points down so that it
    // differs from the near fit's (0, 0, 1) and the wide fit's (1, 0, 0), and the vector shows
    // which source was used.
    m.octreeNormals()->padTo(6);
    m.octreeNormals()->setXYZ(5, 0.0, 0.0, -1.0);

    EXPECT_EQ(m.fitNormalAt(4, &nearList, &wideList, &nearFit, &wideFit), 2) << "too few";

    world.check = 2;  // the near fit is not clean: its vector is kept
    EXPECT_EQ(m.fitNormalAt(1, &nearList, &wideList, &nearFit, &wideFit), 1);
    EXPECT_EQ(vectors->point(1), NaxVector(0.0, 0.0, 1.0));

    world.check = 1;  // clean: the wide fit's refined plane gives the vector
    EXPECT_EQ(m.fitNormalAt(2, &nearList, &wideList, &nearFit, &wideFit), 1);
    EXPECT_EQ(vectors->point(2), NaxVector(1.0, 0.0, 0.0));

    wideFit.refineAnswer = false;  // a failed refinement: the octree normal instead
    EXPECT_EQ(m.fitNormalAt(5, &nearList, &wideList, &nearFit, &wideFit), 1);
    EXPECT_EQ(vectors->point(5), NaxVector(0.0, 0.0, -1.0));
}

TEST_F(ModifierBaseTest, ResidencyFollowsTheRunsData) {
    useFakeSearch();
    OpenModifier empty;
    EXPECT_EQ(empty.unlock(), 0);
    // With nothing to hold in memory there is nothing that could be absent, so an empty modifier
    // counts as locked.
    EXPECT_TRUE(empty.isLocked());

    OpenModifier m(&set_);
    m.lock();
    EXPECT_TRUE(m.isLocked());
    EXPECT_EQ(m.unlock(), 1) << "the working selection's release is the last";
    ASSERT_TRUE(m.buildOctree());
    m.lock();
    // The earlier lock and unlock came before the octree existed and did not reach it, so this is
    // its first residency call.
    EXPECT_EQ(FakeWorld::get().residencyCalls, 1);
    EXPECT_EQ(m.unlock(), 7) << "the octree's release is the last";
    FakeWorld::get().resident = false;
    EXPECT_FALSE(m.isLocked());
}

TEST_F(ModifierBaseTest, NeighbourhoodModifierHoldsTheSixtyNeighbourRadius) {
    useFakeSearch();
    Complex0D_Nbhd service(&set_);
    // The constructor alone builds the octree and sets the radii: at ten units per neighbour these
    // are the counts 5, 30, 60 and 120.
    EXPECT_EQ(service.radius(0), 50);
    EXPECT_EQ(service.radius(1), 300);
    EXPECT_EQ(service.radius(2), 600);
    EXPECT_EQ(service.radius(3), 1200);
    ASSERT_NE(service.octreeNbhd(), nullptr);
    EXPECT_EQ(dynamic_cast<FakeList*>(service.octreeNbhd())->intRadius(), 600);
    ASSERT_NE(service.nbhd(), nullptr);

    void* found = nullptr;
    // The class does not answer to its own name; callers reach it through its base, whose class
    // name it also reports.
    EXPECT_FALSE(service.queryInterface("Complex0D_Nbhd", &found, false));
    EXPECT_TRUE(service.queryInterface("Complex0D_Modifier", &found, false));
    EXPECT_TRUE(service.queryInterface("IComplex0D_Modifier", &found, false));
    EXPECT_STREQ(service.className(), "Complex0D_Modifier");

    Complex0D_Nbhd none(nullptr);
    EXPECT_EQ(none.octree(), nullptr);
    EXPECT_EQ(none.octreeNbhd(), nullptr);
    EXPECT_EQ(none.nbhd(), nullptr);
}

}  // namespace
