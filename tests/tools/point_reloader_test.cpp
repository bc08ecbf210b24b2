// The reloader on host point objects: the file's points come back in the
// cells the sample still occupies, the thinning keeps an even share, and a
// reload that cannot be done changes nothing (an unreadable file, which is
// closed again, a file replaced since it was opened, or an unset reload
// box). Undo brings the object back.

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/io/scan_file.h"
#include "host/points/points_cloud_io.h"
#include "support/in_place_change.h"
#include "support/temp_files.h"
#include "tools/ipoint_reloader.h"
#include "tools_fixture.h"

namespace {

class ReloaderTest : public ToolTest {
protected:
    void TearDown() override {
        for (const std::string& file : files_)
            ::unlink(file.c_str());
        ToolTest::TearDown();
    }

    std::string tempFile(const std::string& name) {
        files_.push_back(tempPath("reloader_" + name));
        return files_.back();
    }

    // A 100 x 100 grid of spacing 0.01 on z = 0, written to a PLY file and
    // loaded from it as the document loads a file.
    IPtr<StandInPoints> loadedPlane(std::string& path) {
        ScanCloud cloud;
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j < 100; ++j)
                cloud.positions.insert(cloud.positions.end(), {i * 0.01, j * 0.01, 0.0});
        path = tempFile("plane.ply");
        std::string error;
        EXPECT_TRUE(writeScanFile(path, cloud, {}, error)) << error;
        ScanCloud read;
        EXPECT_TRUE(readScanFile(path, read, error)) << error;
        IPtr<StandInPoints> points(new StandInPoints());
        EXPECT_TRUE(loadPointsFromCloud(*points, read));
        points->setLoadedFrom(SourceFile(path));
        return points;
    }

    static int openFiles() {
        int count = 0;
        if (DIR* dir = ::opendir("/proc/self/fd")) {
            while (::readdir(dir))
                ++count;
            ::closedir(dir);
        }
        return count;
    }

    std::vector<std::string> files_;
};

TEST_F(ReloaderTest, LoadingSetsTheReloadBox) {
    std::string path;
    IPtr<StandInPoints> points = loadedPlane(path);
    EXPECT_TRUE(points->canReload());
    EXPECT_EQ(points->fullDataInfo().fullPointCount, 10000);
    const NaxReloadBox& box = points->info()->reloadBox();
    EXPECT_EQ(box.resolution, 5) << "sqrt(10000 / 400)";
    EXPECT_LT(box.box.min.x, 0.0);
    EXPECT_GT(box.box.max.x, 0.99);
    for (const auto& [n, r] : std::vector<std::pair<int, int>>{
             {0, 1}, {399, 1}, {1600, 2}, {3599, 2}, {400 * 1024 * 1024, 1024}, {2000000000, 1024}})
        EXPECT_EQ(StandInPoints::reloadResolution(n), r) << n;
    ::unlink(path.c_str());
    EXPECT_FALSE(points->canReload()) << "the file is gone";
}

// A sample of the points below x = 0.39 reloaded at 1 gets back every
// file point of the cells it occupies: cells of 0.198 along x, so the two
// first columns of cells, x <= 0.39.
TEST_F(ReloaderTest, ReloadBringsBackTheFilePointsOfOccupiedCells) {
    std::string path;
    IPtr<StandInPoints> points = loadedPlane(path);
    for (int i = 1; i <= 10000; ++i)
        if (at(*points, i).x > 0.385 || i % 4 != 0) points->deletedBits()->set(i);
    points->compact(0);
    points->info()->setSampleRatio(0.1);
    points->selectAll();
    // The reload sets the sample ratio as a sampler scales it, outside the
    // object's undo item (the host's undo step puts it back).
    const PointFingerprint before = fingerprintOf(*points, false);

    IPtr<IPointReloader> reloader = make<IPointReloader>();
    ASSERT_TRUE(reloader);
    ASSERT_TRUE(reloader->attach(points.get()));
    EXPECT_FALSE(reloader->attach(points.get()));
    ASSERT_TRUE(reloader->reload(1.0, 0));
    EXPECT_EQ(points->liveCount(), 4000);
    EXPECT_EQ(points->info()->sampleRatio(), 1.0) << "every file point of its cells: complete";
    EXPECT_EQ(points->selectedCount(), 0);
    for (int i = 1; i <= points->pointCount(); ++i)
        if (!points->deletedBits()->isSet(i)) {
            ASSERT_LE(at(*points, i).x, 0.3900001) << i;
        }

    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points, false)), "");
}

