// Ordered scans in PLY files: the range_grid element read in every
// encoding, with vertices in any order and the grid before or after them;
// every refusal; and a write-read round trip, with a scanner position (and
// its axes) or a viewing direction.

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "host/io/ply_format.h"
#include "scan_io_fixture.h"

namespace {

// The members stand in the order of the properties that the header declares, which is the order
// the body writes them in: 15 bytes in binary, three floats and three colour bytes.
struct Vertex {
    float x, y, z;
    unsigned char r, g, b;
};

// A PLY file of vertices (x y z float, red green blue uchar) and a
// range_grid of `rows` x `columns` cells, each listing the given indices.
struct GridFile {
    PlyEncoding encoding = PlyEncoding::Ascii;
    bool crlf = false;
    bool gridFirst = false;
    std::vector<Vertex> vertices;
    // One entry per cell in the order of cell numbers; an empty list is a cell without a point.
    std::vector<std::vector<int>> cells;
    std::string size = "obj_info num_cols 3\nobj_info num_rows 2\n";
    // Only the declaration changes with this string; the body is still written as lists, a count
    // followed by its indices.
    std::string gridProperty = "property list uchar int vertex_indices\n";
    // The grid stands last unless gridFirst is set, so a cut of 3 falls in it. For the shuffled
    // grid, text ends after "1 1" without the last cell's line, and binary loses the last count
    // and half of the index before it.
    size_t cut = 0;  // bytes cut from the end

