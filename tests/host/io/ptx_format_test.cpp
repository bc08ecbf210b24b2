// PTX files: column order, cells without a return, the transform, grey or
// coloured points, several scans, and every refusal.

#include <vector>

#include "host/io/ptx_format.h"
#include "host/io/scan_file.h"
#include "scan_io_fixture.h"

namespace {

// A scan of 2 columns x 3 rows, translated by (10, 20, 30) and turned a
// quarter about z (x -> y, y -> -x); line k is (row k mod 3, column k / 3)
// with the point (a, 2a, 3a), a = k + 1, line 4 without a return.
std::string ptxScan(bool colours, const char* end = "\n") {
    std::string text = std::string("2") + end + "3" + end + "10 20 30" + end + "1 0 0" + end +
                       "0 1 0" + end + "0 0 1" + end + "0 1 0 0" + end + "-1 0 0 0" + end +
                       "0 0 1 0" + end + "10 20 30 1" + end;
    // Points run down one column before the next begins, so k = 0..2 is column 0 and k = 3..5 is
    // column 1. The value 1.5 at k = 1 lies above 1 on purpose, to see it clamped.
    for (int k = 0; k < 6; ++k) {
        std::string line = k == 4 ? "0 0 0 0.5"
                                  : std::to_string(k + 1) + " " + std::to_string(2 * k + 2) + " " +
                                        std::to_string(3 * k + 3) + " " + (k == 1 ? "1.5" : "0.25");
        // The line without a return keeps four values even in a coloured scan, so the reader has
        // to accept a short line there, though it refuses one for a real point.
        if (colours && k != 4) line += " " + std::to_string(10 * k) + " 0 255";
        text += line + end;
    }
    return text;
}

using PtxTest = ScanIoTest;

TEST_F(PtxTest, ColumnOrderEmptyReturnsTransformAndColours) {
    for (bool colours : {false, true}) {
        for (const char* end : {"\n", "\r\n"}) {
            SCOPED_TRACE(std::to_string(colours) + (end[0] == '\r' ? " crlf" : ""));
            std::vector<ScanCloud> scans;
            std::string error;
            // The extra blank lines at the end must not count as the start of a second scan; a
            // further number there is refused in the last case of the refusal test.
            ASSERT_TRUE(readPtx(writeFile("a.ptx", ptxScan(colours, end) + "\n\n"), scans, error))
                << error;
            ASSERT_EQ(scans.size(), 1u);
            const ScanCloud& scan = scans[0];
            EXPECT_EQ(scan.grid.rows, 3);
            EXPECT_EQ(scan.grid.columns, 2);
            EXPECT_TRUE(scan.grid.hasScanner);
            EXPECT_EQ(scan.grid.scanner[1], 20);
            // Line k sits in cell (k mod 3) * 2 + k / 3; line 4 (cell 3) is empty.
            EXPECT_EQ(scan.grid.cells, (std::vector<uint32_t>{0, 1, 2, 4, 5}));
            const int lineOfPoint[] = {0, 3, 1, 2, 5};
            ASSERT_EQ(scan.size(), 5u);
            for (int i = 0; i < 5; ++i) {
                const int k = lineOfPoint[i], a = k + 1;
                // The transform multiplies a row vector: x goes to +y, y to -x, then the
                // translation is added. For i = 1, k = 3 and a = 4, so (4, 8, 12) becomes (10 - 8,
                // 20 + 4, 30 + 12) = (2, 24, 42). Small whole numbers make exact comparison
                // possible.
                EXPECT_EQ(scan.positions[3 * i], 10 - 2 * a) << i;
                EXPECT_EQ(scan.positions[3 * i + 1], 20 + a) << i;
                EXPECT_EQ(scan.positions[3 * i + 2], 30 + 3 * a) << i;
                if (colours) {
                    EXPECT_FLOAT_EQ(scan.colours[3 * i], 10 * k / 255.0f);
                    EXPECT_EQ(scan.colours[3 * i + 2], 1.0f);
                } else {
                    EXPECT_EQ(scan.colours[3 * i], k == 1 ? 1.0f : 0.25f);  // clamped
                }
            }
            EXPECT_EQ(scan.colourType, colours ? ScanColourType::UChar : ScanColourType::Float);
        }
    }
}

TEST_F(PtxTest, SeveralScansOpenOneAfterAnother) {
    std::vector<ScanCloud> scans;
    std::string error;
    const std::string path = writeFile("two.ptx", ptxScan(false) + ptxScan(true));
    ASSERT_TRUE(readScanFile(path, scans, error)) << error;
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[1].size(), 5u);
    ScanCloud one;
    // The overload that takes a single cloud refuses a file of several scans and names their
    // number, rather than returning the first.
    EXPECT_FALSE(readScanFile(path, one, error));
    EXPECT_NE(error.find("holds 2 scans"), std::string::npos) << error;
    EXPECT_FALSE(writeScanFile(this->path("out.ptx"), scans[0], {}, error));
    EXPECT_NE(error.find("PTX files are read, not written"), std::string::npos) << error;
}

