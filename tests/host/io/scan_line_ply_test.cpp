// Line scans in PLY files: scan, line, line_order and view vectors read,
// saved and read again unchanged (passes numbered from 0 as well);
// malformed scan-line properties refused with the file, the vertex and the
// reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "data/grid/inax_scan_line_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/typed_p_arrays.h"
#include "host/io/ply_format.h"
#include "host/io/scan_file.h"
#include "host/points/points_cloud_io.h"
#include "host/points/stand_in_points.h"
#include "scan_io_fixture.h"
#include "support/paged_fixture.h"

namespace {

using ScanLinePlyTest = ScanIoTest;

std::string asciiPly(const std::string& properties, const std::string& body, int count) {
    return "ply\nformat ascii 1.0\nelement vertex " + std::to_string(count) +
           "\nproperty float x\nproperty float y\nproperty float z\n" + properties +
           "end_header\n" + body;
}

// Records must agree exactly and directions come in the same order, but their components may
// differ by 1e-6, as they pass through floats on the way. Whether passes were numbered from 0 is
// not compared.
bool sameLines(const ScanCloud& a, const ScanCloud& b) {
    if (a.scanLines.records != b.scanLines.records) return false;
    if (a.scanLines.directions.size() != b.scanLines.directions.size()) return false;
    for (size_t k = 0; k < a.scanLines.directions.size(); ++k) {
        const ScanLineDirection &x = a.scanLines.directions[k], &y = b.scanLines.directions[k];
        if (x.scan != y.scan || x.line != y.line) return false;
        for (int c = 0; c < 3; ++c)
            if (std::fabs(x.direction[c] - y.direction[c]) > 1e-6) return false;
    }
    return true;
}

TEST_F(ScanLinePlyTest, RanksAndDirectionsReadAndKeptThroughSaveAndOpen) {
    // Two lines of scan 1 and one of scan 2, interleaved in the file; no
    // line_order: positions are ranks in file order. Line (1, 2) has zero
    // views: no direction.
    const std::string file = writeFile(
        "lines.ply", asciiPly("property int scan\nproperty uchar line\nproperty float view_x\n"
                              "property float view_y\nproperty float view_z\n",
                              "0 0 0 1 1 0 0 -2\n1 0 0 1 2 0 0 0\n2 0 0 1 1 0 0.2 -1\n"
                              "3 0 0 2 7 1 0 0\n4 0 0 1 1 0 -0.2 -1\n",
                              5));
    ScanCloud cloud;
    std::string error;
    ASSERT_TRUE(readPly(file, cloud, error)) << error;
    // Three numbers per point: scan, line, rank. Ranks count up within each line however the lines
    // are interleaved, so the points of line (1, 1), the first, third and fifth in the file, get
    // ranks 1, 2 and 3, while lines (1, 2) and (2, 7) each start at 1.
    EXPECT_EQ(cloud.scanLines.records,
              (std::vector<std::uint16_t>{1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 7, 1, 1, 1, 3}));
    // Three lines but two directions: a line without a usable view is left out of the list, so an
    // entry is matched by its scan and line, not by its place.
    ASSERT_EQ(cloud.scanLines.directions.size(), 2u);
    EXPECT_EQ(cloud.scanLines.directions[0].line, 1);
    // The views of line (1, 1) differ in length, and their y parts 0, 0.2 and -0.2 cancel out. Its
    // direction must still come out with unit length, straight down.
    EXPECT_DOUBLE_EQ(cloud.scanLines.directions[0].direction[2], -1.0);
    EXPECT_EQ(cloud.scanLines.directions[1].scan, 2);
    EXPECT_DOUBLE_EQ(cloud.scanLines.directions[1].direction[0], 1.0);

    // Through a point object, saved in every encoding, read again.
    ScopedMemoryManager paged;
    // Declared after the memory manager, so that it is released before the manager goes.
    IPtr<StandInPoints> points(new StandInPoints());
    ASSERT_TRUE(loadPointsFromCloud(*points, cloud));
    ASSERT_TRUE(points->hasScanLines());
    EXPECT_EQ(points->scanCount(), 2);
    // What the object gives back is compared with what was loaded before any file is written, so a
    // loss in the object is told apart from a loss in the format.
    ScanCloud saved;
    saveLivePoints(*points, saved);
    EXPECT_TRUE(sameLines(saved, cloud));
    // Each encoding overwrites the same file and must yield the same lines, and positions equal
    // bit for bit.
    for (PlyEncoding encoding :
         {PlyEncoding::Ascii, PlyEncoding::BinaryLittleEndian, PlyEncoding::BinaryBigEndian}) {
        PlyWriteOptions options;
        options.encoding = encoding;
        const std::string again = path("again.ply");
        ASSERT_TRUE(writePly(again, saved, options, error)) << error;
        ScanCloud reread;
        ASSERT_TRUE(readPly(again, reread, error)) << error;
        EXPECT_TRUE(sameLines(reread, cloud));
        EXPECT_TRUE(sameBits(reread.positions, cloud.positions));
    }
}

// What a line command reads of a line scan comes back from its file as the
// object held it: each line's direction (held in floats, normalised), and
// normals held as 32-bit codes as codes again (the file keeps the codes'
// directions and says they were codes; positions written as doubles or,
// when every coordinate is a float, as floats), float normals as floats.
// Saved again, the same bytes.
// A file whose normals are not the directions of codes (whatever its
// comment says) loads them as floats.
TEST_F(ScanLinePlyTest, DirectionsAndPackedNormalsReadBackAsHeld) {
    ScopedMemoryManager paged;
    // A fixed seed, so that a failure comes again with the same numbers.
    std::mt19937 random(5);
    std::normal_distribution<double> normal(0.0, 1.0);
    constexpr int kLines = 40, kPerLine = 5;
    // The bits of a double's mantissa that a float does not hold.
    constexpr std::uint64_t kBelowAFloat = (std::uint64_t{1} << 29) - 1;
    // Four combinations: either way of writing positions with either way of holding normals, as
    // the choice for one must not disturb the other.
    for (const bool floatCoordinates : {false, true}) {
        for (const bool codes : {true, false}) {
            SCOPED_TRACE(std::to_string(floatCoordinates) + " " + std::to_string(codes));
            ScanCloud cloud;
            for (int line = 1; line <= kLines; ++line) {
                for (int k = 1; k <= kPerLine; ++k) {
                    const double x = 0.01 * k + 1e-9 * line, y = 0.1 * line;
                    cloud.positions.insert(cloud.positions.end(),
                                           {floatCoordinates ? static_cast<float>(x) : x, y, 0.5});
                    cloud.scanLines.records.insert(
                        cloud.scanLines.records.end(),
                        {1, static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(k)});
                }
                // Directions of any length, in doubles.
                ScanLineDirection d;
                d.scan = 1;
                d.line = static_cast<std::uint16_t>(line);
                // The components are scaled by 3 except on every third line and are not
                // normalised, so the unit length checked further down must come from loading.
                for (double& c : d.direction)
                    c = normal(random) * (line % 3 == 0 ? 1.0 : 3.0);
                cloud.scanLines.directions.push_back(d);
            }
            IPtr<StandInPoints> points(new StandInPoints());
            ASSERT_TRUE(loadPointsFromCloud(*points, cloud));
            const int n = kLines * kPerLine;
            // Both branches are cast to the common base, because pointers to two different derived
            // classes have no common type for the conditional.
            IPtr<RealPArray> normals(codes ? static_cast<RealPArray*>(new LumNormal4Array(n))
                                           : static_cast<RealPArray*>(new FloatPArray(n)));
            // These arrays count from 1. An array of codes cannot hold any unit vector exactly, so
            // later checks compare with what this array returns, not with the vector put in.
            for (int i = 1; i <= n; ++i) {
                const double v[3] = {normal(random), normal(random), normal(random)};
                const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                const double unit[3] = {v[0] / length, v[1] / length, v[2] / length};
                normals->setDoubles(i, unit);
            }
            points->setNormals(normals.get(), true);

            std::string error, first;
            IPtr<StandInPoints> reopened;
            // The first round saves the original object and loads the file into a second one. The
            // next round saves that second object and only compares bytes, so a value that drifted
            // a little with each save would show.
            for (int round = 0; round < 2; ++round) {
                // reopened is still null in the first round and may be dereferenced only in the
                // second.
                StandInPoints& from = round == 0 ? *points : *reopened;
                ScanCloud saved;
                saveLivePoints(from, saved);
                EXPECT_EQ(saved.normalCodes, codes);
                PlyWriteOptions options;
                options.floatPositions = floatCoordinates;
                const std::string file = path("held.ply");
                ASSERT_TRUE(writePly(file, saved, options, error)) << error;
                if (round == 1) {
                    EXPECT_EQ(readFile(file), first) << "saved again, the same bytes";
                    break;
                }
                // Kept in memory because the second round writes to the same path.
                first = readFile(file);
                ScanCloud read;
                ASSERT_TRUE(readPly(file, read, error)) << error;
                reopened = new StandInPoints();
                ASSERT_TRUE(loadPointsFromCloud(*reopened, read));
            }
            INaxScanLineArray* heldLines = points->scanLines();
            INaxScanLineArray* readLines = reopened->scanLines();
            for (int line = 1; line <= kLines; ++line) {
                const NaxVector held = heldLines->lineDirection(1, line);
                // The tolerance is for the rounding to float, which leaves the length slightly off
                // 1.
                EXPECT_NEAR(held.length(), 1.0, 1e-6);
                // A double stores 52 mantissa bits and a float 23, so a value that came from a
                // float has its lowest 52 - 23 = 29 bits zero. A direction held in full double
                // precision would almost surely have some of them set.
                for (double c : {held.x, held.y, held.z})
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(c) & kBelowAFloat, 0u) << "a float";
                // No tolerance here: both objects hold floats, and the file must bring back the
                // very same ones.
                EXPECT_EQ(readLines->lineDirection(1, line), held) << line;
            }
            RealPArray* readNormals = reopened->normals();
            ASSERT_NE(readNormals, nullptr);
            // The kind of array must survive as well as the values: codes must not come back as
            // floats, nor floats as codes.
            EXPECT_EQ(readNormals->typeTag(), normals->typeTag());
            for (int i = 1; i <= n; ++i) {
                double a[3], b[3];
                normals->getDoubles(i, a);
                readNormals->getDoubles(i, b);
                EXPECT_TRUE(std::equal(a, a + 3, b)) << i;
            }
        }
    }
    // Normals that are no code's directions, beside a comment that says
    // they are: floats.
    const std::string file = writeFile(
        "not-packed.ply",
        "ply\nformat ascii 1.0\ncomment normals packed in 32-bit codes\nelement vertex 1\n"
        "property float x\nproperty float y\nproperty float z\nproperty float nx\n"
        "property float ny\nproperty float nz\nend_header\n0 0 0 0.6 0.48 0.64\n");
    ScanCloud read;
    std::string error;
    ASSERT_TRUE(readPly(file, read, error)) << error;
    // The reader takes the comment at its word and only sets the flag; loading the points compares
    // the normals with codes and falls back to floats. The normal has unit length (0.36 + 0.2304 +
    // 0.4096 = 1), so its length is not what rules codes out.
    EXPECT_TRUE(read.normalCodes);
    IPtr<StandInPoints> loaded(new StandInPoints());
    ASSERT_TRUE(loadPointsFromCloud(*loaded, read));
    // A one-element array made only to ask for its type tag.
    EXPECT_EQ(loaded->normals()->typeTag(), FloatPArray(1).typeTag());
    double v[3];
    loaded->normals()->getDoubles(1, v);
    // The file declares the property as float, so the expected value is 0.6 rounded to float and
    // widened, not the double 0.6.
    EXPECT_EQ(v[0], static_cast<double>(0.6f));
}

