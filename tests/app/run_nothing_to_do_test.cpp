// `cloudops run` where a command has nothing to do, and where it cannot do
// what was asked. Nothing to do on valid input is a success: the step line
// keeps the counts and says why nothing changed, no undo step is left, and
// the script goes on (a save after it writes the objects as they are). A
// command that cannot do what was asked (the data or object kind it needs
// is missing, its action is greyed, it finds no surface, a dialog line
// presses OK before the Apply that does the work) fails with status 1 and
// one line, the objects as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/dialog_line.h"
#include "command_matrix_kinds.h"
#include "command_matrix_run.h"
#include "host/document/script_catalog.h"
#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/normal_shapes.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

// A flat lattice scan seen straight on, 0.1 apart, with the holes given
// (first row and column from 1, extent).
ScanCloud flatLatticeScan(int rows, int columns, std::vector<SyntheticScan::Rect> holes = {}) {
    SyntheticScan s;
    s.rows = rows;
    s.columns = columns;
    s.fromCentre = false;
    s.step = 0.1;
    s.holes = std::move(holes);
    return toScanCloud(generateScan(s));
}

// The generated inputs, written once for the file's tests and removed at
// its end.
struct NothingInputs {
    std::string clean = temp("nothing-clean.ply");            // a 20 x 20 scan without a hole
    std::string holed = temp("nothing-holed.ply");            // with a 6 x 6 hole (24 edges)
    std::string single = temp("nothing-single.ply");          // 5 x 6, one empty cell
    std::string sphere = temp("nothing-sphere.ply");          // a smooth sphere, no normals
    std::string pass = temp("nothing-pass.ply");              // a line scan of one pass
    std::string line = temp("nothing-line.ply");              // a single scan line
    std::string collinear = temp("nothing-collinear.ply");    // points on one line
    std::string one = temp("nothing-one.ply");                // a scan of one point
    std::string unoriented = temp("nothing-unoriented.ply");  // the sphere, normals unoriented
    std::string oriented = temp("nothing-oriented.ply");      // ... oriented outward
    std::string far = temp("nothing-far.ply");                // a sphere 10 away, no normals
    // Scans whose files give no scanner position (the origin assumed): of
    // one point, and a 3 x 3 grid without a point; a cloud of no point.
    std::string lone = temp("nothing-lone.ply");
    std::string blank = temp("nothing-blank.ply");
    std::string none = temp("nothing-none.xyz");
    // The smallest objects a thinning may meet.
    std::string row = temp("nothing-row.ply");        // a scan of 1 row of 60 columns
    std::string column = temp("nothing-column.ply");  // 60 rows of 1 column
    std::string square = temp("nothing-square.ply");  // 2 x 2
    std::string strip = temp("nothing-strip.ply");    // 2 rows of 60 columns
    std::string plus = temp("nothing-plus.ply");      // 3 x 3 without its corners
    std::string dot = temp("nothing-dot.ply");        // a point object of one point
    std::string spot = temp("nothing-spot.ply");      // ... with its normal

    NothingInputs() {
        writeCloud(clean, flatLatticeScan(20, 20));
        writeCloud(holed, flatLatticeScan(20, 20, {{8, 8, 6, 6}}));
        // Row 2, column 4 counted from 0: the last column a single cell can
        // be filled in (its right neighbour is the last column).
        writeCloud(single, flatLatticeScan(5, 6, {{3, 5, 1, 1}}));
        const NormalShape shape = sphereShape(2000, 1.0, 0, 0, 0, 0.0);
        ScanCloud ball;
        ball.positions = shape.xyz;
        writeCloud(sphere, ball);
        ball.normals = shape.normals;
        writeCloud(unoriented, ball);
        ball.normalsOriented = true;
        writeCloud(oriented, ball);
        ScanCloud away;
        away.positions = sphereShape(500, 1.0, 10, 0, 0, 0.0).xyz;
        writeCloud(far, away);
        LineSheetScan sheet;
        sheet.lines = 10;
        sheet.pointsPerLine = 50;
        writeCloud(pass, sheet.make());
        sheet.lines = 1;
        sheet.spacing = 0.0005;
        writeCloud(line, sheet.make());
        ScanCloud straight;
        for (int i = 0; i < 50; ++i)
            straight.positions.insert(straight.positions.end(), {0.01 * i, 0.02 * i, 0.0});
        writeCloud(collinear, straight);
        ScanCloud point;
        point.grid.rows = point.grid.columns = 1;
        point.grid.hasScanner = true;
        point.positions = {0.0, 0.0, 2.0};
        point.grid.cells = {0};
        writeCloud(one, point);
        point.grid.hasScanner = false;
        writeCloud(lone, point);
        ScanCloud grid;
        grid.grid.rows = grid.grid.columns = 3;
        writeCloud(blank, grid);
        writeCloud(none, ScanCloud());
        writeCloud(row, flatLatticeScan(1, 60));
        writeCloud(column, flatLatticeScan(60, 1));
        writeCloud(square, flatLatticeScan(2, 2));
        writeCloud(strip, flatLatticeScan(2, 60));
        writeCloud(plus,
                   flatLatticeScan(3, 3, {{1, 1, 1, 1}, {1, 3, 1, 1}, {3, 1, 1, 1}, {3, 3, 1, 1}}));
        ScanCloud solo;
        solo.positions = {0.5, 0.25, 2.0};
        writeCloud(dot, solo);
        solo.normals = {0.0, 0.0, 1.0};
        writeCloud(spot, solo);
    }
    ~NothingInputs() {
        for (const std::string* path :
             {&clean, &holed,      &single,   &sphere, &pass, &line,  &collinear,
              &one,   &unoriented, &oriented, &far,    &lone, &blank, &none,
              &row,   &column,     &square,   &strip,  &plus, &dot,   &spot})
            std::remove(path->c_str());
    }
};

const NothingInputs& nothingInputs() {
    static const NothingInputs made;
    return made;
}

// The name `open` gives the file's object.
std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The file as `open` then `save` alone writes it (one run per file).
std::string savedAsOpened(const std::string& in) {
    static std::map<std::string, std::string> saved;
    if (const auto found = saved.find(in); found != saved.end()) return found->second;
    const std::string out = temp("nothing-as-it-is.ply");
    const ProgramRun plain = run({"run", "--quiet", "-e", "open " + in, "-e", "save " + out});
    EXPECT_EQ(plain.status, 0) << plain.err;
    const std::string bytes = readFile(out);
    std::remove(out.c_str());
    return saved[in] = bytes;
}

}  // namespace

