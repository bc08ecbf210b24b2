// Undo and redo bit for bit, the names of opened objects and the one line
// of a refusal, run as a user runs them on small generated files: a redo
// gives back the objects a command made, active as it left them, with the
// bits it made; a file opened twice gives two objects that can each be
// named; a command that refuses names the value or the object and why,
// and a run that changed nothing is no success.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_session.h"
#include "program_run.h"
#include "session_fixture.h"
#include "support/normal_shapes.h"
#include "support/spherical_ptx.h"

using namespace program_test;

namespace {

// Two passes of a line scanner over a gently curved surface: `lines`
// lines of `points` points per pass, the first across x, the second across
// y, each line with its viewing direction. Coordinates that no float holds.
ScanCloud twoPassLines(int lines = 20, int points = 60) {
    ScanCloud cloud;
    for (int scan = 1; scan <= 2; ++scan)
        for (int k = 0; k < lines; ++k) {
            for (int i = 0; i < points; ++i) {
                const double along = 0.01 * i, across = 0.02 * k;
                const double x = scan == 1 ? along : across, y = scan == 1 ? across : along;
                cloud.positions.insert(cloud.positions.end(),
                                       {x, y, 0.05 * std::sin(3 * x) + 0.02 * y * y});
                cloud.scanLines.records.insert(
                    cloud.scanLines.records.end(),
                    {static_cast<std::uint16_t>(scan), static_cast<std::uint16_t>(k + 1),
                     static_cast<std::uint16_t>(i + 1)});
            }
            ScanLineDirection view;
            view.scan = static_cast<std::uint16_t>(scan);
            view.line = static_cast<std::uint16_t>(k + 1);
            view.direction[2] = -1.0;
            cloud.scanLines.directions.push_back(view);
        }
    return cloud;
}

// One line of `points` points `spacing` apart along x (one pass).
ScanCloud straightLine(int points, double spacing) {
    ScanCloud cloud;
    for (int i = 0; i < points; ++i) {
        cloud.positions.insert(cloud.positions.end(), {spacing * i, 0.0, 0.0});
        cloud.scanLines.records.insert(cloud.scanLines.records.end(),
                                       {1, 1, static_cast<std::uint16_t>(i + 1)});
    }
    ScanLineDirection view;
    view.scan = view.line = 1;
    view.direction[2] = -1.0;
    cloud.scanLines.directions.push_back(view);
    return cloud;
}

// A cap of a sphere of radius 10 about +z, 12 degrees wide, with a hole of
// 5 degrees at its pole; jittered points with radial normals, in doubles.
ScanCloud capWithHole() {
    ScanCloud cloud;
    uint64_t state = 91;
    const auto jitter = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return 0.6 * (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5);
    };
    const double radius = 10.0, step = 0.05;
    for (int i = -42; i <= 42; ++i)
        for (int j = -42; j <= 42; ++j) {
            const double x = (i + jitter()) * step, y = (j + jitter()) * step;
            const double z = std::sqrt(radius * radius - x * x - y * y);
            const double degrees = std::atan2(std::hypot(x, y), z) * 180.0 / M_PI;
            if (degrees > 12.0 || degrees < 5.0) continue;
            cloud.positions.insert(cloud.positions.end(), {x, y, z});
            cloud.normals.insert(cloud.normals.end(), {x / radius, y / radius, z / radius});
        }
    return cloud;
}

// A flat ordered scan of rows x columns cells 0.1 apart.
ScanCloud undoPlaneScan(int rows, int columns) {
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            cloud.positions.insert(cloud.positions.end(), {0.1 * c, 0.1 * r, 0.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * columns + c));
        }
    return cloud;
}

// A square undoLattice of n x n points `spacing` apart at height z; with
// `noise` each height varies by up to that much.
ScanCloud undoLattice(int n, double spacing, double z, double noise = 0.0) {
    ScanCloud cloud;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cloud.positions.insert(
                cloud.positions.end(),
                {spacing * i, spacing * j, z + noise * (((i * 7 + j * 3) % 5) - 2) / 2.0});
    return cloud;
}