TEST_F(ScanLinePlyTest, PassesFromZeroAreHeldFromOneAndSavedAsTheyCame) {
    // Passes are held from 1, scan 0 marking a point on no line (the empty
    // record 0, 0, 0 of a file with line_order). A file whose records name a
    // pass 0 has each pass held one higher and saved as read.
    const std::string withOrder = "property int scan\nproperty int line\nproperty int line_order\n";
    const std::string views =
        "property float view_x\nproperty float view_y\nproperty float view_z\n";
    struct Case {
        const char* what;
        std::string properties, body;
        std::vector<std::uint16_t> held;
        bool fromZero;
        std::string saved = "";  // the vertex lines written; empty: the body
    };
    // The whole file decides what scan 0 means. In the first case the record 0 0 1 names pass 0,
    // so the record 0 0 0 is on that pass too and is held as 1 0 0. In the second, 0 0 0 is the
    // only use of scan 0 and stays a point on no line. In the last, nothing is shifted, so 65535
    // still fits in 16 bits.
    const Case cases[] = {
        {"passes from 0, a record 0 0 0 among them",
         withOrder + views,
         "0 0 0 0 0 0 0 0 -1\n1 0 0 0 0 1 0 0 -1\n2 0 0 0 1 0 0 1 0\n3 0 0 2 5 3 1 0 0\n",
         {1, 0, 0, 1, 0, 1, 1, 1, 0, 3, 5, 3},
         true},
        {"passes from 1 and a point on no line",
         withOrder,
         "0 0 0 1 1 1\n1 0 0 0 0 0\n2 0 0 2 1 1\n",
         {1, 1, 1, 0, 0, 0, 2, 1, 1},
         false},
        {"without line_order scan 0 is a pass",
         "property int scan\nproperty int line\n",
         "0 0 0 0 0\n1 0 0 0 0\n",
         {1, 0, 1, 1, 0, 2},
         true,
         "0 0 0 0 0 1\n1 0 0 0 0 2\n"},
        {"a point on no line beside pass 65535",
         withOrder,
         "0 0 0 0 0 0\n1 0 0 65535 1 1\n",
         {0, 0, 0, 65535, 1, 1},
         false},
    };
    ScopedMemoryManager paged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each vertex line ends in a newline, so counting these gives the count for the header.
        const int count = static_cast<int>(std::count(c.body.begin(), c.body.end(), '\n'));
        const std::string file = writeFile("in.ply", asciiPly(c.properties, c.body, count));
        ScanCloud cloud;
        std::string error;
        ASSERT_TRUE(readPly(file, cloud, error)) << error;
        EXPECT_EQ(cloud.scanLines.records, c.held);
        EXPECT_EQ(cloud.scanLines.passesFromZero, c.fromZero);
        // Directions are looked up by scan and line, so they must be shifted together with the
        // records.
        for (const ScanLineDirection& d : cloud.scanLines.directions)
            EXPECT_NE(d.scan, 0) << "directions are held with their passes";

        // Through a point object and back to the same records.
        IPtr<StandInPoints> points(new StandInPoints());
        ASSERT_TRUE(loadPointsFromCloud(*points, cloud));
        ScanCloud saved;
        saveLivePoints(*points, saved);
        PlyWriteOptions options;
        // ASCII, so that the vertex lines can be compared as text with those read.
        options.encoding = PlyEncoding::Ascii;
        const std::string again = path("again.ply");
        ASSERT_TRUE(writePly(again, saved, options, error)) << error;
        const std::string text = readFile(again);
        // 11 is the length of "end_header" with its newline. In the case without line_order the
        // ranks counted on reading are written out, hence the extra last column there.
        EXPECT_EQ(text.substr(text.find("end_header\n") + 11), c.saved.empty() ? c.body : c.saved);
    }
}

