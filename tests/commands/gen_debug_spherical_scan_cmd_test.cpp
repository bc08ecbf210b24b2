// Spherical Scan Debug on a stand-in scan read from a spherical scanner's
// PTX file: what start hides, maps, draws and prints, the camera it turns,
// Toggle View and finish giving the scan back bit for bit, and the scans
// and objects it refuses.

#include "commands/gen_debug_spherical_scan_cmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "command_harness.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/io/ptx_format.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "support/scan_fingerprint.h"
#include "support/spherical_ptx.h"

using namespace command_test;

namespace {

using Debug = GenDebugSphericalScanCmd;

class SphericalScanDebug : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));
    }
    void TearDown() override {
        docs_.clear();
        CommandTest::TearDown();
    }

    // The scan of `ptx` as the active document object (scan_), beside a
    // point object that is not active (visible, other_). Objects made
    // before stay in the document, no longer active.
    StandInScanObject& addScan(const SphericalPtx& ptx) {
        const std::string text = ptx.text();
        std::vector<ScanCloud> clouds;
        std::string error;
        EXPECT_TRUE(readPtxBytes("scan.ptx", std::vector<unsigned char>(text.begin(), text.end()),
                                 clouds, error))
            << error;
        IPtr<StandInScan> scan(new StandInScan);
        if (!clouds.empty()) {
            EXPECT_TRUE(loadScanFromCloud(*scan, clouds[0]));
        }
        IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
        for (const auto& before : docs_)
            before->setActiveFlag(false);
        if (other_) other_->setActiveFlag(false);
        IPtr<StandInDocObject> doc(new StandInDocObject("scan", object.get()));
        doc->setActiveFlag(true);
        docs_.push_back(doc);
        scan_ = doc.get();
        container().objects.clear();
        container().objects.push_back(doc.get());
        container().current = doc.get();
        services().doc().addObject(doc.get());
        other_ = addObject(makePoints(20).get());
        container().objects.resize(1);  // the point object is not active
        container().current = doc.get();
        return *object;
    }

    RecordingSceneNode& root() { return *dynamic_cast<RecordingSceneNode*>(container().node); }

    template <class Node>
    std::vector<Node*> nodesOf() {
        std::vector<Node*> found;
        for (const auto& child : root().children())
            if (auto* node = dynamic_cast<Node*>(child.get())) found.push_back(node);
        return found;
    }

    std::vector<IPtr<StandInDocObject>> docs_;
    StandInDocObject* scan_ = nullptr;
    StandInDocObject* other_ = nullptr;
};

// The vector after "test point: " in the diagnostics.
NaxVector testPoint(const std::string& err) {
    const size_t at = err.find("test point: (");
    EXPECT_NE(at, std::string::npos) << err;
    NaxVector q;
    char c = 0;
    std::istringstream in(err.substr(at + 12));
    in >> c >> q.x >> c >> q.y >> c >> q.z;
    return q;
}

TEST_F(SphericalScanDebug, StartShowsTheScanOnTheUnitSphereAndPrintsItsFrameAndATestPoint) {
    SphericalPtx ptx;
    ptx.scanner = NaxVector(0.5, 1, 1.5);
    StandInScanObject& scan = addScan(ptx);
    // Placed: the mapped points are drawn in the object's coordinates.
    const Matrix4 placement = Matrix4::translation(NaxVector(10, 0, 0));
    scan_->setPlacement(placement);
    IPtr<Debug> command(new Debug);
    attach(*command);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(command->start());
    const std::string err = testing::internal::GetCapturedStderr();

    // The frame, a column a line, then the test point.
    EXPECT_EQ(err.substr(0, err.find("test point")), "1 0 0\n0 1 0\n0 0 1\n10 0 0\n");
    // Printed with six digits.
    const NaxVector q = testPoint(err);
    EXPECT_NEAR(q.length(), 1, 1e-6);
    // Point n / 2 of 432 (numbered row by row): row 6, column 36.
    EXPECT_NEAR((q - ptx.localDirection(6, 36)).length(), 0, 1e-6);

    // Only the active object stays in view.
    EXPECT_TRUE(scan_->isVisible());
    EXPECT_FALSE(other_->isVisible());
    // The scan shows the mapped points.
    EXPECT_TRUE(command->showsMappedPoints());
    const Matrix4 toObject = placement.inverse();
    for (int i : {1, 100, 432}) {
        NaxVector p;
        scan.points()->get(i, p);
        EXPECT_NEAR(
            (p - toObject.transformPoint(ptx.localDirection((i - 1) / 36 + 1, (i - 1) % 36 + 1)))
                .length(),
            0, 1e-9)
            << i;
    }
    // The camera at (1, 1, 0), looking at the origin with z up.
    RecordingCamera& camera = services().viewMgr().camera();
    EXPECT_EQ(camera.calls(), (std::vector<std::string>{"setFocus 0 0 0", "setView"}));
    EXPECT_NEAR((camera.eye() - NaxVector(1, 1, 0)).length(), 0, 1e-12);
    EXPECT_NEAR(
        (camera.view().transformPoint(NaxVector()) - NaxVector(0, 0, -std::sqrt(2.0))).length(), 0,
        1e-12);
    EXPECT_NEAR((camera.view().transformVector(NaxVector(0, 0, 1)) - NaxVector(0, 1, 0)).length(),
                0, 1e-12);
    command->finish();
}

