// The three exchange-file writers (CWK, QPX, AC): whole files compared with
// bytes worked out by hand from the layouts, the names for several objects,
// the failures (missing or unwritable folder, a refused name) that leave no
// file behind, keep an existing one and fail the command, and the user's
// cancel, which leaves none of the step's files.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "command_harness.h"
#include "commands/command_frame.h"
#include "commands/gen_write_ac_cmd.h"
#include "commands/gen_write_cwk_cmd.h"
#include "commands/gen_write_qpx_cmd.h"
#include "data/grid/nax_grid_point.h"
#include "data/io/os_path.h"
#include "data/points/typed_p_arrays.h"
#include "fixed_units.h"
#include "frame/query_context.h"
#include "host/document/stand_in_script_args.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"
#include "host/services/stand_in_clock.h"
#include "host/services/stand_in_progress.h"
#include "host_api/inax_grid_util.h"
#include "host_api/inax_points.h"
#include "host_api/inax_progress.h"
#include "host_api/iscan_line_util.h"
#include "host_api/iunit_service.h"
#include "support/temp_files.h"

using namespace command_test;

namespace {

// ---- bytes -------------------------------------------------------------------

// Bytes from hex pairs ("43 57 4B"); blanks are ignored.
std::string hex(const std::string& pairs) {
    // Digits gather two at a time and each full pair becomes one byte, so "43 57" gives "CW". The
    // blanks serve the reader alone and may stand anywhere, even inside a pair. A single digit
    // left over at the end adds no byte.
    std::string bytes;
    std::string digits;
    for (char c : pairs) {
        if (c == ' ') continue;
        digits += c;
        if (digits.size() == 2) {
            // Values above 7F, such as F0, need the cast: stoi answers 240, which is stored as the
            // one byte F0 whether char is signed or not.
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}

std::string zeros(size_t n) {
    // The count and the character are both passed, since a string built from the literal "\0"
    // alone would stop at its terminator and be empty.
    return std::string(n, '\0');
}

// The 4x4 identity as sixteen little-endian doubles.
std::string identityBytes() {
    // The double 1.0 is 3FF0000000000000, written here with its lowest byte first. Sixteen values
    // of 8 bytes make 128 bytes for the matrix. As the identity equals its transpose, the
    // comparison says nothing about whether the file stores rows or columns first.
    const std::string one = hex("00 00 00 00 00 00 F0 3F");
    std::string m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m += r == c ? one : zeros(8);
    return m;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the function returns. An existing file is cut to nothing first. A
    // failed open is not reported here.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // difference in size from the expected bytes. Binary mode keeps CR LF pairs as they are, which
    // the AC header comparison relies on.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Byte offsets in messages: where two byte strings first differ.
std::string firstDifference(const std::string& a, const std::string& b) {
    // If one string is the beginning of the other, the loop ends at the shorter length, and that
    // length is reported as the place of the difference. For equal strings it is the common size.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "first difference at byte " + std::to_string(i) + " (sizes " + std::to_string(a.size()) +
           ", " + std::to_string(b.size()) + ")";
}

// ---- host doubles --------------------------------------------------------------

// A scan-line utility answering fixed lines, whatever it is bound to.
class FixedLines : public virtual IScanLineUtil {
public:
    // One scan line over its own copy of the points. Indices run from 1 to pointCount(); outside
    // that range pointIndex answers 0 and point answers a default vector, so an index one too far
    // does not read past the vector.
    class Line : public virtual IScanLineRecord {
    public:
        explicit Line(std::vector<NaxVector> points) : points_(std::move(points)) {}
        bool queryInterface(const char* name, void* context, bool) override {
            return matchInterfaceName(name, context, static_cast<IScanLineRecord*>(this),
                                      IScanLineRecord::kInterfaceName);
        }
        const char* className() const override { return "FixedLines::Line"; }
        int pointCount() const override { return static_cast<int>(points_.size()); }
        int pointIndex(int j) const override { return j >= 1 && j <= pointCount() ? j : 0; }
        NaxVector point(int j) const override {
            return j >= 1 && j <= pointCount() ? points_[j - 1] : NaxVector();
        }
        int scanNumber() const override { return 1; }
        int lineNumber() const override { return 1; }
        NaxVector viewDirection() const override { return NaxVector(); }
        NaxVector fallbackViewDirection() const override { return NaxVector(); }

    private:
        std::vector<NaxVector> points_;
    };

    // The lines live in a function's static because create is a plain function pointer and has no
    // object from which to take them. They outlast a test, so a test that installs FixedLines has
    // to assign its own lines before writing.
    static std::vector<std::vector<NaxVector>>& lines() {
        static std::vector<std::vector<NaxVector>> held;
        return held;
    }
    // Hands out a new utility twice over: through iface and as the return value. The cast to
    // IScanLineUtil comes before the pointer turns into void*, since the receiver can only cast
    // back to the type that was stored, and with virtual bases the addresses may differ.
    static INaxUnknown* create(void** iface) {
        auto* made = new FixedLines;
        *iface = static_cast<IScanLineUtil*>(made);
        return static_cast<IScanLineUtil*>(made);
    }

    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IScanLineUtil*>(this),
                                  IScanLineUtil::kInterfaceName);
    }
    const char* className() const override { return "FixedLines"; }
    // Takes a fresh copy of lines() and leaves the bound object aside, so a change to lines()
    // shows at the next bind and several objects are written with the same lines. The check on the
    // mask fails the running test if a writer asks for a selection of the points.
    bool bind(INaxUnknown*, const BitVector* mask) override {
        EXPECT_EQ(mask, nullptr) << "every live point of every line";
        // Records of an earlier bind are dropped first; without this a second bind would append to
        // them and lineCount would grow.
        records_.clear();
        for (const auto& points : lines())
            records_.emplace_back(new Line(points));
        return true;
    }
    int lineCount() const override { return static_cast<int>(records_.size()); }
    // Counts from 1 and answers null outside the range. The record belongs to records_, so a plain
    // pointer to it is good until the next bind or the end of the utility, unless the caller takes
    // a reference of its own.
    IScanLineRecord* line(int i) override {
        return i >= 1 && i <= lineCount() ? records_[i - 1].get() : nullptr;
    }
    double tolerance() const override { return 0.0; }

private:
    std::vector<IPtr<Line>> records_;
};

// A grid utility with a fixed direction and fixed axes.
class FixedGridUtil : public virtual INaxGridUtil {
public:
    // Follows the same pattern as FixedLines::create: the pointer is cast to the interface before
    // it is stored as void*.
    static INaxUnknown* create(void** iface) {
        auto* made = new FixedGridUtil;
        *iface = static_cast<INaxGridUtil*>(made);
        return static_cast<INaxGridUtil*>(made);
    }
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<INaxGridUtil*>(this),
                                  INaxGridUtil::kInterfaceName);
    }
    const char* className() const override { return "FixedGridUtil"; }
    bool bind(IScan*, const BitVector*) override { return true; }
    int boundaryEdges(IterStack<int>&, const BitVector*) override { return 0; }
    int boundaryEdges(IGrid_EdgeSet&, const BitVector*) override { return 0; }
    int traceLoop(int, IterStack<int>&) override { return 0; }
    bool viewDirection(int, double*) override { return false; }
    int connectedRegion(int, const BitVector&, BitVector&) override { return 0; }
    int regionInMask(int, BitVector&) override { return 0; }
    bool scanAxes(NaxVector&, NaxVector&) override { return false; }
    void rewriteSet(BitVector&, int) override {}
    bool positionAt(double, double, NaxVector&) override { return false; }
    bool colourAt(double, double, float*) override { return false; }
    // This direction appears in the expected header as "ORIENTATION 0 0 1 1.0" and, with its sign
    // turned, as the third transformation row. Turning the sign of a zero gives minus zero, hence
    // the "-0.000000" entries there.
    NaxVector scanDirection() override { return NaxVector(0, 0, 1); }
    // The expected first transformation row equals the column axis with its sign turned (0 -1 0)
    // and the second the row axis (-1 0 0). Changing either axis here means changing those rows of
    // the header text, which also moves its length if a sign comes or goes.
    bool gridAxes(NaxVector& rowAxis, NaxVector& columnAxis) override {
        rowAxis = NaxVector(1, 0, 0);
        columnAxis = NaxVector(0, 1, 0);
        return true;
    }
};

