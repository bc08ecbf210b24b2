// The data selector over the stand-in host's point sets and locators:
// concatenation, ties won by the earlier source, and a shifted copy merged
// into one point per pair at the midpoint.

#include "modifiers/complex0d_data_selector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/module_seam.h"
#include "host/services/stand_in_progress.h"
#include "host_api/icomplex0d.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/nax_mm_manager.h"
#include "support/normal_shapes.h"

namespace {

class DataSelectorTest : public ModifierTest {
protected:
    void TearDown() override {
        sets_.clear();
        arrays_.clear();
        ModifierTest::TearDown();
    }
    // A point set of the shape moved up by dz, with its normals (or none).
    IComplex0D* source(const NormalShape& shape, double dz, bool withNormals = true) {
        auto* points = new FloatPArray(shape.size());
        auto* normals = new FloatPArray(shape.size());
        for (int i = 0; i < shape.size(); ++i) {
            points->appendXYZ(shape.at(i)[0], shape.at(i)[1], shape.at(i)[2] + dz);
            normals->appendDoubles(shape.normal(i));
        }
        arrays_.emplace_back(points);
        arrays_.emplace_back(normals);
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        set->init(points, nullptr, withNormals ? normals : nullptr, 1);
        sets_.push_back(set);
        return set.get();
    }
    std::vector<IPtr<IComplex0D>> sets_;
    std::vector<std::unique_ptr<RealPArray>> arrays_;
};

TEST_F(DataSelectorTest, ANegativeDistanceConcatenatesEverySource) {
    const NormalShape patch = planeShape(400, 1.0, 0.0);
    Complex0D_DataSelector merge;
    BitVector first(10), second(10);
    merge.addSource(source(patch, 0.0), &first);
    merge.addSource(source(patch, 0.001, false), &second);  // no normals: still taken
    merge.setThreshold(-1.0);
    FloatPArray out(0);
    bool oriented = false;
    ASSERT_TRUE(merge.run(&out, nullptr, &oriented));
    EXPECT_EQ(out.size(), 2 * patch.size());
    EXPECT_FALSE(oriented) << "the second source has no normals";
    EXPECT_EQ(first.getNumSet(), patch.size());
    EXPECT_EQ(second.getNumSet(), patch.size());
}

TEST_F(DataSelectorTest, WithoutWeightsTheEarlierSourceWins) {
    // Two copies of one patch; a threshold of 0: no weight pass (every
    // weight unset, all tie), boxes not widened, counterparts only at the
    // very same place.
    const NormalShape patch = planeShape(400, 1.0, 0.0);
    Complex0D_DataSelector merge;
    BitVector first(10), second(10), third(10);
    merge.addSource(source(patch, 0.0), &first);
    merge.addSource(source(patch, 0.0), &second);
    merge.addSource(source(patch, 0.5), &third);  // its box meets no other
    merge.setThreshold(0.0);
    EXPECT_EQ(merge.overlappingSources(1), std::vector<int>{2});
    EXPECT_EQ(merge.overlappingSources(3), std::vector<int>{});
    FloatPArray out(0);
    bool oriented = false;
    ASSERT_TRUE(merge.run(&out, nullptr, &oriented));
    EXPECT_TRUE(oriented);
    EXPECT_EQ(out.size(), 2 * patch.size());
    EXPECT_EQ(first.getNumSet(), patch.size()) << "the earlier source keeps its points";
    EXPECT_EQ(second.getNumSet(), 0) << "absorbed: not in the later source's live set";
    EXPECT_EQ(third.getNumSet(), patch.size());
}

TEST_F(DataSelectorTest, AShiftedCopyMergesIntoOnePointPerPairAtTheMidpoint) {
    // A jittered lattice of spacing 2.5 cm and a copy a tenth of that higher.
    const NormalShape patch = planeShape(1600, 1.0, 0.0);
    const double shift = 0.0025;
    Complex0D_DataSelector merge;
    BitVector first(10), second(10);
    merge.addSource(source(patch, 0.0), &first);
    merge.addSource(source(patch, shift), &second);
    merge.setThreshold(0.01);
    FloatPArray out(0), outNormals(0);
    bool oriented = false;
    ASSERT_TRUE(merge.run(&out, &outNormals, &oriented));
    ASSERT_EQ(out.size(), patch.size());
    EXPECT_EQ(outNormals.size(), patch.size());
    EXPECT_EQ(first.getNumSet(), patch.size());
    EXPECT_EQ(second.getNumSet(), 0) << "every point absorbed by the first source";
    for (int i = 1; i <= out.size(); ++i) {
        double p[3];
        out.getDoubles(i, p);
        const double* q = patch.at(i - 1);
        EXPECT_NEAR(p[0], q[0], 1e-6) << i;
        EXPECT_NEAR(p[1], q[1], 1e-6) << i;
        EXPECT_NEAR(p[2], 0.5 * shift, 1e-6) << i;
    }
}

// The merge pass answers a cancel after each source: what it gave out and
// the selections it set are taken back, and run answers false; without a
// cancel it runs to its end.
TEST_F(DataSelectorTest, ACancelDuringTheMergeTakesBackWhatItDid) {
    const NormalShape patch = planeShape(400, 1.0, 0.0);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled after the first source" : "not cancelled");
        IPtr<StandInProgress> progress(new StandInProgress);
        host().addService(INaxProgress::kInterfaceName, static_cast<LumProgress*>(progress.get()));
        module_seam::resetCachedLookups();
        if (cancel) progress->cancelAtUpdate(1);
        Complex0D_DataSelector merge;
        BitVector first(10), second(10);
        merge.addSource(source(patch, 0.0), &first);
        merge.addSource(source(patch, 0.5), &second);
        merge.setThreshold(-1.0);
        FloatPArray out(0), outNormals(0);
        bool oriented = false;
        EXPECT_EQ(merge.run(&out, &outNormals, &oriented), !cancel);
        EXPECT_EQ(out.size(), cancel ? 0 : 2 * patch.size());
        EXPECT_EQ(outNormals.size(), cancel ? 0 : 2 * patch.size());
        EXPECT_EQ(first.getNumSet(), cancel ? 0 : patch.size());
        EXPECT_EQ(second.getNumSet(), cancel ? 0 : patch.size());
        host().removeService(INaxProgress::kInterfaceName);
    }
}