// Each line has nothing to do on its object: status 0 up to the save, the
// line says why, the save writes the object as it is, and the step left no
// undo step: the undo after it takes it back saying that it changed
// nothing, and the next one finds nothing to take back.
TEST(RunNothingToDo, NothingToDoIsASuccessThatSaysWhyAndLeavesNoUndoStep) {
    const NothingInputs& in = nothingInputs();
    struct Case {
        std::string file;
        std::string line;
        std::string says;  // what the step line ends with
    };
    const Case cases[] = {
        {in.clean, "fill_grid_holes max_size=100",
         "; nothing changed: no hole of at most 100 boundary edges"},
        {in.holed, "fill_grid_holes max_size=10",
         "; nothing changed: no hole of at most 10 boundary edges"},
        {in.clean, "grid_fill_holes_simple",
         "; nothing changed: no empty cell has points on all four sides"},
        {in.clean, "dialog \"Resample Scan\" Step=1",
         "; nothing changed: a step of 1 keeps every row and column"},
        {in.clean, "ordered_sample ratio=1",
         "; nothing changed: a ratio of 1 keeps every row and column"},
        {in.sphere, "smooth level=auto", "nothing-sphere.ply as smooth already"},
        {in.sphere, "dialog \"Perturb\" Angle=0", "; nothing changed: an angle of 0 turns nothing"},
        {in.sphere, "dialog \"Reload Points\" Target=2000",
         "; nothing changed: a target of 2000 keeps every point"},
        {in.sphere, "dialog \"Reload Scans\"",
         "; nothing changed: nothing-sphere.ply is not a thinned sample of its file (Reload "
         "Scans reads the file again only for one), and a target of 2000 keeps all of its 2000 "
         "points"},
        {in.line, "interpolate_scanlines spacing=0.0002",
         "; nothing changed: a spacing of 2e-04 leaves every line as it is"},
        {in.line, "dialog \"Interpolate Points\" Spacing=0.0006 GapWidth=0.001",
         "; nothing changed: no gap longer than 0.0006 and at most 0.001 to fill"},
        {in.pass, "dialog \"Split Scanlines\"",
         "; nothing changed: every object holds a single pass"},
        // What the step saw before it ran, and the line's values.
        {in.sphere, "delete", "; nothing changed: no point selected"},
        {in.clean, "grid_delete", "; nothing changed: no point selected"},
        {in.clean, "grid_erase", "; nothing changed: no point selected"},
        {in.sphere, "dialog \"Add Noise\" NoiseAmountSlider=3",
         "; nothing changed: no point selected"},
        {in.sphere, "unshade_points", "; nothing changed: no active object has normals"},
        {in.sphere, "select_outliers sensitivity=0",
         "; nothing changed: no outlier found at a sensitivity of 0"},
        {in.clean, "filter_grid angle=80 avoid_holes=0",
         "; nothing changed: every quad faces the scanner within 80°"},
        {in.clean, "filter_by_distance_ordered min_distance=0 max_distance=0",
         "; nothing changed: both bounds are off (a distance of 0 or less)"},
        // The dialog greys its Apply out with both bounds off: as the script
        // form, nothing to do, pressed or not.
        {in.sphere, "dialog \"Filter By Distance\" MinCheck=off MaxCheck=off",
         "; nothing changed: both bounds are off (neither MinCheck nor MaxCheck is on)"},
        {in.clean, "dialog \"Filter By Distance\" MinCheck=off MaxCheck=off Apply=press",
         "; nothing changed: both bounds are off (neither MinCheck nor MaxCheck is on)"},
        // A 1 x 1 grid has no quad to refine: its one point stays where it is.
        {in.one, "refine_point_grid", "; nothing changed: no scan has a grid quad to refine"},
        // Nor a cell to triangulate, nor has a grid of one row; one scan
        // line has no other line of its pass to join.
        {in.one, "grid_envel",
         "; nothing changed: no scan has a grid cell to triangulate (a cell takes two rows and "
         "two columns)"},
        {in.row, "grid_envel",
         "; nothing changed: no scan has a grid cell to triangulate (a cell takes two rows and "
         "two columns)"},
        {in.line, "dialog \"Mesh Scan Lines\"",
         "; nothing changed: no triangle joins the scan lines with these values"},
        // A turn about the one point of a scan moves only the scanner's
        // frame the program assumed (a save writes none); an object without
        // a point has nothing to turn, and no normal to compute or orient.
        {in.lone, "dialog \"Perturb\" Angle=10",
         "; nothing changed: every point of nothing-lone.ply lies at the centre it turns about, "
         "and has no normal to turn"},
        {in.blank, "dialog \"Perturb\" Angle=10",
         "; nothing changed: the active objects hold no points"},
        {in.none, "shade_points", "; nothing changed: the active objects hold no points"},
        // A point alone, or points on one line, fit no plane: no normal to
        // compute, and none to recompute from neighbours.
        {in.dot, "shade_points",
         "; nothing changed: nothing-dot.ply holds a single point: a point alone has no "
         "neighbours to compute a normal from"},
        {in.collinear, "shade_points",
         "; nothing changed: no point of nothing-collinear.ply has neighbours that a plane fits "
         "through"},
        {in.spot, "dialog \"Recompute Normals\"",
         "; nothing changed: nothing-spot.ply holds a single point: a point alone has no "
         "neighbours to compute a normal from"},
        {in.none, "dialog \"Orient Normals\"",
         "; nothing changed: the active objects hold no points"},
        // A cancelled dialog says so, whatever its values, and leaves the
        // objects active as they were (the save after it writes them).
        {in.sphere, "dialog \"Perturb\" Angle=10 Cancel=press", "; nothing changed: cancelled"},
        {in.pass, "dialog \"Order Scanlines\" Apply=press Cancel=press",
         "; nothing changed: cancelled"},
    };
    const std::string out = temp("nothing-out.ply");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::remove(out.c_str());
        const ProgramRun result = run({"run", "--quiet", "-e", "open " + c.file, "-e", c.line, "-e",
                                       "save " + out, "-e", "undo", "-e", "undo"});
        EXPECT_TRUE(contains(result.out, c.says)) << result.out;
        EXPECT_TRUE(contains(result.out, "; nothing changed: " + c.line + " changed nothing\n"))
            << result.out;
        EXPECT_EQ(result.status, 1) << "only the second undo fails: " << result.err;
        EXPECT_EQ(programLines(result.err), 1) << result.err;
        EXPECT_TRUE(contains(result.err, ":5: undo: nothing to undo")) << result.err;
        EXPECT_TRUE(readFile(out) == savedAsOpened(c.file)) << "the object as it was";
    }
    std::remove(out.c_str());
}