// A scan object whose spacing is given.
class SpacedScan : public StandInScanObject {
public:
    explicit SpacedScan(StandInScan* scan) : StandInScanObject(scan) {}
    void spacing(double& rowSpacing, double& columnSpacing) override {
        rowSpacing = 0.5;
        columnSpacing = 0.25;
    }
};

// ---- the fixture -----------------------------------------------------------------

struct ScanPoint {
    int row, column;
    NaxVector position;
    float rgb[3];
};

// Holds what the writer tests share: a temporary folder with its path helpers, builders for point
// and scan objects, and the script run of a command. The usual path is to set the save folder or a
// file name, add objects, call runScript and then compare files(), readFile, messages() and the
// recent files. Builders add to the container, so a test that loops over cases has to clear both
// objects and current between them.
class FileWriters : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The AC header carries the time of writing. With this instant it reads "05.03.2011
        // 07:04:09", and two runs over the same scan give the same bytes, which the cancel test
        // needs when it compares files of separate runs.
        StandInClock::setFixedInstant(ClockReading{2011, 3, 5, 7, 4, 9});
    }
    void TearDown() override {
        // The fixed instant is a static setting of the clock and would otherwise carry over into
        // tests that run later in the same process. The objects, points and units made here are
        // let go before the base class takes its part down.
        StandInClock::setFixedInstant(std::nullopt);
        scans_.clear();
        container().objects.clear();
        container().current = nullptr;
        held_.clear();
        units_.release();
        CommandTest::TearDown();
    }

    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    LumWString path(const std::string& name) const {
        LumWString p;
        // A name that has no path form fails the test here, but as an EXPECT it still lets the
        // call go on with whatever p holds.
        EXPECT_TRUE(pathFromOs(file(name).c_str(), &p));
        return p;
    }
    // Lists folders as well as files, relative to the temporary folder: after a write into "sub"
    // both "sub" and "sub/p-0001.qpx" appear. A leftover temporary file would appear too, so
    // comparing the whole list also proves that nothing else was left behind.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_))
            names.push_back(entry.path().lexically_relative(dir_).string());
        // The order in which a directory is read is unspecified, so the names are sorted by byte
        // value. That puts "-0001.qpx" before "part-0001.qpx", and "1.ac" before "1_1.ac" because
        // '.' is less than '_'.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A point object of the given positions, with normals when given.
    StandInDocObject* addPointObject(const std::vector<NaxVector>& positions,
                                     const std::vector<NaxVector>& normals = {}) {
        // The arrays are filled before they are handed to the point object. held_ keeps a
        // reference to the points until TearDown, so they outlive a test's clearing of the
        // container's list.
        IPtr<StandInPoints> points(new StandInPoints());
        auto* array = new FloatPArray(static_cast<int>(positions.size()));
        for (const NaxVector& p : positions)
            array->append(p);
        points->setPositions(array);
        // An empty list means that the object gets no normals at all, which is what makes the QPX
        // writer leave the normal fields out.
        if (!normals.empty()) {
            auto* normalArray = new FloatPArray(static_cast<int>(normals.size()));
            for (const NaxVector& n : normals)
                normalArray->append(n);
            points->setNormals(normalArray, true);
        }
        held_.push_back(IPtr<INaxPoints>(points.get()));
        return addObject(points.get());
    }

    // A scan object of the given points, with colours when asked.
    // Named by its place among the objects unless a name is given.
    template <class Scan = StandInScanObject>
    StandInDocObject* addScanObject(const std::vector<ScanPoint>& points, bool colours,
                                    const std::string& name = {}) {
        // The Scan parameter chooses the class wrapped round the grid; SpacedScan is used where
        // the spacing must be known. Points keep the order of the list, and colours are put by
        // that order, so points[0] is point 1 of the array.
        IPtr<StandInScan> scan(new StandInScan());
        for (const ScanPoint& p : points)
            scan->addPoint(p.row, p.column, p.position);
        if (colours) {
            EXPECT_TRUE(scan->ensureColors());
            for (int i = 1; i <= static_cast<int>(points.size()); ++i)
                scan->pointArray()->putColorFloats(i, points[i - 1].rgb);
        }
        // A default name is the number of objects already listed plus one, so after a test clears
        // the list the next scan is "1" again. The AC tests count on this, since the name becomes
        // the proposed file name.
        IPtr<Scan> object(new Scan(scan.get()));
        IPtr<StandInDocObject> doc(new StandInDocObject(
            name.empty() ? std::to_string(container().objects.size() + 1) : name, object.get()));
        scans_.push_back(doc);
        container().objects.push_back(doc.get());
        // The first object added becomes the current one and later ones leave it alone. A test
        // that empties objects but forgets current would go on with the former object as current.
        if (!container().current) container().current = doc.get();
        return doc.get();
    }

    void useUnits(int index) {
        // units_ keeps the service alive for the test; the index chosen here is what the QPX
        // command turns into a unit code, for example 2 into 12.
        units_ = new FixedUnits(index);
        host().addService(IUnitService::kInterfaceName, units_.get());
    }

    // Runs the command's script form with `filename` (none when null).
    template <class Command>
    bool runScript(Command& command, const char* filename) {
        // Attaching also empties the call log, so a check of the "busy" lines after this call sees
        // this run alone. Messages and recent files are kept by their services, so loops over
        // cases clear those themselves.
        attach(command, true);
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        // A null filename leaves the argument out altogether, while "" passes an empty one. The
        // difference matters to the tests: AC is run without the argument, CWK and QPX with an
        // empty string.
        if (filename) args->put("filename", std::u16string(LumWString::fromUtf8(filename).text()));
        // The macro service reports a running script only around this call, so the dialog tests,
        // which do not come through here, run with the flag off.
        services().macros().setScriptRunning(true);
        const bool answer = command.runScript(args.get(), 0, 0);
        services().macros().setScriptRunning(false);
        return answer;
    }

    std::vector<std::string> messages() {
        // Collects the texts in the order shown. Comparing the whole list with one expected text
        // therefore checks that there was exactly one message, as well as its wording.
        std::vector<std::string> texts;
        for (const auto& m : services().simpleDlg().messages())
            texts.push_back(m.text);
        return texts;
    }

    const TempFolder folder_{"writers"};
    // Members are initialised in the order they are declared, so folder_ has to stay above dir_,
    // which reads its path.
    const std::string dir_ = folder_.path();
    std::vector<IPtr<INaxPoints>> held_;
    std::vector<IPtr<StandInDocObject>> scans_;
    IPtr<FixedUnits> units_;
};

