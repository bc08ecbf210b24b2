// The stand-in host's large-data triangulation: scans go into temporary
// files in a fresh folder under $TMPDIR, overlap goes, the surface comes
// back, and the folder is gone after success, failure and cancel alike.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/stand_in_envel_util.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/services/recording_progress.h"
#include "host_api/ipoint_enveler.h"
#include "support/module_fixture.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

class EnvelUtilTest : public PagedTest {
protected:
    // A `size` x `size` scan of the plane z = 5 with normals, seen from a
    // centre at x = `x`, with noise of that deviation along the rays.
    IPtr<StandInScanObject> planeScan(double x, double noise = 0.0, int size = 40) {
        SyntheticScan settings;
        settings.rows = settings.columns = size;
        settings.centre = NaxVector(x, 0, 0);
        settings.normals = true;
        settings.noise = noise;
        IPtr<StandInScan> scan = makeStandInScan(generateScan(settings));
        return IPtr<StandInScanObject>(new StandInScanObject(scan.get()));
    }
};

TEST_F(EnvelUtilTest, ScansGoThroughTemporaryFilesIntoOneSurfaceWithoutTheOverlap) {
    IPtr<StandInScanObject> a = planeScan(0.0), b = planeScan(0.5);
    std::string folder;
    int withOverlap = 0;
    for (double distance : {0.0, 0.05}) {
        IPtr<StandInEnvelUtil> util(new StandInEnvelUtil);
        util->setFlags(IPointEnveler::kDropSmallPieces | 93);
        util->setMaxDistance(distance);
        ASSERT_TRUE(util->addScan(a.get()));
        ASSERT_TRUE(util->addScan(b.get()));
        folder = util->folder();
        ASSERT_TRUE(exists(folder + "/part-1"));
        ASSERT_TRUE(exists(folder + "/part-2"));
        EXPECT_EQ(::access(folder.c_str(), W_OK), 0);
        ASSERT_TRUE(util->finishInput());
        IPtr<INaxMesh> made(util->envel(0.0, nullptr, 0));
        ASSERT_TRUE(made);
        const int vertices = dynamic_cast<StandInMesh*>(made.get())->vertexCount();
        if (distance == 0.0) {
            EXPECT_GT(vertices, 2 * 1600 * 98 / 100) << "both scans' points, none dropped";
            withOverlap = vertices;
        } else {
            EXPECT_LT(vertices, withOverlap * 3 / 4) << "the overlap was removed";
        }
        util.release();
        EXPECT_FALSE(exists(folder)) << "the folder goes with the utility";
    }
}

// The noise reduction smooth asks for is done by the module's point
// smoother on the points the triangulation takes, the files staying as
// they were written; without a point smoother it is refused.
TEST_F(EnvelUtilTest, SmoothingSmoothsThePointsTriangulatedAndAMangledFileGivesNothing) {
    IPtr<StandInScanObject> a = planeScan(0.0, 0.01);
    {
        IPtr<StandInEnvelUtil> util(new StandInEnvelUtil);
        ASSERT_TRUE(util->addScan(a.get()));
        EXPECT_FALSE(util->smooth(1, 0)) << "no module: no point smoother";
        EXPECT_NE(util->error().find("no point smoother"), std::string::npos) << util->error();
    }
    attachModuleComponent(host());
    // The spread of the vertices about the plane, without and with smoothing.
    double spread[2] = {0, 0};
    std::string folder;
    IPtr<StandInEnvelUtil> util;
    for (int level : {0, 2}) {
        util = IPtr<StandInEnvelUtil>(new StandInEnvelUtil);
        ASSERT_TRUE(util->addScan(a.get()));
        ASSERT_TRUE(util->finishInput());
        ASSERT_TRUE(util->smooth(level, 0));
        folder = util->folder();
        EXPECT_TRUE(exists(folder + "/part-1"));
        EXPECT_FALSE(exists(folder + "/part-2")) << "the file stays as written";
        IPtr<INaxMesh> made(util->envel(0.0, nullptr, 0));
        ASSERT_TRUE(made);
        const MeshData& data = dynamic_cast<StandInMesh*>(made.get())->data();
        double sum = 0;
        for (size_t v = 0; v < data.vertexCount(); ++v)
            sum += (data.positions[3 * v + 2] - 5) * (data.positions[3 * v + 2] - 5);
        spread[level > 0] = std::sqrt(sum / static_cast<double>(data.vertexCount()));
    }
    EXPECT_LT(spread[1], 0.7 * spread[0]) << "smoothed";

    // One byte short: the last record is cut, and nothing is triangulated.
    ASSERT_EQ(::truncate((folder + "/part-1").c_str(), 1600 * StandInEnvelUtil::kRecordBytes - 1),
              0);
    EXPECT_EQ(util->envel(0.0, nullptr, 0), nullptr);
    EXPECT_NE(util->error().find("part-1: at byte"), std::string::npos) << util->error();
    util.release();
    EXPECT_FALSE(exists(folder));
}

