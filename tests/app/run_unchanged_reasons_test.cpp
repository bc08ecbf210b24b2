// The reasons the program gives when a step changed nothing
// (app/unchanged_reason.h), one row each: the lines that open and prepare
// the objects, the step, and the reason its line ends with, exactly
// ("; nothing changed: REASON"). Each row is the case that makes its
// reason, so that a reason replaced by another text, or one that names a
// condition that did not hold, fails here. Where the command can change
// something, a step of it that does so on the row's objects (or on objects
// of its own) says no such thing. The rows run in-process, as the command
// matrix runs its cases (command_matrix_run.h), on small generated files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "command_matrix_kinds.h"
#include "command_matrix_run.h"
#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/temp_files.h"

using namespace command_matrix;

namespace {

// An ordered scan of rows x columns cells 0.1 apart at z = 2 + lift, seen
// by a scanner at the origin, without the points of the cells listed (row,
// column).
ScanCloud latticeScan(int rows, int columns, const std::vector<std::pair<int, int>>& empty,
                      double lift = 0) {
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    cloud.grid.hasScanner = true;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            if (std::find(empty.begin(), empty.end(), std::make_pair(r, c)) != empty.end())
                continue;
            cloud.positions.insert(cloud.positions.end(), {0.1 * c, 0.1 * r, 2.0 + lift});
            cloud.grid.cells.push_back(static_cast<std::uint32_t>(r * columns + c));
        }
    return cloud;
}

// A line scan of one pass: a line of 20 points 0.5 mm apart along x over a
// wavy profile at each y given; `moved` shifts points (line, position, both
// from 1) by dx along x and dz up.
struct Shift {
    int line, position;
    double dx, dz;
};
ScanCloud profileLines(const std::vector<double>& ys, const std::vector<Shift>& moved = {}) {
    ScanCloud cloud;
    for (size_t line = 1; line <= ys.size(); ++line)
        for (int k = 1; k <= 20; ++k) {
            double x = 0.0005 * k, z = 0.002 * std::sin(300 * x);
            for (const Shift& s : moved)
                if (s.line == static_cast<int>(line) && s.position == k) {
                    x += s.dx;
                    z += s.dz;
                }
            cloud.positions.insert(cloud.positions.end(), {x, ys[line - 1], z});
            cloud.scanLines.records.insert(
                cloud.scanLines.records.end(),
                {1, static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(k)});
        }
    return cloud;
}

// The files the rows open: the command matrix's kinds and a few of the
// reasons' own; removed at the end, also when a row fails.
struct ReasonFiles {
    const TempFolder kept{"unchanged_reasons"};
    const std::string folder = kept.path();

