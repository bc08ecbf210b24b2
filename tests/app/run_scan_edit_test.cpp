// Scan edits from `cloudops run` as a user runs them on generated range-grid
// PLY and PTX scans: Resample Scan keeps the last grid row and refuses a
// step of 1 (nothing to do) and a step at or above the grid, Analyze Point
// Grid reaches the last row and column, Filter Points starts from its own
// values on a first use, Evaluate Point Grids is one undo step,
// fill_grid_holes puts each new point at its own cell, object names holding
// "/" give files in the save folder, and write_qpx takes an empty base name
// and refuses a folder that is not there. Undo gives the bytes of the scan
// as it was opened.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/io/scan_file.h"
#include "program_run.h"
#include "support/spherical_ptx.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

// A rows x columns editLattice: the point of file cell (r, c) at (c, r, 0).
ScanCloud editLattice(int rows, int columns) {
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            cloud.positions.insert(cloud.positions.end(), {double(c), double(r), 0.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * columns + c));
        }
    return cloud;
}

ScanCloud readEdited(const std::string& path) {
    ScanCloud cloud;
    std::string error;
    EXPECT_TRUE(readScanFile(path, cloud, error)) << error;
    return cloud;
}

// A plane z = 5 seen from the origin: rows x columns rays 0.01 apart.
SyntheticScan planeFromCentre(int rows, int columns) {
    SyntheticScan s;
    s.rows = rows;
    s.columns = columns;
    s.step = 0.01;
    return s;
}

TEST(RunScanEdit, ResampleScanKeepsTheLastRowAndRefusesAStepAboveTheGrid) {
    TempFiles files;
    const std::string small = files("resample-5x5.ply");
    const std::string wide = files("resample-20x30.ply");
    const std::string ptx = files("resample-sphere.ptx");
    const std::string row = files("resample-1x8.ply");
    writeCloud(small, editLattice(5, 5));
    writeCloud(wide, editLattice(20, 30));
    writeCloud(row, editLattice(1, 8));
    SphericalPtx sphere;  // 12 rows, 36 columns
    sphere.scanner = NaxVector(0.5, 0.2, 1.0);
    std::ofstream(ptx) << sphere.text();
    struct Case {
        std::string in;
        const char* step;
        int rows, columns;
    };
    // The samples count back from the last row and column.
    const Case cases[] = {{small, "2", 3, 3},
                          {wide, "2", 10, 15},
                          {wide, "1.5", 13, 20},
                          {small, "4.5", 1, 1},
                          {ptx, "2", 6, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " at " + c.step);
        const std::string before = files("resample-before.ply");
        const std::string out = files("resample-out.ply");
        const std::string undone = files("resample-undone.ply");
        const ProgramRun result = run({"run", "-e", "open " + c.in, "-e", "save " + before, "-e",
                                       std::string("dialog \"Resample Scan\" Step=") + c.step, "-e",
                                       "save " + out, "-e", "undo", "-e", "save " + undone});
        ASSERT_EQ(result.status, 0) << result.err;
        const ScanCloud resampled = readEdited(out);
        EXPECT_EQ(resampled.grid.rows, c.rows);
        EXPECT_EQ(resampled.grid.columns, c.columns);
        ASSERT_EQ(resampled.size(), static_cast<size_t>(c.rows * c.columns));
        if (c.in != ptx) {
            // The last sample row is the last grid row itself.
            const ScanCloud input = readEdited(c.in);
            const double lastRow = input.grid.rows - 1;
            const double lastColumn = input.grid.columns - 1;
            EXPECT_EQ(resampled.positions[resampled.positions.size() - 2], lastRow);
            EXPECT_EQ(resampled.positions[resampled.positions.size() - 3], lastColumn);
        }
        EXPECT_EQ(readFile(undone), readFile(before)) << "undo gives the scan back";
    }

    // A step at or above the row or column count: refused, nothing saved.
    struct Refusal {
        std::string in;
        const char* step;
        const char* says;
    };
    const Refusal refusals[] = {{small, "5", "Step 5 is not below the 5 rows and 5 columns"},
                                {small, "100", "Step 100 is not below the 5 rows and 5 columns"},
                                {wide, "20", "Step 20 is not below the 20 rows and 30 columns"},
                                {ptx, "12", "Step 12 is not below the 12 rows and 36 columns"},
                                {row, "1.5", "Step 1.5 is not below the 1 row and 8 columns"}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.in + " at " + r.step);
        const std::string out = files("resample-refused.ply");
        const ProgramRun refused =
            run({"run", "-e", "open " + r.in, "-e",
                 std::string("dialog \"Resample Scan\" Step=") + r.step, "-e", "save " + out});
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(contains(refused.out, r.says)) << refused.out;
        EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
        EXPECT_FALSE(exists(out));
    }
}