TEST_F(SphericalScanDebug, TheSphereIsDrawnWithALatitudeArcPerRow) {
    SphericalPtx ptx;
    ptx.azimuth0 = -0.3;
    StandInScanObject& scan = addScan(ptx);
    IPtr<Debug> command(new Debug);
    attach(*command);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(command->start());
    testing::internal::GetCapturedStderr();
    // The placement first, then two styles and four colours.
    ASSERT_GE(root().childCount(), 1);
    EXPECT_NE(dynamic_cast<StandInMatrixNode*>(root().children()[0].get()), nullptr);
    const auto styles = nodesOf<StandInDrawStyleNode>();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0]->attributes()->lineWidth, 2.0f);
    EXPECT_EQ(styles[0]->attributes()->pointSize, 3.0f);
    EXPECT_EQ(styles[1]->attributes()->pointSize, 1.0f);
    EXPECT_EQ(nodesOf<StandInColorNode>().size(), 4u);
    const auto drawn = nodesOf<StandInStaticIteratorNode>();
    ASSERT_EQ(drawn.size(), 3u + static_cast<size_t>(ptx.rows));
    // The great circles: closed loops of radius 1.001 about y, x and z.
    const NaxVector axes[3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        const auto loop = drawn[static_cast<size_t>(k)]->walk();
        ASSERT_EQ(loop.size(), 1u);
        EXPECT_EQ(loop[0].type, 2);
        EXPECT_EQ(loop[0].vertices.size(), 51u);
        for (const NaxVector& v : loop[0].vertices) {
            EXPECT_NEAR(v.length(), 1.001, 1e-12);
            EXPECT_NEAR(dotProduct(v, axes[k]), 0, 1e-12);
        }
    }
    // Row j's arc lies at its elevation on the unit sphere and spans the
    // columns' azimuths (35 steps of 0.1 rad).
    for (int j = 1; j <= ptx.rows; ++j) {
        const auto arc = drawn[static_cast<size_t>(2 + j)]->walk();
        ASSERT_EQ(arc.size(), 1u);
        EXPECT_EQ(arc[0].type, 4);
        const double e = ptx.elevation0 + ptx.elevationStep * (j - 1);
        for (const NaxVector& v : arc[0].vertices) {
            EXPECT_NEAR(v.z, std::sin(e), 1e-12);
            EXPECT_NEAR(v.length(), 1, 1e-12);
        }
        const NaxVector& end = arc[0].vertices.back();
        EXPECT_NEAR(std::atan2(end.y, end.x), 3.5 - 2 * 3.141592653589793, 1e-9);
    }
    command->finish();
    EXPECT_EQ(root().childCount(), 0);
    (void)scan;
}

TEST_F(SphericalScanDebug, ToggleViewAndFinishGiveTheScanBackBitForBit) {
    // Presses before finish (the view shows the scan's own points after an
    // odd number), and OK or cancel: every way ends with the scan as it was.
    struct Case {
        int presses;
        bool ok;
    };
    for (const Case& c :
         {Case{0, true}, Case{1, true}, Case{2, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(std::to_string(c.presses) + (c.ok ? " ok" : " cancel"));
        StandInScanObject& scan = addScan(SphericalPtx());
        const ScanFingerprint before = fingerprintOf(scan.scan());
        ASSERT_EQ(before.positionsClass.find("Float"), std::string::npos)
            << "a scan of doubles: a float copy would round its points";
        IPtr<Debug> command(new Debug);
        attach(*command);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(command->start());
        testing::internal::GetCapturedStderr();
        EXPECT_NE(fingerprintOf(scan.scan()), before);
        for (int k = 0; k < c.presses; ++k)
            dialog().pushButton(Debug::kToggleView);
        EXPECT_EQ(command->showsMappedPoints(), c.presses % 2 == 0);
        if (c.presses % 2 == 1) {
            EXPECT_EQ(fingerprintOf(scan.scan()), before);
        }
        EXPECT_TRUE(c.ok ? command->ok() : command->cancel());
        command->finish();
        EXPECT_FALSE(command->showsMappedPoints());
        EXPECT_EQ(fingerprintOf(scan.scan()), before)
            << fingerprintDifference(fingerprintOf(scan.scan()), before);
    }
}

TEST_F(SphericalScanDebug, AScanThatIsNotSphericalOrNoScanIsRefusedLeavingEverythingAsItWas) {
    for (bool pointObject : {false, true}) {
        SCOPED_TRACE(pointObject ? "point object" : "scan along a direction");
        StandInScanObject& scan = addScan(SphericalPtx());
        if (pointObject) {
            // The point object is the active one; the scan is not.
            scan_->setActiveFlag(false);
            container().objects = {other_};
            container().current = other_;
            other_->setActiveFlag(true);
        } else {
            scan.scan().setScanType(IScan::kAlongDirection);
        }
        const ScanFingerprint before = fingerprintOf(scan.scan());
        IPtr<Debug> command(new Debug);
        attach(*command);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(command->start());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(scan_->isVisible());
        EXPECT_TRUE(other_->isVisible());
        EXPECT_EQ(root().childCount(), 0);
        EXPECT_TRUE(services().viewMgr().camera().calls().empty());
        EXPECT_EQ(fingerprintOf(scan.scan()), before);
    }
}

TEST_F(SphericalScanDebug, EnabledForOneObjectOfAKindItKnows) {
    IPtr<Debug> command(new Debug);
    StandInCommandState state;
    state.setFlag("singleObjectActive", true);
    for (const char* type : {"Point", "Scan", "Polygon"}) {
        state.setActive(type, 1);
        EXPECT_TRUE(command->isEnabled(&state)) << type;
    }
    state.setActive("Line", 1);
    EXPECT_FALSE(command->isEnabled(&state));
    state.setActive("Scan", 2);
    state.setFlag("singleObjectActive", false);
    EXPECT_FALSE(command->isEnabled(&state));
    state.setFlag("singleObjectActive", true);
    state.setFlag("inCommand", true);
    EXPECT_FALSE(command->isEnabled(&state));
}

}  // namespace