// The generated files of every case, made once; {token} in a line is the
// file's path, [token] its name (the name of the object it opens as).
struct UndoFiles {
    std::vector<std::pair<std::string, std::string>> names;  // {token}, path

    UndoFiles() {
        const auto add = [this](const std::string& token, const std::string& file,
                                const ScanCloud& cloud) {
            const std::string path = temp(file);
            writeCloud(path, cloud);
            names.emplace_back(token, path);
        };
        add("{lines}", "undo_lines.ply", twoPassLines());
        add("{line}", "undo_line.ply", straightLine(2000, 0.0009));
        add("{cap}", "undo_cap.ply", capWithHole());
        add("{plane}", "undo_plane.ply", undoPlaneScan(12, 16));
        add("{cloud}", "undo_cloud.xyz", undoLattice(10, 0.1, 2.0));
        add("{flat}", "undo_flat.xyz", undoLattice(30, 0.1, 0.0));
        add("{bare}", "undo_bare.xyz", ScanCloud());
        add("{rough}", "undo_rough.xyz", undoLattice(30, 0.1, 0.0, 0.004));
        // A lattice with one point far above it: an outlier.
        ScanCloud spike = undoLattice(10, 0.1, 2.0);
        spike.positions.insert(spike.positions.end(), {0.45, 0.45, 3.0});
        add("{spike}", "undo_spike.xyz", spike);
        ScanCloud sphere;
        sphere.positions = sphereShape(300, 0.5, 0, 0, 0, 0.001, 3).xyz;
        add("{sphere}", "undo_sphere.xyz", sphere);
        SphericalPtx first, second;
        second.rows = 10;
        second.azimuth0 = 0.05;
        const std::string ptx = temp("undo_two.ptx");
        if (std::FILE* file = std::fopen(ptx.c_str(), "w")) {
            const std::string text = first.text() + second.text();
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        names.emplace_back("{ptx}", ptx);
    }
    ~UndoFiles() {
        for (const auto& [token, path] : names)
            std::remove(path.c_str());
    }
    std::string expand(std::string text) const {
        for (const auto& [token, path] : names) {
            const std::string name = "[" + token.substr(1, token.size() - 2) + "]";
            const std::string file = path.substr(path.rfind('/') + 1);
            for (const auto& [from, to] : {std::pair(token, path), std::pair(name, file)})
                for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
                    text.replace(at, from.size(), to);
        }
        return text;
    }
};

std::vector<std::string> arguments(const UndoFiles& files, const std::vector<std::string>& lines) {
    std::vector<std::string> words = {"run", "--quiet"};
    for (const std::string& line : lines) {
        words.push_back("-e");
        words.push_back(files.expand(line));
    }
    return words;
}

// One command, the objects it works on and the number it leaves active:
// each saved after opening and after undo (the same files), and after the
// command and after redo (the same files).
struct RedoCase {
    const char* what;
    std::string open;                  // the opening line
    int opened;                        // objects it opens
    std::vector<std::string> prepare;  // lines before the command (selections)
    std::string command;
    int results;  // objects active after the command
};

// A save line for `count` new files named after `stem`, and the files.
std::string saveLine(const std::string& stem, int count, std::vector<std::string>& paths) {
    std::string line = "save";
    for (int k = 1; k <= count; ++k) {
        paths.push_back(temp(stem + std::to_string(k) + ".ply"));
        line += " " + paths.back();
    }
    return line;
}

TEST(RunUndoRedo, RedoGivesBackTheObjectsActiveAndBitForBit) {
    const UndoFiles files;
    const RedoCase cases[] = {
        {"Split Scanlines", "open {lines}", 1, {}, "dialog \"Split Scanlines\"", 2},
        {"Order Scanlines", "open {lines}", 1, {}, "dialog \"Order Scanlines\" Apply=press", 2},
        {"Fill Point Holes",
         "open {cap}",
         1,
         {"select box -1.4 -1.4 9 1.4 1.4 10.1"},
         "dialog \"Fill Point Holes\" Apply=press",
         1},
        {"Interpolate Points",
         "open {line}",
         1,
         {},
         "dialog \"Interpolate Points\" Spacing=0.0002 GapWidth=0.001",
         1},
        {"Combine Point Objects in doubles",
         "open {cap} {cloud}",
         2,
         {},
         "dialog \"Combine Point Objects\" Name=\"Cap and cloud\" DoublePrec=on Apply=press",
         1},
    };
    for (const RedoCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> opened, undone, made, redone;
        std::vector<std::string> lines = {c.open, saveLine("undo_opened_", c.opened, opened)};
        lines.insert(lines.end(), c.prepare.begin(), c.prepare.end());
        lines.insert(lines.end(), {c.command, saveLine("undo_made_", c.results, made), "undo",
                                   saveLine("undo_undone_", c.opened, undone), "redo",
                                   saveLine("undo_redone_", c.results, redone)});
        const ProgramRun result = run(arguments(files, lines));
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        for (int k = 0; k < c.opened; ++k)
            EXPECT_EQ(readFile(undone[k]), readFile(opened[k])) << "undo gives object " << k + 1;
        for (int k = 0; k < c.results; ++k)
            EXPECT_EQ(readFile(redone[k]), readFile(made[k])) << "redo gives object " << k + 1;
        for (const auto* paths : {&opened, &undone, &made, &redone})
            for (const std::string& path : *paths)
                std::remove(path.c_str());
    }
}

// A step after one that changed the objects, and what the undo after it
// says the step left ("" when the step changed something).
struct OrderCase {
    const char* what;
    std::string open;
    std::string before;  // changes the objects
    std::string step;
    std::string left;
};

}  // namespace