TEST(RunScanEdit, AnalyzePointGridReachesTheLastRowAndColumn) {
    TempFiles files;
    const std::string in = files("analyze-20x40.ply");
    const std::string line = files("analyze-1x10.ply");
    writeCloud(in, editLattice(20, 40));
    writeCloud(line, editLattice(1, 10));
    struct Case {
        std::string in;
        const char* values;
        size_t kept;
        int axis;      // 0: x (a column kept), 1: y (a row kept)
        double where;  // the kept line's coordinate
    };
    // Grid rows and columns count from 1: row 20 is the file's row 19.
    const Case cases[] = {{in, "ShowTPos=off SPos=20", 40, 1, 19},
                          {in, "ShowSPos=off TPos=40", 20, 0, 39},
                          {line, "ShowTPos=off SPos=1", 10, 1, 0},
                          {line, "ShowSPos=off TPos=10", 1, 0, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in + " " + c.values);
        const std::string out = files("analyze-out.ply");
        const ProgramRun result = run({"run", "-e", "open " + c.in, "-e",
                                       std::string("dialog \"Analyze Point Grid\" ") + c.values,
                                       "-e", "grid_crop", "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        const ScanCloud kept = readEdited(out);
        ASSERT_EQ(kept.size(), c.kept);
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept.positions[3 * i + static_cast<size_t>(c.axis)], c.where) << i;
    }
    // Past the last row or column: refused, nothing changed.
    for (const char* values : {"SPos=21", "TPos=41", "SPos=0"}) {
        const ProgramRun refused = run({"run", "-e", "open " + in, "-e",
                                        std::string("dialog \"Analyze Point Grid\" ") + values});
        EXPECT_EQ(refused.status, 1) << values;
        EXPECT_TRUE(contains(refused.err, "out of its range")) << refused.err;
    }
}

TEST(RunScanEdit, FilterPointsFirstUseFiltersByItsOwnValues) {
    TempFiles files;
    const std::string in = files("filter-plane.ply");
    writeCloud(in, toScanCloud(generateScan(planeFromCentre(20, 30))));
    // Nothing stored: every criterion stays off as the dialog is built, so
    // the flat scan keeps its points; OK stores those values, and the next
    // use starts from them.
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "dialog \"Filter Points\" ShowArrows=off Apply=press",
             "-e", "dialog \"Filter Points\" ShowArrows=off Apply=press"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "ShowArrows=off Apply=press: 600 -> 600 points"))
        << result.out;
    EXPECT_FALSE(contains(result.out, "-> 30 points")) << result.out;
}