// A sampling whose only work is to drop the points an earlier delete left
// deleted changes nothing a user sees: it says so and leaves no undo step,
// so that the first undo takes it back changing nothing and the second
// takes back the delete.
TEST(RunNothingToDo, DroppingDeletedPointsIsNoChange) {
    const NothingInputs& in = nothingInputs();
    const std::string sample = "sample max_spacing=1e-9 curvature=0 preserve_boundary=0";
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in.sphere, "-e", "select box -2 -2 -2 0 2 2", "-e",
             "delete", "-e", sample, "-e", "undo", "-e", "undo", "-e", "undo"});
    EXPECT_TRUE(contains(result.out, "keeps every point\n")) << result.out;
    EXPECT_TRUE(contains(result.out,
                         "; nothing changed: " + sample + " changed nothing\nundo: 2000 points\n"))
        << result.out;
    EXPECT_EQ(result.status, 1) << "the third undo has nothing to undo";
    EXPECT_TRUE(contains(result.err, ":7: undo: nothing to undo")) << result.err;
}

// A single empty cell in the last column it can be filled in (the cell's
// right neighbour is the last column) is filled.
TEST(RunNothingToDo, OneEmptyCellNextToTheLastColumnIsFilled) {
    const NothingInputs& in = nothingInputs();
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in.single, "-e", "grid_fill_holes_simple"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "grid_fill_holes_simple: 29 -> 30 points")) << result.out;
}

// What a command cannot do fails with one line naming the object, and the
// script stops before its save: nothing is written.
TEST(RunNothingToDo, WhatACommandCannotDoFailsWithOneLine) {
    const NothingInputs& in = nothingInputs();
    struct Case {
        std::string open;
        std::vector<std::string> lines;  // the last one fails
        std::string says;                // part of the error line
    };
    const Case cases[] = {
        // The object kind or data the command needs is missing.
        {in.sphere, {"dialog \"Recompute Normals\""}, "No object has normals to recompute"},
        {in.sphere, {"fill_grid_holes max_size=100"}, "nothing-sphere.ply is a point object"},
        // Compute Distance on a point object and a scan, in both forms.
        {in.clean + " " + in.sphere,
         {"dialog \"Compute Distance\" Radius=0.5 Sampling=1 Color=on Apply=press"},
         "the command did not start: it measures point objects or ordered scans, not both at "
         "once; nothing was changed"},
        {in.clean + " " + in.sphere,
         {"compute_distance radius=0.5 sampling=1 select=0 unknown_00=0 unknown_01=0 "
          "unknown_02=6 unknown_03=0 unknown_04=0 unknown_05=0 unknown_06=0 unknown_07=3"},
         "it measures point objects or ordered scans, not both at once; nothing was changed"},
        // Greyed: nothing is selected (a crop would keep nothing), or the
        // normals are not oriented.
        {in.clean, {"grid_crop"}, "nothing-clean.ply"},
        {in.sphere, {"repair_point_normals action=1"}, "Flip Normals is greyed out"},
        {in.sphere, {"flip_point_normals"}, "nothing-sphere.ply"},
        {in.sphere, {"flip_point_normals"}, ": no active point object has oriented normals ("},
        {in.dot, {"flip_point_normals"}, "(1 active: nothing-dot.ply; 1 live point, 0 selected"},
        {in.sphere, {"Remove_Point_Normals"}, ": no active point object has oriented normals ("},
        {in.sphere,
         {"offset_points offset=0.01 flip=0 delete_outliers=0"},
         "it moves points along oriented normals; "},
        {in.sphere,
         {"dialog \"Fill Point Holes\" Apply=press"},
         "Apply is greyed out now: it needs at least 10 selected points; 0 are selected"},
        // A value beyond the range the command takes on the objects.
        {in.sphere,
         {"dialog \"Reload Points\" Target=1000000"},
         "Target=1000000: '1000000' is out of its range (0 to "},
        // No surface through the points, no triangle of the grid, no pick.
        {in.collinear, {"fit_to_plane"}, "plane"},
        {in.sphere, {"dialog \"Add Points\" PickPoint=on"}, "No point was added"},
        // A step at or above the rows.
        {in.clean, {"dialog \"Resample Scan\" Step=20"}, "nothing-clean.ply"},
        // A minimum beyond the one point of a scan (the dialog offers no
        // distance but 0 for it).
        {in.one,
         {"filter_by_distance_ordered min_distance=0.5 max_distance=0"},
         "nothing-one.ply keeps no point at 0.5 or more from the axis: every point would go; "
         "nothing was changed"},
        // A field greyed out while its criterion is off (another one on).
        {in.clean,
         {"dialog \"Filter Points\" AngleCheck=off Angle=60 RatioCheck=on"},
         "Angle=60: the control is disabled: it takes a value once AngleCheck is on"},
        // A check box greyed out by another: what greys it.
        {in.clean + " " + in.holed,
         {"dialog \"Combine Point Objects\" Name=M RemoveOverlap=on CreateClusters=on "
          "Apply=press"},
         "CreateClusters=on: the control is disabled: RemoveOverlap is on, which keeps the best "
         "data and makes no clusters; the command was cancelled"},
        // OK before the Apply that does the work.
        {in.sphere, {"dialog \"Fill Point Holes\""}, "OK before any Apply does nothing on "},
        {in.clean + " " + in.holed,
         {"activate " + nameOf(in.clean), "dialog \"Align Point Grid\" Target=" + nameOf(in.holed)},
         "OK before any Apply does nothing on " + nameOf(in.clean) + " "},
    };
    const std::string out = temp("nothing-refused.ply");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        std::vector<std::string> arguments = {"run", "--quiet", "-e", "open " + c.open};
        for (const std::string& line : c.lines)
            arguments.insert(arguments.end(), {"-e", line});
        arguments.insert(arguments.end(), {"-e", "save " + out});
        std::remove(out.c_str());
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_EQ(programLines(result.err), 1) << result.err;
        EXPECT_TRUE(contains(result.err, c.says)) << result.err;
        EXPECT_FALSE(exists(out));
    }
}