// `STEP; save; undo; save; redo; save`, whether or not the step changed
// something: the undo takes back that step and no other (the file saved
// after it is the one saved before the step), saying so when the step
// changed nothing (then all three files are the one saved before it); the
// redo does it again; and two more undos take back the step and the one
// before it, whatever the step left.
TEST_F(SessionTest, UndoTakesBackTheStepBeforeItWhetherOrNotItChangedSomething) {
    const UndoFiles files;
    const std::string nothing = "changed nothing";
    const OrderCase cases[] = {
        {"a fill without a hole", "open {plane}", "ordered_sample ratio=2",
         "grid_fill_holes_simple", nothing},
        {"a refinement", "open {plane}", "ordered_sample ratio=2", "refine_point_grid", ""},
        {"a grid delete without a selection", "open {plane}", "ordered_sample ratio=2",
         "grid_delete", nothing},
        {"a delete without a selection", "open {cloud}", "random_sample percentage=50", "delete",
         nothing},
        {"a cancelled dialog", "open {cloud}", "random_sample percentage=50",
         "dialog \"Perturb\" Angle=10 Cancel=press", nothing},
        {"a turn", "open {cloud}", "random_sample percentage=50", "dialog \"Perturb\" Angle=10",
         ""},
        {"smooth on flat points", "open {flat}", "random_sample percentage=50", "smooth level=1",
         nothing},
        {"smooth on rough points", "open {rough}", "shade_points", "smooth level=1", ""},
        {"an outlier selected", "open {spike}", "shade_points", "select_outliers sensitivity=50",
         "changed only what is selected or shown, which makes no undo step"},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> saved;
        const auto save = [&] {
            saved.push_back(temp("undo_order_" + std::to_string(saved.size()) + ".ply"));
            return "save " + saved.back();
        };
        std::vector<std::string> lines = {files.expand(c.open),
                                          save(),
                                          c.before,
                                          save(),
                                          c.step,
                                          save(),
                                          "undo",
                                          save(),
                                          "redo",
                                          save()};
        lines.insert(lines.end(), {"undo", "undo", save()});
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        ASSERT_EQ(session.run(steps(lines), "test"), 0) << out.str() << err.str();
        const std::string opened = readFile(saved[0]), before = readFile(saved[1]),
                          after = readFile(saved[2]), undone = readFile(saved[3]),
                          redone = readFile(saved[4]), back = readFile(saved[5]);
        EXPECT_EQ(after == before, !c.left.empty()) << "the step changed the objects or not";
        EXPECT_TRUE(undone == before) << "undo takes back the step";
        EXPECT_TRUE(redone == after) << "redo does it again";
        EXPECT_TRUE(back == opened) << "the next undo takes back the step before";
        // The undo and the redo say what the step left, or nothing.
        const std::string note = "; nothing changed: " + c.step + " " + c.left + "\n";
        for (const char* verb : {"\nundo: ", "\nredo: "}) {
            const size_t at = out.str().find(verb);
            ASSERT_NE(at, std::string::npos) << out.str();
            const std::string line = out.str().substr(at + 1, out.str().find('\n', at + 1) - at);
            if (c.left.empty())
                EXPECT_FALSE(contains(line, "nothing changed")) << line;
            else
                EXPECT_TRUE(contains(line, note)) << line;
        }
        for (const std::string& path : saved)
            std::remove(path.c_str());
    }
}