TEST_F(ScanLinePlyTest, PassesFromZeroBesidePointsOnNoLineAreSavedAsHeldAndSaidSo) {
    // Scan 0 cannot name pass 0 and the points on no line at once: the passes
    // are saved from 1, as held, and the user is told.
    ScanCloud cloud;
    cloud.positions = {0, 0, 0, 1, 0, 0};
    // The first point is on a pass held as 1, the second on no line. Written from 0, the first
    // record would become 0 1 1, and on reading the 0 0 0 of the second would then count as a
    // point of pass 0 as well.
    cloud.scanLines.records = {1, 1, 1, 0, 0, 0};
    cloud.scanLines.passesFromZero = true;
    std::string error;
    const std::string file = path("mixed.ply");
    // The write still succeeds; the change of numbering is told on the error stream only, so that
    // stream is captured.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(writeScanFile(file, cloud, ScanWriteOptions(), error)) << error;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, file +
                        ": passes saved numbered from 1 (opened from 0): scan 0 marks the "
                        "points on no line (1)\n");
    ScanCloud reread;
    ASSERT_TRUE(readPly(file, reread, error)) << error;
    EXPECT_EQ(reread.scanLines.records, cloud.scanLines.records);
    // The file now numbers its passes from 1, so reading it again gives no sign that they once
    // began at 0.
    EXPECT_FALSE(reread.scanLines.passesFromZero);
}

