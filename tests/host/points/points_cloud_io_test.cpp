// Loading a scan-file record into the stand-in point object and saving the
// live points back: exact positions, float normals, colours and their form;
// deleted points are not saved; an inconsistent record changes nothing.

#include "host/points/points_cloud_io.h"
#include "points_fixture.h"

namespace {

using namespace points_test;

using PointsCloudIoTest = PagedTest;

// n points with doubles that floats cannot hold, float-exact normals and
// colours, stored as bytes in the file.
ScanCloud sampleCloud(int n) {
    ScanCloud cloud;
    for (int i = 1; i <= n; ++i) {
        cloud.positions.insert(cloud.positions.end(), {i + 0.1, -i / 3.0, 1e6 + i * 1e-7});
        const NaxVector v = normalOf(i);
        cloud.normals.insert(cloud.normals.end(), {v.x, v.y, v.z});
        float rgb[3];
        colourOf(i, rgb);
        cloud.colours.insert(cloud.colours.end(), rgb, rgb + 3);
    }
    cloud.colourType = ScanColourType::UChar;
    return cloud;
}

TEST_F(PointsCloudIoTest, SavingKeepsExactlyTheLivePoints) {
    const ScanCloud cloud = sampleCloud(10);
    IPtr<StandInPoints> points(new StandInPoints());
    points->selectedBits()->set(1);
    ASSERT_TRUE(loadPointsFromCloud(*points, cloud));
    EXPECT_EQ(points->pointCount(), 10);
    EXPECT_EQ(points->selectedCount(), 0) << "the old contents are gone";
    EXPECT_TRUE(points->hasNormals());
    EXPECT_FALSE(points->normalsUsable());

    // Everything comes back while nothing is deleted.
    ScanCloud all;
    saveLivePoints(*points, all);
    EXPECT_EQ(all.positions, cloud.positions) << "positions bit for bit";
    EXPECT_EQ(all.normals, cloud.normals);
    EXPECT_EQ(all.colours, cloud.colours);
    EXPECT_EQ(all.colourType, ScanColourType::UChar);

    // Deleted points are left out; the rest keep their order and values.
    for (int i : {1, 4, 5, 10})
        points->deletedBits()->set(i);
    ScanCloud live;
    saveLivePoints(*points, live);
    ASSERT_TRUE(live.isConsistent());
    const std::vector<int> kept = {2, 3, 6, 7, 8, 9};
    ASSERT_EQ(live.size(), kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const size_t j = 3 * static_cast<size_t>(kept[k] - 1);
        for (size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(live.positions[3 * k + c], cloud.positions[j + c]);
            EXPECT_EQ(live.normals[3 * k + c], cloud.normals[j + c]);
            EXPECT_EQ(live.colours[3 * k + c], cloud.colours[j + c]);
        }
    }
    // Saving after compaction writes the same.
    points->compact(0);
    ScanCloud compacted;
    saveLivePoints(*points, compacted);
    EXPECT_EQ(compacted.positions, live.positions);
    EXPECT_EQ(compacted.colours, live.colours);
}

TEST_F(PointsCloudIoTest, PartsAbsentFromTheRecordStayAbsent) {
    ScanCloud cloud = sampleCloud(3);
    cloud.normals.clear();
    cloud.colours.clear();
    cloud.colourType = ScanColourType::None;
    auto points = fullPoints();
    ASSERT_TRUE(loadPointsFromCloud(*points, cloud));
    const PointFingerprint f = fingerprintOf(*points);
    EXPECT_FALSE(f.hasNormals || f.hasColours || f.hasScanLines || f.hasExtra);
    EXPECT_TRUE(f.groups.empty() && f.deleted.empty());
    ScanCloud back;
    saveLivePoints(*points, back);
    EXPECT_EQ(back.positions, cloud.positions);
    EXPECT_FALSE(back.hasNormals() || back.hasColours());
    EXPECT_EQ(back.colourType, ScanColourType::None);

    // Colours switched on later are saved as floats.
    points->enableScanLineData(true);
    saveLivePoints(*points, back);
    EXPECT_EQ(back.colourType, ScanColourType::Float);
    EXPECT_EQ(back.colours, std::vector<float>(9, 1.0f));
}

TEST_F(PointsCloudIoTest, AnInconsistentRecordChangesNothing) {
    auto points = fullPoints();
    const PointFingerprint before = fingerprintOf(*points);
    ScanCloud ragged = sampleCloud(4);
    ragged.normals.pop_back();
    EXPECT_FALSE(loadPointsFromCloud(*points, ragged));
    ScanCloud partial = sampleCloud(4);
    partial.positions.pop_back();
    EXPECT_FALSE(loadPointsFromCloud(*points, partial));
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points)), "");

    ScanCloud empty;
    ASSERT_TRUE(loadPointsFromCloud(*points, empty));
    EXPECT_EQ(points->pointCount(), 0);
    ScanCloud back = sampleCloud(1);
    saveLivePoints(*points, back);
    EXPECT_TRUE(back.empty());
}

}  // namespace