// Which steps undo and redo walk over, what a new step drops and what an
// undone step's objects leave free: each run in a session of its own, its
// status, a part of its output and of its one error line.
TEST_F(SessionTest, UndoWalksTheStepsInTheScriptsOrder) {
    const UndoFiles files;
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int status;
        std::string outPart;
        std::string errPart;
    };
    const std::string merge = "merge_point_objects name=M create_clusters=0 double_precision=1";
    const Case cases[] = {
        {"lines that are no steps",
         {"open {cloud}", "random_sample percentage=50", "save " + temp("undo_walk.xyz"),
          "select all", "activate [cloud]", "set \"Advanced/Max Number of Threads=2\"", "measure",
          "dialog \"Point Normal Info\"", "open {flat}", "activate [cloud]", "undo"},
         0,
         "\nundo: 100 points\n",
         ""},
        {"open alone", {"open {cloud}", "undo"}, 1, "", "test:2: undo: nothing to undo"},
        {"back past a step that changed nothing",
         {"open {cloud}", "random_sample percentage=50", "delete", "undo", "undo", "undo"},
         1,
         "undo: 50 points; nothing changed: delete changed nothing\nundo: 100 points\n",
         "test:6: undo: nothing to undo"},
        {"redo mirrors undo",
         {"open {cloud}", "random_sample percentage=50", "delete", "undo", "undo", "redo", "redo",
          "redo"},
         1,
         "redo: 50 points\nredo: 50 points; nothing changed: delete changed nothing\n",
         "test:8: redo: nothing to redo"},
        {"a new step drops what redo could do, also one that changed nothing",
         {"open {cloud}", "random_sample percentage=50", "undo", "delete", "redo"},
         1,
         "",
         "test:5: redo: nothing to redo"},
        {"a name an undone merge held is free",
         {"open {cloud} {flat}", merge, "undo", merge, "activate M"},
         0,
         "; new: M; removed: [cloud], [flat]\nactivate: 1 object, 1000 points\n",
         ""},
        {"redo brings the merge back while its name is free",
         {"open {cloud} {flat}", merge, "undo", "redo", "activate M"},
         0,
         "\nactivate: 1 object, 1000 points\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        for (const std::string& line : c.lines)
            lines.push_back(files.expand(line));
        std::ostringstream out, err;
        ScriptSession session(module_.host(), catalog_, *progress_, out, err);
        EXPECT_EQ(session.run(steps(lines), "test"), c.status) << out.str() << err.str();
        EXPECT_TRUE(contains(out.str(), files.expand(c.outPart))) << out.str();
        EXPECT_EQ(programLines(err.str()), c.status == 0 ? 0 : 1) << err.str();
        EXPECT_TRUE(contains(err.str(), c.errPart)) << err.str();
    }
    std::remove(temp("undo_walk.xyz").c_str());
}