// ---- CWK -------------------------------------------------------------------------

TEST_F(FileWriters, CwkBytesOfTwoLines) {
    // The host's scan-line service gives way to FixedLines, so the expected bytes follow from two
    // given lines and not from how points are grouped into lines. The second line is empty to show
    // that it still gets a record of its own.
    host().removeService(IScanLineUtil::kInterfaceName);
    host().addServiceFactory(IScanLineUtil::kInterfaceName, FixedLines::create);
    FixedLines::lines() = {{NaxVector(1, 2, 3), NaxVector(0.5, -1, 0.1)}, {}};
    StandInDocObject* object = addPointObject({NaxVector(1, 2, 3), NaxVector(0.5, -1, 0.1)});
    ASSERT_TRUE(writeCWKFile(object, path("two.cwk")));
    // The header takes 3 + 13 + 4 = 20 bytes. A line record is 6 bytes, a 128-byte matrix, a
    // 2-byte point count and 13 bytes a point: three floats and a zero byte. The four length bytes
    // count what follows them: 128 + 2 + 2 * 13 = 156 = 9C for the first line, and 130 = 82 for
    // the empty one.
    const std::string expected =
        hex("43 57 4B") + std::string(13, '\x5F') + hex("00 AF 01 00") +  // header
        hex("03 00 9C 00 00 00") + identityBytes() + hex("02 00") +
        hex("00 00 80 3F 00 00 00 40 00 00 40 40 00") +
        hex("00 00 00 3F 00 00 80 BF CD CC CC 3D 00") +             // line 1
        hex("03 00 82 00 00 00") + identityBytes() + hex("00 00");  // line 2, empty
    // 20 + (136 + 26) + 136 = 318 = 13E. This checks the hand-made bytes before they are compared,
    // so a slip in the hex text is not taken for a fault of the writer.
    ASSERT_EQ(expected.size(), 0x13Eu);
    const std::string written = readFile(file("two.cwk"));
    EXPECT_EQ(written, expected) << firstDifference(written, expected);
    // The free function was called without a command, so this shows that writeCWKFile itself
    // enters the file among the recent ones.
    EXPECT_EQ(services().recentFiles().files(), std::vector<std::string>{file("two.cwk")});

    // A line of 65536 points: the full length, the count's low 16 bits.
    FixedLines::lines() = {std::vector<NaxVector>(65536, NaxVector(1, 1, 1))};
    // The length is 130 + 13 * 65536 = 852098 = D0082, stored as 82 00 0D 00. The count has only
    // two bytes, and 65536 is 10000 in hex, so 00 00 remains of it. It stands 134 bytes into the
    // record, after the 6 leading bytes and the matrix.
    ASSERT_TRUE(writeCWKFile(object, path("long.cwk")));
    const std::string big = readFile(file("long.cwk"));
    ASSERT_EQ(big.size(), 20u + 136u + 13u * 65536u);
    EXPECT_EQ(big.substr(20, 6), hex("03 00 82 00 0D 00"));
    EXPECT_EQ(big.substr(20 + 134, 2), hex("00 00"));
}

// One object takes the name as given; with several, _1, _2 and so on go in before the extension,
// and a name without an extension gets ".cwk".
TEST_F(FileWriters, CwkNamesOfSeveralObjects) {
    struct Case {
        const char* given;
        int objects;
        std::vector<std::string> written;
    };
    // The folder name holds a dot, so a search for the extension over the whole path would find
    // ".old/out". The expected names show that the number and extension go to the end of the last
    // part instead.
    std::filesystem::create_directory(file("data.old"));
    const Case cases[] = {
        {"one.cwk", 1, {"one.cwk"}},
        {"out.cwk", 2, {"out_1.cwk", "out_2.cwk"}},
        {"out", 2, {"out_1.cwk", "out_2.cwk"}},
        {"data.old/out", 2, {"data.old/out_1.cwk", "data.old/out_2.cwk"}},
    };
    for (const Case& c : cases) {
        // Each case starts with no objects, so that c.objects alone decides between the plain and
        // the numbered names. The files of earlier cases stay in place, since only the existence
        // of this case's files is checked.
        container().objects.clear();
        container().current = nullptr;
        for (int k = 0; k < c.objects; ++k)
            addPointObject({NaxVector(k, 0, 0)});
        services().recentFiles().clear();
        GenWriteCWKCmd command;
        EXPECT_TRUE(runScript(command, file(c.given).c_str())) << c.given;
        std::vector<std::string> expected;
        for (const std::string& name : c.written) {
            expected.push_back(file(name));
            EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
        }
        EXPECT_EQ(services().recentFiles().files(), expected) << c.given;
        // A single begin and end pair encloses the whole run, also when two files are written.
        EXPECT_EQ(logLines("busy"),
                  (std::vector<std::string>{"busy begin Writing files...", "busy end"}));
    }
}

// ---- QPX -------------------------------------------------------------------------

TEST_F(FileWriters, CwkWithoutANameAsksTheSaveDialog) {
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    addPointObject({NaxVector(1, 2, 3)});
    GenWriteCWKCmd command;
    ASSERT_TRUE(runScript(command, ""));
    EXPECT_EQ(files(), std::vector<std::string>{"1.cwk"});
    ASSERT_EQ(services().guiUtil().saveDialogs().size(), 1u);
    EXPECT_EQ(services().guiUtil().saveDialogs()[0].filter, "CWK Files (*.cwk)");
}