// Every thinning, sampling, resampling, interpolating and filtering command
// on the smallest objects (1 x 1, 1 x N, N x 1, 2 x 2 and 2 x N scans, a
// scan whose points lie too scattered for a block, a point object of one
// point, a line scan of one line): where it would leave an object without a
// point it fails with one line naming the object and the value, and the
// script stops before its save; elsewhere it keeps points (or says that
// nothing changed) and the save writes them. A percentage sampler asked for
// a percentage that keeps none of the points does what was asked: every
// point goes, and the undo after it gives them back.
TEST(RunNothingToDo, NoThinningLeavesAnObjectWithoutAPoint) {
    const NothingInputs& in = nothingInputs();
    struct Case {
        std::string open;
        std::vector<std::string> lines;  // the steps, the one looked at last or before an undo
        int status;
        std::string says;  // part of the error line (status 1) or of the step line
        size_t saved = 0;  // the points the save writes; 0: some
    };
    const std::string sampling = "dialog \"Ordered Sample\" Sampling=\"1 /   4\"";
    const std::string blocks = ": a point stays only where a block of ";
    const Case cases[] = {
        // Ordered Sample keeps a point only at a block of n + 1 rows and
        // columns with points along its sides.
        {in.strip,
         {"ordered_sample ratio=2"},
         1,
         "ordered_sample: Ratio 2 keeps no point of nothing-strip.ply (2 rows and 60 columns)" +
             blocks + "3 rows and 3 columns has points along its sides; every point would go"},
        {in.strip,
         {sampling},
         1,
         "Ratio 2 keeps no point of nothing-strip.ply (2 rows and 60 columns)"},
        {in.row, {"ordered_sample ratio=2"}, 1, "nothing-row.ply (1 row and 60 columns)"},
        {in.column, {"ordered_sample ratio=3"}, 1, "nothing-column.ply (60 rows and 1 column)"},
        {in.square, {"ordered_sample ratio=2"}, 1, "nothing-square.ply (2 rows and 2 columns)"},
        {in.one, {"ordered_sample ratio=2"}, 1, "nothing-one.ply (1 row and 1 column)"},
        {in.plus, {"ordered_sample ratio=2"}, 1, "nothing-plus.ply (3 rows and 3 columns)"},
        {in.clean, {"ordered_sample ratio=10"}, 0, "ordered_sample ratio=10: 400 -> "},
        // Resample Scan keeps a sample only where the points around it
        // hold data.
        {in.plus,
         {"dialog \"Resample Scan\" Step=2"},
         1,
         "Step 2 keeps no point of nothing-plus.ply (3 rows and 3 columns): a sample needs points "
         "in the cells around it, and no sample has them; every point would go"},
        {in.square, {"dialog \"Resample Scan\" Step=1.5"}, 0, "Step=1.5: 4 -> 1 point"},
        {in.strip, {"dialog \"Resample Scan\" Step=1.5"}, 0, "Step=1.5: 120 -> "},
        // The percentage samplers keep int(points x percentage / 100 + 0.5):
        // at 0, or a percentage that rounds to none, every point goes, as
        // asked, and undo gives them back.
        {in.sphere,
         {"random_sample percentage=0", "undo"},
         0,
         "random_sample percentage=0: 2000 -> 0 points in ",
         2000},
        {in.sphere,
         {"curvature_sample percentage=0", "undo"},
         0,
         "curvature_sample percentage=0: 2000 -> 0 points in ",
         2000},
        {in.sphere,
         {"curvature_sample percentage=0.01", "undo"},
         0,
         "curvature_sample percentage=0.01: 2000 -> 0 points in ",
         2000},
        {in.dot, {"random_sample percentage=49", "undo"}, 0, "percentage=49: 1 -> 0 points", 1},
        {in.line, {"random_sample percentage=0", "undo"}, 0, "percentage=0: 50 -> 0 points", 50},
        {in.dot, {"random_sample percentage=50"}, 0, "keeps every point"},
        {in.line, {"curvature_sample percentage=2"}, 0, "percentage=2: 50 -> 1 point"},
        {in.sphere,
         {"select box -2 -2 -2 0 2 2", "random_sample percentage=0"},
         0,
         "random_sample percentage=0: 2000 -> "},
        // The others keep a point of every object.
        {in.dot,
         {"sample max_spacing=1 curvature=0 preserve_boundary=0"},
         0,
         "nothing changed: no active object holds 2 points to thin"},
        {in.dot, {"uniform_sample size=1"}, 0, "nothing changed"},
        {in.dot, {"dialog \"Reload Points\" Target=1"}, 0, "nothing changed"},
        {in.one, {"filter_grid angle=1 avoid_holes=0"}, 0, "nothing changed"},
        // The filter keeps the last point of the grid: no quad edge leaves it.
        {in.column, {"filter_grid angle=1 avoid_holes=0"}, 0, "edgeLength=-1: 60 -> 1 point"},
        {in.line, {"interpolate_scanlines spacing=1000"}, 0, "spacing=1000: 50 -> 1 point"},
        {in.line,
         {"dialog \"Interpolate Points\" Spacing=0.001 GapWidth=0.001"},
         0,
         "nothing changed"},
    };
    const std::string out = temp("nothing-thinned.ply");
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"run", "--quiet", "-e", "open " + c.open};
        std::string steps;
        for (const std::string& line : c.lines) {
            arguments.insert(arguments.end(), {"-e", line});
            steps += line + "; ";
        }
        SCOPED_TRACE(steps + "on " + nameOf(c.open));
        arguments.insert(arguments.end(), {"-e", "save " + out});
        std::remove(out.c_str());
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
        if (c.status != 0) {
            EXPECT_EQ(programLines(result.err), 1) << result.err;
            EXPECT_TRUE(contains(result.err, c.says)) << result.err;
            EXPECT_FALSE(exists(out));
            continue;
        }
        EXPECT_TRUE(contains(result.out, c.says)) << result.out;
        if (c.saved > 0) {
            EXPECT_EQ(readCloud(out).size(), c.saved) << "every point back";
        } else {
            EXPECT_GT(readCloud(out).size(), 0u) << "the object keeps a point";
        }
    }
    std::remove(out.c_str());
}