    // Builds the header with plain newlines, then both bodies apart, and joins them at the end in
    // the order that the header declares.
    std::string bytes() const {
        const char* end = crlf ? "\r\n" : "\n";
        auto line = [&](const std::string& text) { return text + end; };
        std::string header = "ply\n";
        header += encoding == PlyEncoding::Ascii ? "format ascii 1.0\n"
                  : encoding == PlyEncoding::BinaryLittleEndian
                      ? "format binary_little_endian 1.0\n"
                      : "format binary_big_endian 1.0\n";
        // The first obj_info line is free text, which the reader has to pass over while it looks
        // for the keywords it knows.
        header += "obj_info is a scan\n" + size;
        const std::string vertexDecl = "element vertex " + std::to_string(vertices.size()) +
                                       "\nproperty float x\nproperty float y\nproperty float z\n"
                                       "property uchar red\nproperty uchar green\nproperty uchar "
                                       "blue\n";
        const std::string gridDecl =
            "element range_grid " + std::to_string(cells.size()) + "\n" + gridProperty;
        // A PLY body follows the order of the element declarations, so this choice and the one
        // that joins the bodies must agree.
        header += gridFirst ? gridDecl + vertexDecl : vertexDecl + gridDecl;
        header += "end_header\n";
        // The header is converted as a whole because the size and property strings carry their own
        // plain newlines. Text body lines get their ending from the line helper instead.
        if (crlf) {
            std::string converted;
            for (char c : header)
                converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
            header = converted;
        }
        std::string vertexBody, gridBody;
        const bool big = encoding == PlyEncoding::BinaryBigEndian;
        // Shifting makes the bytes independent of the machine's own order: 0x01020304 gives 01 02
        // 03 04 in big endian and 04 03 02 01 in little endian.
        auto put32 = [&](std::string& out, uint32_t bits) {
            for (int k = 0; k < 4; ++k)
                out += static_cast<char>(big ? bits >> (24 - 8 * k) : bits >> (8 * k));
        };
        for (const Vertex& v : vertices) {
            if (encoding == PlyEncoding::Ascii) {
                // std::to_string turns the colour bytes into numbers, not characters, and writes
                // floats with six decimals, so 0.5 becomes "0.500000". The whole and half
                // coordinates used here lose nothing by that.
                vertexBody += line(std::to_string(v.x) + " " + std::to_string(v.y) + " " +
                                   std::to_string(v.z) + " " + std::to_string(v.r) + " " +
                                   std::to_string(v.g) + " " + std::to_string(v.b));
            } else {
                // The float's bit pattern is written, not its value converted to an integer.
                for (float c : {v.x, v.y, v.z})
                    put32(vertexBody, std::bit_cast<uint32_t>(c));
                vertexBody += static_cast<char>(v.r);
                vertexBody += static_cast<char>(v.g);
                vertexBody += static_cast<char>(v.b);
            }
        }
        for (const auto& cell : cells) {
            if (encoding == PlyEncoding::Ascii) {
                std::string text = std::to_string(cell.size());
                for (int index : cell)
                    text += " " + std::to_string(index);
                gridBody += line(text);
            } else {
                // The count is one byte, as the uchar in the list declaration says, so an empty
                // cell takes a single zero byte and a cell with one vertex takes five.
                gridBody += static_cast<char>(cell.size());
                // The cast keeps a negative index in two's complement: -1 is written as four bytes
                // of 0xFF, which a reader of int gets back as -1.
                for (int index : cell)
                    put32(gridBody, static_cast<uint32_t>(index));
            }
        }
        std::string all = header + (gridFirst ? gridBody + vertexBody : vertexBody + gridBody);
        return all.substr(0, all.size() - cut);
    }
};

// 3 x 2 cells; vertex k at (k, 10 k, 0.5) coloured (k, 2k, 3k).
GridFile shuffled() {
    GridFile f;
    for (int k = 0; k < 6; ++k)
        f.vertices.push_back({float(k), 10.0f * k, 0.5f, static_cast<unsigned char>(k),
                              static_cast<unsigned char>(2 * k),
                              static_cast<unsigned char>(3 * k)});
    // Vertices 2, 0, 4 and 1 go to cells 0, 1, 3 and 4, so file order and cell order differ.
    f.cells = {{2}, {0}, {}, {4}, {1}, {}};  // vertices 3 and 5 in no cell
    return f;
}

using RangeGridPlyTest = ScanIoTest;

TEST_F(RangeGridPlyTest, ReadsTheGridInEveryEncodingWithVerticesInAnyOrder) {
    const PlyEncoding encodings[] = {PlyEncoding::Ascii, PlyEncoding::BinaryLittleEndian,
                                     PlyEncoding::BinaryBigEndian};
    for (PlyEncoding encoding : encodings) {
        for (bool gridFirst : {false, true}) {
            for (bool crlf : {false, true}) {
                // Binary files are tried with plain newlines only; the carriage return would
                // change nothing but their header.
                if (crlf && encoding != PlyEncoding::Ascii) continue;
                SCOPED_TRACE(std::to_string(int(encoding)) + (gridFirst ? " grid first" : "") +
                             (crlf ? " crlf" : ""));
                GridFile file = shuffled();
                file.encoding = encoding;
                file.gridFirst = gridFirst;
                file.crlf = crlf;
                ScanCloud cloud;
                std::string error;
                ASSERT_TRUE(readPly(writeFile("g.ply", file.bytes()), cloud, error)) << error;
                ASSERT_TRUE(cloud.hasGrid());
                EXPECT_EQ(cloud.grid.rows, 2);
                EXPECT_EQ(cloud.grid.columns, 3);
                // Vertices 3 and 5 are in no cell: they are dropped from the cloud but counted.
                EXPECT_EQ(cloud.grid.leftOut, 2u);
                EXPECT_FALSE(cloud.grid.hasScanner);
                EXPECT_FALSE(cloud.grid.hasViewDirection) << "seen from the origin";
                EXPECT_EQ(cloud.grid.cells, (std::vector<uint32_t>{0, 1, 3, 4}));
                // The vertex behind each point once the points are sorted by cell. For i = 2 that
                // is cell 3 with vertex 4, so x is 4, y is 40 and blue is 12 / 255.
                const int order[] = {2, 0, 4, 1};
                ASSERT_EQ(cloud.size(), 4u);
                for (int i = 0; i < 4; ++i) {
                    EXPECT_EQ(cloud.positions[3 * i], order[i]);
                    EXPECT_EQ(cloud.positions[3 * i + 1], 10.0 * order[i]);
                    EXPECT_FLOAT_EQ(cloud.colours[3 * i + 2], 3 * order[i] / 255.0f);
                }
            }
        }
    }
}

TEST_F(RangeGridPlyTest, RefusesMalformedGridsWithPlaceAndReason) {
    struct Case {
        const char* name;
        // Each change edits a fresh copy of the good file, so a case differs from it in one
        // respect and the message can be put down to that.
        std::function<void(GridFile&)> change;
        const char* message;
    };
    // The six vertices have indices 0 to 5, so 6 is the first one outside. In the flat axes the
    // third, (1, 1, 0), is the sum of the first two. For the vertex listed twice, cell 5 repeats
    // the vertex of cell 0.
    const Case cases[] = {
        {"no size", [](GridFile& f) { f.size = ""; }, "needs the grid's size"},
        {"only columns", [](GridFile& f) { f.size = "obj_info num_cols 3\n"; },
         "needs the grid's size"},
        {"wrong count", [](GridFile& f) { f.cells.pop_back(); }, "has 5 cells, not 2 rows x 3"},
        {"too many rows",
         [](GridFile& f) { f.size = "obj_info num_cols 3\nobj_info num_rows 40000\n"; },
         "at most 32767 rows"},
        {"bad size", [](GridFile& f) { f.size = "obj_info num_cols x\nobj_info num_rows 2\n"; },
         "obj_info num_cols"},
        {"index outside", [](GridFile& f) { f.cells[3] = {6}; }, "outside the 6 vertices"},
        {"negative index", [](GridFile& f) { f.cells[2] = {-1}; }, "outside the 6 vertices"},
        {"vertex twice", [](GridFile& f) { f.cells[5] = {2}; }, "vertex 2 is in two cells"},
        {"two vertices",
         [](GridFile& f) {
             // Vertices 3 and 5 are in no other cell, so the refusal can only come from two
             // vertices sharing this one, not from a vertex used twice.
             f.cells[2] = {3, 5};
         },
         "lists 2 vertices"},
        {"not a list",
         [](GridFile& f) {
             // The property is now a single int. Emptying the cells leaves one zero on each text
             // line, which would pass as an int; in binary it leaves 6 bytes where six ints need
             // 24. Both encodings must still give the message about the declaration, not one about
             // the body.
             f.gridProperty = "property int vertex_indices\n";
             for (auto& cell : f.cells)
                 cell = {};
         },
         "one list of integer vertex indices"},
        {"cut in the grid", [](GridFile& f) { f.cut = 3; }, "file ends"},
        {"view direction zero", [](GridFile& f) { f.size += "obj_info view_direction 0 0 0\n"; },
         "line 6: obj_info view_direction: the direction is zero"},
        {"view direction short", [](GridFile& f) { f.size += "obj_info view_direction 0 1\n"; },
         "obj_info view_direction: expected three finite numbers"},
        {"view direction not finite",
         [](GridFile& f) { f.size += "obj_info view_direction 0 nan 1\n"; },
         "obj_info view_direction: expected three finite numbers"},
        {"view direction long", [](GridFile& f) { f.size += "obj_info view_direction 0 0 1 1\n"; },
         "obj_info view_direction: more than three numbers"},
        {"view direction and scanner",
         [](GridFile& f) {
             // The scanner position is all zeros here, so the conflict has to be found from the
             // presence of both lines, not from their values.
             f.size += "obj_info scanner_position 0 0 0\nobj_info view_direction 0 0 1\n";
         },
         "both 'obj_info scanner_position' and 'obj_info view_direction'"},
        {"axes short", [](GridFile& f) { f.size += "obj_info scanner_axes 1 0 0 0 1 0 0 0\n"; },
         "obj_info scanner_axes: expected nine finite numbers"},
        {"axes not finite",
         [](GridFile& f) { f.size += "obj_info scanner_axes 1 0 0 0 inf 0 0 0 1\n"; },
         "obj_info scanner_axes: expected nine finite numbers"},
        {"axes long", [](GridFile& f) { f.size += "obj_info scanner_axes 1 0 0 0 1 0 0 0 1 0\n"; },
         "obj_info scanner_axes: more than nine numbers"},
        {"axes flat", [](GridFile& f) { f.size += "obj_info scanner_axes 1 0 0 0 1 0 1 1 0\n"; },
         "line 6: obj_info scanner_axes: the three axes do not span space"},
    };
    for (PlyEncoding encoding : {PlyEncoding::Ascii, PlyEncoding::BinaryLittleEndian}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(encoding)));
            // Built anew in each pass, because the change is made in place and would otherwise
            // carry over to the next case.
            GridFile file = shuffled();
            file.encoding = encoding;
            c.change(file);
            ScanCloud cloud = sentinelCloud();
            std::string error;
            const std::string path = writeFile("bad.ply", file.bytes());
            ASSERT_FALSE(readPly(path, cloud, error));
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            // rfind with position 0 can match only at the very start, so the message must begin
            // with the file's path.
            EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
            // A refused read must leave the caller's cloud as it was, even when the error shows up
            // only in the body, as with the cut file.
            EXPECT_TRUE(isSentinel(cloud));
        }
    }
}