// A reload whose share of the file's points (the fraction times the
// file's count) is at least what the object holds never ends with fewer
// points: from the file, a reload that would end with no more than the
// object holds leaves it alone; on a complete set the thinning keeps them.
// A share below what it holds thins as ever.
TEST_F(ReloaderTest, AShareAtLeastWhatTheObjectHoldsNeverLeavesFewerPoints) {
    std::string path;
    IPtr<StandInPoints> sampled = loadedPlane(path);
    for (int i = 1; i <= 10000; ++i)
        if (at(*sampled, i).x > 0.385 || i % 2 != 0) sampled->deletedBits()->set(i);
    sampled->compact(0);
    sampled->info()->setSampleRatio(0.2);
    ASSERT_EQ(sampled->liveCount(), 1950);
    const PointFingerprint before = fingerprintOf(*sampled);
    IPtr<IPointReloader> reloader = make<IPointReloader>();
    ASSERT_TRUE(reloader->attach(sampled.get()));
    ASSERT_TRUE(reloader->reload(0.3, 1)) << "3000 of the file's points: its cells hold 4000";
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*sampled)), "");
    EXPECT_EQ(sampled->history().size(), 0);
    ASSERT_TRUE(reloader->reload(0.6, 1));
    EXPECT_EQ(sampled->liveCount(), 2400) << "0.6 of the 4000 points in its cells";
    EXPECT_DOUBLE_EQ(sampled->info()->sampleRatio(), 0.6) << "the share of its cells it holds";
    ASSERT_TRUE(reloader->reload(0.1, 1));
    EXPECT_EQ(sampled->liveCount(), 400) << "a share below what it holds thins";

    IPtr<StandInPoints> complete = loadedPlane(path);
    for (int i = 1; i <= 10000; i += 2)
        complete->deletedBits()->set(i);
    IPtr<IPointReloader> thinner = make<IPointReloader>();
    ASSERT_TRUE(thinner->attach(complete.get()));
    ASSERT_TRUE(thinner->reload(0.6, 1));
    EXPECT_EQ(complete->liveCount(), 5000);
    ASSERT_TRUE(thinner->reload(0.3, 1));
    EXPECT_EQ(complete->liveCount(), 1500);
}