namespace {

// One run: its lines, the status it ends with, a part of its output and,
// for a failure, a part of the one line that says why.
struct LineCase {
    const char* what;
    std::vector<std::string> lines;
    int status;
    std::string outPart;
    std::string errPart;
};

TEST(RunNamesAndMessages, EachRunSaysWhatItDidOrWhyNotInOneLine) {
    const UndoFiles files;
    const LineCase cases[] = {
        // A file opened again: a name of its own, by which it is activated.
        {"one file opened twice",
         {"open {cloud} {cloud}", "activate \"[cloud] 2\" [cloud]"},
         0,
         "open {cloud}: 100 points; named [cloud] 2\nactivate: 2 objects, 200 points\n",
         ""},
        {"two scans opened twice",
         {"open {ptx}", "open {ptx}", "activate \"[ptx] 4\""},
         0,
         "; named [ptx] 3\nopen {ptx}: scan 2 of 2, 36 x 10, 360 points; named [ptx] 4\n"
         "activate: 1 object, 360 points\n",
         ""},
        {"a file opened after its scans",
         {"open {plane}", "open {plane}", "open {plane}", "activate \"[plane] 3\""},
         0,
         "; named [plane] 3\nactivate: 1 object, 192 points\n",
         ""},
        // Counts of one.
        {"one point selected",
         {"open {cloud}", "select box -0.05 -0.05 1 0.05 0.05 3"},
         0,
         "select box -0.05 -0.05 1 0.05 0.05 3: 1 point selected\n",
         ""},
        // A dialog's text field takes text; its length bounds hold.
        {"a name typed into Combine Point Objects",
         {"open {cloud} {flat}",
          "dialog \"Combine Point Objects\" Name=\"Two lattices\" "
          "Clusters=off Apply=press",
          "activate \"Two lattices\""},
         0,
         "; new: Two lattices; removed: [cloud], [flat]\nactivate: 1 object, 1000 points\n",
         ""},
        {"an empty name typed into Combine Point Objects",
         {"open {cloud} {flat}", "dialog \"Combine Point Objects\" Name= Clusters=off"},
         1,
         "",
         "Name=: '' has 0 characters (it takes 1 to 500); the command was cancelled"},
        // Values a command refuses, named with the reason: those no data
        // could make good before anything runs.
        {"sample with a spacing of 0",
         {"open {cloud}", "sample max_spacing=0 curvature=0 preserve_boundary=0"},
         2,
         "",
         "-e:2: sample: max_spacing: 0 is neither a spacing (a length above 0) nor a number of "
         "points"},
        {"sample with a fraction of a point",
         {"open {cloud}", "sample max_spacing=-0.5 curvature=0 preserve_boundary=0"},
         2,
         "",
         "-e:2: sample: max_spacing: -0.5 asks for a number of points outside 1 to 2147483647"},
        // The size takes the range of the dialog's field: a millionth of
        // the objects' size up to it.
        {"uniform_sample too fine for the objects",
         {"open {cloud}", "uniform_sample size=1e-300"},
         1,
         "",
         "uniform_sample: size: '1e-300' is out of its range (9e-07 to 0.9) for these objects; "
         "nothing was changed"},
        {"interpolate_scanlines with a spacing of 0",
         {"open {lines}", "interpolate_scanlines spacing=0"},
         2,
         "",
         "interpolate_scanlines: spacing (real): '0' is out of its range (greater than 0)"},
        {"a setting of the wrong kind",
         {"open {cloud}", "set \"Advanced/Max Number of Threads=abc\""},
         2,
         "",
         "set: Advanced/Max Number of Threads: 'abc' is not a whole number"},
        {"filter_grid with a ratio below the filter's",
         {"open {plane}", "filter_grid angle=15 avoid_holes=0 ratio=0"},
         2,
         "",
         "filter_grid: ratio: '0' is out of its range (0.1 to 3.4028234663852886e+38); a "
         "negative ratio turns the criterion off"},
        {"filter_by_distance_ordered with the bounds crossed",
         {"open {plane}", "filter_by_distance_ordered min_distance=2 max_distance=1"},
         2,
         "",
         "-e:2: filter_by_distance_ordered: min_distance: 2 is above max_distance 1: no point "
         "lies within both"},
        {"Merge Scans with a target of one triangle",
         {"open {ptx}",
          "merge_grid_objects reload_full_data=0 local_noise_reduction=0 "
          "global_registration=0 max_deviation=0 max_iterations=1 spacing_enabled=0 "
          "spacing=0.02 target_enabled=1 target=1 ratio=1 global_noise_reduction=0 "
          "keep_points=1"},
         1,
         "",
         "merge_grid_objects: Envel yielded no triangles of the "},
        {"write_cwk to the name of a folder",
         {"open {lines}", "write_cwk filename=."},
         1,
         "",
         "write_cwk: Can't create file: .: Is a folder; nothing was changed"},
        {"a setting that nothing reads",
         {"open {cloud}", "set Directories/Save Dir=sub"},
         2,
         "",
         "set: 'Directories/Save Dir' is no setting the module or the program reads (the "
         "nearest is 'Directories/Save Directory')"},
        {"a save that names one file twice",
         {"open {cloud} {flat}", "save undo_twice.xyz ./undo_twice.xyz"},
         2,
         "",
         "save: './undo_twice.xyz' is named for objects 1 and 2; give each object a file of its "
         "own"},
        // Objects a command makes: counted, and named apart from the others.
        {"Order Scanlines counts the scans it made",
         {"open {lines}", "dialog \"Order Scanlines\" Apply=press"},
         0,
         "2400 -> 2639 points in ",
         ""},
        {"a scan made of one pass is named apart from its source",
         {"open {lines}", "dialog \"Split Scanlines\"", "activate [lines]/1",
          "dialog \"Order Scanlines\" Apply=press", "activate \"[lines]/1 2\""},
         0,
         "; new: [lines]/1 2\nactivate: 1 object, 770 points\n",
         ""},
        // Objects a command cannot work on, named with the reason.
        // A mesh holds nothing to reload, whatever the target.
        {"Reload Scans on a mesh",
         {"open {plane}", "grid_envel", "dialog \"Reload Scans\" Target=1"},
         0,
         "dialog \"Reload Scans\" Target=1: 192 -> 192 points in 0.00 s; nothing changed: no "
         "object has a file to reload from\n",
         ""},
        {"Reload Scans on a mesh and a scan",
         {"open {plane}", "grid_envel", "open {ptx}", "activate [plane] \"[ptx] 1\"",
          "dialog \"Reload Scans\" Target=100"},
         0,
         "Full data only available for 0 or 1 scans.\ndialog \"Reload Scans\" Target=100: 624 -> "
         "300 points in ",
         ""},
        {"Local Frame on a scan",
         {"open {plane}", "dialog \"Local Frame\""},
         1,
         "",
         "dialog \"Local Frame\": [plane] is not a point object: Local Frame shows the frame at "
         "a point of a point object; nothing was changed"},
        {"Local Frame on a cloud without points",
         {"open {bare}", "dialog \"Local Frame\""},
         0,
         "dialog \"Local Frame\": 0 -> 0 points in 0.00 s; nothing changed: the active objects "
         "hold no points\n",
         ""},
        {"Align Point Grid with one scan",
         {"open {plane}", "dialog \"Align Point Grid\""},
         1,
         "",
         "dialog \"Align Point Grid\": no ordered scan other than the active ones is open to "
         "align [plane] to; nothing was changed"},
        {"select_overlap on two scans",
         {"open {ptx}", "select_overlap level=3"},
         1,
         "",
         "select_overlap: cannot run on the active objects: it works on point objects; [ptx] 1 "
         "is an ordered scan (2 active: [ptx] 1, [ptx] 2; "},
        {"Resample Scan on two scans",
         {"open {ptx}", "dialog \"Resample Scan\" Step=2"},
         1,
         "",
         "cannot run on the active objects: it works on one object at a time; 2 objects are "
         "active"},
        {"interpolate_scanlines on a cloud",
         {"open {cloud}", "interpolate_scanlines spacing=0.01"},
         1,
         "",
         "interpolate_scanlines: cannot run on the active objects: no active object has scan "
         "lines"},
        {"a fit that fails says the command's own message",
         {"open {flat}", "select all", "fit_to_cylinder"},
         1,
         "Can't fit points to cylinder.\n",
         "fit_to_cylinder: Can't fit points to cylinder; nothing was changed"},
        // A run with nothing to do succeeds, and says so.
        {"smooth on a flat undoLattice",
         {"open {flat}", "smooth"},
         0,
         "smooth level=auto type=2: 900 points, 0 passes in ",
         ""},
        {"smooth on a flat undoLattice, why",
         {"open {flat}", "smooth"},
         0,
         "; nothing changed: level=auto measured the points of [flat] as smooth already",
         ""},
        {"smooth at a level on a flat undoLattice",
         {"open {flat}", "smooth level=1"},
         0,
         "; nothing changed: no point of [flat] moved: each lies on its fitted surface already",
         ""},
        {"smooth through a disk object on a flat undoLattice",
         {"open {flat}", "smooth memory=100000"},
         0,
         "; nothing changed: no point of [flat] moved: level=auto measured the first chunk as "
         "smooth already, or the passes it chose fitted each point where it lies",
         ""},
        {"smooth at a level on a rough undoLattice",
         {"open {rough}", "smooth level=1"},
         0,
         "smooth level=1 type=2: 900 points, 1 pass in ",
         ""},
        // What the fits found: type 1 leaves out every neighbour on a
        // crease, and 30 neighbours on a sphere of 300 points bend as much;
        // through a disk object the chunks' fits are not counted.
        {"smooth type 1 on a coarse sphere, no fit",
         {"open {sphere}", "smooth level=1 type=1"},
         0,
         "; nothing changed: no point of [sphere] moved: level=1 type=1 found no fit for any of "
         "the 300 points (type 1 leaves out of a fit every neighbour whose own neighbourhood's "
         "normals turn as at a crease)\n",
         ""},
        {"smooth through a disk object at a level on a flat undoLattice",
         {"open {flat}", "smooth level=1 memory=100000"},
         0,
         "; nothing changed: no point of [flat] moved: each point got no fit in its chunk or lies "
         "on its fitted surface already\n",
         ""},
        {"Interpolate Points with more points than a line holds",
         {"open {line}", "dialog \"Interpolate Points\" Spacing=0.00001 GapWidth=0.001"},
         1,
         "",
         "dialog \"Interpolate Points\": no object was interpolated: the lines of [line] cannot "
         "take points 1e-05 apart (a line would hold 179911; a scan line holds at most 65535 "
         "points); nothing was changed"},
        {"Interpolate Points on one line it can and one it cannot",
         {"open {line} {lines}", "dialog \"Interpolate Points\" Spacing=0.00001 GapWidth=0.001"},
         0,
         "[line] was left as it was: its lines cannot take points 1e-05 apart",
         ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(arguments(files, c.lines));
        ASSERT_EQ(result.status, c.status) << result.out << result.err;
        if (!c.outPart.empty()) {
            EXPECT_TRUE(contains(result.out, files.expand(c.outPart))) << result.out;
        }
        if (c.status == 0) {
            EXPECT_EQ(programLines(result.err), 0) << result.err;
            continue;
        }
        EXPECT_EQ(programLines(result.err), 1) << result.err;
        EXPECT_TRUE(contains(result.err, files.expand(c.errPart))) << result.err;
    }
}

// A setting given on the command line or in a settings file is checked as
// a script's is: refused before the run (status 2), where a settings file
// that cannot be read is a failure (status 1).
TEST(RunNamesAndMessages, SettingsOfTheWrongKindAreRefusedBeforeTheRun) {
    const ProgramRun result = run({"run", "--set", "Memory/MemLimit=lots", "-e", "undo"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, "--set: Memory/MemLimit: 'lots' is not a number"))
        << result.err;

    const std::string file = temp("wrong-kind.settings");
    std::ofstream(file) << "# limits\nAdvanced/Envel Byte Per Point=320\nMemory/MemLimit=lots\n";
    const ProgramRun fromFile = run({"run", "--settings", file, "-e", "undo"});
    EXPECT_EQ(fromFile.status, 2) << fromFile.err;
    EXPECT_EQ(fromFile.err, "cloudops: " + file + ":3: Memory/MemLimit: 'lots' is not a number\n");
    std::remove(file.c_str());
    const ProgramRun unread = run({"run", "--settings", file, "-e", "undo"});
    EXPECT_EQ(unread.status, 1) << unread.err;
}

// A key that neither the module nor the program reads is most likely
// misspelt: --set refuses it before the run (status 2), a settings file
// (which may hold keys of other programs) has it told in one warning line;
// both name the nearest key known.
TEST(RunNamesAndMessages, SettingsNothingReadsAreRefusedOrToldOf) {
    const ProgramRun result =
        run({"run", "--set", "Directories/Save Dir=sub", "-e", "open /nonexistent.ply"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "cloudops: --set: 'Directories/Save Dir' is no setting the module or the program "
              "reads (the nearest is 'Directories/Save Directory')\n");

    // The host's dialog persistence reads the remembered values of the
    // Merge Scans dialog: those keys are taken.
    const ProgramRun remembered =
        run({"run", "--set", "Merge Scans/Max Iterations=5", "-e", "undo"});
    EXPECT_EQ(remembered.err, "cloudops: -e:1: undo: nothing to undo\n");

    const std::string file = temp("unknown-keys.settings");
    std::ofstream(file) << "Other Program/Colour=blue\nmerge scans/max iterations=5\n"
                           "Advanced/LDH Flag=0\n";
    const ProgramRun fromFile = run({"run", "--settings", file, "-e", "undo"});
    EXPECT_EQ(fromFile.status, 1) << "the script ran: " << fromFile.err;
    EXPECT_EQ(fromFile.err,
              "cloudops: warning: " + file +
                  ":1: 'Other Program/Colour' is no setting the module or the program reads (the "
                  "nearest is 'General/History Mode')\n"
                  "cloudops: warning: " +
                  file +
                  ":2: 'merge scans/max iterations' is no setting the module or the program reads "
                  "(the nearest is 'Merge Scans/Max Iterations')\n"
                  "cloudops: -e:1: undo: nothing to undo\n");
    std::remove(file.c_str());
}

// What a user gave comes back in an error line on one line and readable: a
// long value cut (its ends kept, the bytes left out counted), bytes that
// are no text escaped.
TEST(RunNamesAndMessages, ErrorLinesCutLongValuesAndEscapeBytesThatAreNoText) {
    const std::string script = temp("long-name.cloudops"), binary = temp("binary.settings");
    std::ofstream(script) << "merge_point_objects name=" << std::string(100000, 'n') << "\n";
    std::ofstream(binary, std::ios::binary) << std::string("\x01\x02\xff=\x1b[2J\n", 8);
    const ProgramRun cut = run({"run", script});
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.err, "cloudops: " + script + ":1: merge_point_objects: name (string): '" +
                           std::string(223, 'n') + "...[99762 bytes left out]..." +
                           std::string(15, 'n') + "' has 100000 characters (it takes 1 to 500)\n");
    const ProgramRun escaped = run({"run", "--settings", binary, "-e", "undo"});
    EXPECT_EQ(escaped.status, 1);
    EXPECT_EQ(escaped.err.substr(0, escaped.err.find('\n') + 1),
              "cloudops: warning: " + binary +
                  ":1: '\\x01\\x02\\xff' is no setting the module or the program reads (the "
                  "nearest is 'Memory/MemLimit')\n");
    for (const std::string& path : {script, binary})
        std::remove(path.c_str());
}

// A text field is listed as one, with its length bounds.
TEST(RunNamesAndMessages, CommandsListsATextFieldAsText) {
    const ProgramRun result = run({"commands"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out,
                         "\"Combine Point Objects\"  (GenMergePointsCmd, script "
                         "merge_point_objects)\n    Name        text    1 to 500 characters\n"))
        << result.out;
}

}  // namespace