TEST(RunScanEdit, EvaluatePointGridsIsOneUndoStep) {
    TempFiles files;
    const std::string in = files("evaluate-plane.ply");
    const std::string before = files("evaluate-before.ply");
    const std::string coloured = files("evaluate-coloured.ply");
    const std::string undone = files("evaluate-undone.ply");
    writeCloud(in, toScanCloud(generateScan(planeFromCentre(20, 30))));
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "save " + before, "-e",
             "dialog \"Evaluate Point Grids\" Apply=press Apply=press", "-e", "save " + coloured,
             "-e", "undo", "-e", "save " + undone, "-e", "undo"});
    // Two presses, one step: the second undo finds nothing.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err, "undo: nothing to undo")) << result.err;
    EXPECT_TRUE(contains(result.out, "undo: 600 points")) << result.out;
    EXPECT_TRUE(readEdited(coloured).hasColours());
    EXPECT_EQ(readFile(undone), readFile(before)) << "undo takes the colours back";
}

TEST(RunScanEdit, FillGridHolesPutsNewPointsAtTheirOwnCells) {
    // A plane seen from a centre with two holes: each new point lies where
    // its cell's ray meets the plane (the full scan's point of that cell).
    TempFiles files;
    SyntheticScan s = planeFromCentre(30, 40);
    s.planeNormal = NaxVector(0.2, -0.1, 1);
    s.planeNormal.normalize();
    const SyntheticPoints full = generateScan(s);
    s.holes = {{8, 10, 6, 8}, {20, 25, 4, 5}};
    const SyntheticPoints holed = generateScan(s);
    const std::string in = files("fill-holed.ply");
    const std::string before = files("fill-before.ply");
    const std::string out = files("fill-out.ply");
    const std::string undone = files("fill-undone.ply");
    writeCloud(in, toScanCloud(holed));
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "save " + before, "-e", "fill_grid_holes max_size=60",
             "-e", "save " + out, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud filled = readEdited(out);
    ASSERT_EQ(filled.size(), static_cast<size_t>(full.size()));
    const double spacing = 5 * s.step;
    double worst = 0;
    size_t made = 0;
    for (size_t i = 0; i < filled.size(); ++i) {
        const uint32_t cell = filled.grid.cells[i];
        const int row = static_cast<int>(cell) / s.columns + 1;
        const int column = static_cast<int>(cell) % s.columns + 1;
        if (holed.pointAt(row, column) != 0) continue;
        ++made;
        const NaxVector truth = full.positions[static_cast<size_t>(full.pointAt(row, column) - 1)];
        const NaxVector p(filled.positions[3 * i], filled.positions[3 * i + 1],
                          filled.positions[3 * i + 2]);
        worst = std::max(worst, (p - truth).length());
    }
    EXPECT_EQ(made, 48u + 20u);
    EXPECT_LT(worst, 0.5 * spacing);
    EXPECT_EQ(readFile(undone), readFile(before)) << "undo gives the scan back";
}

TEST(RunScanEdit, ObjectNamesWithSeparatorsGiveFilesInTheSaveFolder) {
    // A line scan of two passes: Split Scanlines names its parts
    // "<file>/1" and "<file>/2". Their CWK files land in the save folder
    // even where a folder of the file's name is there.
    TempFiles files;
    ScanCloud cloud;
    for (int scan : {1, 2})
        for (int line = 1; line <= 3; ++line)
            for (int k = 1; k <= 20; ++k) {
                cloud.positions.insert(cloud.positions.end(),
                                       {0.01 * k, 0.1 * line + scan, 0.001 * k * line});
                cloud.scanLines.records.insert(
                    cloud.scanLines.records.end(),
                    {static_cast<std::uint16_t>(scan), static_cast<std::uint16_t>(line),
                     static_cast<std::uint16_t>(k)});
            }
    const std::string in = files("names-lines.ply");
    writeCloud(in, cloud);
    const std::string stem = std::filesystem::path(in).filename().string();
    const std::string folder = files("names-out");
    std::filesystem::create_directories(folder + "/" + stem);
    const ProgramRun result =
        run({"run", "--set", "Directories/Save Directory=" + folder, "-e", "open " + in, "-e",
             "dialog \"Split Scanlines\"", "-e", "write_cwk filename=\"\""});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "new: " + stem + "/1, " + stem + "/2")) << result.out;
    for (const std::string& name : {stem + "_1_1.cwk", stem + "_1_2.cwk"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + name)) << name;
        EXPECT_TRUE(contains(result.out, "wrote " + folder + "/" + name)) << result.out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder + "/" + stem));
}