TEST_F(FileWriters, QpxBytesOfPointObjectsAndScans) {
    // These are points 1 and 3 as little-endian floats: 1, 2, 3 and -1, 0, 0.5. Point 2 at (9, 9,
    // 9) is deleted in the first two files, and neither its position nor its normal may appear in
    // them.
    const std::string p1 = hex("00 00 80 3F 00 00 00 40 00 00 40 40");
    const std::string p3 = hex("00 00 80 BF 00 00 00 00 00 00 00 3F");
    // Q1: no colours, no normals, unit index 0; point 2 deleted.
    StandInDocObject* q1 =
        addPointObject({NaxVector(1, 2, 3), NaxVector(9, 9, 9), NaxVector(-1, 0, 0.5)});
    iNaxPoints(q1)->deletedBits()->set(2);
    EXPECT_EQ(writeQPXFile(q1, path("q1.qpx"), qpxUnitCode(0)), QpxWrite::Written);
    // 14 leading bytes and 18 zeros make a 32-byte header, and two points of 12 bytes bring it to
    // 56. The value 02 agrees with the two points that are left of three, and the last of the 14
    // bytes is the unit code, 0B = 11 for index 0.
    const std::string q1Bytes =
        hex("51 50 58 00 01 00 02 00 00 00 00 00 00 0B") + zeros(18) + p1 + p3;
    ASSERT_EQ(q1Bytes.size(), 56u);
    EXPECT_EQ(readFile(file("q1.qpx")), q1Bytes);

    // Q2: the same with normals, unit index 7.
    StandInDocObject* q2 =
        addPointObject({NaxVector(1, 2, 3), NaxVector(9, 9, 9), NaxVector(-1, 0, 0.5)},
                       {NaxVector(0, 0, 1), NaxVector(0, 1, 0), NaxVector(1, 0, 0)});
    iNaxPoints(q2)->deletedBits()->set(2);
    EXPECT_EQ(writeQPXFile(q2, path("q2.qpx"), qpxUnitCode(7)), QpxWrite::Written);
    // With normals the thirteenth byte turns to 01 and each position is followed by its normal, 24
    // bytes a point: 32 + 2 * 24 = 80. The normals are (0, 0, 1) and (1, 0, 0), those of points 1
    // and 3, so positions and normals skip the deleted point together. Unit index 7 has code 0.
    const std::string q2Bytes = hex("51 50 58 00 01 00 02 00 00 00 00 00 01 00") + zeros(18) + p1 +
                                hex("00 00 00 00 00 00 00 00 00 00 80 3F") + p3 +
                                hex("00 00 80 3F 00 00 00 00 00 00 00 00");
    ASSERT_EQ(q2Bytes.size(), 80u);
    EXPECT_EQ(readFile(file("q2.qpx")), q2Bytes);

    // Q3: a scan with colours and cells, unit index 1.
    StandInDocObject* q3 = addScanObject({{1, 1, NaxVector(1, 2, 3), {1.0f, 0.0f, 0.5f}},
                                          {1, 2, NaxVector(4, 5, 6), {0.0f, 1.0f, 0.0f}}},
                                         true);
    EXPECT_EQ(writeQPXFile(q3, path("q3.qpx"), qpxUnitCode(1)), QpxWrite::Written);
    // A scan point takes 12 bytes of position, 12 of colour as three floats, and 4 for its cell:
    // 32 + 2 * 28 = 88. The cell is two 16-bit numbers with the row first, as the second point
    // shows: row 1, column 2 gives 01 00 02 00. The AC pixel table has them the other way round.
    const std::string q3Bytes =
        hex("51 50 58 00 01 00 02 00 00 00 01 01 00 02") + zeros(18) + p1 +
        hex("00 00 80 3F 00 00 00 00 00 00 00 3F 01 00 01 00") +
        hex("00 00 80 40 00 00 A0 40 00 00 C0 40 00 00 00 00 00 00 80 3F 00 00 00 00 01 00 02 00");
    ASSERT_EQ(q3Bytes.size(), 88u);
    EXPECT_EQ(readFile(file("q3.qpx")), q3Bytes);
}

TEST_F(FileWriters, QpxUnitTable) {
    // The position in this table is the unit index. Indices below zero are expected to give 0 and
    // are tested before the table is read, since codes[-1] would lie outside it.
    const int codes[] = {11, 2, 12, 3, 4, 5, 1, 0, 0, 0};
    for (int index = -1; index <= 8; ++index)
        EXPECT_EQ(qpxUnitCode(index), index < 0 ? 0 : codes[index]) << index;
    // Through the command: the host's unit service, and none at all.
    addPointObject({NaxVector(1, 2, 3)});
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    {
        // No unit service is there yet, and byte 13, the unit code, comes out as 0. That differs
        // from a service answering index 0, which would give 11.
        GenWriteQPXCmd command;
        ASSERT_TRUE(runScript(command, "none"));
        EXPECT_EQ(readFile(file("none-0001.qpx"))[13], '\0');
    }
    // With a service answering index 2 the same byte becomes 0C = 12, so the command looks the
    // unit up at the run and passes it through qpxUnitCode.
    useUnits(2);
    GenWriteQPXCmd command;
    ASSERT_TRUE(runScript(command, "mm"));
    EXPECT_EQ(readFile(file("mm-0001.qpx"))[13], '\x0C');
}

TEST_F(FileWriters, QpxDialogAndItsOk) {
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    addPointObject({NaxVector(1, 2, 3)});
    // One started command is given OK several times with a new base name in between. Each OK reads
    // the text then in the dialog, so the steps below build on the files left by the ones before.
    GenWriteQPXCmd command;
    attach(command);
    ASSERT_TRUE(dialog().hasControl(0));
    EXPECT_EQ(dialog().control(0).key, "BaseName");
    EXPECT_EQ(dialog().control(0).label, "Base Name");
    EXPECT_FALSE(dialog().control(-19998).shown) << "no Apply";
    ASSERT_TRUE(command.start());
    EXPECT_TRUE(dialog().control(0).text.empty());
    dialog().setText(0, LumWString("typed"));
    EXPECT_TRUE(command.ok());
    EXPECT_EQ(files(), std::vector<std::string>{"typed-0001.qpx"});
    // A base that holds a folder names where the files go.
    std::filesystem::create_directories(file("sub"));
    dialog().setText(0, LumWString(file("sub/placed").c_str()));
    EXPECT_TRUE(command.ok());
    EXPECT_EQ(files(), (std::vector<std::string>{"sub", "sub/placed-0001.qpx", "typed-0001.qpx"}));
    // Taking the folder away again keeps the later comparisons of files() down to the files
    // written directly in the save folder.
    std::filesystem::remove_all(file("sub"));
    dialog().setText(0, LumWString(file("none/b").c_str()));
    EXPECT_FALSE(command.ok()) << "a folder that is not there";
    // The list holds this one message, so the two successful OKs before it showed none. The reason
    // after the path is the system's own text for the error.
    EXPECT_EQ(messages(), std::vector<std::string>{"Can't create file: " + file("none/b-0001.qpx") +
                                                   ": " + std::strerror(ENOENT)});
    EXPECT_EQ(files(), std::vector<std::string>{"typed-0001.qpx"});
    dialog().setText(0, LumWString(""));
    EXPECT_TRUE(command.ok()) << "an empty base name names the file by its number";
    EXPECT_EQ(files(), (std::vector<std::string>{"-0001.qpx", "typed-0001.qpx"}));
}