// A command's script form and its dialog form answer alike for the same
// values: the same status and the same words, a refusal naming the same
// condition, or the same reason why nothing changed.
TEST(RunNothingToDo, BothFormsOfACommandAnswerAlike) {
    const NothingInputs& in = nothingInputs();
    struct Case {
        std::string open;
        std::string script, dialog;
        int status;
        std::string says;             // in the error line (status 1, 2) or the step's line
        std::string never = "";       // in neither line's output
        std::string dialogSays = "";  // the dialog line's, where it words it otherwise
    };
    const std::string shell = "Filter By Distance\" MinCheck=on MaxCheck=on ";
    // The writer's files go into the test's folder, named by this base.
    const std::string qpx = temp("nothing-pair");
    const std::string filter = "dialog \"Filter Points\" ";
    const Case cases[] = {
        // A maximum below the minimum: the script form refuses the pair,
        // the dialog sets the maximum typed back to the minimum typed
        // before it; both before anything runs.
        {in.sphere, "filter_by_distance_unordered min_distance=0.5 max_distance=0.2",
         "dialog \"" + shell + "MinCombo=0.5 MaxCombo=0.2 Apply=press", 2,
         "min_distance: 0.5 is above max_distance 0.2: no point lies within both", "",
         "MaxCombo=0.2 was set back to 0.5, the MinCombo given before it"},
        // Distances that keep no point of an object, a shell of no width. A
        // scan loses a point whose quad has a corner out of range as well.
        {in.sphere, "filter_by_distance_unordered min_distance=0.5 max_distance=0.5",
         "dialog \"" + shell + "MinCombo=0.5 MaxCombo=0.5 Apply=press", 1,
         "nothing-sphere.ply keeps no point between 0.5 and 0.5 from the axis: every point would "
         "go; nothing was changed"},
        {in.clean, "filter_by_distance_ordered min_distance=0.55 max_distance=0.55",
         "dialog \"" + shell + "MinCombo=0.55 MaxCombo=0.55 Apply=press", 1,
         "nothing-clean.ply keeps no point between 0.55 and 0.55 from the axis: every point "
         "would go; nothing was changed"},
        {in.clean, "filter_by_distance_ordered min_distance=0 max_distance=0",
         "dialog \"Filter By Distance\" MinCheck=off MaxCheck=off Apply=press", 0,
         "; nothing changed: both bounds are off ("},
        // Offsets along normals that are not oriented, and of 0.
        {in.unoriented, "offset_points offset=0.01 flip=0 delete_outliers=0",
         "dialog \"Offset Points\" Offset=0.01 DeleteOutliers=off Apply=press", 1,
         "cannot run on the active objects: it moves points along oriented normals; "
         "nothing-unoriented.ply's normals are not oriented"},
        {in.oriented, "offset_points offset=0 flip=0 delete_outliers=0",
         "dialog \"Offset Points\" Offset=0 DeleteOutliers=off Apply=press", 0,
         "; nothing changed: an offset of 0 moves no point"},
        // Objects apart, or without points.
        {in.sphere + " " + in.far, "select_overlap level=3",
         "dialog \"Select Overlap\" vLevel=3 Apply=press", 0,
         "; nothing changed: the two objects do not overlap at level 3"},
        {in.none + " " + in.none, "select_overlap level=3",
         "dialog \"Select Overlap\" vLevel=3 Apply=press", 0,
         ": 0 -> 0 points in 0.00 s; nothing changed: the active objects hold no points\n"},
        // Repairs that need oriented normals, or that find them so.
        {in.unoriented, "repair_point_normals action=1", "dialog \"Repair Normals\" Flip=press", 1,
         "the normals are not oriented"},
        {in.oriented, "repair_point_normals action=3",
         "dialog \"Repair Normals\" MakeOriented=press", 0,
         "; nothing changed: the normals are consistently oriented already"},
        // Filter Points with every criterion off (the dialog greys Avoid
        // Holes out then), on a grid without a quad, and with an angle its
        // field does not take.
        {in.clean, "filter_grid angle=-1 avoid_holes=1",
         filter + "AngleCheck=off RatioCheck=off EdgeLengthCheck=off AvoidHoles=on Apply=press", 0,
         "; nothing changed: every criterion is off ("},
        {in.one, "filter_grid angle=75 avoid_holes=0",
         filter + "AngleCheck=on Angle=75 AvoidHoles=off Apply=press", 0,
         "; nothing changed: no scan has a grid quad to filter"},
        {in.clean, "filter_grid angle=95 avoid_holes=0", filter + "AngleCheck=on Angle=95", 2,
         "'95' is out of its range (0 to 90)"},
        // Grid Sample and Ordered Sample where nothing changes; a spacing
        // outside the field's range (a millionth of the object's size up to
        // it, a point alone measuring 1).
        {in.sphere, "uniform_sample size=0.001", "dialog \"Grid Sample\" Size=0.001 Selection=off",
         0, "; nothing changed: a cell size of 0.001 keeps every point"},
        {in.dot, "uniform_sample size=0.5", "dialog \"Grid Sample\" Size=0.5 Selection=off", 0,
         "; nothing changed: no active object holds 2 points to thin"},
        {in.dot, "uniform_sample size=2", "dialog \"Grid Sample\" Size=2 Selection=off", 1,
         "'2' is out of its range (1e-06 to 1)"},
        {in.clean, "ordered_sample ratio=1", "dialog \"Ordered Sample\" Sampling=\"1 /   1\"", 0,
         "; nothing changed: a ratio of 1 keeps every row and column"},
        {in.row, "ordered_sample ratio=2", "dialog \"Ordered Sample\" Sampling=\"1 /   4\"", 1,
         "keeps no point of nothing-row.ply (1 row and 60 columns)"},
        // A writer writes its file, of no point records for an object
        // without a point; changing nothing is what it does.
        {in.none, "write_qpx filename=" + qpx, "dialog \"Write QPX\" BaseName=" + qpx, 0,
         ": 0 -> 0 points in ", "nothing changed"},
        {in.clean, "write_qpx filename=" + qpx, "dialog \"Write QPX\" BaseName=" + qpx, 0,
         ": 400 -> 400 points in ", "nothing changed"},
    };
    for (const Case& c : cases) {
        for (const std::string& line : {c.script, c.dialog}) {
            SCOPED_TRACE(line);
            const ProgramRun result = run({"run", "--quiet", "-e", "open " + c.open, "-e", line});
            EXPECT_EQ(result.status, c.status) << result.err;
            const std::string& says =
                line == c.dialog && !c.dialogSays.empty() ? c.dialogSays : c.says;
            EXPECT_TRUE(contains(c.status == 0 ? result.out : result.err, says))
                << result.out << result.err;
            if (!c.never.empty()) {
                EXPECT_FALSE(contains(result.out + result.err, c.never)) << result.out;
            }
        }
    }
    std::remove((qpx + "-0001.qpx").c_str());
}

