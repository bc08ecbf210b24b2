// What the stand-in scan offers for reloading and resampling: the quad
// neighbours of flag 1, reading scan data from a stream, handing data
// objects over and the scan object's display values and settings; and the
// source file's refusal when the scan data read from its path fails.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/io/bin_input_file.h"
#include "data/io/bin_memory_input.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/io/ply_format.h"
#include "host/io/scan_file.h"
#include "host/io/source_file.h"
#include "support/in_place_change.h"
#include "support/paged_fixture.h"
#include "support/scan_fingerprint.h"
#include "support/temp_files.h"

namespace {

// A 3 x 4 range grid without cell (1, 2), as a PLY file's bytes.
ScanCloud gridWithAHole() {
    ScanCloud cloud;
    cloud.grid.rows = 3;
    cloud.grid.columns = 4;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r == 1 && c == 2) continue;
            cloud.positions.insert(cloud.positions.end(), {double(c), double(r), 1.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * 4 + c));
        }
    return cloud;
}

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
    const ScanCloud cloud = gridWithAHole();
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

// A file changed in place behind its size and time is the one noted: its
// source hands its path out, and the scan reader's failure on it becomes
// that source's refusal, the reader's reason as reading the file gives it.
// A read that succeeds, a failure on a stream no source handed out (another
// file, bytes in memory) and a copy of the source keep none; a path handed
// out that no reader read is refused when the refusal is taken.
TEST_F(StandInScanReloadTest, AFailedReadOfAHandedOutPathIsItsSourcesRefusal) {
    TempFiles files;
    const std::string path = files("handed-out.ply"), other = files("handed-out-other.ply");
    std::string error;
    ASSERT_TRUE(writePly(path, gridWithAHole(), PlyWriteOptions(), error)) << error;
    ASSERT_TRUE(writePly(other, gridWithAHole(), PlyWriteOptions(), error)) << error;
    const auto readFile = [](const std::string& file) {
        BinInputFile in(LumWString::fromUtf8(file.c_str()));
        IPtr<StandInScan> scan(new StandInScan);
        const bool read = in.isGood() && scan->read(in);
        in.close();
        return read;
    };

    SourceFile source(path), neighbour(other);
    EXPECT_EQ(source.pathToRead(), path);
    EXPECT_TRUE(readFile(path));
    EXPECT_EQ(source.takeRefusal(), "") << "read";

    // The last cell's vertex index pointed far beyond the vertices.
    ASSERT_TRUE(changeByteInPlace(path, -1, 0x7f));
    ASSERT_EQ(source.problem(), "") << "size, time and file number as noted";
    ScanCloud refused;
    ASSERT_FALSE(readScanFile(path, refused, error));
    const std::string reason = error.substr(path.size() + 2);
    EXPECT_NE(reason.find("range_grid"), std::string::npos) << reason;
    EXPECT_EQ(source.pathToRead(), path);
    SourceFile copy(source);
    EXPECT_EQ(neighbour.pathToRead(), other);
    IPtr<StandInScan> fromBytes(new StandInScan);
    EXPECT_FALSE(readInto(*fromBytes, "ply\nformat nonsense\n"));
    EXPECT_FALSE(readFile(path));
    EXPECT_EQ(source.takeRefusal(), "cannot be read: " + reason);
    EXPECT_EQ(source.takeRefusal(), "") << "taken";
    EXPECT_EQ(copy.takeRefusal(), "") << "the read stays with the source that handed out the path";
    EXPECT_EQ(neighbour.takeRefusal(), "could not be read") << "handed out, never read";
    EXPECT_EQ(neighbour.takeRefusal(), "");
}

}  // namespace