TEST_F(FileWriters, QpxNamesInTheSaveFolder) {
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    // A point object and a scan are written by the same run. They share one numbering by their
    // place among the objects, so the scan gets 0002.
    addPointObject({NaxVector(1, 2, 3)});
    addScanObject({{1, 1, NaxVector(1, 2, 3), {0, 0, 0}}}, false);
    GenWriteQPXCmd command;
    ASSERT_TRUE(runScript(command, "part"));
    EXPECT_EQ(files(), (std::vector<std::string>{"part-0001.qpx", "part-0002.qpx"}));
    EXPECT_EQ(logLines("busy"),
              (std::vector<std::string>{"busy begin Saving data in " + dir_ + "...", "busy end"}));
    // A base that holds a folder writes there, numbered the same way; a
    // "\\" has no system path.
    std::filesystem::create_directories(file("sub"));
    // The path contains "sub/../sub" to show that the folder is used as typed: the files land in
    // "sub", while the busy text below repeats the unshortened form.
    GenWriteQPXCmd placed;
    ASSERT_TRUE(runScript(placed, (dir_ + "/sub/../sub/p").c_str()));
    EXPECT_EQ(files(), (std::vector<std::string>{"part-0001.qpx", "part-0002.qpx", "sub",
                                                 "sub/p-0001.qpx", "sub/p-0002.qpx"}));
    EXPECT_EQ(logLines("busy"),
              (std::vector<std::string>{"busy begin Saving data in " + dir_ + "/sub/../sub...",
                                        "busy end"}));
    std::filesystem::remove_all(file("sub"));
    GenWriteQPXCmd backslash;
    // The run fails as a whole, and the check after it finds the same two files as before, so
    // nothing was written under a changed name.
    EXPECT_FALSE(runScript(backslash, "a\\b"));
    EXPECT_EQ(files().size(), 2u);
    // An empty base names the files by their numbers alone.
    GenWriteQPXCmd unnamed;
    ASSERT_TRUE(runScript(unnamed, ""));
    EXPECT_EQ(files(), (std::vector<std::string>{"-0001.qpx", "-0002.qpx", "part-0001.qpx",
                                                 "part-0002.qpx"}));
}

// ---- AC --------------------------------------------------------------------------