    ReasonFiles() {
        using program_test::writeCloud;
        writeKindFiles(folder);
        // 6 x 6 scans whose only empty cell is a corner, or inside.
        writeCloud(path("corner.ply"), latticeScan(6, 6, {{0, 0}}));
        writeCloud(path("inside.ply"), latticeScan(6, 6, {{2, 3}}));
        // Scans too small to resample: a row, a column, 2 x 2.
        writeCloud(path("row.ply"), latticeScan(1, 50, {}));
        writeCloud(path("column.ply"), latticeScan(50, 1, {}));
        writeCloud(path("square.ply"), latticeScan(2, 2, {}));
        // A flat scan, the same again and lifted by 1 cm; flat clouds, the
        // second with upward normals far away.
        writeCloud(path("flat.ply"), latticeScan(6, 6, {}));
        writeCloud(path("flat2.ply"), latticeScan(6, 6, {}));
        writeCloud(path("lifted.ply"), latticeScan(6, 6, {}, 0.01));
        ScanCloud flat = latticeScan(6, 6, {});
        flat.grid = ScanGrid();
        writeCloud(path("flat.xyz"), flat);
        for (size_t k = 0; k < flat.positions.size(); k += 3) {
            flat.positions[k] += 50;
            flat.normals.insert(flat.normals.end(), {0.0, 0.0, 1.0});
        }
        flat.normalsOriented = true;
        writeCloud(path("far.ply"), flat);
        // 100 points at one place.
        ScanCloud same;
        for (int i = 0; i < 100; ++i)
            same.positions.insert(same.positions.end(), {0.25, 0.5, 1.0});
        writeCloud(path("same.xyz"), same);
        same.positions.resize(3);
        writeCloud(path("single.xyz"), same);
        // One point with its normal.
        same.normals = {0.0, 0.0, 1.0};
        writeCloud(path("spot.ply"), same);
        // Two points 0.1 apart, and 50 points 0.01 apart, along the x axis.
        ScanCloud axis;
        for (int i = 0; i < 50; ++i)
            axis.positions.insert(axis.positions.end(), {0.01 * i, 0.5, 1.0});
        writeCloud(path("axis.xyz"), axis);
        axis.positions = {0.25, 0.5, 1.0, 0.35, 0.5, 1.0};
        writeCloud(path("two.xyz"), axis);
        // A single scan line, 50 points 0.5 mm apart.
        LineSheetScan one;
        one.lines = 1;
        one.pointsPerLine = 50;
        one.spacing = 0.0005;
        writeCloud(path("line.ply"), one.make());
        // Lines 2 mm apart whose last (or third) line lies on the one
        // before; lines whose ends (or one point inside) stand 1 cm off.
        writeCloud(path("repeatlast.ply"), profileLines({0.002, 0.004, 0.006, 0.008, 0.008}));
        writeCloud(path("repeatthird.ply"), profileLines({0.002, 0.004, 0.004, 0.008, 0.010}));
        std::vector<Shift> ends;
        for (int line = 1; line <= 3; ++line) {
            ends.push_back({line, 1, -0.01, 0});
            ends.push_back({line, 20, 0.01, 0});
        }
        writeCloud(path("farends.ply"), profileLines({0.002, 0.004, 0.006}, ends));
        writeCloud(path("farinside.ply"), profileLines({0.002, 0.004, 0.006}, {{2, 10, 0, 0.01}}));
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // "open" with the files named (separated by blanks).
    std::string open(const std::string& names) const {
        std::string line = "open";
        size_t from = 0;
        while (from < names.size()) {
            const size_t to = std::min(names.find(' ', from), names.size());
            line += " \"" + path(names.substr(from, to - from)) + "\"";
            from = to + 1;
        }
        return line;
    }
};

// The command a line runs, as the matrix names it: the script name, or a
// dialog's display name.
std::string commandOf(const std::string& line) {
    if (line.rfind("dialog \"", 0) == 0) return line.substr(8, line.find('"', 8) - 8);
    return line.substr(0, line.find(' '));
}

// What follows "; nothing changed: " up to the end of its line; "-" when
// no line says it.
std::string reasonOf(const std::string& out) {
    const std::string mark = "; nothing changed: ";
    const size_t at = out.find(mark);
    if (at == std::string::npos) return "-";
    const size_t from = at + mark.size();
    return out.substr(from, out.find('\n', from) - from);
}

// What Reload Scans says of an object no sampling thinned.
const char kNotThinned[] =
    " is not a thinned sample of its file (Reload Scans reads the file again only for one)";

const char kDistanceRest[] =
    " unknown_00=0 unknown_01=0 unknown_02=0 unknown_03=0 unknown_04=0 unknown_05=0 "
    "unknown_06=0 unknown_07=0";

}  // namespace

