// Scan files by extension: the type each name selects, the refusal of names
// without a known type, and reading and writing through the chosen format.

#include "host/io/scan_file.h"

#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <string>

#include "host/io/scan_input.h"
#include "host/services/user_stop.h"
#include "scan_io_fixture.h"
#include "support/fifo_peer.h"
#include "support/source_root.h"

namespace {

using ScanFileTest = ScanIoTest;

// The table mixes letter cases and puts dots in odd places: in "dir.v2/SCAN.PLY" the dot of the
// folder must not count, and in "a.b.Ply" only what follows the last dot does. Three extensions,
// .xyz, .txt and .asc, share the one type Xyz.
TEST(ScanFileType, FollowsTheExtensionInAnyCase) {
    const struct {
        const char* name;
        ScanFileType type;
    } known[] = {
        {"scan.ply", ScanFileType::Ply},        {"dir.v2/SCAN.PLY", ScanFileType::Ply},
        {"a.b.Ply", ScanFileType::Ply},         {"scan.xyz", ScanFileType::Xyz},
        {"scan.XYZ", ScanFileType::Xyz},        {"points.txt", ScanFileType::Xyz},
        {"/abs/points.Asc", ScanFileType::Xyz},
    };
    for (const auto& k : known) {
        ScanFileType type;
        std::string error;
        EXPECT_TRUE(scanFileTypeOf(k.name, type, error)) << k.name << ": " << error;
        EXPECT_EQ(type, k.type) << k.name;
    }
}

// The extension is sought in the last path component alone. "scan.ply.gz" is judged by .gz, not by
// the .ply before it; the dot in "dir.d/scan" belongs to the folder; and "dir/.ply" is a name that
// starts with its dot, so it counts as having no extension.
TEST(ScanFileType, RefusesUnknownAndMissingExtensions) {
    const struct {
        const char* name;
        const char* message;
    } unknown[] = {
        {"scan.las",
         "scan.las: unknown scan file type '.las' (known: .ply, .xyz, .txt, .asc, .ptx)"},
        {"scan.ply.gz",
         "scan.ply.gz: unknown scan file type '.gz' (known: .ply, .xyz, .txt, .asc, .ptx)"},
        {"scan",
         "scan: no file name extension to tell the scan file type (known: .ply, .xyz, "
         ".txt, .asc, .ptx)"},
        {"dir.d/scan",
         "dir.d/scan: no file name extension to tell the scan file type (known: "
         ".ply, .xyz, .txt, .asc, .ptx)"},
        {"dir/.ply",
         "dir/.ply: no file name extension to tell the scan file type (known: .ply, "
         ".xyz, .txt, .asc, .ptx)"},
    };
    for (const auto& u : unknown) {
        ScanFileType type;
        std::string error;
        EXPECT_FALSE(scanFileTypeOf(u.name, type, error)) << u.name;
        // The whole message is compared, list and order included, so a format added for reading
        // changes the expected texts here too.
        EXPECT_EQ(error, u.message);
    }
}

// Writing knows fewer types than reading. The list for people and the check of a name must agree,
// so both are tested side by side.
TEST(ScanFileType, WrittenTypesAreThoseAWriterMakes) {
    ScanFileType type;
    std::string error;
    for (const char* name : {"a.ply", "b.XYZ", "c.txt", "d.asc"})
        EXPECT_TRUE(writtenScanFileTypeOf(name, type, error)) << name << ": " << error;
    EXPECT_STREQ(writtenScanFileExtensions(), ".ply, .xyz, .txt, .asc");
    // PTX is a known type that has no writer, so it gets a message of its own, while .las falls to
    // the unknown-type message with the shorter list.
    EXPECT_FALSE(writtenScanFileTypeOf("scan.ptx", type, error));
    EXPECT_EQ(error,
              "scan.ptx: PTX files are read, not written (known for writing: .ply, .xyz, .txt, "
              ".asc)");
    EXPECT_FALSE(writtenScanFileTypeOf("out.las", type, error));
    EXPECT_EQ(error,
              "out.las: unknown scan file type '.las' (known for writing: .ply, .xyz, .txt, .asc)");
}

TEST_F(ScanFileTest, ReadsAndWritesThroughTheFormatOfTheName) {
    ScanCloud cloud;
    // 0.1, 0.2 and 0.3 have no exact binary form, and they are compared below without tolerance.
    // Text must therefore carry enough digits to parse back to the same double, and the default
    // PLY must keep doubles: a float would give back about 0.10000000149 for 0.1.
    cloud.positions = {0.1, 0.2, 0.3, -1, -2, -3};
    cloud.normals = {0, 0, 1, 0, 1, 0};
    // With 8-bit colours a channel of 1 is written as 255 and read as 1 again. Only 0 and 1 are
    // used, so no rounding can blur the exact comparison.
    cloud.colours = {1, 0, 0, 0, 1, 0};
    cloud.colourType = ScanColourType::UChar;
    for (const char* name : {"a.ply", "b.PLY", "c.xyz", "d.txt", "e.asc"}) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_TRUE(writeScanFile(path(name), cloud, {}, error)) << error;
        ScanCloud back;
        ASSERT_TRUE(readScanFile(path(name), back, error)) << error;
        EXPECT_EQ(back.positions, cloud.positions);
        EXPECT_EQ(back.normals, cloud.normals);
        EXPECT_EQ(back.colours, cloud.colours);
    }
    // The PLY one is binary, the others text.
    EXPECT_NE(readFile(path("a.ply")).find("format binary_little_endian 1.0\n"), std::string::npos);
    // Each text line is position, normal, then colour in 0..255, with numbers as short as still
    // read back exactly.
    EXPECT_EQ(readFile(path("c.xyz")), "0.1 0.2 0.3 0 0 1 255 0 0\n-1 -2 -3 0 1 0 0 255 0\n");