// The header lines of the fixture scan without colours.
std::string acHeader(const std::vector<std::string>& lines) {
    // Lines end in CR LF whatever the platform, so each one counts two bytes more than its text
    // towards the 691 of the whole header.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Compares a complete AC file: a text header, then the points, then the pixel table. The lengths
// are tied together: 691 bytes of header, 2 * 12 of points up to 715, and 2 * 4 of pixel table up
// to 723.
TEST_F(FileWriters, AcBytesOfAScanWithoutColours) {
    host().removeService(INaxGridUtil::kInterfaceName);
    host().addServiceFactory(INaxGridUtil::kInterfaceName, FixedGridUtil::create);
    StandInDocObject* object = addScanObject<SpacedScan>(
        {{1, 1, NaxVector(0, 0, 0), {0, 0, 0}}, {1, 2, NaxVector(1, 0.5, 0), {0, 0, 0}}}, false);
    ASSERT_TRUE(writeACFile(object, path("s.ac")));
    // The two offsets stand in the very header whose length they depend on. They are set right in
    // ten places after one blank, so the length stays the same whatever the numbers are.
    // Coordinates are given times 1000: x = 1 becomes 1000 and y = 0.5 becomes 500.
    const std::string header = acHeader({
        "II",
        "POINTSET_3D_CONTOUR s.ac",
        "MODIFIED 05.03.2011 07:04:09",
        "NUMBER_OF_POINTS 2",
        "FIRST_DATA_BYTE        691",
        "FIRST_PIXEL_TABLE_BYTE        715",
        "PIXEL_TABLE_MAX_X 8",
        "PIXEL_TABLE_MAX_Y 8",
        "OBJECT_TYPE OBJECT_SHAPE",
        "DATA_TYPE FLOAT",
        "POINT_CLOUD_TYPE 2D_ARRAY",
        "COORDINATE_SYSTEM CMM",
        "RASTER_X 250",
        "RASTER_Y 500",
        "ORIENTATION 0 0 1 1.0",
        "TRANSFORMATION_ROW1 -0.000000 -1.000000 -0.000000 0.000000",
        "TRANSFORMATION_ROW2 -1.000000 -0.000000 -0.000000 0.000000",
        "TRANSFORMATION_ROW3 -0.000000 -0.000000 -1.000000 0.000000",
        "TRANSFORMATION_ROW4 0.000000 0.000000 0.000000 1.000000",
        "MINIMUM_X 0.000000",
        "MAXIMUM_X 1000.000000",
        "MINIMUM_Y 0.000000",
        "MAXIMUM_Y 500.000000",
        "MINIMUM_Z 0.000000",
        "MAXIMUM_Z 0.000000",
    });
    ASSERT_EQ(header.size(), 691u);
    // The second point's floats are 1000 (00 00 7A 44), 500 (00 00 FA 43) and 0. In the pixel
    // table the column comes before the row: 1, 1 for the first point and 2, 1 for the second,
    // which lies in row 1, column 2.
    const std::string expected =
        header + hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 7A 44 00 00 FA 43 00 00 00 00") +
        hex("01 00 01 00 02 00 01 00");
    ASSERT_EQ(expected.size(), 723u);
    const std::string written = readFile(file("s.ac"));
    EXPECT_EQ(written, expected) << firstDifference(written, expected);
}

// The lines of an AC header that start with `keyword`.
std::string acLine(const std::string& bytes, const std::string& keyword) {
    // Searching for the line end together with the keyword finds it only at the start of a line,
    // so "PIXEL_TABLE" does not match inside "FIRST_PIXEL_TABLE_BYTE". It also means that the very
    // first header line cannot be found. The first match is answered without its CR LF, and an
    // absent keyword gives "".
    const size_t at = bytes.find("\r\n" + keyword);
    if (at == std::string::npos) return "";
    return bytes.substr(at + 2, bytes.find("\r\n", at + 2) - at - 2);
}

TEST_F(FileWriters, AcColoursShiftedBasesEmptyScansAndExtents) {
    host().removeService(INaxGridUtil::kInterfaceName);
    host().addServiceFactory(INaxGridUtil::kInterfaceName, FixedGridUtil::create);
    // Colours: 3-byte records after the points, 1.5 held at 255; a negative
    // least row shifts the pixel table so that it becomes 0.
    StandInDocObject* coloured =
        addScanObject<SpacedScan>({{-2, 1, NaxVector(0, 0, 0), {1.5f, 0.5f, 0.0f}},
                                   {1, 3, NaxVector(1, 0, 0), {1, 1, -0.5f}}},
                                  true);
    ASSERT_TRUE(writeACFile(coloured, path("c.ac")));
    const std::string c = readFile(file("c.ac"));
    // 16 is the length of "FIRST_DATA_BYTE" and its blank, and 23 that of the two longer keywords
    // below. stoul skips the blanks that pad the number. An absent line would be too short for
    // substr, which then throws and ends the test.
    const size_t dataAt = std::stoul(acLine(c, "FIRST_DATA_BYTE").substr(16));
    const size_t colourAt = std::stoul(acLine(c, "FIRST_COLOR_TABLE_BYTE").substr(23));
    const size_t pixelAt = std::stoul(acLine(c, "FIRST_PIXEL_TABLE_BYTE").substr(23));
    EXPECT_EQ(acLine(c, "FIRST_COLOR_TABLE_BYTE").size(), 33u);  // and CR LF: 35
    // MAXIMUM_Z is the last header line and takes 20 bytes with its CR LF, so its end is where the
    // data must begin.
    EXPECT_EQ(c.find("MAXIMUM_Z 0.000000\r\n") + 20, dataAt);
    // Two points of 12 bytes lie before the colours, and two colour records of 3 bytes before the
    // pixel table.
    EXPECT_EQ(colourAt, dataAt + 24);
    EXPECT_EQ(pixelAt, colourAt + 6);
    // 0.5 becomes 7F because 127.5 is cut to 127 and not rounded up. 1.5 is held at FF and -0.5 at
    // 00.
    EXPECT_EQ(c.substr(colourAt, 6), hex("FF 7F 00 FF FF 00"));
    // Rows -2 and 1 are shifted by 2 to 0 and 3, while columns 1 and 3 stay. With the column first
    // this gives 1, 0 and 3, 3. Reading to the end of the file also shows that nothing follows the
    // table.
    EXPECT_EQ(c.substr(pixelAt), hex("01 00 00 00 03 00 03 00"));
    EXPECT_EQ(acLine(c, "PIXEL_TABLE_MAX_Y"), "PIXEL_TABLE_MAX_Y 8");

    // No points: every offset field holds the header's length.
    StandInDocObject* empty = addScanObject<SpacedScan>({}, false);
    // Without points the header is the whole file, so the offsets of the data and of the pixel
    // table both equal the file's size.
    ASSERT_TRUE(writeACFile(empty, path("e.ac")));
    const std::string e = readFile(file("e.ac"));
    EXPECT_EQ(acLine(e, "NUMBER_OF_POINTS"), "NUMBER_OF_POINTS 0");
    EXPECT_EQ(std::stoul(acLine(e, "FIRST_DATA_BYTE").substr(16)), e.size());
    EXPECT_EQ(std::stoul(acLine(e, "FIRST_PIXEL_TABLE_BYTE").substr(23)), e.size());

    // The pixel table's width: the next multiple of 8 above the extent.
    for (const auto& [column, width] : {std::pair{480, 488}, std::pair{479, 480}}) {
        // A width that is already a multiple of 8 still goes up a step: 480 gives (480 / 8 + 1) *
        // 8 = 488, while 479 gives (59 + 1) * 8 = 480. The pair of cases catches a plain rounding
        // up, which would answer 480 for both.
        StandInDocObject* wide =
            addScanObject<SpacedScan>({{1, column, NaxVector(0, 0, 0), {0, 0, 0}}}, false);
        ASSERT_TRUE(writeACFile(wide, path("w.ac")));
        EXPECT_EQ(acLine(readFile(file("w.ac")), "PIXEL_TABLE_MAX_X"),
                  "PIXEL_TABLE_MAX_X " + std::to_string(width));
    }
}

TEST_F(FileWriters, AcNamesProposedInTheSaveFolder) {
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    addScanObject({{1, 1, NaxVector(0, 0, 0), {0, 0, 0}}}, false);
    {
        GenWriteACCmd one;
        // With no filename argument the command asks the save dialog, whose proposal comes from
        // the object's name, here "1".
        ASSERT_TRUE(runScript(one, nullptr));
        EXPECT_EQ(files(), std::vector<std::string>{"1.ac"});
    }
    addScanObject({{1, 1, NaxVector(1, 0, 0), {0, 0, 0}}}, false);
    GenWriteACCmd two;
    ASSERT_TRUE(runScript(two, nullptr));
    // With two scans the first one's name serves as the base for both files, so the second scan,
    // named "2", is written as 1_2.ac. The 1.ac of the first run stays.
    EXPECT_EQ(files(), (std::vector<std::string>{"1.ac", "1_1.ac", "1_2.ac"}));
    // Two runs opened two dialogs, so the run with two scans asked once and not once for each
    // object.
    ASSERT_EQ(services().guiUtil().saveDialogs().size(), 2u);
    EXPECT_EQ(services().guiUtil().saveDialogs()[0].filter, "AC Files (*.ac)");
}

TEST_F(FileWriters, ObjectNamesBecomeFileNamesInTheSaveFolder) {
    // Names the module gives split and ordered line scans hold "/": the
    // file takes the name with "_" for every separator, in the save folder
    // itself (even where a folder of the name's first part exists), and the
    // object keeps its name.
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    // This folder is the trap for the name "lines1.ply/1": taken as a path, it would lead into an
    // existing folder and succeed there. The check after the loop that the folder is still empty
    // shows that no file went in.
    std::filesystem::create_directory(file("lines1.ply"));
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {{"lines.ply / 1"}, {"lines.ply _ 1.ac"}},
        {{"lines1.ply/1"}, {"lines1.ply_1.ac"}},
        {{"a\\b"}, {"a_b.ac"}},
        {{"../x"}, {".._x.ac"}},
        {{"/"}, {"_.ac"}},
        {{"."}, {"_.ac"}},
        {{".."}, {"__.ac"}},
        {{"lines.ply/1", "lines.ply/2"}, {"lines.ply_1_1.ac", "lines.ply_1_2.ac"}},
    };
    // Besides the separators, names made up of dots alone are replaced, since "." and ".." mean
    // folders: ".." becomes "__". In "../x" the dots stay because the changed separator already
    // makes it an ordinary name. Two objects use the first name with its own number added, hence
    // "lines.ply_1_1.ac".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[0]);
        container().objects.clear();
        container().current = nullptr;
        for (const std::string& name : c.names)
            addScanObject({{1, 1, NaxVector(0, 0, 0), {0, 0, 0}}}, false, name);
        services().recentFiles().clear();
        GenWriteACCmd command;
        ASSERT_TRUE(runScript(command, nullptr));
        std::vector<std::string> expected;
        for (const std::string& name : c.written)
            expected.push_back(file(name));
        EXPECT_EQ(services().recentFiles().files(), expected);
        for (const std::string& name : c.written)
            EXPECT_TRUE(std::filesystem::is_regular_file(file(name))) << name;
        EXPECT_EQ(container().objects[0]->objectName().utf8(), c.names[0]);
    }
    EXPECT_TRUE(std::filesystem::is_empty(file("lines1.ply")));

    // CWK's proposal takes the same file name.
    container().objects.clear();
    container().current = nullptr;
    addScanObject({{1, 1, NaxVector(0, 0, 0), {0, 0, 0}}}, false, "lines1.ply/1");
    GenWriteCWKCmd cwk;
    // The answer of the run is left unchecked, as this part concerns only the name that the dialog
    // was offered.
    runScript(cwk, "");
    ASSERT_FALSE(services().guiUtil().saveDialogs().empty());
    EXPECT_EQ(services().guiUtil().saveDialogs().back().proposed,
              std::string(path("lines1.ply_1.cwk").utf8()));
}

// ---- failures ----------------------------------------------------------------------