TEST_F(EnvelUtilTest, ATemporaryDirectoryThatCannotBeWrittenFailsTheInput) {
    const TempFolder base("envel");
    const std::string blocker = base.file("file");
    std::ofstream(blocker) << "x";
    {
        const TmpdirSetting below(blocker + "/tmp");
        IPtr<StandInScanObject> a = planeScan(0.0);
        IPtr<StandInEnvelUtil> util(new StandInEnvelUtil);
        EXPECT_FALSE(util->addScan(a.get()));
        EXPECT_FALSE(util->finishInput());
        EXPECT_FALSE(util->smooth(1, 0));
        EXPECT_EQ(util->envel(0.0, nullptr, 0), nullptr);
        EXPECT_NE(util->error().find("cannot make a temporary folder"), std::string::npos);
    }
    EXPECT_EQ(base.names(), std::vector<std::string>{"file"}) << "nothing else was left";
}

TEST_F(EnvelUtilTest, AnUnfinishedRunLeavesNoFiles) {
    const TempFolder base("envel");
    {
        const TmpdirSetting here(base.path());
        IPtr<StandInScanObject> a = planeScan(0.0);
        IPtr<StandInEnvelUtil> util(new StandInEnvelUtil);
        ASSERT_TRUE(util->addScan(a.get()));
        EXPECT_EQ(util->folder().rfind(base.path() + "/cloudops-", 0), 0u);
        // Cancelled before the surface: the utility is let go.
    }
    EXPECT_TRUE(base.names().empty()) << "the folder went with the utility";
}

// The points are read back a block of records at a time, with a report
// after each: a cancel at the first report ends the triangulation there,
// before the rest of the file is read.
TEST_F(EnvelUtilTest, ACancelledTriangulationGivesNothingAndLeavesNoFiles) {
    auto* recording = new RecordingProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, recording));
    IPtr<StandInScanObject> a = planeScan(0.0, 0.0, 70);  // 4900 points: two blocks
    IPtr<StandInEnvelUtil> util(new StandInEnvelUtil);
    ASSERT_TRUE(util->addScan(a.get()));
    const std::string folder = util->folder();
    recording->setCancelling(true);  // the user cancels
    EXPECT_EQ(util->envel(0.0, nullptr, 0), nullptr);
    ASSERT_EQ(recording->updates().size(), 1u) << "nothing reported after the cancel";
    EXPECT_LT(recording->updates()[0], 0.09f) << "reported before the whole file was read";
    util.release();
    EXPECT_FALSE(exists(folder));
}

// A cancel while a scan is scored (the host's progress asked as the blur
// goes) ends the scoring at its first ask: the scan is not written, no
// later scan is taken, and nothing is triangulated, with no failure
// reported, since the command sees the cancel itself.
TEST_F(EnvelUtilTest, ACancelWhileAScanIsScoredWritesNothingMore) {
    auto* recording = new RecordingProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, recording));
    IPtr<StandInScanObject> a = planeScan(0.0), b = planeScan(0.5);
    IPtr<StandInEnvelUtil> util(new StandInEnvelUtil);
    recording->setCancelling(true);  // the user cancels
    EXPECT_TRUE(util->addScan(a.get()));
    EXPECT_EQ(recording->polls(), 1) << "the scoring stopped at its first ask";
    EXPECT_TRUE(util->addScan(b.get()));
    EXPECT_EQ(recording->polls(), 1) << "the next scan was not scored";
    const std::string folder = util->folder();
    EXPECT_FALSE(exists(folder + "/part-1"));
    EXPECT_TRUE(util->finishInput());
    EXPECT_EQ(util->error(), "");
    recording->setCancelling(false);
    EXPECT_EQ(util->envel(0.0, nullptr, 0), nullptr);
    util.release();
    EXPECT_FALSE(exists(folder));
}

TEST(ScratchFolder, RemoveAllClearsEveryLiveFolderAsASignalHandlerWould) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.create());
    std::ofstream(folder.newFile()) << "a";
    std::ofstream(folder.newFile()) << "b";
    const std::string path = folder.path();
    ScratchFolder::removeAll();
    EXPECT_FALSE(exists(path));
}

// A second signal while a folder is being removed (its handler's removeAll
// between two of remove()'s unlinks, or after the last one before the
// folder goes) removes what is left: the folder is known until it is gone.
TEST(ScratchFolder, ASignalDuringTheRemovalRemovesWhatIsLeft) {
    // What the probe acts on: the folder, the unlink after which the
    // handler runs, and whether the folder outlived the handler there.
    static std::string folderPath;
    static int signalAfter = 0;
    static int unlinked = 0;
    static bool outlived = false;
    ScratchFolder::setRemovalProbe([](const char*) {
        if (++unlinked != signalAfter) return;
        ScratchFolder::removeAll();  // the process would end here
        outlived = exists(folderPath);
    });
    constexpr int kFiles = 3;
    for (signalAfter = 1; signalAfter <= kFiles; ++signalAfter) {
        SCOPED_TRACE("a signal after file " + std::to_string(signalAfter) + " of " +
                     std::to_string(kFiles) + " is unlinked");
        ScratchFolder folder;
        ASSERT_TRUE(folder.create());
        for (int k = 0; k < kFiles; ++k)
            std::ofstream(folder.newFile()) << k;
        folderPath = folder.path();
        unlinked = 0;
        outlived = false;
        folder.remove();
        EXPECT_EQ(unlinked, kFiles);
        EXPECT_FALSE(outlived) << folderPath << " was left to the removal the signal ended";
        EXPECT_FALSE(exists(folderPath));
    }
    ScratchFolder::setRemovalProbe(nullptr);
}

}  // namespace