TEST(RunUnchangedReasons, EveryReasonOnTheCaseThatMakesIt) {
    const ReasonFiles files;
    const auto open = [&files](const std::string& names) { return files.open(names); };
    struct Row {
        std::vector<std::string> setup;
        std::string step;  // "" for a row that only changes
        std::string reason;
        // The command changing the objects ("" when it cannot).
        std::string changing = "";
    };
    const std::string distance = "compute_distance radius=0.5 sampling=1 select=";
    const Row rows[] = {
        // Before any command's own reasons.
        {{open("cloud.ply")},
         "dialog \"Perturb\" Angle=10 Cancel=press",
         "cancelled",
         "dialog \"Perturb\" Angle=10"},
        {{open("empty.xyz")}, "unshade_points", "the active objects hold no points"},

        // Holes and grids.
        {{open("grid.ply")},
         "fill_grid_holes max_size=100",
         "no hole of at most 100 boundary edges"},
        // The 2 x 2 hole has 8 edges.
        {{open("scan.ply")},
         "fill_grid_holes max_size=4",
         "no hole of at most 4 boundary edges",
         "fill_grid_holes max_size=8"},
        {{open("scan.ply")},
         "dialog \"Fill Holes\" MaxSize=4 Apply=press",
         "no hole of at most 4 boundary edges",
         "dialog \"Fill Holes\" MaxSize=8 Apply=press"},
        // An empty corner lacks two of the four neighbours a fill takes.
        {{open("corner.ply")},
         "grid_fill_holes_simple",
         "no empty cell has points on all four sides"},
        {{open("inside.ply")}, "", "", "grid_fill_holes_simple"},
        {{open("scan.ply")},
         "dialog \"Resample Scan\" Step=1",
         "a step of 1 keeps every row and column",
         "dialog \"Resample Scan\" Step=2"},
        {{open("scan.ply")},
         "ordered_sample ratio=1",
         "a ratio of 1 keeps every row and column",
         "ordered_sample ratio=2"},
        {{open("scan.ply")},
         "dialog \"Ordered Sample\" Sampling=\"1 /   1\"",
         "a ratio of 1 keeps every row and column",
         "dialog \"Ordered Sample\" Sampling=\"1 /   4\""},
        {{open("one.ply")},
         "flip_point_grid_normals",
         "a scan of a single row is the same mirrored"},
        {{open("grid.ply")}, "", "", "flip_point_grid_normals"},
        {{open("one.ply")}, "refine_point_grid", "no scan has a grid quad to refine"},
        {{open("grid.ply")}, "", "", "refine_point_grid"},

        // filter_grid names the criteria that are on.
        {{open("grid.ply")},
         "filter_grid angle=-1 avoid_holes=0",
         "every criterion is off (angle, ratio and edgeLength negative)"},
        {{open("one.ply")},
         "filter_grid angle=80 avoid_holes=0",
         "no scan has a grid quad to filter"},
        {{open("grid.ply")},
         "filter_grid angle=80 avoid_holes=0",
         "every quad faces the scanner within 80°",
         "filter_grid angle=10 avoid_holes=0"},
        {{open("grid.ply")},
         "filter_grid angle=80 avoid_holes=0 ratio=10 edgeLength=0.4",
         "every quad faces the scanner within 80°, has edges within a ratio of 10 and has no "
         "edge longer than 0.4",
         "filter_grid angle=80 avoid_holes=0 ratio=10 edgeLength=0.05"},
        {{open("grid.ply")},
         "filter_grid angle=-1 avoid_holes=0 ratio=1.5",
         "every quad has edges within a ratio of 1.5",
         "filter_grid angle=-1 avoid_holes=0 ratio=1.01"},
        {{open("scan.ply")},
         "filter_grid angle=80 avoid_holes=1",
         "every quad faces the scanner within 80°, or lies in a region inside the grid that "
         "avoid_holes keeps",
         "filter_grid angle=10 avoid_holes=1"},
        // Its dialog: the criteria its check boxes turn on, in its fields.
        {{open("grid.ply")},
         "dialog \"Filter Points\" ShowArrows=off Apply=press",
         "every criterion is off (neither AngleCheck, RatioCheck nor EdgeLengthCheck is on)"},
        {{open("one.ply")},
         "dialog \"Filter Points\" AngleCheck=on Angle=80 AvoidHoles=off",
         "no scan has a grid quad to filter"},
        {{open("grid.ply")},
         "dialog \"Filter Points\" RatioCheck=on Ratio=1.5 AvoidHoles=off",
         "every quad has edges within a ratio of 1.5",
         "dialog \"Filter Points\" RatioCheck=on Ratio=1.01 AvoidHoles=off"},
        {{open("scan.ply")},
         "dialog \"Filter Points\" AngleCheck=on Angle=80 AvoidHoles=on",
         "every quad faces the scanner within 80°, or lies in a region inside the grid that "
         "AvoidHoles keeps",
         "dialog \"Filter Points\" AngleCheck=on Angle=10 AvoidHoles=on"},

        // Distances from the axis (points exactly at a bound stay).
        {{open("cloud.ply")},
         "filter_by_distance_unordered min_distance=0 max_distance=0",
         "both bounds are off (a distance of 0 or less)"},
        {{open("cloud.ply")},
         "filter_by_distance_unordered min_distance=0.01 max_distance=0",
         "no point lies nearer than 0.01 to the axis",
         "filter_by_distance_unordered min_distance=0.3 max_distance=0"},
        {{open("cloud.ply")},
         "filter_by_distance_unordered min_distance=0 max_distance=100",
         "no point lies farther than 100 from the axis",
         "filter_by_distance_unordered min_distance=0 max_distance=0.3"},
        // The corner on the axis is empty.
        {{open("corner.ply")},
         "filter_by_distance_ordered min_distance=0.05 max_distance=100",
         "every point lies 0.05 to 100 from the axis",
         "filter_by_distance_ordered min_distance=0.15 max_distance=100"},
        {{open("cloud.ply")},
         "dialog \"Filter By Distance\" MinCheck=off MaxCheck=on MaxCombo=1.6 Apply=press",
         "no point lies farther than 1.6 from the axis",
         "dialog \"Filter By Distance\" MinCheck=on MinCombo=0.1 MaxCheck=on MaxCombo=0.6 "
         "Apply=press"},
        // Every point lies within 0.71 of the axis. (A maximum typed below
        // the minimum, which the dialog sets back to it, is refused before
        // anything runs.)
        {{open("flat.xyz")},
         "dialog \"Filter By Distance\" MinCheck=off MaxCheck=on MaxCombo=0.75 Apply=press",
         "no point lies farther than 0.75 from the axis",
         "dialog \"Filter By Distance\" MinCheck=off MaxCheck=on MaxCombo=0.5 Apply=press"},

        // Samplings.
        {{open("cloud.ply")},
         "dialog \"Perturb\" Angle=0",
         "an angle of 0 turns nothing",
         "dialog \"Perturb\" Angle=10"},
        // A turn about the centre of the box: one point, or points at one
        // place, stay where they are (a save writes them as they were).
        {{open("single.xyz")},
         "dialog \"Perturb\" Angle=10",
         "every point of single.xyz lies at the centre it turns about, and has no normal to turn"},
        {{open("same.xyz")},
         "dialog \"Perturb\" Angle=10",
         "every point of same.xyz lies at the centre it turns about, and has no normal to turn"},
        // A scan of one point whose file gives the scanner's position turns
        // the scanner about the point: a save writes it turned.
        {{open("one.ply")}, "", "", "dialog \"Perturb\" Angle=10"},
        {{open("cloud.ply")},
         "dialog \"Reload Points\" Target=226",
         "a target of 226 keeps every point",
         "dialog \"Reload Points\" Target=100"},
        // The second reload brings back the points the first one left
        // (only the share of the file's points it records differs).
        {{open("cloud.ply"), "uniform_sample size=0.15", "dialog \"Reload Points\" Target=50"},
         "dialog \"Reload Points\" Target=50",
         "a target of 50 keeps every point"},
        // Reload Scans reads a file again only for an object a sampling
        // thinned: the 6 x 6 scan with one empty cell holds its file's 35
        // points; the cloud smoothed, or with points deleted, holds what it
        // holds, not its file's points.
        {{open("inside.ply")},
         "dialog \"Reload Scans\" Target=35",
         std::string("inside.ply") + kNotThinned +
             ", and a target of 35 keeps all of its 35 points",
         "dialog \"Reload Scans\" Target=10"},
        {{open("cloud.ply"), "smooth level=1 type=0"},
         "dialog \"Reload Scans\" Target=226",
         std::string("cloud.ply") + kNotThinned +
             ", and a target of 226 keeps all of its 226 points",
         "dialog \"Reload Scans\" Target=100"},
        {{open("cloud.ply"), "select box -1 -1 -1 0.5 2 2", "delete"},
         "dialog \"Reload Scans\" Target=226",
         std::string("cloud.ply") + kNotThinned +
             ", and a target of 226 keeps all of its 114 points",
         "dialog \"Reload Scans\" Target=50"},
        // A scan a reload thinned is read again from its file at the
        // command's step: the same target again gives the points it holds.
        {{open("inside.ply"), "dialog \"Reload Scans\" Target=10"},
         "dialog \"Reload Scans\" Target=10",
         "inside.ply's file read again at a step of 1.823458 gives the 8 points it holds",
         "dialog \"Reload Scans\" Target=35"},
        // A sampled scan that holds its target is read again all the same.
        {{open("scan.ply"), "ordered_sample ratio=2"}, "", "", "dialog \"Reload Scans\" Target=47"},
        // A step is cut to the grid's smaller span: a grid of fewer than three
        // rows or columns keeps them all, however small the target.
        {{open("row.ply")},
         "dialog \"Reload Scans\" Target=1",
         "row.ply is a grid of 50 x 1, too small to resample (a step above 1 takes three rows "
         "and three columns)"},
        {{open("column.ply")},
         "dialog \"Reload Scans\" Target=1",
         "column.ply is a grid of 1 x 50, too small to resample (a step above 1 takes three "
         "rows and three columns)"},
        {{open("square.ply")},
         "dialog \"Reload Scans\" Target=1",
         "square.ply is a grid of 2 x 2, too small to resample (a step above 1 takes three rows "
         "and three columns)"},
        {{open("cloud.ply")},
         "random_sample percentage=100",
         "a percentage of 100 keeps every point",
         "random_sample percentage=50"},
        {{open("cloud.ply")},
         "curvature_sample percentage=100",
         "a percentage of 100 keeps every point",
         "curvature_sample percentage=50"},
        {{open("cloud.ply")},
         "uniform_sample size=2e-06",
         "a cell size of 2e-06 keeps every point",
         "uniform_sample size=0.2"},
        {{open("cloud.ply")},
         "dialog \"Grid Sample\" Size=2e-06 Selection=off",
         "a cell size of 2e-06 keeps every point",
         "dialog \"Grid Sample\" Size=0.2 Selection=off"},
        // One point has nothing to thin, in either form.
        {{open("single.xyz")},
         "uniform_sample size=0.5",
         "no active object holds 2 points to thin"},
        {{open("single.xyz")},
         "sample max_spacing=0.02 curvature=0 preserve_boundary=0",
         "no active object holds 2 points to thin"},
        {{open("single.xyz")},
         "dialog \"Uniform Sample\" MaxSpacing=0.02 Curvature=0 PreserveBoundary=off Apply=press",
         "no active object holds 2 points to thin"},
        // A negative spacing asks for about that many points: more than
        // there are keeps every one.
        {{open("two.xyz")},
         "sample max_spacing=-10 curvature=0 preserve_boundary=0",
         "a target of 10 points keeps every point",
         "sample max_spacing=1 curvature=0 preserve_boundary=0"},
        {{open("sphere.xyz")},
         "sample max_spacing=-100000 curvature=0 preserve_boundary=0",
         "a target of 100000 points keeps every point",
         "sample max_spacing=-100 curvature=0 preserve_boundary=0"},
        {{open("single.xyz")},
         "dialog \"Grid Sample\" Size=0.5 Selection=off",
         "no active object holds 2 points to thin"},
        {{open("cloud.ply")},
         "sample max_spacing=1e-06 curvature=0 preserve_boundary=0",
         "a spacing of 1e-06 keeps every point",
         "sample max_spacing=0.2 curvature=0 preserve_boundary=0"},
        // Without the boundary the spacing keeps one of these points.
        {{open("same.xyz")},
         "sample max_spacing=0.05 curvature=0 preserve_boundary=1",
         "preserve_boundary=1 keeps the boundary points and a spacing of 0.05 keeps the others",
         "sample max_spacing=0.05 curvature=0 preserve_boundary=0"},

        // What the step saw before it ran, and the line's values.
        {{open("cloud.ply")}, "delete", "no point selected"},
        {{open("cloud.ply"), "select box -1 -1 -1 0.5 2 2"}, "", "", "delete"},
        {{open("cloud.ply")}, "erase", "no point selected"},
        {{open("cloud.ply")}, "dialog \"Add Noise\" NoiseAmountSlider=3", "no point selected"},
        {{open("cloud.ply"), "select all"},
         "dialog \"Add Noise\" NoiseAmountEdit=0",
         "a noise amount of 0 moves no point",
         "dialog \"Add Noise\" NoiseAmountSlider=3"},
        {{open("normals.ply")},
         "offset_points offset=0 flip=0 delete_outliers=0",
         "an offset of 0 moves no point",
         "offset_points offset=0.01 flip=0 delete_outliers=0"},

        // Selections.
        {{open("cloud.ply")},
         "select_outliers sensitivity=0",
         "no outlier found at a sensitivity of 0",
         "select_outliers sensitivity=50"},
        // The one point far above the surface, selected.
        {{open("cloud.ply"), "select box 0.4 0.4 0.9 0.6 0.6 1.1"},
         "select_outliers sensitivity=50",
         "every selected point is an outlier at a sensitivity of 50"},
        // On a cloud this small the octree's cells join the point far above
        // the surface to the rest.
        {{open("cloud.ply")},
         "select_disconnected_components separation=1 size=10",
         "no disconnected component of at most 10 percent of the points found at separation 1"},
        {{open("cloud.ply sphere.xyz")},
         "select_overlap level=5",
         "the two objects do not overlap at level 5"},
        {{open("cloud.ply normals.ply")}, "", "", "select_overlap level=5"},

        // Normals.
        {{open("normals.ply")}, "shade_points", "every active object has normals already"},
        // A point alone, or points at one place, fit no plane: no normal.
        {{open("single.xyz")},
         "shade_points",
         "single.xyz holds a single point: a point alone has no neighbours to compute a normal "
         "from"},
        {{open("same.xyz")},
         "shade_points",
         "no point of same.xyz has neighbours that a plane fits through"},
        {{open("two.xyz")},
         "shade_points",
         "no point of two.xyz has neighbours that a plane fits through"},
        {{open("spot.ply")},
         "dialog \"Recompute Normals\"",
         "spot.ply holds a single point: a point alone has no neighbours to compute a normal "
         "from"},
        // An object without a point has no normal to compute.
        {{open("normals.ply empty.xyz")},
         "shade_points",
         "every active object that holds points has normals already"},
        {{open("cloud.ply")}, "", "", "shade_points"},
        {{open("cloud.ply")}, "unshade_points", "no active object has normals"},
        {{open("normals.ply")}, "", "", "unshade_points"},
        {{open("normals.ply")},
         "dialog \"Orient Normals\"",
         "the normals are consistently oriented already"},
        {{open("normals.ply")}, "repair_point_normals action=-1", "action=-1 applies no action"},
        {{open("normals.ply")},
         "repair_point_normals action=3",
         "the normals are consistently oriented already",
         "repair_point_normals action=1"},

        // Line scans.
        {{open("line.ply")},
         "interpolate_scanlines spacing=0.0002",
         "a spacing of 2e-04 leaves every line as it is",
         "interpolate_scanlines spacing=0.001"},
        {{open("lines.ply")},
         "dialog \"Interpolate Points\" Spacing=0.0006 GapWidth=0.001",
         "no gap longer than 0.0006 and at most 0.001 to fill",
         "dialog \"Interpolate Points\" Spacing=0.0002 GapWidth=0.001"},
        {{open("lines.ply"), "dialog \"Split Scanlines\""},
         "dialog \"Split Scanlines\"",
         "every object holds a single pass"},
        {{open("lines.ply")}, "", "", "dialog \"Split Scanlines\""},
        // The object's last line is never tested.
        {{open("repeatlast.ply")},
         "dialog \"Clean Scanlines\"",
         "no scan line before the last repeats the line kept before it"},
        {{open("repeatthird.ply")}, "", "", "dialog \"Clean Scanlines\""},
        // Nor is a line's first or last point.
        {{open("farends.ply")},
         "dialog \"Remove Outliers Scanlines\"",
         "no scan line has an isolated point between its ends"},
        {{open("farinside.ply")}, "", "", "dialog \"Remove Outliers Scanlines\""},

        // Distances between objects; objects without a point are given no
        // normals.
        {{open("empty.xyz empty.xyz")},
         distance + "false" + kDistanceRest,
         "the active objects hold no points"},
        {{open("normals.ply normals.ply")},
         distance + "false" + kDistanceRest,
         "the distances are only measured (select=false)",
         distance + "true" + kDistanceRest},

        // What a command, by its kind, certainly did not do.
        {{open("grid.ply"), "select all"}, "grid_crop", "no point removed"},
        {{open("flat.ply flat2.ply"), "activate flat.ply"},
         "dialog \"Align Point Grid\" Target=flat2.ply Apply=press",
         "no point moved"},
        {{open("flat.ply lifted.ply"), "activate flat.ply"},
         "dialog \"Align Point Grid\" Apply=press",
         "no target scan was chosen (Target=NAME names the scan to align to)",
         "dialog \"Align Point Grid\" Target=lifted.ply Apply=press"},
        {{open("flat.xyz"), "shade_points", "select all"},
         "dialog \"Select Primitive\" Fill=press",
         "the selection is as it was"},
        {{open("flat.xyz"), "shade_points", "select box -1 -1 -1 0.35 0.25 3"},
         "",
         "",
         "dialog \"Select Primitive\" Fill=press"},
        {{open("normals.ply")},
         "repair_point_normals action=2",
         "the normals are as they were",
         "repair_point_normals action=1"},
        {{open("normals.ply far.ply")},
         distance + "true" + kDistanceRest,
         "no point's colour or selection changed"},
    };
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;
    for (const Row& row : rows) {
        for (const bool changes : {false, true}) {
            const std::string& step = changes ? row.changing : row.step;
            if (step.empty()) continue;
            SCOPED_TRACE(step);
            const MatrixCase matrixCase{commandOf(step), step, Effect::Changes, 0};
            const CaseRun run = program.run(row.setup, matrixCase, files.folder);
            EXPECT_EQ(judge(matrixCase, "", run), "");
            EXPECT_EQ(run.before.objects == run.after.objects, !changes) << run.out;
            EXPECT_EQ(reasonOf(run.out), changes ? "-" : row.reason) << run.out;
        }
    }
}