TEST_F(FileWriters, FailuresLeaveNoFileKeepTheOldOneAndFailTheCommand) {
    // Write permission is taken from the folder and not from the file in it. The old file can
    // still be read and listed, but no new entry can be made beside it, and the expected EACCES
    // shows that the writer needs one even to replace an existing file.
    std::filesystem::create_directory(file("ro"));
    writeFile(file("ro/keep.cwk"), "old");
    std::filesystem::permissions(file("ro"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The superuser is not held back by the permission bits, so the write into the read-only
    // folder would succeed; that case is left out of the list then.
    const bool rootWrites = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::string target;
        int error;  // the system's reason the message gives
    };
    // The folder "missing" is not created anywhere in the test. 300 characters exceed the 255
    // bytes that common file systems allow for one name.
    std::vector<Case> cases = {
        {"missing folder", file("missing/out.cwk"), ENOENT},
        {"name too long", file(std::string(300, 'n') + ".cwk"), ENAMETOOLONG},
    };
    if (!rootWrites) cases.push_back({"read-only folder", file("ro/keep.cwk"), EACCES});
    addPointObject({NaxVector(1, 2, 3)});
    for (const Case& c : cases) {
        services().simpleDlg().clear();
        services().recentFiles().clear();
        GenWriteCWKCmd cwk;
        EXPECT_FALSE(runScript(cwk, c.target.c_str())) << c.what;
        // Exactly one message is expected, made of the path as the user gave it and the system's
        // reason. Should the writer work through a temporary file, its name must not show here.
        EXPECT_EQ(messages(), std::vector<std::string>{"Can't create file: " + c.target + ": " +
                                                       std::strerror(c.error)})
            << c.what;
        EXPECT_TRUE(services().recentFiles().files().empty()) << c.what;
    }
    // Write permission comes back so that the folder's contents can be removed after the test. The
    // checks in the loop are EXPECTs, which do not return from the test, so a failed one does not
    // skip this line.
    std::filesystem::permissions(file("ro"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(readFile(file("ro/keep.cwk")), "old");

    // QPX into a missing save folder: one message, nothing written, failure.
    services().simpleDlg().clear();
    // The setting stays on the missing folder for the AC run below as well, whose proposed file
    // lies in it.
    services().settings().setText("Directories/Save Directory", file("missing").c_str());
    GenWriteQPXCmd qpx;
    EXPECT_FALSE(runScript(qpx, "part"));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"Can't create file: " + file("missing/part-0001.qpx") +
                                       ": " + std::strerror(ENOENT)});

    // AC with its proposal in a folder that is not there.
    services().simpleDlg().clear();
    addScanObject({{1, 1, NaxVector(0, 0, 0), {0, 0, 0}}}, false);
    // The point object came first, so it is both the current object and the head of the list. The
    // scan is made current and the point object taken out, which leaves AC with the scan alone.
    container().current = container().objects.back();
    container().objects.erase(container().objects.begin());
    GenWriteACCmd ac;
    EXPECT_FALSE(runScript(ac, nullptr));
    EXPECT_EQ(messages().size(), 1u);
    // Checked after all three writers: the old file is the one file there, no temporary file
    // remains, and the missing folder was not created on the way.
    EXPECT_EQ(files(), (std::vector<std::string>{"ro", "ro/keep.cwk"}));
}

// A file the system will not make: the message gives the system's reason
// after the path, for each writer and the QPX dialog: a path through a
// plain file as if it were a folder ("Not a directory", as the superuser
// too), a name longer than the system takes.
TEST_F(FileWriters, AFileThatCannotBeMadeSaysWhy) {
    writeFile(file("plain"), "a file, not a folder");
    const std::string longName(300, 'n');
    // The values index the names array further down, so the two have to keep the same order.
    enum Writer { kQpx, kQpxDialog, kCwk, kAc };
    struct Case {
        Writer writer;
        std::string given;   // the file name; write_ac: the save folder
        std::string target;  // the file the message names
        int error;
    };
    // QPX adds its number to the base, so its long name fails as 300 characters and "-0001.qpx".
    // For AC the failing part comes from the save folder in one case and from the scan's name in
    // the other.
    const Case cases[] = {
        {kQpx, file("plain/q"), file("plain/q-0001.qpx"), ENOTDIR},
        {kQpx, file(longName), file(longName + "-0001.qpx"), ENAMETOOLONG},
        {kQpxDialog, file("plain/d"), file("plain/d-0001.qpx"), ENOTDIR},
        {kQpxDialog, file(longName), file(longName + "-0001.qpx"), ENAMETOOLONG},
        {kCwk, file("plain/c.cwk"), file("plain/c.cwk"), ENOTDIR},
        {kCwk, file(longName + ".cwk"), file(longName + ".cwk"), ENAMETOOLONG},
        {kAc, file("plain"), file("plain/s.ac"), ENOTDIR},
        {kAc, dir_, file(longName + ".ac"), ENAMETOOLONG},
    };
    const char* const names[] = {"write_qpx", "dialog Write QPX", "write_cwk", "write_ac"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.writer]) + " " + std::strerror(c.error));
        // Objects and messages are cleared for each case, so that one object is written and the
        // single message belongs to it.
        container().objects.clear();
        container().current = nullptr;
        services().simpleDlg().clear();
        // CWK writes a point object's lines, AC a scan; QPX either. The
        // scan's name is the file AC proposes.
        if (c.writer == kAc)
            addScanObject({{1, 1, NaxVector(0, 0, 0), {0, 0, 0}}}, false,
                          c.error == ENAMETOOLONG ? longName : "s");
        else
            addPointObject({NaxVector(1, 2, 3)});
        // Starting from true makes a case that runs no writer fail the check after the switch.
        bool written = true;
        switch (c.writer) {
            case kQpx: {
                GenWriteQPXCmd qpx;
                written = runScript(qpx, c.given.c_str());
                break;
            }
            case kQpxDialog: {
                GenWriteQPXCmd qpx;
                // The dialog path goes through attach, start and ok, not through runScript, and
                // has to report the same failure with the same message as the script.
                attach(qpx);
                ASSERT_TRUE(qpx.start());
                dialog().setText(0, LumWString::fromUtf8(c.given.c_str()));
                written = qpx.ok();
                break;
            }
            case kCwk: {
                GenWriteCWKCmd cwk;
                written = runScript(cwk, c.given.c_str());
                break;
            }
            case kAc: {
                services().settings().setText("Directories/Save Directory", c.given.c_str());
                GenWriteACCmd ac;
                written = runScript(ac, nullptr);
                break;
            }
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(messages(), std::vector<std::string>{"Can't create file: " + c.target + ": " +
                                                       std::strerror(c.error)});
        // The plain file is still the sole entry after each case, so a failed attempt leaves
        // neither a partial file nor a temporary one.
        EXPECT_EQ(files(), std::vector<std::string>{"plain"});
    }
}

TEST_F(FileWriters, CancelledDialogWritesNothing) {
    addPointObject({NaxVector(1, 2, 3)});
    // The save dialog answers as if the user had closed it. The command then reports failure to
    // its caller but shows no message, since a cancel is no error.
    services().guiUtil().setCancel(true);
    GenWriteCWKCmd command;
    attach(command);
    EXPECT_FALSE(command.execute());
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(messages().empty());
}