// A batch over scans with and without a hole runs through: every scan is
// filtered, filled where it has a hole, and saved.
TEST(RunNothingToDo, ABatchOverCleanAndHoledScansSavesEveryOne) {
    const NothingInputs& in = nothingInputs();
    for (const std::string& file : {in.clean, in.holed}) {
        SCOPED_TRACE(file);
        const std::string out = temp("nothing-batch.ply");
        std::remove(out.c_str());
        const ProgramRun result =
            run({"run", "--quiet", "-e", "open " + file, "-e", "filter_grid angle=75 avoid_holes=1",
                 "-e", "fill_grid_holes max_size=100", "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(readCloud(out).size(), 400u) << "the hole filled, or none to fill";
        std::remove(out.c_str());
    }
}

namespace {

// The objects without points a command may be given, each from an empty
// file and with every point deleted (a line scan and a cloud with normals
// only so).
enum class Empty { Cloud, Normals, Scan, Lines, Clouds, Scans };

std::vector<std::vector<std::string>> emptySetups(Empty kind, const std::string& folder) {
    const auto open = [&folder](const std::string& first, const std::string& second = "") {
        return "open \"" + folder + "/" + first + "\"" +
               (second.empty() ? "" : " \"" + folder + "/" + second + "\"");
    };
    switch (kind) {
        case Empty::Cloud:
            return {{open("empty.xyz")}, {open("cloud.ply"), "select all", "delete"}};
        case Empty::Normals:  // oriented normals
            return {{open("normals.ply"), "select all", "delete"}};
        case Empty::Scan:
            return {{open("emptygrid.ply")}, {open("grid.ply"), "select all", "grid_delete"}};
        case Empty::Lines:
            return {{open("lines.ply"), "select all", "delete"}};
        case Empty::Clouds:
            return {{open("empty.xyz", "empty.xyz")},
                    {open("cloud.ply", "normals.ply"), "select all", "delete"}};
        case Empty::Scans:
            return {{open("emptygrid.ply", "emptygrid.ply")},
                    {open("grid.ply", "scan.ply"), "select all", "grid_delete"}};
    }
    return {};
}

// Whether a dialog command has a dialog form of its own: no script form,
// or a key its script form has no parameter for; else its dialog line runs
// by the script name.
bool hasDialogForm(const DialogCommandInfo& command, const ScriptCatalog& catalog) {
    return command.scriptName.empty() ||
           std::any_of(command.controls.begin(), command.controls.end(),
                       [&](const DialogControlInfo& control) {
                           return isDialogOnlyKey(command, control.key, catalog);
                       });
}

}  // namespace

// What objects without points get where the command does something with
// them: the file of a thinned scan whose points were all deleted is read
// again; the exchange writers write their files (a QPX file of no record,
// an AC file whose header counts no point), on their own and beside an
// object with points alike; the meshes have nothing to mesh.
TEST(RunNothingToDo, ObjectsWithoutPointsAreReloadedWrittenAndShown) {
    const NothingInputs& in = nothingInputs();
    TempFolder kept{"no_points_files"};
    const std::string folder = kept.path();
    const std::string saveFolder = "Directories/Save Directory=" + folder;
    const std::string back = folder + "/back.ply";
    for (const char* thinning : {"dialog \"Resample Scan\" Step=2", "ordered_sample ratio=2"}) {
        SCOPED_TRACE(thinning);
        const ProgramRun reloaded = run(
            {"run", "--quiet", "-e", "open " + in.clean, "-e", thinning, "-e", "select all", "-e",
             "grid_delete", "-e", "dialog \"Reload Scans\" Target=400", "-e", "save " + back});
        ASSERT_EQ(reloaded.status, 0) << reloaded.err;
        EXPECT_TRUE(contains(reloaded.out, "dialog \"Reload Scans\" Target=400: 0 -> 400 points"))
            << reloaded.out;
        EXPECT_EQ(readCloud(back).size(), 400u) << "the file's points, every one";
    }
    // Every point deleted, alone and beside a scan with points; both forms
    // of Write QPX.
    const std::string emptied = "open " + in.clean;
    for (const std::string& open : {emptied, emptied + " " + in.holed}) {
        for (const std::string& qpx : {std::string("write_qpx filename=q"),
                                       std::string("dialog \"Write QPX\" BaseName=q")}) {
            SCOPED_TRACE(open + ", " + qpx);
            const ProgramRun written =
                run({"run", "--quiet", "--set", saveFolder, "-e", open, "-e",
                     "activate " + nameOf(in.clean), "-e", "select all", "-e", "grid_delete", "-e",
                     open == emptied ? "activate " + nameOf(in.clean)
                                     : "activate " + nameOf(in.clean) + " " + nameOf(in.holed),
                     "-e", qpx, "-e", "write_ac"});
            ASSERT_EQ(written.status, 0) << written.err;
            EXPECT_FALSE(contains(written.out, "nothing changed")) << written.out;
            const std::string header = readFile(folder + "/q-0001.qpx");
            ASSERT_EQ(header.size(), 32u) << "a header of no point records";
            EXPECT_EQ(header.substr(0, 4), std::string("QPX\0", 4));
            EXPECT_EQ(header.substr(6, 4), std::string(4, '\0'));
            // An AC file for each object; with several, the first one's name
            // numbered.
            const bool alone = open == emptied;
            const std::string ac =
                readFile(folder + "/" + nameOf(in.clean) + (alone ? ".ac" : "_1.ac"));
            EXPECT_TRUE(contains(ac, "\r\nNUMBER_OF_POINTS 0\r\n")) << ac.substr(0, 200);
            if (!alone) {
                EXPECT_GT(readFile(folder + "/q-0002.qpx").size(), 32u);
                EXPECT_TRUE(contains(readFile(folder + "/" + nameOf(in.clean) + "_2.ac"),
                                     "\r\nNUMBER_OF_POINTS 364\r\n"));
            }
        }
    }
    // The writer's busy text shows once, from the step that writes (the
    // look at its values before it runs shows nothing).
    const ProgramRun shown = run({"run", "--set", saveFolder, "-e", emptied, "-e", "select all",
                                  "-e", "grid_delete", "-e", "write_ac"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::string both = shown.out + shown.err;
    size_t times = 0;
    for (size_t at = both.find("Writing files..."); at != std::string::npos;
         at = both.find("Writing files...", at + 1))
        ++times;
    EXPECT_EQ(times, 1u) << both;
}

// Every command `cloudops commands` lists, in its script form and in its
// dialog form, on active objects that hold no points (an empty file, or
// every point deleted): first the line is held to what the objects are
// (their kind and number, their scan lines) and to its own form; then a
// command that writes a file, reads one or shows what it knows of the
// objects does so, a command that must make something of the points fails
// saying so, and every other one has nothing to do: the same line in
// either form, nothing changed and no undo step.
TEST(RunNothingToDo, ObjectsWithoutPointsGetWhatEachCommandDoesWithThem) {
    const TempFolder kept{"no_points"};
    const std::string folder = kept.path();
    command_matrix::writeKindFiles(folder);
    struct Row {
        Empty kind;
        std::string script;     // "" for a command without a script form
        std::string dialog;     // "" where the script form is the only one
        std::string made = "";  // what it makes of points: it fails
        std::string does = "";  // what it shows or writes: it runs
        std::string acts = "";  // what it changes of the objects: it runs, an undo step
    };
    const std::string distance =
        "compute_distance radius=0.5 sampling=1 select=0 unknown_00=0 unknown_01=0 unknown_02=0 "
        "unknown_03=0 unknown_04=0 unknown_05=0 unknown_06=0 unknown_07=0";
    const std::string merge =
        "merge_grid_objects reload_full_data=0 local_noise_reduction=1 global_registration=0 "
        "max_deviation=0.01 max_iterations=20 spacing_enabled=1 spacing=0.05 target_enabled=0 "
        "target=100 ratio=2 global_noise_reduction=0 keep_points=0";
    const std::string byDistance =
        "dialog \"Filter By Distance\" MinCheck=on MaxCheck=on Apply=press";
    const std::string combine = "dialog \"Combine Point Objects\" Name=m ";
    const Row rows[] = {
        {Empty::Normals, "Remove_Point_Normals", "", "", "", "; normals: none\n"},
        {Empty::Clouds, distance,
         "dialog \"Compute Distance\" Radius=0.5 Sampling=1 Color=on Apply=press", "",
         "; nothing changed: the active objects hold no points\nMinimum Distance: 0.000000 "
         "Unknown\nAverage Distance: 0.000000 Unknown\nMedian Distance: 0.000000 "
         "Unknown\nMaximum Distance: 0.000000 Unknown\nStandard Deviation: 0.000000 "
         "Unknown\nSamples: 0\n"},
        {Empty::Cloud, "crop", ""},
        {Empty::Cloud, "curvature_sample percentage=50", ""},
        {Empty::Cloud, "delete", ""},
        {Empty::Cloud, "erase", ""},
        {Empty::Scan, "fill_grid_holes max_size=100",
         "dialog \"Fill Holes\" MaxSize=100 Apply=press"},
        {Empty::Scan, "filter_by_distance_ordered min_distance=0.1 max_distance=2", byDistance},
        {Empty::Cloud, "filter_by_distance_unordered min_distance=0.1 max_distance=2", byDistance},
        {Empty::Scan, "filter_grid angle=60 avoid_holes=0",
         "dialog \"Filter Points\" AngleCheck=on Angle=60 AvoidHoles=off Apply=press"},
        {Empty::Cloud, "fit_to_cylinder", "", "to fit a cylinder to"},
        {Empty::Cloud, "fit_to_plane", "", "to fit a plane to"},
        {Empty::Scan, "flip_point_grid_normals", ""},
        {Empty::Normals, "flip_point_normals", ""},
        {Empty::Scan, "grid_crop", ""},
        {Empty::Scan, "grid_delete", ""},
        {Empty::Scan, "grid_envel", ""},
        {Empty::Scan, "grid_erase", ""},
        {Empty::Scan, "grid_fill_holes_simple", ""},
        {Empty::Scans, "grid_select_best_data", ""},
        {Empty::Lines, "interpolate_scanlines spacing=0.0002", ""},
        {Empty::Scans, merge, "dialog \"Merge Scans\" KeepPoints=off",
         "to merge into a new object"},
        {Empty::Scans,
         "merge_point_grid_objects name=m remove_overlap=0 create_clusters=0 retain_normals=0 "
         "keep_original_data=0",
         combine + "KeepOldData=off Apply=press", "to combine into a new object"},
        {Empty::Clouds, "merge_point_objects name=m create_clusters=0 double_precision=1",
         combine + "DoublePrec=on Apply=press", "to combine into a new object"},
        {Empty::Normals, "offset_points offset=0.01 flip=0 delete_outliers=0",
         "dialog \"Offset Points\" Offset=0.01 DeleteOutliers=off Apply=press"},
        {Empty::Scan, "ordered_sample ratio=2", "dialog \"Ordered Sample\" Sampling=\"1 /   4\""},
        {Empty::Cloud, "random_sample percentage=50", ""},
        {Empty::Scan, "refine_point_grid", ""},
        {Empty::Normals, "remove_unoriented_point_normals", "", "", "", "; normals: none\n"},
        {Empty::Normals, "unshade_points", "", "", "", "; normals: none\n"},
        {Empty::Cloud, "repair_point_normals action=3",
         "dialog \"Repair Normals\" MakeOriented=press"},
        {Empty::Cloud, "sample max_spacing=0.05 curvature=0 preserve_boundary=0",
         "dialog \"Uniform Sample\" MaxSpacing=0.05 Curvature=0 PreserveBoundary=off Apply=press"},
        {Empty::Cloud, "select_disconnected_components separation=1 size=10", ""},
        {Empty::Cloud, "select_outliers sensitivity=50", ""},
        {Empty::Clouds, "select_overlap level=5", "dialog \"Select Overlap\" vLevel=5 Apply=press"},
        {Empty::Cloud, "shade_points", ""},
        {Empty::Cloud, "uniform_sample size=0.05",
         "dialog \"Grid Sample\" Size=0.05 Selection=off"},
        {Empty::Cloud, "unshade_points", ""},
        {Empty::Scan, "write_ac", "", "", "wrote "},
        {Empty::Lines, "write_cwk filename=lines.cwk", ""},
        {Empty::Cloud, "write_qpx filename=part", "dialog \"Write QPX\" BaseName=part", "",
         "wrote "},
        {Empty::Cloud, "", "dialog \"Add Noise\" NoiseAmountSlider=3"},
        {Empty::Cloud, "", "dialog \"Add Points\" PickPoint=on", "to pick a new point on"},
        {Empty::Scan, "", "dialog \"Align Point Grid\" Apply=press"},
        {Empty::Cloud, "", "dialog \"Align Project Debug\" Apply=press"},
        {Empty::Scan, "", "dialog \"Analyze Point Grid\" ShowSPos=on"},
        {Empty::Lines, "", "dialog \"Clean Scanlines\""},
        {Empty::Normals, "", "dialog \"Display Normals\""},
        {Empty::Lines, "", "dialog \"Display Scan Line\" ShowScan=on Scan=1 Apply=press"},
        {Empty::Scan, "", "dialog \"Evaluate Point Grids\" UseNormal=on Apply=press"},
        {Empty::Cloud, "", "dialog \"Fill Point Holes\" Apply=press"},
        {Empty::Lines, "", "dialog \"Interpolate Points\" Spacing=0.0002 GapWidth=0.001"},
        {Empty::Cloud, "", "dialog \"Local Frame\" Apply=press"},
        {Empty::Clouds, "", "dialog \"Merge Points Debug\"", "to merge into a new object"},
        {Empty::Lines, "", "dialog \"Mesh Scan Lines\""},
        // Without scan lines, what the objects are is the reason.
        {Empty::Cloud, "", "dialog \"Mesh Scan Lines\"", "",
         "; nothing changed: no active object has scan lines\n"},
        {Empty::Cloud, "", "dialog \"Smooth Scanlines\" Smooth=10 Apply=press", "",
         "; nothing changed: no active object has scan lines\n"},
        {Empty::Lines, "", "dialog \"Order Scanlines\" Apply=press", "to order into scans"},
        {Empty::Cloud, "", "dialog \"Orient Normals\""},
        {Empty::Cloud, "", "dialog \"Perturb\" Angle=10"},
        {Empty::Scan, "", "dialog \"Perturb\" Angle=10"},
        {Empty::Cloud, "", "dialog \"Point Normal Info\"", "", "Normals: no\nOriented: no\n"},
        {Empty::Cloud, "", "dialog \"Recompute Normals\""},
        {Empty::Cloud, "", "dialog \"Reload Points\" Target=1"},
        {Empty::Scan, "", "dialog \"Reload Scans\""},
        {Empty::Lines, "", "dialog \"Remove Outliers Scanlines\""},
        {Empty::Scan, "", "dialog \"Resample Scan\" Step=2"},
        {Empty::Scan, "", "dialog \"Scan Info\"", "", "\nSampling: 1\n"},
        {Empty::Cloud, "", "dialog \"Select Primitive\" Fill=press"},
        {Empty::Lines, "", "dialog \"Shade Scanlines\""},
        {Empty::Scan, "", "dialog \"Slice Point Grid\" Apply=press"},
        {Empty::Lines, "", "dialog \"Smooth Scanlines\" Smooth=10 Apply=press"},
        {Empty::Scan, "", "dialog \"Spherical Scan Debug\" Apply=press", "",
         "dialog \"Spherical Scan Debug\" Apply=press: 0 -> 0 points in "},
        {Empty::Lines, "", "dialog \"Split Scanlines\""},
        // The program's own smoothing verb.
        {Empty::Cloud, "smooth level=1", ""},
    };
    command_matrix::MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;
    const ScriptCatalog& catalog = program.catalog();
    const auto commandOf = [](const std::string& line) {
        return line.rfind("dialog \"", 0) == 0 ? line.substr(8, line.find('"', 8) - 8)
                                               : line.substr(0, line.find(' '));
    };
    // Every command of the catalogue has its row, in every form it has.
    for (const ScriptCommandInfo& command : catalog.commands())
        EXPECT_TRUE(
            std::any_of(std::begin(rows), std::end(rows),
                        [&](const Row& row) { return commandOf(row.script) == command.name; }))
            << "no row for " << command.name;
    for (const DialogCommandInfo& command : catalog.dialogCommands()) {
        if (!hasDialogForm(command, catalog)) continue;
        EXPECT_TRUE(std::any_of(
            std::begin(rows), std::end(rows),
            [&](const Row& row) { return commandOf(row.dialog) == command.displayName; }))
            << "no dialog row for " << command.displayName;
    }
    for (const Row& row : rows) {
        for (const std::string& line : {row.script, row.dialog}) {
            if (line.empty()) continue;
            for (const std::vector<std::string>& setup : emptySetups(row.kind, folder)) {
                SCOPED_TRACE(line + " after " + setup.back());
                const command_matrix::MatrixCase matrixCase{commandOf(line), line,
                                                            row.does.empty()
                                                                ? command_matrix::Effect::Changes
                                                                : command_matrix::Effect::Reports,
                                                            row.made.empty() ? 0 : 1};
                const command_matrix::CaseRun run = program.run(setup, matrixCase, folder);
                // The program's own verb has a line of its own.
                if (matrixCase.command == "smooth")
                    EXPECT_TRUE(run.status == 0 && run.before.objects == run.after.objects);
                else
                    EXPECT_EQ(command_matrix::judge(matrixCase, "", run), "");
                if (!row.does.empty()) {
                    EXPECT_TRUE(contains(run.out, row.does)) << run.out;
                    if (!contains(row.does, "nothing changed")) {
                        EXPECT_FALSE(contains(run.out, "nothing changed")) << run.out;
                    }
                    EXPECT_EQ(run.after.undoSteps, run.before.undoSteps);
                } else if (!row.acts.empty()) {
                    EXPECT_TRUE(contains(run.out, row.acts)) << run.out;
                    EXPECT_EQ(run.after.undoSteps, run.before.undoSteps + 1);
                } else if (row.made.empty()) {
                    EXPECT_TRUE(contains(run.out,
                                         "; nothing changed: the active objects hold no "
                                         "points\n"))
                        << run.out;
                    EXPECT_EQ(run.after.undoSteps, run.before.undoSteps);
                } else {
                    EXPECT_TRUE(contains(run.err, ": the active objects hold no points " +
                                                      row.made + "; nothing was changed\n"))
                        << run.err;
                }
            }
        }
    }
    // What the line asks of the objects' kind and number (and of their
    // scan lines), its own form and a value no data could make good come
    // first.
    struct Refused {
        Empty kind;
        std::string line;
        std::string says;
        int status = 1;  // 2: refused before anything ran
    };
    const Refused refused[] = {
        {Empty::Cloud, "ordered_sample ratio=2",
         "cannot run on the active objects: it works on ordered scans; "},
        {Empty::Scan, "fit_to_plane",
         "cannot run on the active objects: it works on point objects; "},
        {Empty::Cloud, "merge_point_objects name=m create_clusters=0 double_precision=1",
         "cannot run on the active objects: it does not run with 1 object open"},
        {Empty::Cloud, "dialog \"Fill Point Holes\"", "OK before any Apply does nothing on "},
        {Empty::Cloud, "write_cwk filename=lines.cwk", "no active object has scan lines"},
        {Empty::Cloud, "flip_point_normals", "no active point object has oriented normals"},
        {Empty::Cloud, "offset_points offset=0.01 flip=0 delete_outliers=0",
         "it moves points along oriented normals; "},
        {Empty::Cloud, "dialog \"Display Normals\"", "no active point object has normals"},
        {Empty::Cloud, "interpolate_scanlines spacing=0.0002", "no active object has scan lines"},
        {Empty::Cloud, "dialog \"Split Scanlines\"", "no active object has scan lines"},
        {Empty::Cloud, "dialog \"Clean Scanlines\"", "no active object has scan lines"},
        {Empty::Scan, "filter_by_distance_ordered min_distance=1 max_distance=0.5",
         "min_distance: 1 is above max_distance 0.5: ", 2},
        {Empty::Cloud, "sample max_spacing=0 curvature=0 preserve_boundary=0",
         "max_spacing: 0 is neither a spacing ", 2},
        {Empty::Scan, "dialog \"Reload Scans\" Target=0",
         "Target: 0 is out of its range (at least 1): a reload to no point has no grid step", 2},
    };
    for (const Refused& r : refused) {
        for (const std::vector<std::string>& setup : emptySetups(r.kind, folder)) {
            SCOPED_TRACE(r.line + " after " + setup.back());
            const command_matrix::MatrixCase matrixCase{commandOf(r.line), r.line,
                                                        command_matrix::Effect::Changes, r.status};
            const command_matrix::CaseRun run = program.run(setup, matrixCase, folder);
            EXPECT_EQ(command_matrix::judge(matrixCase, "", run), "");
            EXPECT_TRUE(contains(run.err, r.says)) << run.err;
        }
    }
}