// Nothing changes, and no file stays open, when the source cannot be read
// (its reader's reason is the source's refusal, also for a file changed in
// place behind its size and time), is another file than the one opened, or
// the reload box was never set.
TEST_F(ReloaderTest, AReloadThatCannotBeDoneChangesNothing) {
    std::string path;
    IPtr<StandInPoints> points = loadedPlane(path);
    for (int i = 1; i <= 10000; i += 2)
        points->deletedBits()->set(i);
    points->info()->setSampleRatio(0.5);
    points->selectedBits()->set(2);
    const std::string garbage = tempFile("garbage.xyz");
    {
        FILE* f = std::fopen(garbage.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("1 2 3\nnot a point\n", f);
        std::fclose(f);
    }
    struct Case {
        const char* name;
        std::function<void(StandInPoints&)> spoil;
        std::string refusal;  // how the source's refusal starts ("" for none)
    };
    const std::vector<Case> cases = {
        {"unreadable file",
         [&](StandInPoints& p) { p.setSourcePath(LumWString::fromUtf8(garbage.c_str())); },
         "cannot be read: line 2: "},
        // Noted as opened, then its vertex element renamed in place, its
        // size and time put back.
        {"file changed in place",
         [&](StandInPoints& p) {
             const std::string changed = tempFile("changed.ply");
             std::filesystem::copy_file(path, changed);
             p.setSourcePath(LumWString::fromUtf8(changed.c_str()));
             std::ifstream in(changed, std::ios::binary);
             std::string head(1024, '\0');
             in.read(head.data(), static_cast<std::streamsize>(head.size()));
             const size_t at = head.find("element vertex");
             ASSERT_NE(at, std::string::npos);
             ASSERT_TRUE(changeByteInPlace(changed, static_cast<std::int64_t>(at + 13), 'z'));
         },
         "cannot be read: no vertex element"},
        // Another file's points in the place of the one the object was
        // opened from: it is not read.
        {"file replaced",
         [&](StandInPoints& p) {
             const std::string replaced = tempFile("replaced.ply");
             std::filesystem::copy_file(path, replaced);
             p.setSourcePath(LumWString::fromUtf8(replaced.c_str()));
             ScanCloud other;
             other.positions = {0.5, 0.5, 0.0, 0.2, 0.3, 0.0};
             std::string error;
             ASSERT_TRUE(writeScanFile(replaced, other, {}, error)) << error;
         },
         "has changed since it was opened ("},
        {"unset box", [](StandInPoints& p) { p.info()->setReloadBox(NaxReloadBox()); }, ""},
        {"no resolution",
         [](StandInPoints& p) {
             NaxReloadBox box = p.info()->reloadBox();
             box.resolution = 0;
             p.info()->setReloadBox(box);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IPtr<INaxPoints> copy(points->copy());
        auto* object = asClass<StandInPoints>(copy.get());
        ASSERT_TRUE(object);
        c.spoil(*object);
        const PointFingerprint before = fingerprintOf(*object);
        const int files = openFiles();
        IPtr<IPointReloader> reloader = make<IPointReloader>();
        ASSERT_TRUE(reloader->attach(object));
        EXPECT_FALSE(reloader->reload(1.0, 0));
        EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*object)), "");
        EXPECT_EQ(openFiles(), files);
        EXPECT_EQ(object->history().size(), 0);
        const std::string refusal = object->source().takeRefusal();
        EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << refusal;
        EXPECT_EQ(refusal.empty(), c.refusal.empty()) << refusal;
    }
    IPtr<IPointReloader> unattached = make<IPointReloader>();
    EXPECT_FALSE(unattached->reload(1.0, 0));
    IPtr<IPointReloader> reloader = make<IPointReloader>();
    ASSERT_TRUE(reloader->attach(points.get()));
    EXPECT_FALSE(reloader->reload(std::nan(""), 0));
}

// Without a reload (a complete set) only the thinning runs: f >= 1 changes
// the selection and, without keepAttributes, the attributes; 0.5 on 10
// live points keeps 5, every other one, and halves the sample ratio; a
// tiny share keeps one point.
TEST_F(ReloaderTest, ACompleteSetIsOnlyThinned) {
    IPtr<StandInPoints> points = cloud(12, true, false);
    points->deletedBits()->set(3);
    points->deletedBits()->set(8);
    points->selectAll();
    PointFingerprint expected = fingerprintOf(*points);
    IPtr<IPointReloader> keep = make<IPointReloader>();
    ASSERT_TRUE(keep->attach(points.get()));
    ASSERT_TRUE(keep->reload(1.0, 1));
    expected.selected.clear();
    EXPECT_EQ(fingerprintDifference(expected, fingerprintOf(*points)), "");

    ASSERT_TRUE(keep->reload(2.0, 0));
    EXPECT_FALSE(points->hasScanLineData()) << "the colours went with the attributes";
    EXPECT_EQ(points->liveCount(), 10);

    ASSERT_TRUE(keep->reload(0.5, 0));
    EXPECT_EQ(bitMembers(points->deletedBits()).size(), 7u);
    std::vector<int> live;
    for (int i = 1; i <= 12; ++i)
        if (!points->deletedBits()->isSet(i)) live.push_back(i);
    ASSERT_EQ(live.size(), 5u);
    for (size_t k = 1; k < live.size(); ++k)
        EXPECT_LE(live[k] - live[k - 1], 3) << "spread evenly in index order";
    EXPECT_DOUBLE_EQ(points->info()->sampleRatio(), 0.5) << "scaled as a sampler scales it";

    // A share too small for one point still keeps one.
    ASSERT_TRUE(keep->reload(1e-6, 1));
    EXPECT_EQ(points->liveCount(), 1);
}

}  // namespace