// ---- Ctrl+C --------------------------------------------------------------------

// Each writer on two objects of 5000 points (so that a report falls inside
// each file), the first file's name taken by an older file. The progress
// display rises while the files are written. A cancel at any report of the
// step, the last ones included, either fails it without a message before
// its files are in place, leaving no new file, no temporary file and the
// older file as it was, with the work stopped at that report; or
// comes once both files are committed together, when the step has finished:
// it answers true and both files are complete and new.
TEST_F(FileWriters, ACancelAtAnyReportLeavesNoNewFileAndKeepsTheOldOne) {
    // With FixedLines both point objects are written as the same 5000-point line, so the CWK
    // reports fall in the same places in each run.
    host().removeService(IScanLineUtil::kInterfaceName);
    host().addServiceFactory(IScanLineUtil::kInterfaceName, FixedLines::create);
    std::vector<NaxVector> line;
    std::vector<ScanPoint> cells;
    for (int i = 0; i < 5000; ++i) {
        line.push_back(NaxVector(i, 0, 0));
        // The cells fill rows of 60 columns, both counted from 1: i = 59 is row 1, column 60; i =
        // 60 is row 2, column 1; and the last, i = 4999, is row 84, column 20.
        cells.push_back({i / 60 + 1, i % 60 + 1, NaxVector(i % 60, i / 60, 0), {0.5f, 0.25f, 1}});
    }
    FixedLines::lines() = {line};
    services().settings().setText("Directories/Save Directory", dir_.c_str());
    IPtr<StandInProgress> progress(new StandInProgress());
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress.get()));
    // Each run makes and attaches a new command, so no state of a cancelled command reaches the
    // next round. first and second are the names that the writer gives the two objects' files.
    struct Case {
        const char* writer;
        bool scans;  // else point objects
        std::function<bool()> run;
        std::string first, second;
    };
    const Case cases[] = {
        {"write_ac", true,
         [&] {
             GenWriteACCmd command;
             return runScript(command, nullptr);
         },
         "1_1.ac", "1_2.ac"},
        {"write_cwk", false,
         [&] {
             GenWriteCWKCmd command;
             return runScript(command, file("out.cwk").c_str());
         },
         "out_1.cwk", "out_2.cwk"},
        {"write_qpx", false,
         [&] {
             GenWriteQPXCmd command;
             return runScript(command, "part");
         },
         "part-0001.qpx", "part-0002.qpx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        container().objects.clear();
        container().current = nullptr;
        for (int k = 0; k < 2; ++k) {
            if (c.scans)
                addScanObject(cells, true);
            else
                addPointObject(line);
        }
        writeFile(file(c.first), "old");
        // Zero cancels at no report, as the run below has to succeed. It serves as the measure for
        // the rounds that follow: its bytes are what a finished file must hold, and its number of
        // reports sets how many rounds there are.
        progress->cancelAtUpdate(0);
        progress->reset();
        progress->clearRecord();
        ASSERT_TRUE(c.run());
        ASSERT_EQ(files(), (std::vector<std::string>{c.first, c.second}));
        const std::string firstBytes = readFile(file(c.first));
        const std::string secondBytes = readFile(file(c.second));
        const std::vector<float> shown = progress->shown();
        // The check for an empty list guards front() and back(), which are undefined on an empty
        // vector; -1 then fails the comparison in an orderly way.
        EXPECT_EQ(shown.empty() ? -1.0f : shown.front(), 0.0f);
        EXPECT_EQ(shown.empty() ? -1.0f : shown.back(), 1.0f);
        // is_sorted accepts equal neighbours, so the display may stand still but must not fall
        // back. The first file has the range from 0 to 0.5 and the second that from 0.5 to 1.
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](float f) {
            return f > 0.0f && f < 0.5f;
        })) << "a report inside the first file";
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](float f) {
            return f > 0.5f && f < 1.0f;
        })) << "a report inside the second file";

        // Every report of that run, the first and the last included; each
        // round (reset) is cancelled at its own k-th report.
        const int reports = progress->updateCount();
        // Keeps the answer of each round by its report number, for the check of their order after
        // the loop.
        std::vector<bool> finishedAt;
        for (int k = 1; k <= reports; ++k) {
            SCOPED_TRACE("cancelled at report " + std::to_string(k) + " of " +
                         std::to_string(reports));
            // Restores the state before the run: an old first file and no second one. remove
            // answers false without throwing if the second file is already absent, as it is after
            // a cancelled round.
            writeFile(file(c.first), "old");
            std::filesystem::remove(file(c.second));
            services().simpleDlg().clear();
            services().recentFiles().clear();
            // The reset ends the previous round's cancel and starts the count again; the new
            // report number is set after it.
            progress->reset();
            progress->clearRecord();
            progress->cancelAtUpdate(k);
            const bool finished = c.run();
            finishedAt.push_back(finished);
            EXPECT_TRUE(progress->isCancelled()) << "the cancel was answered";
            EXPECT_TRUE(messages().empty());
            if (!finished) {
                // The work stopped there: after the cancel only the
                // progress ranges close (the object's part and the step's).
                EXPECT_LE(progress->updateCount(), k + 2);
                // A temporary file would be listed here too, so the cancel has to clean up after
                // both objects, including a first file that was already fully written when the
                // cancel came during the second.
                EXPECT_EQ(files(), std::vector<std::string>{c.first});
                // Comparing inside EXPECT_TRUE keeps the contents out of the failure text;
                // EXPECT_EQ would print both files in full.
                EXPECT_TRUE(readFile(file(c.first)) == "old") << "the old file is kept";
                EXPECT_TRUE(services().recentFiles().files().empty());
            } else {
                EXPECT_EQ(files(), (std::vector<std::string>{c.first, c.second}));
                // Comparing with the first run's bytes works for AC as well because the clock is
                // fixed and the header's time is therefore the same.
                EXPECT_TRUE(readFile(file(c.first)) == firstBytes) << "the first file is new";
                EXPECT_TRUE(readFile(file(c.second)) == secondBytes) << "the second file is new";
                EXPECT_EQ(services().recentFiles().files(),
                          (std::vector<std::string>{file(c.first), file(c.second)}));
            }
        }
        // Cancelled up to the commit, finished after it.
        EXPECT_FALSE(finishedAt.empty() || finishedAt.front());
        // false sorts before true, so this demands a single turning point: {false, false, true}
        // passes, {false, true, false} does not. A cancel that comes later than one which no
        // longer stopped the step must not stop it either.
        EXPECT_TRUE(std::is_sorted(finishedAt.begin(), finishedAt.end()));
        // The cancel is switched off and both files are removed, since the next writer's first run
        // expects to find its own two files and nothing else.
        progress->cancelAtUpdate(0);
        progress->reset();
        std::filesystem::remove(file(c.first));
        std::filesystem::remove(file(c.second));
    }
    // The host gives the display up before the test's own reference goes out of scope, so that the
    // shared teardown runs without it.
    host().removeService(INaxProgress::kInterfaceName);
}

}  // namespace