TEST_F(RangeGridPlyTest, WriteReadRoundTripKeepsCellsPointsColoursNormalsAndScanner) {
    ScanCloud cloud;
    cloud.grid.rows = 3;
    cloud.grid.columns = 4;
    // Entry i is the cell of point i, numbered row by row: cell 6 is row 1, column 2 of the four
    // columns. The first and last of the 12 cells are both used, to cover the ends of the grid.
    cloud.grid.cells = {0, 2, 5, 6, 11};
    cloud.grid.hasScanner = true;
    cloud.grid.scanner[0] = 0.1;
    cloud.grid.scanner[2] = -2.75;
    for (int k = 0; k < 5; ++k) {
        // Values such as 0.1 and 1 / 3 have no exact short form, so text needs enough digits and
        // binary needs doubles to bring them back. For k = 0, z is -7.25 * 0 = -0.0, a sign that
        // only a comparison of bits can see.
        cloud.positions.insert(cloud.positions.end(), {0.1 * k, 1.0 / (k + 3), -7.25 * k});
        cloud.normals.insert(cloud.normals.end(), {0, 0.6, 0.8});
        // Whole steps of 1 / 255 survive being stored as bytes, which is why the colours can be
        // compared exactly after the round trip.
        cloud.colours.insert(cloud.colours.end(), {k / 255.0f, 1.0f, 0.0f});
    }
    cloud.colourType = ScanColourType::UChar;
    for (PlyEncoding encoding :
         {PlyEncoding::Ascii, PlyEncoding::BinaryLittleEndian, PlyEncoding::BinaryBigEndian}) {
        PlyWriteOptions options;
        options.encoding = encoding;
        std::string error;
        // The local variable hides the fixture's method of the same name, hence the explicit this.
        const std::string path = this->path("round.ply");
        ASSERT_TRUE(writePly(path, cloud, options, error)) << error;
        ScanCloud back;
        ASSERT_TRUE(readPly(path, back, error)) << error;
        EXPECT_EQ(back.grid.rows, 3);
        EXPECT_EQ(back.grid.columns, 4);
        EXPECT_EQ(back.grid.cells, cloud.grid.cells);
        EXPECT_TRUE(sameBits(back.positions, cloud.positions));
        EXPECT_TRUE(sameBits(back.normals, cloud.normals));
        EXPECT_EQ(back.colours, cloud.colours);
        EXPECT_TRUE(back.grid.hasScanner);
        EXPECT_EQ(back.grid.scanner[0], 0.1);
        EXPECT_EQ(back.grid.scanner[2], -2.75);
        // Every vertex written is listed in some cell, so reading back leaves none out.
        EXPECT_EQ(back.grid.leftOut, 0u);
    }
    // A turned scanner keeps its axes, bit for bit; the world's axes write
    // no line.
    const double turned[9] = {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1.0 / 3.0};
    // The order matters: the first pass uses the axes that the cloud was built with, and the
    // second overwrites them for good.
    for (bool world : {true, false}) {
        // The third axis is only 1 / 3 long, so the exact comparison below also shows that the
        // axes are not scaled to unit length.
        if (!world) std::copy(turned, turned + 9, cloud.grid.axes);
        std::string error;
        const std::string path = this->path("axes.ply");
        ASSERT_TRUE(writePly(path, cloud, PlyWriteOptions(), error)) << error;
        const std::string bytes = readFile(path);
        // The line must be absent exactly when the axes are the world's; the reader then has to
        // supply those axes itself.
        EXPECT_EQ(bytes.find("obj_info scanner_axes") == std::string::npos, world);
        ScanCloud back;
        ASSERT_TRUE(readPly(path, back, error)) << error;
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(back.grid.axes[k], cloud.grid.axes[k]) << k;
    }
    // A scan seen along one direction keeps the direction, bit for bit.
    cloud.grid.hasScanner = false;
    // The two flags are exchanged, not both set, since the reader refuses a file that has a
    // scanner position as well as a viewing direction.
    cloud.grid.hasViewDirection = true;
    // Not a unit vector: the squares add up to about 0.93. It must come back unchanged, so a
    // direction of ordinary size is not normalised.
    const double view[3] = {0.1, 1.0 / 3.0, -0.9};
    std::copy(view, view + 3, cloud.grid.viewDirection);
    for (PlyEncoding encoding : {PlyEncoding::Ascii, PlyEncoding::BinaryBigEndian}) {
        PlyWriteOptions options;
        options.encoding = encoding;
        std::string error;
        const std::string path = this->path("along.ply");
        ASSERT_TRUE(writePly(path, cloud, options, error)) << error;
        ScanCloud back;
        ASSERT_TRUE(readPly(path, back, error)) << error;
        EXPECT_FALSE(back.grid.hasScanner);
        ASSERT_TRUE(back.grid.hasViewDirection);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(back.grid.viewDirection[k], view[k]);
        EXPECT_EQ(back.grid.cells, cloud.grid.cells);
    }
    // A direction whose length overflows (or vanishes) in doubles is read
    // scaled to a largest component of 1.
    for (const char* line : {"obj_info view_direction 1e308 -1e308 0\n",
                             "obj_info view_direction 1e-300 -1e-300 0\n"}) {
        GridFile file = shuffled();
        file.size += line;
        ScanCloud back;
        std::string error;
        ASSERT_TRUE(readPly(writeFile("far.ply", file.bytes()), back, error)) << error;
        ASSERT_TRUE(back.grid.hasViewDirection) << line;
        EXPECT_EQ(back.grid.viewDirection[0], 1.0) << line;
        EXPECT_EQ(back.grid.viewDirection[1], -1.0) << line;
        // The scaled direction must also satisfy the cloud's own check, not just have the expected
        // components.
        EXPECT_TRUE(back.isConsistent()) << line;
    }
    // Two points in one cell are refused; nothing is written.
    cloud.grid.cells[1] = 0;
    std::string error;
    EXPECT_FALSE(writePly(path("two.ply"), cloud, {}, error));
    EXPECT_NE(error.find("in one grid cell"), std::string::npos) << error;
    // The refusal must leave no file behind, not even an empty or partly written one.
    EXPECT_EQ(entries().count("two.ply"), 0u);
}

}  // namespace