TEST_F(PtxTest, RefusesMalformedFilesWithLineAndReason) {
    const std::string good = ptxScan(true);
    // Copies the good file with one line, counted from 1, exchanged. The loop runs from newline to
    // newline, so it relies on the good text ending in one; an empty text leaves a blank line, not
    // a missing one.
    auto replaceLine = [&](int number, const std::string& text) {
        std::string out;
        int line = 1;
        size_t start = 0;
        for (size_t end = good.find('\n'); end != std::string::npos;
             start = end + 1, end = good.find('\n', start), ++line)
            out += (line == number ? text : good.substr(start, end - start)) + "\n";
        return out;
    };
    auto firstOfLine = [&](int number) {
        size_t at = 0;
        for (int line = 1; line < number; ++line)
            at = good.find('\n', at) + 1;
        return at;
    };
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "no scan"},
        {replaceLine(1, "0"), "line 1: scan 1 columns 0 is not a whole number 1..32767"},
        {replaceLine(2, "40000"), "line 2: scan 1 rows 40000"},
        {replaceLine(2, "2.5"), "line 2: scan 1 rows 2.5"},
        {replaceLine(3, "10 20"), "line 3: scan 1 scanner position: expected 3 values, found 2"},
        {replaceLine(8, "-1 0 0 0 9"), "line 8: scan 1 transform: expected 4 values, found 5"},
        {replaceLine(11, "1 2 x 0.5 1 2 3"), "line 11: 'x' is not a number"},
        {replaceLine(12, "1 2 3 nan 1 2 3"), "line 12: value 'nan' is not finite"},
        {replaceLine(12, "1 2 3 0.5"), "line 12: scan 1: 4 values where the scan's lines hold 7"},
        {replaceLine(12, "1 2 3 0.5 1 2"), "line 12: scan 1: expected 4 values"},
        {replaceLine(12, "1 2 3 0.5 1 2 300"), "colour 300 is outside 0..255"},
        {replaceLine(12, ""), "line 12: scan 1: expected 4 values"},
        {good.substr(0, firstOfLine(15)), "the file ends after 4 of its 6 points"},
        {good.substr(0, firstOfLine(17) - 5), "line 16: scan 1: expected 4 values"},
        {good + "1\n", "file ends before scan 2 rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The vector starts with one marked cloud, so a failed read that clears, appends to or
        // partly fills the result is noticed.
        std::vector<ScanCloud> scans(1);
        scans[0] = sentinelCloud();
        std::string error;
        const std::string path = writeFile("bad.ptx", c.text);
        ASSERT_FALSE(readPtx(path, scans, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        ASSERT_EQ(scans.size(), 1u);
        EXPECT_TRUE(isSentinel(scans[0]));
    }
}

}  // namespace