// An empty base name names the files by their numbers alone ("-0001.qpx");
// a base in a folder that is not there is refused before anything runs,
// nothing written.
TEST(RunScanEdit, WriteQpxTakesAnEmptyBaseNameAndRefusesAMissingFolder) {
    TempFiles files;
    const std::string in = files("qpx-grid.ply");
    writeCloud(in, editLattice(4, 5));
    const std::string folder = files("qpx-out");
    std::filesystem::create_directories(folder);
    const ProgramRun refused = run({"run", "--set", "Directories/Save Directory=" + folder, "-e",
                                    "open " + in, "-e", "write_qpx filename=" + folder + "/a/b"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    const ProgramRun unnamed = run({"run", "--set", "Directories/Save Directory=" + folder, "-e",
                                    "open " + in, "-e", "write_qpx filename=\"\""});
    ASSERT_EQ(unnamed.status, 0) << unnamed.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/-0001.qpx"));
    const ProgramRun named = run({"run", "--set", "Directories/Save Directory=" + folder, "-e",
                                  "open " + in, "-e", "write_qpx filename=part"});
    ASSERT_EQ(named.status, 0) << named.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/part-0001.qpx"));
}

// The points ordered_sample keeps are one set: the count on its line, a
// save, a QPX file's records, a selection and a deletion of everything all
// see the same points (the sampler's other block corners leave the scan),
// whatever the ratio; `undo` gives back the scan as opened.
TEST(RunScanEdit, OrderedSampleKeepsOneSetOfPoints) {
    TempFiles files;
    const std::string in = files("sampled-40x60.ply");
    writeCloud(in, editLattice(40, 60));
    const std::string folder = files("sampled-out");
    std::filesystem::create_directories(folder);
    const std::string kept = folder + "/kept.ply";
    const std::string none = folder + "/none.ply";
    const std::string back = folder + "/back.ply";
    // Every N-th row and column from the first, but the last row and column:
    // (40 - 1) / N x (60 - 1) / N, rounded down.
    const struct {
        const char* ratio;
        int points;
    } cases[] = {{"2", 19 * 29}, {"3", 13 * 19}, {"4", 9 * 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("ratio=") + c.ratio);
        const std::string count = std::to_string(c.points);
        const ProgramRun result = run({"run",   "--quiet",
                                       "--set", "Directories/Save Directory=" + folder,
                                       "-e",    "open " + in,
                                       "-e",    std::string("ordered_sample ratio=") + c.ratio,
                                       "-e",    "write_qpx filename=q",
                                       "-e",    "save " + kept,
                                       "-e",    "select all",
                                       "-e",    "grid_delete",
                                       "-e",    "save " + none,
                                       "-e",    "undo",
                                       "-e",    "undo",
                                       "-e",    "save " + back});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, std::string("ordered_sample ratio=") + c.ratio +
                                             ": 2400 -> " + count + " points"))
            << result.out;
        EXPECT_TRUE(contains(result.out, "grid_delete: " + count + " -> 0 points")) << result.out;
        EXPECT_EQ(readEdited(kept).size(), static_cast<size_t>(c.points));
        EXPECT_EQ(readEdited(none).size(), 0u);
        EXPECT_EQ(readEdited(back).size(), 2400u);
        std::ifstream qpx(folder + "/q-0001.qpx", std::ios::binary);
        char header[32] = {};
        ASSERT_TRUE(qpx.read(header, sizeof header));
        int records = 0;
        for (int k = 3; k >= 0; --k)
            records = records * 256 + static_cast<unsigned char>(header[6 + k]);
        EXPECT_EQ(records, c.points);
    }
}

}  // namespace