    ScanWriteOptions ascii;
    ascii.plyEncoding = PlyEncoding::Ascii;
    // keep is asked with the point's index counted from 0, so only the second point is to be
    // written.
    ascii.keep = [](std::size_t i) { return i == 1; };
    std::string error;
    ASSERT_TRUE(writeScanFile(path("f.ply"), cloud, ascii, error)) << error;
    const std::string text = readFile(path("f.ply"));
    EXPECT_NE(text.find("format ascii 1.0\n"), std::string::npos);
    // The kept point must follow end_header directly, which shows that the first one was left out,
    // not merely moved.
    EXPECT_NE(text.find("end_header\n-1 -2 -3 0 1 0 0 255 0\n"), std::string::npos);
}

// The refusal rests on the name, before anything is loaded or created: the cloud given to the
// reader stays as it was and no output appears.
TEST_F(ScanFileTest, UnknownTypesAreNeitherReadNorWritten) {
    const std::string las = writeFile("scan.las", "LASF");
    ScanCloud cloud = sentinelCloud();
    std::string error;
    EXPECT_FALSE(readScanFile(las, cloud, error));
    EXPECT_EQ(error, las + ": unknown scan file type '.las' (known: .ply, .xyz, .txt, .asc, .ptx)");
    EXPECT_TRUE(isSentinel(cloud));
    EXPECT_FALSE(writeScanFile(path("out.e57"), cloud, {}, error));
    EXPECT_EQ(error, path("out.e57") +
                         ": unknown scan file type '.e57' (known for writing: .ply, "
                         ".xyz, .txt, .asc)");
    // Neither out.e57 nor a temporary file may be left by the refused write.
    EXPECT_EQ(entries(), std::set<std::string>{"scan.las"});
}

