// The grid sampling tools on stand-in scan objects: the step factor of the
// processing record, undo steps and the sampling in force.

#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_processing_record.h"
#include "host/grid/stand_in_scan_object.h"
#include "support/scan_fingerprint.h"
#include "support/synthetic_scanner.h"
#include "tools/ipoint_grid_curvature_sampler.h"
#include "tools/ipoint_grid_reloader.h"
#include "tools/ipoint_grid_resampler.h"
#include "tools/ipoint_grid_sampler.h"
#include "tools/ipoint_grid_subdivider.h"
#include "tools_fixture.h"

namespace {

class GridResampleToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }

    static IPtr<StandInScanObject> scanObject(int rows, int columns) {
        SyntheticScan s;
        s.rows = rows;
        s.columns = columns;
        s.fromCentre = false;
        s.step = 1;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(s));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }

    static int stepFactor(StandInScanObject& scan) {
        return scan.scan().processingRecord()->values().stepFactor;
    }

    static void sample(StandInScanObject& scan, int step) {
        IPtr<IPointGridSampler> sampler = newHostObject<IPointGridSampler>();
        ASSERT_TRUE(sampler);
        ASSERT_TRUE(sampler->attach(static_cast<INaxScan*>(&scan)));
        sampler->sample(step);
    }
};

TEST_F(GridResampleToolTest, SamplingTwiceMultipliesTheStepFactorAndResetTakesEachBack) {
    IPtr<StandInScanObject> scan = scanObject(9, 9);
    scan->selection()->set(21);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    sample(*scan, 2);
    EXPECT_EQ(scan->pointCount(), 25);
    EXPECT_EQ(stepFactor(*scan), 2);
    const ScanFingerprint once = fingerprintOf(scan->scan());
    sample(*scan, 2);
    EXPECT_LT(scan->pointCount(), 25);
    EXPECT_EQ(stepFactor(*scan), 4);
    EXPECT_EQ(scan->samplingsInForce(), 2);
    EXPECT_EQ(scan->history().size(), 2) << "one undo step per sampling";

    scan->resetSampling();
    EXPECT_EQ(fingerprintOf(scan->scan()), once);
    EXPECT_EQ(stepFactor(*scan), 2);
    scan->resetSampling();
    EXPECT_EQ(fingerprintOf(scan->scan()), original);
    EXPECT_EQ(stepFactor(*scan), 1);
    EXPECT_EQ(scan->history().size(), 0) << "a reset drops the sampling's step";
    scan->resetSampling();
    EXPECT_EQ(fingerprintOf(scan->scan()), original) << "nothing in force: nothing changes";
}

TEST_F(GridResampleToolTest, SamplingLeavesTheDisplayValuesAlone) {
    IPtr<StandInScanObject> scan = scanObject(6, 6);
    scan->setParameter(0, 3);
    scan->setParameter(1, 5);
    sample(*scan, 2);
    EXPECT_EQ(scan->parameter(0), 3);
    EXPECT_EQ(scan->parameter(1), 5);
    EXPECT_EQ(scan->parameter(2), 0) << "no third value";
    EXPECT_EQ(scan->settings().sampling, 2);
}

TEST_F(GridResampleToolTest, ResamplerRecordsItsStepAndIdleStepsTouchNothing) {
    IPtr<StandInScanObject> scan = scanObject(11, 13);
    scan->selection()->set(5);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    for (double idle : {1.0, 0.5, 0.0}) {
        IPtr<IPointGridResampler> resampler = newHostObject<IPointGridResampler>();
        ASSERT_TRUE(resampler->attach(static_cast<INaxScan*>(scan.get())));
        resampler->resample(idle);
        EXPECT_TRUE(scan->notices().empty()) << idle;
        EXPECT_EQ(scan->history().size(), 0) << idle;
        EXPECT_EQ(fingerprintOf(scan->scan()), original) << idle;
    }
    IPtr<IPointGridResampler> resampler = newHostObject<IPointGridResampler>();
    ASSERT_TRUE(resampler->attach(static_cast<INaxScan*>(scan.get())));
    resampler->resample(2.0);
    EXPECT_EQ(scan->pointCount(), 7 * 5);
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_EQ(scan->scan().validPoints()->getNumSet(), 35);
    EXPECT_EQ(scan->history().size(), 1);
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(scan->scan()), original);
}

}  // namespace

namespace {

TEST_F(GridResampleToolTest, SubdividerRefinesNotifiesOnceAndUndoes) {
    IPtr<StandInScanObject> scan = scanObject(5, 6);
    const ScanFingerprint original = fingerprintOf(scan->scan());
    IPtr<IPointGridSubdivider> subdivider = newHostObject<IPointGridSubdivider>();
    ASSERT_TRUE(subdivider);
    subdivider->subdivide();
    EXPECT_EQ(fingerprintOf(scan->scan()), original) << "not attached: nothing";
    ASSERT_TRUE(subdivider->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_EQ(scan->history().size(), 1);
    subdivider->subdivide();
    EXPECT_EQ(scan->pointCount(), 11 * 9);
    int notices = 0;
    for (const ScanNotice& notice : scan->notices())
        notices += notice.kind == ScanNotice::NotifyChanged;
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(scan->scan()), original);
}

}  // namespace

namespace {

TEST_F(GridResampleToolTest, CurvatureSamplerAnswersASetEvenUnattached) {
    IPtr<IPointGridCurvatureSampler> sampler = newHostObject<IPointGridCurvatureSampler>();
    ASSERT_TRUE(sampler);
    ASSERT_NE(sampler->result(), nullptr);
    EXPECT_EQ(sampler->result()->getNumSet(), 0);
    sampler->sample(10);
    IPtr<StandInScanObject> scan = scanObject(12, 12);
    ASSERT_TRUE(sampler->attach(static_cast<INaxScan*>(scan.get())));
    EXPECT_FALSE(sampler->attach(static_cast<INaxScan*>(scan.get())));
    sampler->sample(20);
    ASSERT_NE(sampler->result(), nullptr);
    EXPECT_LE(sampler->result()->getNumSet(), scan->pointCount());
    EXPECT_EQ(scan->history().size(), 0) << "no undo step";
}

TEST_F(GridResampleToolTest, ReloadWithoutASourceOnlyResamples) {
    IPtr<StandInScanObject> scan = scanObject(11, 13);
    scan->selection()->set(3);
    IPtr<IPointGridReloader> reloader = newHostObject<IPointGridReloader>();
    ASSERT_TRUE(reloader);
    EXPECT_FALSE(reloader->reload(2.0)) << "not attached";
    ASSERT_TRUE(reloader->attach(static_cast<INaxScan*>(scan.get())));
    const ScanFingerprint original = fingerprintOf(scan->scan());
    EXPECT_TRUE(reloader->reload(1.0));
    EXPECT_EQ(scan->selection()->getNumSet(), 0);
    EXPECT_EQ(scan->pointCount(), 11 * 13);
    EXPECT_TRUE(reloader->reload(2.0));
    EXPECT_EQ(scan->pointCount(), 7 * 5);
    ASSERT_TRUE(scan->undo());
    ASSERT_TRUE(scan->undo());
    EXPECT_EQ(fingerprintOf(scan->scan()).positions, original.positions);
}

}  // namespace