// Leaving the lines out is no failure: the write returns true and the loss is only reported on the
// error stream.
TEST_F(ScanLinePlyTest, SavingToXyzLeavesTheLinesOutAndSaysSo) {
    ScanCloud cloud;
    cloud.positions = {1, 2, 3};
    cloud.scanLines.records = {1, 1, 1};
    std::string error;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(writeScanFile(path("points.xyz"), cloud, ScanWriteOptions(), error)) << error;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("scan lines were left out"), std::string::npos) << said;
}

TEST_F(ScanLinePlyTest, MalformedScanLinePropertiesAreRefused) {
    struct Case {
        std::string what, properties, body, message;
    };
    // Faults in the declarations name a header line, faults in the data also name the vertex.
    // Passes 0 and 65535 are tried in both orders because holding pass 0 as 1 would push 65535 to
    // 65536, beyond 16 bits, and the message must name the earlier vertex whichever came first.
    const Case cases[] = {
        {"scan without line", "property int scan\n", "0 0 0 1\n",
         "line 3: element vertex has only one of scan, line"},
        {"a float scan", "property float scan\nproperty int line\n", "0 0 0 1 1\n",
         "line 7: scan-line property scan has type float (an integer type read)"},
        {"a line above 65535", "property int scan\nproperty int line\n",
         "0 0 0 1 1\n0 0 0 1 70000\n", "line 11: vertex 2 of 2: line 70000 is outside 0..65535"},
        {"pass 0, then pass 65535", "property int scan\nproperty int line\n",
         "0 0 0 0 1\n0 0 0 65535 1\n",
         "line 11: vertex 2 of 2: scan 65535 and the scan 0 of vertex 1 make 65536 passes (at "
         "most 65535 are held)"},
        {"pass 65535, then pass 0", "property int scan\nproperty int line\n",
         "0 0 0 65535 1\n0 0 0 0 1\n",
         "line 11: vertex 2 of 2: scan 0 and the scan 65535 of vertex 1 make 65536 passes (at "
         "most 65535 are held)"},
        {"a negative line_order",
         "property int scan\nproperty int line\nproperty short line_order\n", "0 0 0 1 1 -1\n",
         "line 11: vertex 1 of 1: line_order -1 is outside 0..65535"},
        {"some view components", "property int scan\nproperty int line\nproperty float view_x\n",
         "0 0 0 1 1 1\n", "line 3: element vertex has only some of view_x, view_y, view_z"},
        {"an integer view",
         "property int scan\nproperty int line\nproperty float view_x\nproperty int view_y\n"
         "property float view_z\n",
         "0 0 0 1 1 0 0 1\n", "line 10: view property view_y has type int (float or double read)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int count = static_cast<int>(std::count(c.body.begin(), c.body.end(), '\n'));
        const std::string file = writeFile("bad.ply", asciiPly(c.properties, c.body, count));
        // A new sentinel for each case; even a fault in the last vertex, after good ones were
        // read, must leave it untouched.
        ScanCloud cloud = sentinelCloud();
        std::string error;
        EXPECT_FALSE(readPly(file, cloud, error));
        EXPECT_EQ(error, file + ": " + c.message);
        EXPECT_TRUE(isSentinel(cloud));
    }
    // A view that is not finite, in a binary file: its byte is named.
    const std::string header =
        "ply\nformat binary_little_endian 1.0\nelement vertex 1\nproperty float x\n"
        "property float y\nproperty float z\nproperty uchar scan\nproperty uchar line\n"
        "property float view_x\nproperty float view_y\nproperty float view_z\nend_header\n";
    // Twelve zero bytes are the three float coordinates. The length is passed explicitly because
    // the bytes are zeros.
    std::string body(12, '\0');
    body += std::string("\x01\x01", 2);
    const float views[3] = {0, std::numeric_limits<float>::infinity(), 0};
    // The floats are copied as they lie in memory, which matches the header's little-endian format
    // on a little-endian host.
    body.append(reinterpret_cast<const char*>(views), sizeof views);
    const std::string file = writeFile("inf.ply", header + body);
    ScanCloud cloud;
    std::string error;
    EXPECT_FALSE(readPly(file, cloud, error));
    // The offset counts from the start of the file: after the header come 12 bytes of position, 2
    // of scan and line and 4 of view_x, so view_y starts 18 bytes in.
    EXPECT_EQ(error, file + ": byte " + std::to_string(header.size() + 18) +
                         ": vertex 1 of 1: view view_y is inf");
}

}  // namespace