TEST_F(ScanFileTest, FailedWriteKeepsTheExistingFile) {
    ScanCloud cloud;
    // 200000 points make the output far larger than the limit: 24 bytes each as binary doubles are
    // 4.8 MB, and the text line "1.25 1.25 1.25" with its newline is 15 bytes, so 3 MB. Both
    // formats fail partway through, after some data has gone out.
    cloud.positions.assign(3 * 200000, 1.25);
    for (const char* name : {"scan.ply", "scan.xyz"}) {
        SCOPED_TRACE(name);
        const std::string file = writeFile(name, "old contents");
        std::string error;
        bool written;
        {
            // The limit holds for the whole process, so it gets a block of its own: it must be
            // lifted before the checks report anything and before the next round writes its old
            // contents.
            FileSizeLimit limit(100000);
            written = writeScanFile(file, cloud, {}, error);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(error, file + ": write failed: File too large");
        // A writer that truncated or overwrote the target in place would have lost these bytes by
        // the time it failed.
        EXPECT_EQ(readFile(file), "old contents");
    }
    EXPECT_EQ(entries(), (std::set<std::string>{"scan.ply", "scan.xyz"}));
}

// A FIFO is read as a stream: whole, once its writer comes; while none
// comes the wait answers the user's stop. Kinds no file is read from are
// refused by name.
TEST_F(ScanFileTest, ReadsFifosAsStreamsAndRefusesWhatIsNoFile) {
    ScanCloud cloud;
    cloud.positions = {0.1, 0.2, 0.3, -1, -2, -3};
    std::string error;
    // This file only supplies the bytes that the PLY FIFO delivers later.
    ASSERT_TRUE(writeScanFile(path("a.ply"), cloud, {}, error)) << error;
    for (const char* name : {"f.ply", "f.xyz"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(::mkfifo(path(name).c_str(), 0600), 0);
        const std::string bytes =
            name == std::string("f.ply") ? readFile(path("a.ply")) : "0.1 0.2 0.3\n-1 -2 -3\n";
        // The peer is set up before the read, because opening a FIFO for reading waits until
        // something opens it for writing.
        std::unique_ptr<FifoPeer> writer = FifoPeer::writer(path(name), bytes);
        ScanCloud back;
        EXPECT_TRUE(readScanFile(path(name), back, error)) << error;
        EXPECT_EQ(back.positions, cloud.positions);
        bool complete = false;
        writer->stop(&complete);
        EXPECT_TRUE(complete);
    }
    // Static, so that the lambda below can use it without a capture.
    static int asked;
    asked = 0;
    // The answer turns to yes at the third ask and stays so. The wait must therefore ask
    // repeatedly; one that asked once or never would hang the test, as nobody writes to the FIFO
    // now.
    setUserStop([] { return ++asked >= 3; });
    ScanCloud kept = sentinelCloud();
    EXPECT_FALSE(readScanFile(path("f.ply"), kept, error));
    // Removed before the next read: the counter is past 3, so the stop would answer yes again and
    // could hide the reason expected for the folder.
    setUserStop(nullptr);
    EXPECT_EQ(error, path("f.ply") + ": interrupted");
    // The folder's name ends in .ply, so it passes the check by name and must be refused for its
    // kind.
    ASSERT_EQ(::mkdir(path("dir.ply").c_str(), 0755), 0);
    EXPECT_FALSE(readScanFile(path("dir.ply"), kept, error));
    EXPECT_EQ(error, path("dir.ply") + ": is a directory");
    EXPECT_TRUE(isSentinel(kept));
}

// The readers ask the user's stop once every ScanInput::kStopCheckEvery
// records they read (a range grid's cells counted with the vertices; a PTX
// scan's cells again as its returns are gathered in grid order): a stop at
// any of those asks ends the read there, nothing loaded.
TEST_F(ScanFileTest, AStopAtAnyAskEndsTheReadWithNothingLoaded) {
    constexpr int kRows = 50, kColumns = 62;  // 3100 points
    ScanCloud cloud;
    cloud.grid.rows = kRows;
    cloud.grid.columns = kColumns;
    std::string ptx = std::to_string(kColumns) + "\n" + std::to_string(kRows) +
                      "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    for (int k = 0; k < kRows * kColumns; ++k) {
        cloud.positions.insert(cloud.positions.end(),
                               {0.01 * (k % kColumns), 0.01 * (k / kColumns), 2.0});
        cloud.grid.cells.push_back(static_cast<std::uint32_t>(k));
        ptx += std::to_string(0.01 * k) + " 0.5 2 0.5\n";
    }
    std::string error;
    ASSERT_TRUE(writeScanFile(path("grid.ply"), cloud, {}, error)) << error;
    // The grid is dropped once grid.ply is written, so the files that follow hold the same points
    // as plain vertices.
    cloud.grid = ScanGrid();
    ASSERT_TRUE(writeScanFile(path("binary.ply"), cloud, {}, error)) << error;
    ScanWriteOptions ascii;
    ascii.plyEncoding = PlyEncoding::Ascii;
    ASSERT_TRUE(writeScanFile(path("ascii.ply"), cloud, ascii, error)) << error;
    ASSERT_TRUE(writeScanFile(path("points.xyz"), cloud, {}, error)) << error;
    writeFile("scan.ptx", ptx);
    static int asked, stopAt;
    // Equality, not >=, gives a single yes. A read that ignored it would go on asking and be
    // caught by the count below. While stopAt is 0 it never matches, since asked is raised before
    // the comparison.
    setUserStop([] { return ++asked == stopAt; });
    for (const char* name : {"binary.ply", "ascii.ply", "grid.ply", "points.xyz", "scan.ptx"}) {
        SCOPED_TRACE(name);
        // First a run without a stop, to count how often this file's read asks.
        asked = stopAt = 0;
        ScanCloud read;
        EXPECT_TRUE(readScanFile(path(name), read, error)) << error;
        EXPECT_EQ(read.size(), static_cast<std::size_t>(kRows * kColumns));
        const int asks = asked;
        // A PTX file's returns are gathered in grid order once read: a
        // second pass over the cells, which asks as the reading does.
        const int passes = name == std::string("scan.ptx") ? 2 : 1;
        // A lower bound, rounded down: were the interval 1000, 3100 points would need at least 3
        // asks, and the PTX file 6.
        EXPECT_GE(asks, passes * (kRows * kColumns / int(ScanInput::kStopCheckEvery)));
        // Each ask of the counted run is made the stopping one in turn, from the first to the
        // last, so a late stop with nearly all read must also load nothing.
        for (stopAt = 1; stopAt <= asks; ++stopAt) {
            asked = 0;
            ScanCloud kept = sentinelCloud();
            EXPECT_FALSE(readScanFile(path(name), kept, error));
            EXPECT_EQ(error, path(name) + ": interrupted");
            EXPECT_EQ(asked, stopAt) << "the read ended at the stop";
            EXPECT_TRUE(isSentinel(kept));
        }
    }
    setUserStop(nullptr);
}

// The committed example scan (made by examples/make_example_scan) reads as
// the scene it shows: a few hundred thousand coloured points around a crate.
TEST(ExampleScan, ReadsAsAColouredScan) {
    const std::string file = sourceRoot() + "/examples/scan.ply";
    ScanCloud cloud;
    std::string error;
    ASSERT_TRUE(readScanFile(file, cloud, error)) << error;
    // The exact count ties the test to the committed file; an example made anew with other
    // settings needs a new number here.
    EXPECT_EQ(cloud.size(), 301730u);
    EXPECT_FALSE(cloud.hasNormals());
    EXPECT_EQ(cloud.colourType, ScanColourType::UChar);
    std::size_t nearCrate = 0;
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        const double* p = &cloud.positions[3 * i];
        // The box is 3 units wide in x and y around the origin and starts just above z = 0,
        // leaving out points at floor level. More than a twentieth of the scan, 15086 points, must
        // lie in it.
        if (std::fabs(p[0]) < 1.5 && std::fabs(p[1]) < 1.5 && p[2] > 0.05) ++nearCrate;
    }
    EXPECT_GT(nearCrate, cloud.size() / 20);
}

}  // namespace