// Reload Points takes a target of 0 (about one point kept) up to the
// object's points: a target below 0 is refused before anything runs, one
// above the points when the line runs, each naming a range from 0.
TEST(RunUnchangedReasons, ReloadPointsNamesOneRangeForEveryTargetItRefuses) {
    const ReasonFiles files;
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;
    struct Case {
        const char* file;
        const char* target;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"cloud.ply", "227", 1,
         "Target=227: '227' is out of its range (0 to 226); the command was cancelled\n"},
        {"cloud.ply", "2000", 1,
         "Target=2000: '2000' is out of its range (0 to 226); the command was cancelled\n"},
        {"cloud.ply", "-5", 2, "Target (whole number): '-5' is out of its range (at least 0)\n"},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("dialog \"Reload Points\" Target=") + c.target;
        SCOPED_TRACE(std::string(c.file) + ": " + line);
        const MatrixCase matrixCase{"Reload Points", line, Effect::Changes, c.status};
        const CaseRun run = program.run({files.open(c.file)}, matrixCase, files.folder);
        EXPECT_EQ(judge(matrixCase, "", run), "");
        EXPECT_TRUE(program_test::contains(run.err, c.says)) << run.err;
    }
}

// Lines that meet the same situation answer alike: a negative spacing over
// points that span no area is refused naming the value and why; the
// orienters give a point without neighbours the zero normal and say so in
// the words shade_points uses when it computes none; Split Scanlines
// passes over an object whose points are all deleted beside one it splits.
TEST(RunUnchangedReasons, EachSituationGetsOneAnswer) {
    const ReasonFiles files;
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;
    struct Case {
        std::vector<std::string> setup;
        std::string line;
        int status;
        std::string says;  // in the error line (status 1) or the output
    };
    const std::string nowhere =
        ": the spacing search starts from the area the points to thin span, and these ";
    const std::string lone =
        "single.xyz holds a single point: a point alone has no neighbours to compute a normal "
        "from\n";
    const Case cases[] = {
        {{files.open("same.xyz")},
         "sample max_spacing=-10 curvature=0 preserve_boundary=0",
         1,
         "sample: a target of 10 points" + nowhere +
             "100 points lie at one place or along a line parallel to an axis, spanning none "
             "(give a spacing instead); nothing was changed\n"},
        {{files.open("same.xyz")},
         "dialog \"Uniform Sample\" ByTarget=on TargetPoints=10 Apply=press",
         1,
         "dialog \"Uniform Sample\": a target of 10 points" + nowhere + "100 points lie"},
        {{files.open("axis.xyz")},
         "sample max_spacing=-10 curvature=0 preserve_boundary=0",
         1,
         "sample: a target of 10 points" + nowhere + "50 points lie"},
        {{files.open("two.xyz")},
         "repair_point_normals action=3",
         0,
         "; normals: zero, which have no orientation: no point of two.xyz has neighbours "
         "that a plane fits through\n"},
        {{files.open("two.xyz")},
         "dialog \"Orient Normals\"",
         0,
         "; normals: zero, which have no orientation: no point of two.xyz has neighbours "
         "that a plane fits through\n"},
        {{files.open("single.xyz")},
         "dialog \"Orient Normals\"",
         0,
         "; normals: zero, which have no orientation: " + lone},
        {{files.open("single.xyz")},
         "repair_point_normals action=3",
         0,
         "; normals: zero, which have no orientation: " + lone},
        {{files.open("lines.ply lines.ply"), "activate \"lines.ply 2\"", "select all", "delete",
          "activate lines.ply \"lines.ply 2\""},
         "dialog \"Split Scanlines\"",
         0,
         "; new: lines.ply/1, lines.ply/2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + " after " + c.setup.back());
        const MatrixCase matrixCase{commandOf(c.line), c.line, Effect::Changes, c.status};
        const CaseRun run = program.run(c.setup, matrixCase, files.folder);
        EXPECT_EQ(judge(matrixCase, "", run), "");
        EXPECT_TRUE(program_test::contains(c.status == 0 ? run.out : run.err, c.says))
            << run.out << run.err;
    }
}