// A cancel at the merge pass's first report, inside the first source, ends
// the pass there: no report follows, nothing is given out and the
// selections are as they were.
TEST_F(DataSelectorTest, ACancelAtTheMergesFirstReportEndsIt) {
    const NormalShape patch = planeShape(4000, 1.0, 0.0);
    auto* sink = new modifier_fakes::CancelWindow(0.0f, 1.0f);
    host().addService(INaxProgress::kInterfaceName, sink);
    module_seam::resetCachedLookups();
    Complex0D_DataSelector merge;
    merge.setProgressSink(true);
    BitVector first(10), second(10);
    merge.addSource(source(patch, 0.0), &first);
    merge.addSource(source(patch, 0.5), &second);
    merge.setThreshold(-1.0);
    FloatPArray out(0), outNormals(0);
    bool oriented = false;
    EXPECT_FALSE(merge.run(&out, &outNormals, &oriented));
    const std::vector<float> updates = sink->updates();
    ASSERT_EQ(updates.size(), 1u) << ::testing::PrintToString(updates);
    EXPECT_LT(updates[0], 1.0f) << "within the first source";
    EXPECT_EQ(out.size(), 0);
    EXPECT_EQ(outNormals.size(), 0);
    EXPECT_EQ(first.getNumSet(), 0);
    EXPECT_EQ(second.getNumSet(), 0);
    host().removeService(INaxProgress::kInterfaceName);
}

TEST_F(DataSelectorTest, WithoutAMemoryManagerNothingIsReleased) {
    const NormalShape patch = planeShape(400, 1.0, 0.0);
    Complex0D_DataSelector merge;
    BitVector first(10), second(10);
    merge.addSource(source(patch, 0.0), &first);
    merge.addSource(source(patch, 0.5), &second);
    // The host stops offering its manager (the arrays keep theirs).
    StandInMemoryManager& manager = memoryManager();
    manager.addRef();
    host().removeService(NaxMM::INaxMManager::kInterfaceName);
    module_seam::resetCachedLookups();
    ASSERT_EQ(NaxMM::manager(), nullptr);
    EXPECT_FALSE(merge.relieveMemory(0));
    EXPECT_FALSE(merge.relieveMemory(1));
    host().addService(NaxMM::INaxMManager::kInterfaceName, static_cast<INaxUnknown*>(&manager));
    manager.release();
    module_seam::resetCachedLookups();
    merge.setThreshold(0.01);
    FloatPArray out(0);
    bool oriented = false;
    ASSERT_TRUE(merge.run(&out, nullptr, &oriented));
    EXPECT_EQ(out.size(), 2 * patch.size()) << "every source kept its points";
}

}  // namespace
