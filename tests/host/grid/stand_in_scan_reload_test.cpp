// What the stand-in scan offers for reloading and resampling: the quad
// neighbours of flag 1, reading scan data from a stream, handing data
// objects over and the scan object's display values and settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/io/ply_format.h"
#include "support/paged_fixture.h"
#include "support/scan_fingerprint.h"
#include "support/temp_files.h"

namespace {

class StandInScanReloadTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }

    static bool readInto(StandInScan& scan, const std::string& bytes) {
        BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
        return scan.read(in);
    }
};

// 3 x 3 cells without the centre:
//   1 2 3
//   4 . 5
//   6 7 8
IPtr<StandInScan> ring() {
    IPtr<StandInScan> scan(new StandInScan);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (r != 2 || c != 2) scan->addPoint(r, c, NaxVector(c, r, 5));
    return scan;
}

TEST_F(StandInScanReloadTest, FlagOneOfTheFourFindsOnlyQuadAnchors) {
    IPtr<StandInScan> scan = ring();
    // Point 1's next column (2) lacks the cell below it: no complete quad.
    EXPECT_EQ(scan->nextColumnNeighbour(1, 1), 0);
    EXPECT_EQ(scan->nextColumnNeighbour(1, 0), 2);
    EXPECT_EQ(scan->neighbour(1, 1, 1), 2) << "neighbour keeps flag 1 = any point";
    EXPECT_EQ(scan->nextRowNeighbour(1, 1), 0);
    // Point 5 (2, 3): its previous row's point 3 anchors nothing either;
    // point 7 (3, 2) looks left to 6, which has no row below.
    EXPECT_EQ(scan->prevRowNeighbour(5, 1), 0);
    EXPECT_EQ(scan->prevColumnNeighbour(7, 1), 0);
    scan->addPoint(2, 2, NaxVector(2, 2, 5));
    EXPECT_EQ(scan->nextColumnNeighbour(1, 1), 2);
    EXPECT_EQ(scan->nextRowNeighbour(1, 1), 4);
    EXPECT_EQ(scan->prevColumnNeighbour(2, 1), 1);
    EXPECT_EQ(scan->prevRowNeighbour(4, 1), 1);
}

TEST_F(StandInScanReloadTest, ReadTakesARangeGridPlyOrOnePtxScanAndRefusesTheRest) {
    ScanCloud cloud;
    cloud.grid.rows = 3;
    cloud.grid.columns = 4;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r == 1 && c == 2) continue;
            cloud.positions.insert(cloud.positions.end(), {double(c), double(r), 1.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * 4 + c));
        }
    const std::string path = tempPath("reload.ply");
    std::string error;
    ASSERT_TRUE(writePly(path, cloud, PlyWriteOptions(), error)) << error;
    std::string bytes;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f);
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, got);
        std::fclose(f);
        std::remove(path.c_str());
    }
    IPtr<StandInScan> scan(new StandInScan);
    ASSERT_TRUE(readInto(*scan, bytes));
    EXPECT_EQ(scan->dataCount(), 11);
    EXPECT_EQ(scan->validPoints()->getNumSet(), 11);
    EXPECT_EQ(scan->pointAt(2, 3), 0) << "the empty cell";
    EXPECT_EQ(scan->pointArray()->point(scan->pointAt(3, 4)), NaxVector(3, 2, 1));

    // One PTX scan of 2 x 2.
    const std::string ptx =
        "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n"
        "1 1 5 0.5\n1 2 5 0.5\n2 1 5 0.5\n2 2 5 0.5\n";
    IPtr<StandInScan> fromPtx(new StandInScan);
    ASSERT_TRUE(readInto(*fromPtx, ptx));
    EXPECT_EQ(fromPtx->dataCount(), 4);

    // Malformed, two PTX scans, or cut short: refused, nothing changed.
    const ScanFingerprint before = fingerprintOf(*scan);
    for (const std::string& bad : {std::string("ply\nformat nonsense\n"), ptx + ptx,
                                   bytes.substr(0, bytes.size() - 5), std::string()}) {
        EXPECT_FALSE(readInto(*scan, bad));
        EXPECT_EQ(fingerprintOf(*scan), before);
    }
}

TEST_F(StandInScanReloadTest, ExchangeDataHandsTheOldObjectBackWithItsReference) {
    IPtr<StandInScanObject> object(new StandInScanObject(ring().get()));
    object->setSourceFile(SourceFile("/data/ring.ply"), 9);
    EXPECT_TRUE(object->hasSourceFile());
    EXPECT_TRUE(object->hasFullData());
    EXPECT_EQ(object->settings().fullPointCount, 9);
    StandInScan* held = &object->scan();
    IPtr<StandInScan> fresh(new StandInScan);
    fresh->addPoint(1, 1, NaxVector(0, 0, 0));
    object->scan().processingRecord()->values().holeSize = 20;
    object->scan().processingRecord()->values().stepFactor = 2;
    INaxUnknown* data = static_cast<IScan*>(fresh.get());
    data->addRef();  // the caller's reference, taken by the scan
    object->exchangeData(data);
    EXPECT_EQ(&object->scan(), held) << "the object stays, its contents change";
    EXPECT_EQ(object->pointCount(), 1);
    EXPECT_EQ(fresh->dataCount(), 8) << "the previous data handed back";
    EXPECT_EQ(object->scan().processingRecord()->values().holeSize, 20);
    EXPECT_EQ(object->scan().processingRecord()->values().stepFactor, 1);
    ASSERT_TRUE(data);
    data->release();
    EXPECT_EQ(fresh->refCount(), 1);
    INaxUnknown* nothing = nullptr;
    object->exchangeData(nothing);
    EXPECT_EQ(object->pointCount(), 1);
}

}  // namespace
