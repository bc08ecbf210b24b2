// `cloudops run` and `cloudops commands` as a user runs them: the built
// program on scan files, its exit status and messages, the example scan
// sampled end to end, and Ctrl+C during a long command.

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "examples/line_scan_example.h"
#include "host/io/scan_file.h"
#include "program_run.h"
#include "support/fifo_peer.h"
#include "support/line_sheet_scan.h"
#include "support/normal_shapes.h"
#include "support/scene_scans.h"
#include "support/selection_scenes.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

// n points spread over the unit cube by a seeded linear congruential
// generator: large clouds that take long enough to interrupt.
ScanCloud randomCubeCloud(int n, unsigned seed) {
    // Fills the cloud in file order, three consecutive generator states for each point's x, y and
    // z, so the same n and seed give the same cloud in each run. Callers rely on that only for
    // repeatable timing and point counts, not for particular coordinates.
    ScanCloud cloud;
    // The cast comes before the multiplication, so the product is computed in size_t and not in
    // int. With the million points the interrupt tests ask for this makes 3,000,000 doubles, sized
    // once, and the loop below then overwrites the zeros resize left.
    cloud.positions.resize(3 * static_cast<size_t>(n));
    unsigned state = seed;
    for (double& v : cloud.positions) {
        state = state * 1103515245u + 12345u;
        // The unsigned state wraps modulo 2^32. Its low 8 bits, the least random ones of such a
        // generator, are shifted out, which leaves 24 bits; divided by 2^24 = 16777216 they give a
        // value from 0 up to but not including 1, exact in a double.
        v = (state >> 8) / 16777216.0;
    }
    return cloud;
}

// The inputs of the writer tests in `folder`: lines.ply, a line scan of 4
// lines of 20 points, and grid.ply and grid2.ply, the same 6 x 7 scan.
void writeWriterInputs(const std::string& folder) {
    // The fields not set here keep the defaults of LineSheetScan and SyntheticScan. The file names
    // matter as well as the contents: write_ac derives its file name from the scan's name, so the
    // tests expect targets such as grid.ply.ac from grid.ply.
    LineSheetScan sheet;
    sheet.lines = 4;
    sheet.pointsPerLine = 20;
    writeCloud(folder + "/lines.ply", sheet.make());
    SyntheticScan grid;
    grid.rows = 6;
    grid.columns = 7;
    writeCloud(folder + "/grid.ply", toScanCloud(generateScan(grid)));
    writeCloud(folder + "/grid2.ply", toScanCloud(generateScan(grid)));
}

// Runs one script three ways: as -e steps, from a script file and from standard input. The
// coordinates are small whole numbers and 0.5, which a float and a double both hold exactly, so
// the positions read back can be compared for equality whatever width the PLY file uses.
TEST(RunProgram, VerbsWorkOnScanFiles) {
    ScanCloud cloud;
    for (int i = 0; i < 10; ++i)
        cloud.positions.insert(cloud.positions.end(), {i * 1.0, i * 2.0, 0.5});
    const std::string in = temp("in.xyz");
    const std::string out = temp("out.ply");
    writeCloud(in, cloud);

    // Each -e argument is one script line, run in order. The four steps here are open, select, set
    // and save; the set step prints no line of its own, which is why the output is expected to
    // have three lines and not four.
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e", "select all", "-e",
                                   "set General/History Mode=1", "-e", "save " + out});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(contains(result.out, ": 10 points\n")) << result.out;
    EXPECT_EQ(lineCount(result.out), 3) << result.out;  // open, select, save
    ScanCloud saved;
    std::string error;
    // A file that cannot be read ends the test here with the reader's message. Going on would
    // compare an empty cloud and hide the reason.
    ASSERT_TRUE(readScanFile(out, saved, error)) << error;
    EXPECT_EQ(saved.positions, cloud.positions);

    // The same script from a file and from standard input.
    const std::string script = temp("script.cloudops");
    // The stream is a temporary, destroyed at the end of this statement, so the script is flushed
    // and closed before the program below opens it. Its first line is a comment, which checks that
    // lines starting with # are passed over and do not count as unknown commands.
    std::ofstream(script) << "# copy\nopen " << in << "\nsave " << out << "\n";
    EXPECT_EQ(run({"run", script}).status, 0);
    // The script name - stands for standard input, and the second argument of run names the file
    // that feeds it. The run writes the same target as the one before, so it also replaces an
    // existing file.
    EXPECT_EQ(run({"run", "-"}, script).status, 0);
    std::remove(script.c_str());
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// Checks that a script is judged as a whole before its first step runs. Each case opens a scan
// that exists, most also save, and one line is wrong; had the steps run up to the error, the open
// would have printed its line, and in the first three cases the save would have left a file.
TEST(RunProgram, RefusedScriptsRunNothingAndSayWhichLine) {
    const std::string out = temp("never.ply");
    const std::string in = sourceRoot() + "/examples/scan.ply";
    struct Case {
        std::vector<std::string> arguments;
        const char* message;  // how the one line starts
    };
    // In the messages -e:3 means the third -e argument, counted from 1 with the open as -e:1. The
    // values are chosen just outside a range where possible, such as 101 for 0 to 100, 11 for 0 to
    // 10 or -2 for -1 to 3, and a few are extreme, near the largest int.
    const Case cases[] = {
        {{"run", "-e", "open " + in, "-e", "save " + out, "-e", "frobnicate"},
         "cloudops: -e:3: unknown command 'frobnicate'"},
        {{"run", "-e", "open " + in, "-e", "save " + out, "-e", "select"},
         "cloudops: -e:3: select needs 'all', 'none', 'box XMIN YMIN ZMIN XMAX YMAX ZMAX', "
         "'slivers LENGTH', 'islands AREA' or 'boundary outer|holes|all [grow=N]'"},
        {{"run", "-e", "open " + in, "-e", "save " + out, "-e", "undo now"},
         "cloudops: -e:3: undo takes nothing"},
        // Ranges from the commands' dialogs and rules, checked before the files load.
        {{"run", "-e", "open " + in, "-e", "random_sample percentage=101", "-e", "save " + out},
         "cloudops: -e:2: random_sample: percentage (real): '101' is out of its range (0 to "
         "100)"},
        {{"run", "-e", "open " + in, "-e", "uniform_sample size=0", "-e", "save " + out},
         "cloudops: -e:2: uniform_sample: size (real): '0' is out of its range (greater than 0)"},
        // A list's item number, and a range the rules give under another key.
        {{"run", "-e", "open " + in, "-e", "select_disconnected_components separation=3 size=1",
          "-e", "save " + out},
         "cloudops: -e:2: select_disconnected_components: separation (int): '3' is out of its "
         "range (0 to 2)"},
        {{"run", "-e", "open " + in, "-e", "select_outliers sensitivity=-1", "-e", "save " + out},
         "cloudops: -e:2: select_outliers: sensitivity (real): '-1' is out of its range (0 to "
         "100)"},
        {{"run", "-e", "open " + in, "-e", "select_overlap level=11", "-e", "save " + out},
         "cloudops: -e:2: select_overlap: level (int): '11' is out of its range (0 to 10)"},
        // A button's id, or -1 for none.
        {{"run", "-e", "open " + in, "-e", "repair_point_normals action=5", "-e", "save " + out},
         "cloudops: -e:2: repair_point_normals: action (int): '5' is out of its range (-1 to 4)"},
        {{"run", "-e", "open " + in, "-e", "repair_point_normals action=2147483647"},
         "cloudops: -e:2: repair_point_normals: action (int): '2147483647' is out of its range "
         "(-1 to 4)"},
        // Merge Scans' noise levels: an item of their lists (the local one
        // also -1), never a smoothing radius of thousands of cells.
        {{"run", "-e", "open " + in, "-e", "merge_grid_objects local_noise_reduction=10000", "-e",
          "save " + out},
         "cloudops: -e:2: merge_grid_objects: local_noise_reduction (int): '10000' is out of its "
         "range (-1 to 3)"},
        {{"run", "-e", "open " + in, "-e", "merge_grid_objects local_noise_reduction=2147483646",
          "-e", "save " + out},
         "cloudops: -e:2: merge_grid_objects: local_noise_reduction (int): '2147483646' is out "
         "of its range (-1 to 3)"},
        {{"run", "-e", "open " + in, "-e", "merge_grid_objects local_noise_reduction=-2", "-e",
          "save " + out},
         "cloudops: -e:2: merge_grid_objects: local_noise_reduction (int): '-2' is out of its "
         "range (-1 to 3)"},
        {{"run", "-e", "open " + in, "-e", "merge_grid_objects global_noise_reduction=5", "-e",
          "save " + out},
         "cloudops: -e:2: merge_grid_objects: global_noise_reduction (int): '5' is out of its "
         "range (0 to 4)"},
        // The name of a combined object: the dialog greys OK while it is empty.
        {{"run", "-e", "open " + in, "-e", "merge_point_grid_objects name=\"\"", "-e",
          "save " + out},
         "cloudops: -e:2: merge_point_grid_objects: name (string): '' has 0 characters (it "
         "takes 1 to 500)"},
        {{"run", "-e", "open " + in, "-e", "merge_point_objects name=\"\"", "-e", "save " + out},
         "cloudops: -e:2: merge_point_objects: name (string): '' has 0 characters (it takes 1 "
         "to 500)"},
    };
    for (const Case& c : cases) {
        // The cases share one output name. No file may appear for any of them, so nothing has to
        // be removed between two runs.
        const ProgramRun result = run(c.arguments);
        // Status 2 is the status for a script or command line refused before it runs. A step that
        // fails while running gives 1, as FailuresAreOneLineAndNonZero shows.
        EXPECT_EQ(result.status, 2) << result.err;
        // rfind with start position 0 can match at index 0 alone, so the result is 0 exactly when
        // the text starts with the message. Otherwise it is npos and the check fails; a message
        // found later in the text does not count.
        EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
        EXPECT_EQ(lineCount(result.err), 1) << result.err;
        EXPECT_EQ(result.out, "");  // not even the open ran
        EXPECT_FALSE(exists(out));
    }
}

// Tells the two kinds of failure apart by exit status: 1 when a step fails as it runs, such as a
// missing scan or an undo with no history, and 2 when the command line or the script itself cannot
// be used. In both the text must start with the program's name.
TEST(RunProgram, FailuresAreOneLineAndNonZero) {
    const std::string out = temp("never.ply");
    // A normal a double holds but not the float the point object keeps.
    const std::string beyondFloat = temp("beyond-float.xyz");
    // Six columns make the last three a normal. 1e300 parses as a double but lies far above the
    // largest float, about 3.4e38, so the open must refuse it, naming the file, the line and the
    // component nx, and must not store an infinity.
    std::ofstream(beyondFloat) << "0 0 0 1e300 0 0\n";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // A part that must occur anywhere in the message. The start of the text is checked
        // separately for all cases, so the parts can leave out the prefix.
        const char* part;
    };
    // The cases with status 1 need a script that passes the checks and then fails at a step. The
    // /nonexistent paths and the folder . cover the ways a script file can be unreadable; the
    // folder has a message of its own because opening one does not fail in the same way.
    const Case cases[] = {
        {{"run", "-e", "open /nonexistent/scan.ply", "-e", "save " + out},
         1,
         "/nonexistent/scan.ply"},
        {{"run", "-e", "save " + out}, 1, "no active object"},
        {{"run", "-e", "open " + beyondFloat, "-e", "save " + out},
         1,
         "beyond-float.xyz: line 1: nx: '1e300' does not fit a float"},
        {{"run", "-e", "undo"}, 1, "nothing to undo"},
        {{"run", "/nonexistent/script"}, 2, "/nonexistent/script: cannot read the script: No such"},
        {{"run", "."}, 2, ".: cannot read the script: it is a folder"},
        {{"run"}, 2, "no script given"},
        {{"run", "-e", "undo", "script"}, 2, "not both"},
        {{"run", "--bogus", "-e", "undo"}, 2, "unknown option '--bogus'"},
        {{"run", "--settings", "/nonexistent/settings", "-e", "select all"},
         1,
         "/nonexistent/settings"},
    };
    for (const Case& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.part << ": " << result.err;
        EXPECT_TRUE(contains(result.err, c.part)) << result.err;
        EXPECT_EQ(result.err.rfind("cloudops: ", 0), 0u) << result.err;
        // A failure, or a script that cannot be read, is one line (a usage
        // error adds the usage).
        if (c.status == 1 || contains(c.part, "cannot read the script")) {
            // A one-line message is required for status 1 and for unreadable scripts. The usage
            // errors, such as an unknown option, are left out of this check since they print the
            // usage after the message and so take more lines.
            EXPECT_EQ(lineCount(result.err), 1) << result.err;
        }
        EXPECT_FALSE(exists(out));
    }
    std::remove(beyondFloat.c_str());
}

// Six XYZ columns: colours 0..255 (the usual colour export) open as
// colours and save as PLY colours; unit normals open as normals; numbers
// that are neither are refused with the file and the line, nothing saved.
TEST(RunProgram, SixXyzColumnsAreNormalsOrColoursOrRefused) {
    // Three small files differ only in their last three columns, and one output name serves the
    // three runs in turn. The first two runs must save the file anew; the third must not, so the
    // file is removed before it.
    const std::string colours = temp("six-rgb.xyz"), normals = temp("six-normals.xyz"),
                      neither = temp("six-neither.xyz"), out = temp("six-out.ply");
    // Whole numbers from 0 to 255 with no unit length among them in the first row: 255 128 0
    // cannot be a normal. The second row, 0 1 0, has length 1 and could be either, so the kind has
    // to be settled over the file and not row by row.
    std::ofstream(colours) << "0 0 0 255 128 0\n1 0 0 0 1 0\n0 1 0 12 34 56\n";
    std::ofstream(normals) << "0 0 0 0 0 1\n1 0 0 0.6 0.8 0\n0 1 0 -1 0 0\n";
    // The first and third rows are unit normals, so the second decides. 7.9 is no whole number and
    // 436 is above 255, which rules out colours, and its length, the root of 7.9^2 + 436^2 + 12^2
    // = 190302, is about 436, which rules out a unit normal.
    std::ofstream(neither) << "0 0 0 0 0 1\n1 0 0 7.9 436 12\n0 1 0 -1 0 0\n";

    ProgramRun result = run({"run", "--quiet", "-e", "open " + colours, "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "six-rgb.xyz: 3 points\n")) << result.out;
    ScanCloud saved = readCloud(out);
    EXPECT_FALSE(saved.hasNormals());
    // A byte value v must come back as the very float v / 255.0f, since the vectors are compared
    // without a tolerance. For example 128 gives about 0.50196 and 1 gives about 0.00392.
    const std::vector<float> rgb = {1.0f, 128 / 255.0f, 0,           0,          1 / 255.0f,
                                    0,    12 / 255.0f,  34 / 255.0f, 56 / 255.0f};
    EXPECT_EQ(saved.colours, rgb);

    result = run({"run", "--quiet", "-e", "open " + normals, "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "six-normals.xyz: 3 points, normals unoriented\n"))
        << result.out;
    saved = readCloud(out);
    EXPECT_FALSE(saved.hasColours());
    // 0.6f and 0.8f are float literals widened to double, because the normals pass through a float
    // on their way. Written as 0.6 and 0.8 they would differ from the values read in the last
    // digits and the exact comparison would fail.
    EXPECT_EQ(saved.normals, (std::vector<double>{0, 0, 1, 0.6f, 0.8f, 0, -1, 0, 0}));

    // The two runs above left a file under this name. Without removing it, the check at the end
    // that nothing was saved would fail even when the refused run wrote nothing.
    std::remove(out.c_str());
    result = run({"run", "--quiet", "-e", "open " + neither, "-e", "save " + out});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.err,
                         "six-neither.xyz: line 2: the last three numbers are neither unit "
                         "normals (line 2: '7.9 436 12' has length 436)"))
        << result.err;
    EXPECT_EQ(lineCount(result.err), 1) << result.err;
    EXPECT_FALSE(exists(out));
    for (const std::string& path : {colours, normals, neither})
        std::remove(path.c_str());
}

// The three subcommands must answer --help with status 0 and a usage line that starts the output
// and names the subcommand. The general help is checked for the entry of run, and the help of run
// for its list of verbs.
TEST(RunProgram, HelpForTheProgramAndEachCommand) {
    for (const char* command : {"run", "commands", "classes"}) {
        const ProgramRun help = run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.rfind(std::string("Usage: cloudops [--module PATH] ") + command, 0), 0u)
            << help.out;
    }
    const ProgramRun help = run({"--help"});
    EXPECT_TRUE(contains(help.out, "  run SCRIPT")) << help.out;
    EXPECT_TRUE(contains(run({"run", "--help"}).out, "select all|none"));
}

// The expected text includes the column padding and the line breaks, so a change to the layout of
// the listing has to be made here too. The default of -1 lies outside both ranges; together with
// the word required it says that a script must give the value.
TEST(RunProgram, CommandsListsTheDeclaredParameters) {
    const ProgramRun result = run({"commands"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out,
                         "uniform_sample  (GenUniformSampleCmd)\n"
                         "    size  real   required  default -1  values greater than 0, within "
                         "the range set when it starts\n"))
        << result.out;
    EXPECT_TRUE(contains(result.out,
                         "random_sample  (GenRandomSampleCmd)\n"
                         "    percentage  real   required  default -1  values 0 to 100\n"))
        << result.out;
}

// The cell of a position in a grid of edge `size` anchored at `low`, by the
// grid's own formula over the box's largest side.
std::tuple<long long, long long, long long> cellOf(const double* p, const double* low, double size,
                                                   double side) {
    // Mathematically the scale is just 1 / size, but the two steps through the side round as the
    // grid's own formula does, which matters for a point near a cell boundary. With size 0.05 and
    // side 2 the spacing is 0.025 and the scale 40 / 2 = 20, so a point 0.12 above the low corner
    // falls in cell floor(2.4) = 2.
    const double spacing = size / side;
    const double scale = (1.0 / spacing) / side;
    // floor and not a plain cast, so that a value slightly below 0 gives cell -1 instead of being
    // cut to 0. The low corner itself gives cell 0 on each axis.
    return {static_cast<long long>(std::floor((p[0] - low[0]) * scale)),
            static_cast<long long>(std::floor((p[1] - low[1]) * scale)),
            static_cast<long long>(std::floor((p[2] - low[2]) * scale))};
}

// Checks the sampler against cells computed here from the input file. The kept points must fall in
// distinct cells, and the set of their cells must equal the set the input occupies, so no cell is
// lost and none keeps two points.
TEST(RunProgram, UniformSampleOfTheExampleScanKeepsOnePointPerCell) {
    const std::string in = sourceRoot() + "/examples/scan.ply";
    const std::string out = temp("sampled.ply");
    // The same number as in the script line below, which carries it as text. The two have to be
    // changed together.
    const double size = 0.05;
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "uniform_sample size=0.05", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;

    ScanCloud input, output;
    std::string error;
    ASSERT_TRUE(readScanFile(in, input, error)) << error;
    ASSERT_TRUE(readScanFile(out, output, error)) << error;
    double low[3], high[3];
    for (int a = 0; a < 3; ++a) {
        // Starts both bounds at the coordinates of the first point, so the box needs no artificial
        // start values. It does need a scan with at least one point.
        low[a] = high[a] = input.positions[static_cast<size_t>(a)];
        for (size_t i = 0; i < input.size(); ++i) {
            low[a] = std::min(low[a], input.positions[3 * i + a]);
            high[a] = std::max(high[a], input.positions[3 * i + a]);
        }
    }
    // The grid takes one side for its three axes, the longest of the box, and the flat axes share
    // it. The cells are cubes for that reason.
    const double side = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    // Sets drop repeats, so occupied ends up with each cell once however many input points it
    // holds. For kept, the result of insert tells whether the cell was new; a false there means
    // two output points in one cell.
    std::set<std::tuple<long long, long long, long long>> occupied, kept;
    for (size_t i = 0; i < input.size(); ++i)
        occupied.insert(cellOf(&input.positions[3 * i], low, size, side));
    for (size_t i = 0; i < output.size(); ++i)
        EXPECT_TRUE(kept.insert(cellOf(&output.positions[3 * i], low, size, side)).second)
            << "two kept points share a cell";
    // With the check for shared cells above, equality of the two sets also fixes the size of the
    // output: one point for each occupied cell.
    EXPECT_EQ(kept, occupied);
    EXPECT_TRUE(output.hasColours());
    // The step's line gives the counts before and after and then a time, which varies. The
    // expected text therefore stops right after the word in.
    EXPECT_TRUE(contains(result.out, "uniform_sample size=0.05: " + std::to_string(input.size()) +
                                         " -> " + std::to_string(output.size()) + " points in "))
        << result.out;
    std::remove(out.c_str());
}

// Saves the object after a random sample, after its undo and after its redo. The undone points
// must equal the input in order and value, and the redone ones the first sample, which shows that
// redo restores the stored result and does not draw a new sample.
TEST(RunProgram, RandomSampleThenUndoAndRedoThroughTheDocument) {
    ScanCloud cloud;
    // The coordinates are multiples of 0.5, 1 and 0.25, so they are exact in binary and survive
    // being written as text and read back. That allows the comparisons below to be exact.
    for (int i = 0; i < 1000; ++i)
        cloud.positions.insert(cloud.positions.end(), {i * 0.5, (i % 7) * 1.0, (i % 13) * 0.25});
    const std::string in = temp("thousand.xyz");
    const std::string sampled = temp("sampled.xyz");
    const std::string undone = temp("undone.xyz");
    const std::string redone = temp("redone.xyz");
    writeCloud(in, cloud);
    const ProgramRun result = run({"run", "-e", "open " + in, "-e", "random_sample percentage=25",
                                   "-e", "save " + sampled, "-e", "undo", "-e", "save " + undone,
                                   "-e", "redo", "-e", "save " + redone});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "random_sample percentage=25: 1000 -> 250 points in "))
        << result.out;
    ScanCloud a, b, c;
    std::string error;
    ASSERT_TRUE(readScanFile(sampled, a, error)) << error;
    ASSERT_TRUE(readScanFile(undone, b, error)) << error;
    ASSERT_TRUE(readScanFile(redone, c, error)) << error;
    // 25 percent of 1000 points is 250, taken as an exact count and not as a chance for each
    // point. A sampler that kept every point with probability 0.25 would miss it in most runs.
    EXPECT_EQ(a.size(), 250u);
    EXPECT_EQ(b.positions, cloud.positions);
    EXPECT_EQ(c.positions, a.positions);
    for (const std::string& path : {in, sampled, undone, redone})
        std::remove(path.c_str());
}

// Opens a cloud of a million points, starts a slow command and sends Ctrl+C when its busy text
// shows up. The program must end by the signal, report the objects unchanged and not go on to the
// save.
TEST(RunProgram, InterruptCancelsTheRunningCommandAndWritesNothing) {
    // Enough points that each command runs for a while; each is interrupted
    // when its busy step begins.
    struct Case {
        const char* line;
        const char* name;
        const char* busyText;
    };
    const Case cases[] = {
        {"uniform_sample size=0.001", "uniform_sample", "Performing uniform sample"},
        {"select_outliers sensitivity=50", "select_outliers", "Computing point to model distances"},
    };
    // The size has to keep both commands busy well past the moment their text appears. If a
    // command finished before the signal arrived, the cancelled message would be missing and the
    // test would fail.
    const int n = 1000000;
    const ScanCloud cloud = randomCubeCloud(n, 12345);
    const std::string in = temp("big.ply");
    const std::string out = temp("big-out.ply");
    writeCloud(in, cloud);

    for (const Case& c : cases) {
        // The last argument is the text to wait for. The save is part of the script so that a
        // program which ignored the signal, or went on after the cancelled step, would leave a
        // file for the check below to find.
        const InterruptedRun result = runInterrupted(
            {"run", "-e", "open " + in, "-e", c.line, "-e", "save " + out}, c.busyText);
        // If the signal was not sent, the program ended or never showed the text, and the checks
        // after this would say nothing about cancelling. The test therefore stops here and shows
        // the program's messages.
        ASSERT_TRUE(result.sent) << result.err;
        // The program ends by the signal itself, not by an ordinary exit with a status of its own,
        // so a shell or script that started it can see that it was interrupted.
        EXPECT_EQ(result.signal, SIGINT) << result.err;
        EXPECT_TRUE(contains(result.err, std::string(c.name) +
                                             ": cancelled; the objects are as they were (" +
                                             std::to_string(n) + " points)"))
            << result.err;
        EXPECT_FALSE(exists(out));
    }
    std::remove(in.c_str());
}

// ---- normals ---------------------------------------------------------------------

// A noisy sphere of radius 1 around the origin, as a scanner gives it:
// 30 000 points moved by noise of sigma 0.2 % of the radius, without
// normals or with the true normals flipped at random.
std::string writeSphere(const std::string& name, bool flippedNormals) {
    // The arguments are the point count, the radius, the centre, the noise and the seed. The fixed
    // seed gives the same sphere to each caller, so the limits on angles and shares in the tests
    // hold from run to run.
    const NormalShape shape = sphereShape(30000, 1.0, 0, 0, 0, 0.002, 11);
    ScanCloud cloud;
    cloud.positions = shape.xyz;
    if (flippedNormals) {
        cloud.normals = shape.normals;
        // i counts coordinates, so i / 3 is the point. The multiplier leaves 5 when divided by 7,
        // so with a 64-bit size_t the test depends on 5 times the point number modulo 7: of seven
        // points in a row, numbers 0, 3 and 6 are flipped. About 43 percent end up pointing
        // inward, in a fixed pattern.
        for (size_t i = 0; i < cloud.normals.size(); i += 3)
            if ((i / 3 * 2654435761u) % 7 < 3)
                for (size_t k = i; k < i + 3; ++k)
                    cloud.normals[k] = -cloud.normals[k];
    }
    const std::string path = temp(name);
    writeCloud(path, cloud);
    return path;
}

// How the normals of a saved sphere compare with its true ones.
struct NormalQuality {
    // The members keep these defaults when the file has no normals, so a caller must look at
    // hasNormals before it reads the angles or the outward share. A zero median would otherwise
    // look like a perfect result.
    bool hasNormals = false;
    bool oriented = false;  // the file says so
    double median = 0;      // unoriented angle to the truth, degrees
    double p95 = 0;
    double outward = 0;  // share pointing outward
};

// Measures a saved sphere against the truth without a reference file: for a sphere of centre 0 the
// true normal at a point is the direction of the point itself. It therefore works only for the
// files of writeSphere and what the program makes of them.
NormalQuality qualityOf(const std::string& path) {
    ScanCloud cloud;
    std::string error;
    EXPECT_TRUE(readScanFile(path, cloud, error)) << error;
    NormalQuality q;
    q.hasNormals = cloud.hasNormals();
    q.oriented = cloud.normalsOriented;
    // Covers a cloud without normals and also a file that could not be read, which leaves the
    // cloud empty. Going on would index normals that are not there and divide by a size of zero.
    if (!q.hasNormals) return q;
    std::vector<double> angles;
    int outward = 0;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const double* p = &cloud.positions[3 * i];
        const double* n = &cloud.normals[3 * i];
        // The angle ignores the sign of the normal, so it measures accuracy alone; whether the
        // normal points out or in is counted separately on the next line. A flipped but otherwise
        // exact normal gives angle 0 here.
        angles.push_back(unorientedAngle(p, n));
        // The dot product of position and normal is positive when the normal leaves the sphere.
        // The comparison yields 0 or 1, which is added to the count; a normal exactly at right
        // angles to the radius counts as not outward.
        outward += p[0] * n[0] + p[1] * n[1] + p[2] * n[2] > 0.0;
    }
    std::sort(angles.begin(), angles.end());
    // The angles were sorted just before, so the percentiles are plain lookups. With 30,000 points
    // the median is entry 15000 and the 95th percentile entry 28500.
    q.median = angles[angles.size() / 2];
    q.p95 = angles[angles.size() * 95 / 100];
    q.outward = static_cast<double>(outward) / static_cast<double>(cloud.size());
    return q;
}

// The script repairs a sphere without normals, saves it, opens two dialogs that report on the
// normals, undoes and saves again. One undo must be enough to remove the computed normals, so the
// two dialogs may not leave history steps of their own.
TEST(RunProgram, RepairingANoisySphereGivesAccurateOutwardNormals) {
    const std::string in = writeSphere("sphere.ply", false);
    const std::string repaired = temp("repaired.ply");
    const std::string undone = temp("undone.ply");
    // Display Normals is given a scale of 0.02, within its range for an object of this size.
    // RefusedDialogLinesWriteNothing uses 5 on a like sphere and is refused.
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e", "repair_point_normals action=3", "-e",
             "save " + repaired, "-e", "dialog \"Point Normal Info\"", "-e",
             "dialog \"Display Normals\" Scale=0.02", "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    // The checks on the output follow the steps: the dialog's report, the step's line with its
    // counts, the state after the repair, the number of segments drawn, one for each point, and
    // the undo back to no normals.
    EXPECT_TRUE(contains(result.out, "any normal information? yes\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "repair_point_normals action=3: 30000 -> 30000 points in "))
        << result.out;
    EXPECT_TRUE(contains(result.out, "; normals: oriented\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Normals: yes\nOriented: yes\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "; draws 30000 segments of length 0.02\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "undo: 30000 points; normals: none\n")) << result.out;

    const NormalQuality q = qualityOf(repaired);
    ASSERT_TRUE(q.hasNormals);
    EXPECT_TRUE(q.oriented);
    // The limits are in degrees and leave room for the noise of 0.2 percent of the radius. The
    // typical error must stay under 2 degrees and 95 percent of the points under 5.
    EXPECT_LT(q.median, 2.0);
    EXPECT_LT(q.p95, 5.0);
    // Orientation has to hold over the whole sphere, with up to 0.5 percent of the points allowed
    // to be wrong. Random signs would give about 0.5 here and all inward normals about 0.
    EXPECT_GE(q.outward, 0.995);
    EXPECT_FALSE(qualityOf(undone).hasNormals) << "undo took the computed normals back";
    for (const std::string& path : {in, repaired, undone})
        std::remove(path.c_str());
}

// Takes the sphere whose normals have mixed signs and lets the command turn them one way. Accuracy
// is not checked again, since the normals were exact before and only their signs are at stake.
TEST(RunProgram, OrientNormalsTurnsRandomlyFlippedNormalsOutward) {
    const std::string in = writeSphere("flipped.ply", true);
    const std::string out = temp("oriented.ply");
    // Makes sure the input really is mixed before the command is judged. The flip pattern leaves
    // about 4 of 7 normals outward, a share near 0.57; an input already outward would let the test
    // pass without any work done.
    ASSERT_LT(qualityOf(in).outward, 0.7);
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e",
                                   "dialog \"Orient Normals\"", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "open " + in + ": 30000 points, normals unoriented\n"))
        << result.out;
    const NormalQuality q = qualityOf(out);
    EXPECT_GE(q.outward, 0.995);
    EXPECT_TRUE(q.oriented);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// Each case puts one faulty dialog line after an open and a selection and before a save. The
// status tells when the fault was found: 2 for a line refused with the script, 1 for a range that
// is known only once the objects are loaded.
TEST(RunProgram, RefusedDialogLinesWriteNothing) {
    const std::string in = writeSphere("refused.ply", true);
    const std::string out = temp("refused-out.ply");
    struct Case {
        std::string line;
        int status;
        std::string part;
    };
    // The upper limit in the last message is cut after its first digits, as it follows from the
    // size of the object. The other messages are given with their key lists and ranges in full.
    const Case cases[] = {
        // Refused with the script, before anything runs.
        {"dialog \"Recompute Normals\" Length=2", 2,
         "-e:3: dialog \"Recompute Normals\": unknown key 'Length' (known: Neighborhood, Angle, "
         "Quadrics, Cancel)"},
        {"dialog \"Orient Normal\"", 2, "-e:3: dialog: unknown command \"Orient Normal\""},
        // A value out of the range its field takes whatever the objects:
        // refused once the settings are read, before anything runs.
        {"dialog \"Recompute Normals\" Angle=45 Neighborhood=9", 2,
         "-e:3: dialog \"Recompute Normals\": Neighborhood (whole number): '9' is out of its "
         "range (0 to 3)\n"},
        // Refused when the line runs (its range follows the objects): the
        // command is cancelled.
        {"dialog \"Display Normals\" Scale=5", 1, "Scale=5: '5' is out of its range (0 to 0."},
    };
    for (const Case& c : cases) {
        // The faulty line is the third -e argument, after the open and the selection, which is why
        // the messages name -e:3.
        const ProgramRun result =
            run({"run", "-e", "open " + in, "-e", "select all", "-e", c.line, "-e", "save " + out});
        EXPECT_EQ(result.status, c.status) << c.line;
        EXPECT_TRUE(contains(result.err, c.part)) << result.err;
        // The open's line must be printed exactly when the status is 1. For a status of 2 its
        // absence proves that the script was refused before any step ran.
        EXPECT_EQ(contains(result.out, "open "), c.status == 1) << "read first, then run";
        EXPECT_FALSE(exists(out)) << c.line;
        // Normally there is nothing to remove. If a case did write the file, its failure is
        // reported above and the next case still starts without it, so one fault does not spread
        // to the others.
        std::remove(out.c_str());
    }
    std::remove(in.c_str());
}

// Commands that have no script form are listed by their quoted dialog title, with the keys their
// dialog line accepts. The spacing of the columns is part of the comparison.
TEST(RunProgram, CommandsListsTheDialogKeysOfCommandsWithoutAScriptForm) {
    const ProgramRun result = run({"commands"});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* part :
         {"repair_point_normals  (GenRepairPointNormalsCmd)\n    action  int    required",
          "\"Orient Normals\"  (GenOrientNormalsCmd)\n    no dialog: runs at once\n",
          "\"Recompute Normals\"  (GenRecomputeNormalsCmd)\n    Neighborhood  whole number  0 to "
          "3\n"
          "    Angle         number        0 to 90\n    Quadrics      on|off\n",
          "\"Display Normals\"  (GenDisplayNormalsCmd)\n    Scale     number  range set when it "
          "starts\n"})
        EXPECT_TRUE(contains(result.out, part)) << part << "\n" << result.out;
    // A command with a script form is listed under that name, here repair_point_normals, and must
    // not appear a second time under its dialog title.
    EXPECT_FALSE(contains(result.out, "\"Repair Normals\"")) << "it has a script form";
}

// The names in a directory.
std::set<std::string> entriesOf(const std::string& directory) {
    // Lists one directory level, without subfolders' contents and without the entries for the
    // folder itself and its parent, which directory_iterator passes over. A set gives a fixed
    // order, so listings can be compared directly.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(RunProgram, InterruptedSaveEndsWithNoFileOnceOrTwice) {
    // The paused program holds the save once its temporary file exists and
    // waits for a signal: Ctrl+C, `timeout`'s SIGTERM or a closed
    // terminal's SIGHUP, once (the save notices and stops, then the program
    // ends by the signal) or twice (the second ends the program from the
    // signal handler, by that signal). Either way no file is left, neither
    // in the save's folder nor in $TMPDIR.
    const TempFolder folder("save");
    // A second folder serves as $TMPDIR for the program, so that temporary files put there instead
    // of beside the target are noticed too. It starts empty and has to be empty after each case.
    const TempFolder temporary("save-tmp");
    const std::string& directory = folder.path();
    ScanCloud cloud;
    for (int i = 0; i < 1000; ++i)
        cloud.positions.insert(cloud.positions.end(), {i * 1.0, 2.0, 3.0});
    writeCloud(directory + "/in.xyz", cloud);
    // An existing target with known contents. Half of the cases save over it, and it must hold
    // these bytes afterwards; the other cases save to a name that does not exist yet and must not
    // create it.
    std::ofstream(directory + "/old.ply") << "old contents";

    struct Case {
        int signal;
        int count;
        const char* target;
    };
    // The eight cases cross the three signals with one or two deliveries and with a new or an
    // existing target, though not in every combination. SIGINT is tried with all four.
    const Case cases[] = {{SIGINT, 1, "new.ply"}, {SIGINT, 1, "old.ply"},  {SIGINT, 2, "new.ply"},
                          {SIGINT, 2, "old.ply"}, {SIGTERM, 1, "new.ply"}, {SIGTERM, 2, "old.ply"},
                          {SIGHUP, 1, "old.ply"}, {SIGHUP, 2, "new.ply"}};
    for (const Case& c : cases) {
        const std::string target = c.target;
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " " + std::to_string(c.count) + " " +
                     target);
        InterruptOptions options;
        // With this option the text handed back in err also holds the program's normal output. The
        // checks below depend on it, since they look in err for the lines of the open and of the
        // save.
        options.withOutput = true;
        options.environment = {"TMPDIR=" + temporary.path()};
        // The number tells the paused program how many signals to wait for, the same count as
        // passed to runInterruptedWhen. If the two differed, the program would leave its pause too
        // early or wait for a signal that does not come.
        options.pauses = {"--pause-in-save", std::to_string(c.count)};
        options.signal = c.signal;
        // The first once the save waits, the second once the first was
        // seen (two pending signals of a kind would be one).
        bool temporarySeen = false;
        // Asked again and again with the text so far, this answers true once for each signal to
        // send. The counter inside the closure remembers how far it got: 0 before the first
        // signal, 1 after it, 2 after the second. Without it the first marker, which stays in the
        // text, would release both signals at once.
        const auto ready = [&, waited = 0](const std::string& err) mutable {
            if (waited == 0 && contains(err, "pause: in save\n")) {
                // The folder is looked at while the program is held in the save, so the temporary
                // file has to be there: in.xyz, old.ply and one more make three. The check proves
                // that the interrupt really came in the middle of a save.
                temporarySeen = entriesOf(directory).size() == 3;  // in, old, temporary
                waited = 1;
                return true;
            }
            if (waited == 1 && contains(err, "pause: interrupted once\n")) {
                waited = 2;
                return true;
            }
            return false;
        };
        // The second save would create never.ply if the program went on after the interrupted one.
        // The listing of the folder below shows that it did not.
        const InterruptedRun result = runInterruptedWhen(
            {"run", "-e", "open " + directory + "/in.xyz", "-e", "save " + directory + "/" + target,
             "-e", "save " + directory + "/never.ply"},
            ready, c.count, options);
        EXPECT_TRUE(result.sent) << result.err;
        EXPECT_TRUE(temporarySeen);
        EXPECT_EQ(result.signal, c.signal) << result.err;
        EXPECT_TRUE(contains(result.err, "open " + directory + "/in.xyz: 1000 points\n"));
        // After one signal the save itself notices and reports that nothing was written. After two
        // the program is ended from the signal handler, which leaves only the short general
        // message.
        EXPECT_TRUE(contains(result.err, c.count == 1 ? "save " + directory + "/" + target +
                                                            ": cancelled; nothing was written\n"
                                                      : std::string("cloudops: interrupted\n")))
            << result.err;
        // The line a finished save prints must not appear. It would claim a file that does not
        // exist or was not replaced.
        EXPECT_FALSE(contains(result.err, target + ": 1000 points")) << result.err;
        // The listing must hold the two files from before the run, so the temporary file, the new
        // target and never.ply are ruled out with one comparison.
        EXPECT_EQ(entriesOf(directory), (std::set<std::string>{"in.xyz", "old.ply"}));
        EXPECT_EQ(readFile(directory + "/old.ply"), "old contents");
        EXPECT_TRUE(entriesOf(temporary.path()).empty());
    }
}

// A Ctrl+C that comes once the last step, a save, has put its file in
// place: the file is complete and kept, the line says that step finished,
// and the program ends by the signal as after any other Ctrl+C.
TEST(RunProgram, InterruptAfterTheLastSaveKeepsItsFileAndEndsBySignal) {
    // Uses a folder of its own so that the listing at the end shows whether the save left anything
    // besides its file.
    const TempFolder folder("save-last");
    const std::string in = folder.path() + "/in.xyz", out = folder.path() + "/out.xyz";
    ScanCloud cloud;
    for (int i = 0; i < 1000; ++i)
        cloud.positions.insert(cloud.positions.end(), {i * 1.0, 2.0, 3.0});
    writeCloud(in, cloud);
    InterruptOptions options;
    // The program is held after the step named save has finished. The signal therefore meets a run
    // with no work left to cancel, which is the moment this test is about.
    options.pauses = {"--pause-after-step", "save"};
    const InterruptedRun result = runInterruptedWhen(
        {"run", "-e", "open " + in, "-e", "save " + out},
        [](const std::string& err) { return contains(err, "pause: after step\n"); }, 1, options);
    ASSERT_TRUE(result.sent) << result.err;
    EXPECT_EQ(result.signal, SIGINT) << result.err;
    // The message names the last step by position and text, -e:2 and the save line, so that a user
    // can tell that the file is complete although the program ended by a signal.
    EXPECT_TRUE(contains(result.err,
                         "cloudops: interrupted after the last step had finished (-e:2: "
                         "save " +
                             out + ")\n"))
        << result.err;
    EXPECT_EQ(readCloud(out).positions, cloud.positions);
    EXPECT_EQ(entriesOf(folder.path()), (std::set<std::string>{"in.xyz", "out.xyz"}));
}

// A signal that comes as the program exits, once its last look at the
// run's end is behind it (the paused program waits there, after programMain
// has returned, the static objects going), still ends the program by that
// signal, after it says that every step had finished; the file stays.
TEST(RunProgram, ASignalAsTheProgramExitsEndsItBySignal) {
    // One case for each of the three signals the program handles at its exit. The text, the file
    // and the way the program ends have to be the same for all three apart from the signal itself.
    const TempFolder folder("save-exit");
    const std::string in = folder.path() + "/in.xyz", out = folder.path() + "/out.xyz";
    ScanCloud cloud;
    for (int i = 0; i < 100; ++i)
        cloud.positions.insert(cloud.positions.end(), {i * 1.0, 2.0, 3.0});
    writeCloud(in, cloud);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // The file of the previous signal would otherwise satisfy the check at the end of the
        // loop. Removed first, the file read there must come from this run.
        std::remove(out.c_str());
        InterruptOptions options;
        options.pauses = {"--pause-at-exit"};
        options.signal = signal;
        const InterruptedRun result = runInterruptedWhen(
            {"run", "-e", "open " + in, "-e", "save " + out},
            [](const std::string& err) { return contains(err, "pause: at exit\n"); }, 1, options);
        ASSERT_TRUE(result.sent) << result.err;
        EXPECT_EQ(result.signal, signal) << "exit status " << result.status << "\n" << result.err;
        // The two lines are checked as one text, so nothing may be printed between the pause and
        // the message. That shows the message comes from the signal that arrived in the pause.
        EXPECT_TRUE(contains(
            result.err, "pause: at exit\ncloudops: interrupted once every step had finished\n"))
            << result.err;
        EXPECT_EQ(readCloud(out).positions, cloud.positions);
    }
}

// A Ctrl+C that comes once a writer's file is in place, before the command
// returns: the step has finished. Its line and the file written are
// printed, the file is the new one, and the program ends by the signal as
// after a last step, or before the next step, which does not run.
TEST(RunProgram, InterruptOnceAWritersFileIsInPlaceFinishesTheStep) {
    // Runs four writer steps, holds the program once the writer's file has its final name and
    // sends one Ctrl+C there. The step then counts as finished, so its lines must be printed and
    // the word cancelled must not appear.
    const TempFolder folder("writer-placed");
    const auto file = [&](const std::string& name) { return folder.path() + "/" + name; };
    writeWriterInputs(folder.path());
    struct Case {
        std::string open, line, target, magic;
        std::string printed;  // how its line starts, when not as given
        std::string next;     // a step after it, which does not run
    };
    // The first column is the scan to open, the fourth the bytes the new file starts with. QPX has
    // a zero byte as its fourth, so the string is built with an explicit length of 4; from the
    // plain literal it would end at the zero and hold three characters.
    const Case cases[] = {
        {"lines.ply", "write_qpx filename=part", "part-0001.qpx", std::string("QPX\0", 4),
         "write_qpx filename=\"part\"", ""},
        {"lines.ply", "dialog \"Write QPX\" BaseName=part", "part-0001.qpx",
         std::string("QPX\0", 4), "", "save " + file("never.ply")},
        {"lines.ply", "write_cwk filename=" + file("lines.cwk"), "lines.cwk", "CWK",
         "write_cwk filename=\"" + file("lines.cwk") + "\"", ""},
        {"grid.ply", "write_ac", "grid.ply.ac", "II\r\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts another file under the target's name first. As the program pauses only once the new
        // file is in place, the comparison of the first bytes at the end tells the new file from
        // this one.
        std::ofstream(file(c.target)) << "OLD\n";
        InterruptOptions options;
        options.withOutput = true;
        options.pauses = {"--pause-at-file", "/" + c.target};
        std::vector<std::string> arguments = {"run",
                                              "--set",
                                              "Directories/Save Directory=" + folder.path(),
                                              "-e",
                                              "open " + file(c.open),
                                              "-e",
                                              c.line};
        // Adds a third step to the case that has one. It is a save whose file must not appear, and
        // its presence changes the expected message from after the last step to before -e:3.
        if (!c.next.empty()) arguments.insert(arguments.end(), {"-e", c.next});
        const InterruptedRun result = runInterruptedWhen(
            arguments,
            [](const std::string& err) { return contains(err, "pause: file in place\n"); }, 1,
            options);
        ASSERT_TRUE(result.sent) << result.err;
        EXPECT_EQ(result.signal, SIGINT) << result.err;
        EXPECT_FALSE(contains(result.err, "cancelled")) << result.err;
        // The written file and the step's line must follow each other directly. The step is
        // printed in the program's own form, with quotes around text values, so filename=part is
        // expected as filename="part"; where that equals the given line, printed is left empty.
        EXPECT_TRUE(contains(result.err, "wrote " + file(c.target) + "\n" +
                                             (c.printed.empty() ? c.line : c.printed) + ": "))
            << result.err;
        EXPECT_TRUE(contains(result.err, c.next.empty()
                                             ? "cloudops: interrupted after the last step had "
                                               "finished (-e:2: " +
                                                   c.line + ")\n"
                                             : std::string("cloudops: interrupted before -e:3\n")))
            << result.err;
        // Compares as many bytes as the expected start has. A file that was not replaced would
        // begin with OLD and fail.
        EXPECT_EQ(readFile(file(c.target)).substr(0, c.magic.size()), c.magic);
        EXPECT_FALSE(exists(file("never.ply")));
    }
}

// A second Ctrl+C while a writer writes ends the program at once, from the
// signal handler: the temporary files of the step (the file being written
// and those written before it, waiting for their rename) are removed then,
// whichever writer made them, and every file they would have replaced is
// as it was. The paused program holds the writer past half of its bar, its
// temporary files on disk, until both signals came.
TEST(RunProgram, SecondInterruptInAWriterLeavesNoTemporaryFile) {
    // Like the test of two signals during a save, but for the file writers, some of which write
    // several files in one step. The folder must end up as it was before the step, including a
    // file the step would have replaced.
    const TempFolder folder("writer-twice");
    const auto file = [&](const std::string& name) { return folder.path() + "/" + name; };
    writeWriterInputs(folder.path());
    // Two scans in one open, so that a step writes two files. When the writer is held on one of
    // them, an earlier one may be waiting for its rename, and both have to disappear.
    const std::string two = "open " + file("grid.ply") + " " + file("grid2.ply");
    struct Case {
        std::string open, line;
        std::vector<std::string> pauses;
        std::string old;  // a file the step would replace
    };
    // Builds the pause arguments for a writer: hold when the busy text matches, and stay held
    // until two signals have come. The text has to match what the writer shows, which is why the
    // cwk and ac cases differ from the qpx ones.
    const auto inWork = [](const std::string& text) {
        return std::vector<std::string>{"--pause-in-work", text, "--in-work-signals", "2"};
    };
    // For the steps that write two files the existing file is sometimes the first target,
    // part-0001.qpx, and sometimes the second, such as part-0002.qpx or b.ply. Both places in the
    // order have to leave it untouched.
    const Case cases[] = {
        {"open " + file("lines.ply"), "write_cwk filename=" + file("lines.cwk"),
         inWork("Writing files..."), "lines.cwk"},
        {two, "write_ac", inWork("Writing files..."), "grid.ply_1.ac"},
        {two, "write_qpx filename=part", inWork("Saving data in"), "part-0001.qpx"},
        {two, "dialog \"Write QPX\" BaseName=part", inWork("Saving data in"), "part-0002.qpx"},
        {two, "save " + file("a.ply") + " " + file("b.ply"), {"--pause-in-save", "2"}, "b.ply"},
    };
    const std::set<std::string> inputs = {"lines.ply", "grid.ply", "grid2.ply"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(file(c.old)) << "OLD\n";
        // What the folder must hold before and after the run: the three inputs and the file to be
        // replaced. Both the check for a temporary file and the final comparison are made against
        // this set.
        std::set<std::string> before = inputs;
        before.insert(c.old);
        InterruptOptions options;
        options.withOutput = true;
        options.pauses = c.pauses;
        // The first once the writer waits with its temporary file on disk,
        // the second once the first was seen.
        bool temporarySeen = false;
        // Works as the counter in InterruptedSaveEndsWithNoFileOnceOrTwice does, one true answer
        // for each of two signals. It accepts either pause text, since the last case is held in a
        // save and the others in a writer's work.
        const auto ready = [&, waited = 0](const std::string& err) mutable {
            if (waited == 0 && (contains(err, "pause: in work, past half\n") ||
                                contains(err, "pause: in save\n"))) {
                // Only more entries than before are required, not a fixed number, because the
                // writers differ in how many temporary files they have at the moment they are
                // held.
                temporarySeen = entriesOf(folder.path()).size() > before.size();
                waited = 1;
                return true;
            }
            if (waited == 1 && contains(err, "pause: interrupted once\n")) {
                waited = 2;
                return true;
            }
            return false;
        };
        const InterruptedRun result =
            runInterruptedWhen({"run", "--set", "Directories/Save Directory=" + folder.path(), "-e",
                                c.open, "-e", c.line},
                               ready, 2, options);
        ASSERT_TRUE(result.sent) << result.err;
        EXPECT_TRUE(temporarySeen);
        EXPECT_EQ(result.signal, SIGINT) << result.err;
        EXPECT_TRUE(contains(result.err, "cloudops: interrupted\n")) << result.err;
        EXPECT_EQ(entriesOf(folder.path()), before);
        // The existing file must still hold its old text, so the step did not rename a finished
        // file over it before it was ended. The listing alone would not show such a replacement,
        // as the name stays the same.
        EXPECT_EQ(readFile(file(c.old)), "OLD\n");
        // The next case finds the inputs alone.
        for (const std::string& name : entriesOf(folder.path()))
            if (inputs.count(name) == 0) std::filesystem::remove(file(name));
    }
}

// Saves twice through a symbolic link: first with a writable file behind it, then with a read-only
// one. The link has to remain a link and the file behind it is the one that changes or stays.
TEST(RunProgram, SaveWritesThroughLinksAndKeepsReadOnlyFiles) {
    const TempFolder folder("links");
    const std::string& directory = folder.path();
    ScanCloud cloud;
    cloud.positions = {1, 2, 3};
    writeCloud(directory + "/in.xyz", cloud);
    std::ofstream(directory + "/real.xyz") << "old contents";
    // The link holds a relative name, which is resolved from the folder the link is in and not
    // from the program's working directory. A save that resolved it wrongly would write or fail
    // somewhere else.
    ASSERT_EQ(symlink("real.xyz", (directory + "/link.xyz").c_str()), 0);

    const std::vector<std::string> script = {"run", "-e", "open " + directory + "/in.xyz", "-e",
                                             "save " + directory + "/link.xyz"};
    ProgramRun result = run(script);
    EXPECT_EQ(result.status, 0) << result.err;
    struct stat info {};
    // lstat describes the link itself. stat would follow it and report a regular file even when
    // the link is intact, so it could not tell whether the save replaced the link.
    ASSERT_EQ(lstat((directory + "/link.xyz").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(directory + "/real.xyz"), "1 2 3\n");

    // Takes away write permission from the file but not from the folder. A rename needs permission
    // on the folder alone, so a save that renames a temporary file into place has to look at the
    // file's own mode to respect it.
    ASSERT_EQ(chmod((directory + "/real.xyz").c_str(), 0444), 0);
    result = run(script);
    EXPECT_EQ(result.status, 1);
    // The message names the link, the path the user gave, and not the file it leads to. The whole
    // text is compared, so nothing else may be printed on the error output.
    EXPECT_EQ(result.err, "cloudops: -e:2: " + directory +
                              "/link.xyz: the file is read-only; it was not replaced\n");
    EXPECT_EQ(readFile(directory + "/real.xyz"), "1 2 3\n");
    EXPECT_EQ(entriesOf(directory), (std::set<std::string>{"in.xyz", "link.xyz", "real.xyz"}));
}

// A save never replaces what is not a regular file: a FIFO or a character
// device behind a link gets the file as a redirection would and stays what
// it was; a folder (or a link to one) refuses the script before it runs.
TEST(RunProgram, SaveWritesIntoFifosAndDevicesAndRefusesAFolder) {
    // Builds a folder with one target of each kind, a FIFO, a device and a folder, and a link to
    // each. The saves go through the links, and afterwards the types behind them are looked at
    // again.
    const TempFolder folder("streams");
    const std::string& directory = folder.path();
    const auto in = [&](const std::string& name) { return directory + "/" + name; };
    ScanCloud cloud;
    cloud.positions = {1, 2, 3, 4, 5, 6};
    writeCloud(in("in.ply"), cloud);
    ASSERT_EQ(mkfifo(in("p.ply").c_str(), 0600), 0);
    // A device of /dev/null's numbers in the test's folder, else a FIFO.
    const bool device = makeNullDevice(in("null.ply"));
    if (!device) {
        ASSERT_EQ(mkfifo(in("null.ply").c_str(), 0600), 0);
    }
    ASSERT_EQ(mkdir(in("dir.ply").c_str(), 0755), 0);
    // The links to-p.ply, to-null.ply and to-dir.ply hold relative names and therefore lead to the
    // entries beside them.
    for (const char* name : {"p.ply", "null.ply", "dir.ply"})
        ASSERT_EQ(symlink(name, in(std::string("to-") + name).c_str()), 0);

    // The reader has to exist before the program runs, since opening a FIFO for writing waits
    // until some process opens it for reading. Without it the save would not get past its open.
    std::unique_ptr<FifoPeer> reader = FifoPeer::reader(in("p.ply"));
    std::unique_ptr<FifoPeer> nullReader = device ? nullptr : FifoPeer::reader(in("null.ply"));
    // The third save writes the same object to an ordinary file. It serves as the reference for
    // the bytes that came through the FIFO.
    ProgramRun result = run({"run", "-e", "open " + in("in.ply"), "-e", "save " + in("to-p.ply"),
                             "-e", "save " + in("to-null.ply"), "-e", "save " + in("copy.ply")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "save " + in("to-p.ply") + ": 2 points\n")) << result.out;
    // stop ends the reader and returns what it received. The bytes must not be empty and must
    // equal copy.ply, so writing into a stream gives the same file as writing to disk.
    const std::string streamed = reader->stop();
    EXPECT_FALSE(streamed.empty());
    EXPECT_TRUE(streamed == readFile(in("copy.ply")));
    if (nullReader) {
        EXPECT_TRUE(nullReader->stop() == streamed);
    }
    struct stat info {};
    // lstat on the entries themselves, not on the links, shows whether the save kept the FIFO and
    // the device or put a regular file in their place.
    ASSERT_EQ(lstat(in("p.ply").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    ASSERT_EQ(lstat(in("null.ply").c_str(), &info), 0);
    EXPECT_TRUE(device ? S_ISCHR(info.st_mode) : S_ISFIFO(info.st_mode));

    // A folder is refused under its own name and through the link. The name in the message is the
    // one given, status 2 and the empty output show that the scan was not even opened.
    for (const char* name : {"dir.ply", "to-dir.ply"}) {
        result = run({"run", "-e", "open " + in("in.ply"), "-e", "save " + in(name)});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "cloudops: -e:2: save: '" + in(name) + "' is a folder; name a file to write\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(in("dir.ply")));
    // The eight entries are in.ply, p.ply, null.ply, dir.ply, the three links and copy.ply. More
    // would mean a temporary file was left behind.
    EXPECT_EQ(entriesOf(directory).size(), 8u);
}

// A FIFO opens as a stream once its writer comes; while it waits (and while
// it streams in) the first Ctrl+C ends the run.
TEST(RunProgram, OpenReadsAFifoAndAnswersTheFirstCtrlCWhileItWaits) {
    // Two runs use the same FIFO. The first has a writer that supplies two points and must open
    // them as from a file; the second has a writer that sends nothing and must be stoppable while
    // it waits.
    const TempFolder folder("fifo-open");
    const std::string& directory = folder.path();
    const std::string fifo = directory + "/f.xyz";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The peer stands ready with two lines of text. The program sees the end of the data when the
    // peer has written them, and reports 2 points.
    std::unique_ptr<FifoPeer> writer = FifoPeer::writer(fifo, "1 2 3\n4 5 6\n");
    ProgramRun opened = run({"run", "-e", "open " + fifo});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, "open " + fifo + ": 2 points\n");
    writer->stop();

    // Ready once the program holds the FIFO open: it then waits for bytes
    // from this writer, which sends none, so that only the Ctrl+C ends the
    // run.
    int held = -1;
    const InterruptedRun stopped =
        runInterruptedWhen({"run", "-e", "open " + fifo}, [&](const std::string&) {
            // Opening a FIFO for writing without blocking fails as long as no process has it open
            // for reading, so held stays -1 and the question is asked again. The first success
            // proves that the program is in its open. O_CLOEXEC keeps this write end out of
            // programs started later.
            if (held < 0) held = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return held >= 0;
        });
    // Closed only after the run has ended. Closed earlier, the program would see the end of the
    // data and finish the open as an empty file, without any need for the signal.
    if (held >= 0) close(held);
    EXPECT_TRUE(stopped.sent);
    EXPECT_EQ(stopped.signal, SIGINT) << stopped.err;
    EXPECT_EQ(stopped.err, "cloudops: -e:1: open " + fifo + ": cancelled; it was not opened\n");
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// An interrupted run that takes no notice of its signal (here SIGWINCH,
// which the program leaves at its default, sent at once; the program then
// waits on a FIFO no one ever writes, however fast it starts) is killed at
// the run's own limit, and the test fails saying so, rather than waiting
// for ctest to stop it.
TEST(RunProgram, AnInterruptedRunThatGoesOnIsKilledAtItsLimit) {
    // Tests the helper and not the program: runInterruptedWhen must give up on a run that outlives
    // its signal. The FIFO without a writer makes sure that the program does not finish on its
    // own.
    const TempFolder folder("fifo-limit");
    const std::string fifo = folder.path() + "/f.xyz";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    InterruptOptions options;
    options.signal = SIGWINCH;
    // The limit counts from the last signal, in seconds. It is kept short because the test has to
    // wait it out in full.
    options.limit = 1.0;
    InterruptedRun result;
    // The macro from gtest-spi.h runs the statement, catches the failure it reports and passes
    // only if that failure is a non-fatal one containing the given text. The result is assigned
    // inside it so that the fields can be checked afterwards.
    EXPECT_NONFATAL_FAILURE(
        result = runInterruptedWhen(
            {"run", "-e", "open " + fifo}, [](const std::string&) { return true; }, 1, options),
        "still going 1 s after its last signal");
    EXPECT_TRUE(result.sent);
    EXPECT_TRUE(result.killed);
    // The signal that ended the program is the helper's SIGKILL and not the SIGWINCH that was
    // sent, whose default action is to do nothing.
    EXPECT_EQ(result.signal, SIGKILL);
}

// A settings file that is a FIFO is read as a stream: while it waits for
// its bytes the first Ctrl+C or SIGTERM ends the run by that signal, the
// script not begun. (The writer goes at once after the signal, so that a
// program that took no notice would read an empty file and go on.)
TEST(RunProgram, ASettingsFifoAnswersTheFirstSignalWhileItWaits) {
    // The settings are read before the script starts, so the run has to be stoppable there too.
    // The scan file exists and could be opened, so an open line in the output would show that the
    // script began.
    const TempFolder folder("fifo-settings");
    const std::string fifo = folder.path() + "/set.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = folder.file("a.xyz");
    std::ofstream(file) << "1 2 3\n";
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // Ready once the program holds the FIFO open; asked again at once
        // after the signal, the writer goes.
        int held = -1;
        // Becomes true when the first signal is released. The next time the question is asked, the
        // writer's end is closed.
        bool signalled = false;
        InterruptOptions options;
        options.signal = signal;
        // Two signals are announced but the second is not sent, because the answer after the first
        // is false from then on. The count of 2 only serves to have the question asked once more
        // after the signal; for this reason the test does not look at whether all signals were
        // sent.
        const InterruptedRun stopped = runInterruptedWhen(
            {"run", "--settings", fifo, "-e", "open " + file},
            [&](const std::string&) {
                if (signalled) {
                    // Closing the only write end gives the waiting program an end of data at once.
                    // A program that had missed the signal would now go on with empty settings and
                    // open the scan, and the comparison of the messages would fail.
                    if (held >= 0) close(held);
                    held = -1;
                    return false;
                }
                held = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                // The comparison is evaluated first and its result assigned to signalled and
                // returned. Until the program has the FIFO open, the open fails, both stay false
                // and the question is repeated.
                return signalled = held >= 0;
            },
            2, options);
        if (held >= 0) close(held);
        EXPECT_EQ(stopped.signal, signal) << stopped.err;
        EXPECT_EQ(stopped.err, "cloudops: " + fifo + ": cancelled; no setting was read from it\n");
    }
}

// ---------------------------------------------------------------------------
// Ordered scans

// A range-grid PLY scan without a scanner position or viewing direction
// is taken as seen from the origin, and `open` says so; `save` then writes
// no scanner position, and the file opened again says the same and filters
// the same (the angle to the scanner taken from the origin again).
TEST(RunProgram, AGridWithoutAScannerPositionSaysSoAndSavesNone) {
    // Takes the scanner position out of a generated grid before writing it, so that the program
    // has to fall back to the origin. The file it saves must not present that assumption as a
    // recorded position.
    SyntheticScan s;
    s.rows = 30;
    s.columns = 40;
    s.step = 0.02;
    s.centre = NaxVector(0.5, 0, 0);
    // The normal has length 1 (0.36 + 0.64) and is tilted away from the line of sight. A plane
    // seen at a slant gives the angle filter something to remove, which a plane seen straight on
    // might not.
    s.planeNormal = NaxVector(0.6, 0, 0.8);
    ScanCloud cloud = toScanCloud(generateScan(s));
    cloud.grid.hasScanner = false;
    const std::string in = temp("no-scanner.ply"), out = temp("no-scanner-saved.ply");
    writeCloud(in, cloud);
    const std::string filter = "filter_grid angle=45 avoid_holes=0";
    ProgramRun first =
        run({"run", "--quiet", "-e", "open " + in, "-e", "save " + out, "-e", filter});
    ASSERT_EQ(first.status, 0) << first.err;
    // The grid is given as columns x rows, so 30 rows of 40 columns read 40 x 30, and their
    // product is the 1200 points of a grid without holes.
    EXPECT_TRUE(contains(first.out, "open " + in + ": scan 40 x 30, 1200 points; no scanner " +
                                        "position: taken as the origin, which its normals face\n"))
        << first.out;
    EXPECT_FALSE(contains(readFile(out), "scanner_position"));
    EXPECT_FALSE(readCloud(out).grid.hasScanner);
    ProgramRun again = run({"run", "--quiet", "-e", "open " + out, "-e", filter});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(contains(again.out,
                         "1200 points; no scanner position: taken as the origin, which its "
                         "normals face\n"))
        << again.out;
    // Cuts the step's text from its name to just before the time, which differs between two runs.
    // What is left has the counts before and after, and the run on the saved file must print the
    // same.
    const size_t at = first.out.find("filter_grid angle=45 ");
    ASSERT_NE(at, std::string::npos) << first.out;
    const std::string counts = first.out.substr(at, first.out.find(" in ", at) - at);
    EXPECT_TRUE(contains(again.out, counts)) << counts << "\n" << again.out;
    // If no point were removed, the two runs would agree without the angle having been used at
    // all, and the test would prove nothing.
    EXPECT_FALSE(contains(counts, "1200 -> 1200")) << "the filter takes some points";
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// A 200 x 150 plane seen from the origin, with a hole and five flying
// pixels, coloured.
SyntheticScan planeScan() {
    // The hole is given by its first row and column, counted from 1, and its extent: rows 60 to 69
    // and columns 80 to 94, 150 cells without a point. The fixed seed gives the same flying pixels
    // each time, which the tests rely on for their counts.
    SyntheticScan s;
    s.rows = 150;
    s.columns = 200;
    s.step = 0.005;
    s.holes.push_back({60, 80, 10, 15});
    s.flyingPixels = 5;
    s.colours = true;
    s.seed = 29;
    return s;
}

// The points of a saved scan by cell: position and colour.
std::map<uint32_t, std::vector<double>> byCell(const ScanCloud& cloud) {
    // Keyed by cell, so two scans can be compared whatever order their points are stored in. The
    // cloud must have a grid and colours, as both are indexed without a check.
    std::map<uint32_t, std::vector<double>> out;
    for (size_t i = 0; i < cloud.size(); ++i) {
        // Holds six numbers for each point: x, y, z and then the three colour components.
        // Comparing two such maps compares cells, positions and colours exactly.
        std::vector<double> v(cloud.positions.begin() + static_cast<long>(3 * i),
                              cloud.positions.begin() + static_cast<long>(3 * i + 3));
        for (int c = 0; c < 3; ++c)
            v.push_back(cloud.colours[3 * i + static_cast<size_t>(c)]);
        out[cloud.grid.cells[i]] = v;
    }
    return out;
}

ScanCloud readBack(const std::string& path) {
    // Reads a file that has to be a scan. Unlike readCloud it also reports a failure when the grid
    // is missing, and it returns the cloud even then, so the caller's own checks still run.
    ScanCloud cloud;
    std::string error;
    EXPECT_TRUE(readScanFile(path, cloud, error)) << error;
    EXPECT_TRUE(cloud.hasGrid()) << path;
    return cloud;
}

TEST(RunProgram, OrderedScansKeepTheirGridThroughFilterSelectionAndUndo) {
    // One script follows a scan through a filter, undo, a selection by slivers, deletion, cropping
    // and a reopening of the filtered file. Two independent ways, the filter and the deletion of
    // the selection, must leave the same points.
    const SyntheticPoints points = generateScan(planeScan());
    ASSERT_EQ(points.flying.size(), 5u);
    const ScanCloud input = toScanCloud(points);
    const std::string in = temp("plane.ply");
    writeCloud(in, input);
    // Each flying pixel and the three points before it whose quads reach it.
    std::set<uint32_t> gone;
    // The point numbers and the rows and columns count from 1, the cell numbers of the file from
    // 0. A flying pixel at row 50, column 70 of the 200 columns is cell 49 x 200 + 69 = 9869, and
    // the three before it whose quads reach it are 9868, 9669 and 9668.
    for (int p : points.flying) {
        const NaxGridPoint cell = points.cells[static_cast<size_t>(p - 1)];
        for (int dr : {0, 1})
            for (int dc : {0, 1})
                gone.insert(static_cast<uint32_t>((cell.row - 1 - dr) * 200 + cell.col - 1 - dc));
    }
    // The expected result of the filter: the input without those cells. The output line below asks
    // for 20 selected points, four for each of the five pixels, so no two of these groups overlap.
    std::map<uint32_t, std::vector<double>> kept = byCell(input);
    for (uint32_t cell : gone)
        kept.erase(cell);
    // The names stand in the order the results are checked, not the order they are written:
    // files[3], the undone scan, is saved before files[2], which needs the filtered file to be
    // opened again.
    const std::string names[] = {"same.ply",   "filtered.ply", "again.ply",
                                 "undone.ply", "deleted.ply",  "cropped.ply"};
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(temp(name));

    // Both undo steps bring back the full scan before the next edit, so the deletion and the crop
    // start from the same points as the filter. The crop works on the selection that was made
    // before the deletion and comes back with the undo.
    const ProgramRun result = run({"run",
                                   "-e",
                                   "open " + in,
                                   "-e",
                                   "save " + files[0],
                                   "-e",
                                   "filter_grid angle=-1 avoid_holes=0 edgeLength=0.1",
                                   "-e",
                                   "save " + files[1],
                                   "-e",
                                   "undo",
                                   "-e",
                                   "save " + files[3],
                                   "-e",
                                   "select slivers 0.1",
                                   "-e",
                                   "grid_delete",
                                   "-e",
                                   "save " + files[4],
                                   "-e",
                                   "undo",
                                   "-e",
                                   "grid_crop",
                                   "-e",
                                   "save " + files[5],
                                   "-e",
                                   "open " + files[1],
                                   "-e",
                                   "save " + files[2]});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "open " + in + ": scan 200 x 150, " +
                                         std::to_string(points.size()) + " points\n"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "select slivers 0.1: 20 points selected\n")) << result.out;

    // Open, save, open: the same grid, points and colours.
    const ScanCloud same = readBack(files[0]);
    EXPECT_EQ(same.grid.cells, input.grid.cells);
    EXPECT_EQ(same.positions, input.positions);
    EXPECT_EQ(same.colours, input.colours);
    // The file after the undo is compared with the file saved at the start, both written by the
    // program. Byte for byte equality covers the header and the point order as well.
    EXPECT_EQ(readFile(files[3]), readFile(files[0])) << "undo gives the input back";
    // Filtered: exactly the flying pixels and their neighbours before them
    // went; every other point kept its cell, position and colour.
    EXPECT_EQ(byCell(readBack(files[1])), kept);
    EXPECT_EQ(readFile(files[2]), readFile(files[1])) << "the filtered file saves unchanged";
    // The slivers are the same points.
    EXPECT_EQ(byCell(readBack(files[4])), kept);
    // A crop may number the cells of its smaller grid afresh, so only their number is compared: as
    // many different cells as were selected.
    const ScanCloud cropped = readBack(files[5]);
    EXPECT_EQ(std::set<uint32_t>(cropped.grid.cells.begin(), cropped.grid.cells.end()).size(),
              gone.size());
    for (const std::string& f : files)
        std::remove(f.c_str());
    std::remove(in.c_str());
}

TEST(RunProgram, InterruptDuringFilterGridLeavesTheScanAsItWas) {
    // The same kind of plane as planeScan makes, blown up to a million cells so that the filter
    // takes long enough to be interrupted. The hole and the flying pixels stay, so the number of
    // points is taken from the generated scan.
    SyntheticScan s = planeScan();
    s.rows = 1000;
    s.columns = 1000;
    s.step = 0.001;
    const SyntheticPoints points = generateScan(s);
    const std::string in = temp("big-plane.ply");
    const std::string out = temp("big-plane-out.ply");
    writeCloud(in, toScanCloud(points));
    const InterruptedRun result =
        runInterrupted({"run", "-e", "open " + in, "-e",
                        "filter_grid angle=60 avoid_holes=1 edgeLength=0.01", "-e", "save " + out},
                       "Filtering...");
    ASSERT_TRUE(result.sent) << result.err;
    EXPECT_EQ(result.signal, SIGINT) << result.err;
    // The number in the message is that of the whole scan. A filter that had already taken out
    // points when it was stopped would give a smaller one.
    EXPECT_TRUE(contains(result.err, "filter_grid: cancelled; the objects are as they were (" +
                                         std::to_string(points.size()) + " points)"))
        << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

TEST(RunProgram, PtxScansOpenWithTheirTransformEmptyReturnsAndColumnOrder) {
    // 2 columns x 3 rows, translated by (100, 0, 0); line k is (row k mod 3,
    // column k / 3) at (k + 1, 0, 0); line 1 has no return. Two scans.
    std::string text;
    // The header of a PTX scan is the column count, the row count, the scanner's position, its
    // three axes and a 4 x 4 matrix whose last row holds the translation. The points then follow
    // column by column, and 0 0 0 marks a cell without a return.
    for (int scan = 0; scan < 2; ++scan) {
        text += "2\n3\n100 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n100 0 0 1\n";
        for (int k = 0; k < 6; ++k)
            text += k == 1 ? "0 0 0 0.5\n" : std::to_string(k + 1) + " 0 0 0.5\n";
    }
    const std::string in = temp("two.ptx");
    std::ofstream(in) << text;
    const std::string out = temp("second.ply");
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "save " + temp("both.ply"), "-e", "save " + out});
    // One file name is given for two objects, so the first save fails and the second does not run.
    // The open has succeeded by then, which is why its line is in the output and the status is 1.
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(result.out, "open " + in + ": scan 1 of 2, 2 x 3, 5 points\n"))
        << result.out;
    EXPECT_TRUE(contains(result.err, "2 objects are active")) << result.err;
    // Cropping needs a selection, and nothing is selected here. The step is refused instead of
    // leaving an empty scan.
    const ProgramRun one = run({"run", "-e", "open " + in, "-e", "grid_crop"});
    EXPECT_NE(one.status, 0) << "nothing selected: not enabled";
    // The text holds the same scan twice, so its first half is one complete scan. With a single
    // object the save below has a file name for each object and succeeds.
    std::ofstream(in) << text.substr(0, text.size() / 2);
    ASSERT_EQ(run({"run", "-e", "open " + in, "-e", "save " + out}).status, 0);
    const ScanCloud saved = readBack(out);
    // Cells in grid order: (0,0) line 0, (0,1) line 3, (1,1) line 4, (2,0)
    // line 2, (2,1) line 5; cell (1,0) (line 1) is empty.
    EXPECT_EQ(saved.grid.cells, (std::vector<uint32_t>{0, 1, 3, 4, 5}));
    const int lines[] = {0, 3, 4, 2, 5};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(saved.positions[3 * i], 100 + lines[i] + 1) << i;
    EXPECT_TRUE(saved.grid.hasScanner);
    // The scanner's position is 100, not 200: the position line of the header already stands in
    // the frame the matrix maps into, so the translation is not applied to it again.
    EXPECT_EQ(saved.grid.scanner[0], 100);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// A plane scan of 50 000 points on [0, 10] x [0, 5] with a little noise.
std::string writePlane(const std::string& name) {
    // 50,000 points over 10 x 5 units, about 1000 for each square unit, with heights within 0.0005
    // of zero. The tests derive their expected counts from the file itself and not from this
    // density.
    ScanCloud cloud;
    uint64_t state = 12345;
    const auto next = [&] {
        // The 64-bit state wraps modulo 2^64. Shifting by 11 keeps its upper 53 bits, as many as a
        // double holds, and the division by 2^53 gives a value from 0 up to but not including 1.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    // The braces fix the order of the three calls from left to right, so x, y and z take
    // consecutive values and the file is the same with each compiler.
    for (int i = 0; i < 50000; ++i)
        cloud.positions.insert(cloud.positions.end(),
                               {10.0 * next(), 5.0 * next(), 0.001 * (next() - 0.5)});
    const std::string path = temp(name);
    writeCloud(path, cloud);
    return path;
}

// The points of the cloud inside the box, bounds included.
size_t countInside(const ScanCloud& cloud, const double* low, const double* high) {
    // Counts with both bounds included, as the box selection is expected to do. It is used on the
    // input to learn the expected count and on the result to see whether anything was left in the
    // box.
    size_t inside = 0;
    for (size_t i = 0; i < cloud.size(); ++i) {
        bool in = true;
        for (int a = 0; a < 3; ++a)
            in =
                in && cloud.positions[3 * i + a] >= low[a] && cloud.positions[3 * i + a] <= high[a];
        inside += in;
    }
    return inside;
}

TEST(RunProgram, SelectBoxDeleteCropAndUndoOnAPlaneScan) {
    // The expected counts are worked out from the input by countInside and then asked of the
    // program. The three commands run on the same box, and erase has to do what delete does.
    const std::string in = writePlane("plane.ply");
    const ScanCloud input = readCloud(in);
    const double low[3] = {2, 1, -1};
    const double high[3] = {4.5, 2, 1};
    const size_t inside = countInside(input, low, high);
    // The box covers 2.5 x 1 of the 10 x 5 area, so about 2500 points are in it. The check makes
    // sure that the counts below do not compare nothing with nothing.
    ASSERT_GT(inside, 1000u);
    const std::string box = "select box 2 1 -1 4.5 2 1";
    struct Case {
        const char* command;
        size_t kept;
    };
    for (const Case& c :
         {Case{"delete", 50000 - inside}, Case{"crop", inside}, Case{"erase", 50000 - inside}}) {
        SCOPED_TRACE(c.command);
        const std::string edited = temp("edited.ply");
        const std::string undone = temp("undone.ply");
        const std::string original = temp("original.ply");
        // The input is saved once before the edit, so the file after the undo is compared with one
        // written by the same program. The input file itself comes from the test's own writer and
        // need not be the same byte for byte.
        const ProgramRun result =
            run({"run", "--quiet", "-e", "open " + in, "-e", "save " + original, "-e", box, "-e",
                 c.command, "-e", "save " + edited, "-e", "undo", "-e", "save " + undone});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(
            contains(result.out, box + ": " + std::to_string(inside) + " points selected\n"))
            << result.out;
        EXPECT_TRUE(contains(result.out, std::string(c.command) + ": 50000 -> " +
                                             std::to_string(c.kept) + " points"))
            << result.out;
        const ScanCloud after = readCloud(edited);
        EXPECT_EQ(after.size(), c.kept);
        // A crop leaves exactly the points in the box and the deletions leave none there. With the
        // total above, this shows that the right points went and not just the right number.
        EXPECT_EQ(countInside(after, low, high), std::string(c.command) == "crop" ? inside : 0u);
        EXPECT_EQ(readFile(undone), readFile(original)) << "undo gives back the input exactly";
        for (const std::string& path : {edited, undone, original})
            std::remove(path.c_str());
    }
    std::remove(in.c_str());
}

// Two commands in one script, with an undo between them so that the local frame is found on the
// points without noise. No select step comes before the delete: the selection it removes is the
// one Local Frame made.
TEST(RunProgram, AddNoiseAndLocalFrameOnAPlaneScan) {
    const std::string in = writePlane("plane.ply");
    const ScanCloud input = readCloud(in);
    const std::string noisy = temp("noisy.ply");
    const std::string framed = temp("framed.ply");
    const ProgramRun result = run(
        {"run", "--quiet", "-e", "open " + in, "-e", "select all", "-e",
         "dialog \"Add Noise\" NoiseAmountEdit=0.004", "-e", "save " + noisy, "-e", "undo", "-e",
         "dialog \"Local Frame\" Size=Small PtIndex=7", "-e", "delete", "-e", "save " + framed});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud moved = readCloud(noisy);
    ASSERT_EQ(moved.size(), input.size());
    double longest = 0.0;
    // Works point by point, i being the index of its x coordinate. This relies on the noise
    // leaving the order of the points as it was, so that point i of one file is point i of the
    // other.
    for (size_t i = 0; i < 3 * input.size(); i += 3) {
        double d2 = 0.0;
        for (int a = 0; a < 3; ++a)
            d2 += (moved.positions[i + a] - input.positions[i + a]) *
                  (moved.positions[i + a] - input.positions[i + a]);
        longest = std::max(longest, std::sqrt(d2));
    }
    // The amount is the longest a point may move. The lower bound of three quarters of it shows
    // that the range is used, and that the noise was not applied at a far smaller scale.
    EXPECT_LT(longest, 0.004);
    EXPECT_GT(longest, 0.003);

    // The frame at point 7: its origin is point 7, and the deleted
    // neighbourhood is a compact patch around it, point 7 included.
    const double* p7 = &input.positions[3 * 6];
    const size_t at = result.out.find("; frame at (");
    ASSERT_NE(at, std::string::npos) << result.out;
    double origin[3];
    // sscanf answers the number of values it could read. Three means that the printed frame has
    // the expected form and that the array is fully set before it is used.
    ASSERT_EQ(std::sscanf(result.out.c_str() + at, "; frame at (%lf, %lf, %lf)", &origin[0],
                          &origin[1], &origin[2]),
              3);
    // The origin is read from printed text with a limited number of digits, so it can differ from
    // the stored coordinate. The tolerance covers that rounding and is far below the distance to
    // another point.
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(origin[a], p7[a], 1e-5);
    EXPECT_TRUE(contains(result.out, " selected\ndelete: 50000 -> ")) << result.out;
    const ScanCloud after = readCloud(framed);
    const size_t gone = input.size() - after.size();
    EXPECT_GT(gone, 20u);
    EXPECT_LT(gone, 1000u);
    // The points left, by exact position, so that the deleted ones can be found as the input
    // points missing here. This works because the save keeps the coordinates unchanged and no two
    // points of the plane coincide in practice.
    std::set<std::tuple<double, double, double>> left;
    for (size_t i = 0; i < after.size(); ++i)
        left.insert(
            {after.positions[3 * i], after.positions[3 * i + 1], after.positions[3 * i + 2]});
    double farthest = 0.0;
    for (size_t i = 0; i < input.size(); ++i) {
        const double* p = &input.positions[3 * i];
        if (left.count({p[0], p[1], p[2]})) continue;
        // The distance is taken in the plane, as the heights differ by less than 0.001. The
        // farthest deleted point bounds the patch; points scattered over the plane would give
        // several units.
        farthest = std::max(farthest, std::hypot(p[0] - p7[0], p[1] - p7[1]));
    }
    EXPECT_FALSE(left.count({p7[0], p7[1], p7[2]})) << "point 7 is deleted";
    EXPECT_LT(farthest, 1.0) << "a compact neighbourhood";
    for (const std::string& path : {in, noisy, framed})
        std::remove(path.c_str());
}

// Two runs, since flipping normals needs oriented ones. The first shows that it is refused on the
// normals of shade_points, the second that it works on those of the repair.
TEST(RunProgram, NormalEditsOnANoisySphere) {
    const std::string in = writeSphere("sphere.ply", false);
    const std::string shaded = temp("shaded.ply");
    const std::string flipped = temp("flipped.ply");
    const std::string removed = temp("removed.ply");
    const ProgramRun shading = run({"run", "--quiet", "-e", "open " + in, "-e", "shade_points",
                                    "-e", "save " + shaded, "-e", "flip_point_normals"});
    EXPECT_EQ(shading.status, 1) << "refused on unoriented normals";
    EXPECT_TRUE(contains(shading.err, "flip_point_normals: cannot run")) << shading.err;
    // The first run failed at its last step, but the save came before that step, so the file with
    // the shaded normals exists and can be measured.
    const NormalQuality q = qualityOf(shaded);
    ASSERT_TRUE(q.hasNormals);
    EXPECT_LT(q.median, 2.0);

    const ProgramRun editing =
        run({"run", "--quiet", "-e", "open " + in, "-e", "repair_point_normals action=3", "-e",
             "flip_point_normals", "-e", "save " + flipped, "-e", "Remove_Point_Normals", "-e",
             "save " + removed});
    ASSERT_EQ(editing.status, 0) << editing.err;
    // Normals that were outward must be inward after the flip, so the outward share has to fall to
    // what the repair had wrong, at most 0.5 percent.
    EXPECT_LE(qualityOf(flipped).outward, 0.005) << "at least 99.5 % inward";
    EXPECT_FALSE(qualityOf(removed).hasNormals);
    for (const std::string& path : {in, shaded, flipped, removed})
        std::remove(path.c_str());
}

// Perturb turns an object by up to the given angle. The test does not know the axis, so it checks
// what holds for any turn about the centre of the box: distances from the centre are kept and no
// direction changes by more than 5 degrees.
TEST(RunProgram, PerturbTurnsTheSphereRigidlyAboutItsBoxCentre) {
    const std::string in = writeSphere("sphere.ply", false);
    std::vector<std::string> outs;
    for (int k = 0; k < 2; ++k) {
        outs.push_back(temp("turned" + std::to_string(k) + ".ply"));
        const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e",
                                       "dialog \"Perturb\" Angle=5", "-e", "save " + outs.back()});
        ASSERT_EQ(result.status, 0) << result.err;
    }
    // The turn is not drawn anew for each run. Two runs have to give the same bytes, so scripts
    // that use the command can be repeated.
    EXPECT_EQ(readFile(outs[0]), readFile(outs[1])) << "the same turn in two runs";
    const ScanCloud input = readCloud(in);
    const ScanCloud turned = readCloud(outs[0]);
    ASSERT_EQ(turned.size(), input.size());
    // The centre is half way between the extremes on each axis, not the mean of the points. With
    // noise on the sphere the two differ slightly, and distances from the wrong centre would not
    // be kept.
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (size_t i = 0; i < input.size(); ++i)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], input.positions[3 * i + a]);
            high[a] = std::max(high[a], input.positions[3 * i + a]);
        }
    const double c[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    // Rigid about c: every distance from c kept; the largest turn of a
    // point about c at most 5 degrees, and some turn at all.
    double largest = 0.0;
    for (size_t i = 0; i < input.size(); ++i) {
        double a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            a[k] = input.positions[3 * i + k] - c[k];
            b[k] = turned.positions[3 * i + k] - c[k];
        }
        const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
        const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        // A turn does not change the length of a vector from its centre. The tolerance allows for
        // the rounding of the coordinates in the file and of the turn itself.
        EXPECT_NEAR(la, lb, 1e-6) << i;
        const double cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
        // Rounding can lift the cosine of a tiny angle just above 1, where acos gives no number;
        // min holds it at 1. The division is sound because the points lie about one radius from
        // the centre.
        largest = std::max(largest, std::acos(std::min(1.0, cosine)) * 180.0 / M_PI);
    }
    // A point on the axis does not move and one at right angles to it moves by the full angle, so
    // the largest value over the sphere comes close to the turn itself. It must not pass 5
    // degrees, and it must show some turn at all.
    EXPECT_LE(largest, 5.0 + 1e-6);
    EXPECT_GT(largest, 0.01);
    for (const std::string& path : {in, outs[0], outs[1]})
        std::remove(path.c_str());
}

// ---- hole filling ------------------------------------------------------------------

// A sphere cap of radius 10 around the origin, up to 30 degrees from +z,
// scanned as a jittered lattice of step 0.05 in x and y, with the true
// normals and a hole of 8 degrees around the pole.
constexpr double kCapRadius = 10.0;
// The radius and these two constants describe the cap to the writer and to the checks alike: the
// lattice step is the spacing that the filled points must keep to, and the angle bounds the probes
// of the hole.
constexpr double kCapStep = 0.05;
constexpr double kCapHoleDegrees = 8.0;

// Uses atan2 of the distance from the axis and the height, which stays accurate near the pole,
// where the cosine hardly changes with the angle. The radius cancels, so the point need not lie
// exactly on the sphere.
double degreesFromPole(const double* p) {
    return std::atan2(std::hypot(p[0], p[1]), p[2]) * 180.0 / 3.14159265358979323846;
}

std::string writeCapWithHole(const std::string& name) {
    ScanCloud cloud;
    uint64_t state = 777;
    const auto jitter = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // A shift of up to 0.3 of a step either way. Two neighbours on the lattice therefore stay
        // at least 0.4 of a step, 0.02, apart and no points fall together.
        return 0.6 * (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5);
    };
    // The cap reaches 10 sin 30 = 5 units from the axis, which is 100 steps. 102 on either side
    // covers it even with the jitter, and the corners, at about 7.2 units from the axis, still
    // leave a positive value under the root.
    const int n = 102;
    for (int i = -n; i <= n; ++i)
        for (int j = -n; j <= n; ++j) {
            const double x = (i + jitter()) * kCapStep, y = (j + jitter()) * kCapStep;
            const double z = std::sqrt(kCapRadius * kCapRadius - x * x - y * y);
            const double p[3] = {x, y, z};
            const double angle = degreesFromPole(p);
            // Points below the cap's edge and in the hole are left out after their jitter was
            // drawn. The generator therefore advances alike for each lattice place, and a change
            // of the hole does not move the other points.
            if (angle > 30.0 || angle < kCapHoleDegrees) continue;
            cloud.positions.insert(cloud.positions.end(), {x, y, z});
            cloud.normals.insert(cloud.normals.end(),
                                 {x / kCapRadius, y / kCapRadius, z / kCapRadius});
        }
    const std::string path = temp(name);
    writeCloud(path, cloud);
    return path;
}

TEST(RunProgram, FillPointHolesCoversAHoleInASphereCap) {
    // The checks use the known sphere: new points must lie on it, have radial normals and leave no
    // gap in the hole. A second run without a selection shows that the button is refused then.
    const std::string in = writeCapWithHole("cap.ply");
    const ScanCloud input = readCloud(in);
    const std::string filled = temp("filled.ply");
    const std::string undone = temp("cap-undone.ply");
    const std::string original = temp("cap-original.ply");
    // The box holds the hole and the points around it.
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e", "save " + original, "-e",
             "select box -1.8 -1.8 9 1.8 1.8 10.1", "-e", "dialog \"Fill Point Holes\" Apply=press",
             "-e", "save " + filled, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud after = readCloud(filled);
    ASSERT_GT(after.size(), input.size());
    EXPECT_TRUE(contains(
        result.out, "dialog \"Fill Point Holes\" Apply=press: " + std::to_string(input.size()) +
                        " -> " + std::to_string(after.size()) + " points"))
        << result.out;
    // The new points follow the input's: on the sphere, normals radial.
    double worstRadius = 0.0;
    double worstNormal = 0.0;
    // The fill appends its points, so those from the size of the input onward are the new ones.
    // Only they are measured; the points from the file are covered by the later check of the undo.
    for (size_t i = input.size(); i < after.size(); ++i) {
        const double* p = &after.positions[3 * i];
        const double* n = &after.normals[3 * i];
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        worstRadius = std::max(worstRadius, std::abs(r - kCapRadius));
        worstNormal = std::max(worstNormal, unorientedAngle(p, n));
    }
    // The new points may leave the sphere by at most 0.2 percent of the radius, 0.02 units, less
    // than half a lattice step. A flat lid over the hole would sink about 10 (1 - cos 8) = 0.097
    // at its middle and fail.
    EXPECT_LT(worstRadius, 0.002 * kCapRadius);
    EXPECT_LT(worstNormal, 1.0) << "degrees";
    // The hole is covered at about the spacing around it: every probe of
    // the hole lies within one lattice step of a point.
    double worstProbe = 0.0;
    for (double t = 0.0; t < kCapHoleDegrees; t += 0.5)
        for (double f = 0.0; f < 360.0; f += 10.0) {
            const double a = t * 3.14159265358979323846 / 180.0;
            const double b = f * 3.14159265358979323846 / 180.0;
            const double probe[3] = {kCapRadius * std::sin(a) * std::cos(b),
                                     kCapRadius * std::sin(a) * std::sin(b),
                                     kCapRadius * std::cos(a)};
            double nearest = 1e9;
            for (size_t i = input.size(); i < after.size(); ++i) {
                const double* p = &after.positions[3 * i];
                nearest = std::min(nearest,
                                   std::hypot(p[0] - probe[0], p[1] - probe[1], p[2] - probe[2]));
            }
            worstProbe = std::max(worstProbe, nearest);
        }
    EXPECT_LT(worstProbe, kCapStep);
    EXPECT_EQ(readFile(undone), readFile(original)) << "undo gives back the input exactly";

    // With no point selected Apply is greyed: refused, nothing saved.
    const std::string never = temp("cap-never.ply");
    // The same dialog line as before, but without the selection it depends on. The step is refused
    // as it runs, with status 1, and the save after it does not happen.
    const ProgramRun refused =
        run({"run", "--quiet", "-e", "open " + in, "-e", "dialog \"Fill Point Holes\" Apply=press",
             "-e", "save " + never});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    EXPECT_TRUE(contains(refused.err, "Apply is greyed out now")) << refused.err;
    EXPECT_FALSE(exists(never));
    for (const std::string& path : {in, filled, undone, original})
        std::remove(path.c_str());
}

// ---- selections ------------------------------------------------------------------

// The points of shape numbers [from, to) (0-based) as a scan file.
void writeShape(const std::string& path, const NormalShape& shape, int from, int to) {
    // The range is half open and counts points, while the coordinates are stored in threes, so
    // both ends are multiplied by 3. Normals of the shape are not written.
    ScanCloud cloud;
    cloud.positions.assign(shape.xyz.begin() + 3 * from, shape.xyz.begin() + 3 * to);
    writeCloud(path, cloud);
}

TEST(RunProgram, SelectThenDeleteCleansGeneratedScans) {
    // Three scenes with known stray points, each cut down by select and delete. The files are
    // written anew for each scene under the same names, since a save replaces its target.
    const std::string in = temp("strays.ply");
    const std::string out = temp("strays-clean.ply");
    const SelectionScene strays = noisyPlaneWithOutliers();
    writeShape(in, strays.shape, 0, strays.size());
    // Strays over a noisy plane: none is left, at most 300 plane points go.
    {
        const ProgramRun result =
            run({"run", "--quiet", "-e", "open " + in, "-e", "select_outliers sensitivity=50", "-e",
                 "delete", "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        const ScanCloud saved = readCloud(out);
        // marked lists the points that do not belong to the plane, so the rest is the plane. The
        // result may hold no more than that and may lose up to 300 of its points, as the selection
        // works on a noisy surface.
        const int plane = strays.size() - static_cast<int>(strays.marked.size());
        const int kept = static_cast<int>(saved.positions.size() / 3);
        EXPECT_LE(kept, plane);
        EXPECT_GE(kept, plane - 300);
        int strayKept = 0;
        // Starts at 2 and steps by 3, so it reads the heights alone. A point at 7.9 sigma or more
        // from the plane counts as a stray that was left; the plane's own noise practically does
        // not reach that far.
        for (size_t i = 2; i < saved.positions.size(); i += 3)
            strayKept += std::fabs(saved.positions[i]) >= 7.9 * kSceneSigma;
        EXPECT_EQ(strayKept, 0);
    }
    // Five clusters and fifty isolated points beside a plane: the plane is
    // left, exactly.
    {
        const SelectionScene clusters = planeWithClusters();
        writeShape(in, clusters.shape, 0, clusters.size());
        const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e",
                                       "select_disconnected_components separation=1 size=1", "-e",
                                       "delete", "-e", "save " + out});
        ASSERT_EQ(result.status, 0) << result.err;
        const ScanCloud saved = readCloud(out);
        const int plane = clusters.size() - static_cast<int>(clusters.marked.size());
        // The scene stores the plane first and the clusters and lone points after it. The expected
        // result is therefore the first 3 x plane coordinates, in the same order and with no
        // tolerance.
        EXPECT_EQ(saved.positions, std::vector<double>(clusters.shape.xyz.begin(),
                                                       clusters.shape.xyz.begin() + 3 * plane));
    }
    // Two patches that overlap by half: each loses the shared part and
    // nothing else.
    {
        // Filled in by the scene: how many of its points belong to the first patch. The points
        // after that are the second patch, and each part goes to a file of its own.
        int firstCount = 0;
        const SelectionScene patches = overlappingPatches(firstCount);
        const std::string b = temp("patch-b.ply");
        const std::string outB = temp("patch-b-clean.ply");
        writeShape(in, patches.shape, 0, firstCount);
        writeShape(b, patches.shape, firstCount, patches.size());
        // Both files are opened in one step and both objects saved in one, with a name for each in
        // the same order. The overlap can only be found when the two are active together.
        const ProgramRun result =
            run({"run", "--quiet", "-e", "open " + in + " " + b, "-e", "select_overlap level=6",
                 "-e", "delete", "-e", "save " + out + " " + outB});
        ASSERT_EQ(result.status, 0) << result.err;
        // What is left of each: the points of the scene that are not marked.
        std::vector<double> left[2];
        // Walks the sorted list of marked points beside the points themselves, both counted from
        // 1. A point equal to the next mark is dropped and the walk moves on to the following
        // mark; this needs the list in ascending order.
        size_t marked = 0;
        for (int i = 1; i <= patches.size(); ++i) {
            if (marked < patches.marked.size() && patches.marked[marked] == i) {
                ++marked;
                continue;
            }
            const double* p = patches.shape.at(i - 1);
            // The side is chosen by the point's number, at most firstCount for the first patch.
            // Both comparisons below are exact, so a patch must lose its shared points and no
            // others.
            left[i <= firstCount ? 0 : 1].insert(left[i <= firstCount ? 0 : 1].end(),
                                                 {p[0], p[1], p[2]});
        }
        EXPECT_EQ(readCloud(out).positions, left[0]);
        EXPECT_EQ(readCloud(outB).positions, left[1]);
        for (const std::string& path : {b, outB})
            std::remove(path.c_str());
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

}  // namespace

// A floor plane [0, 2]^2 at z = 0 and, apart from it, a cylinder of radius
// 0.3 and height 1 standing at (4, 1), with their normals. Answers the
// file; *floor receives the number of floor points (they come first).
static std::string writePlaneAndCylinder(const std::string& name, size_t* floor) {
    // The floor has 50 x 50 = 2500 points 0.04 apart, the cylinder 40 rings of 63, 2520 in all.
    // Floor points are added first so that the count taken between the two loops separates the
    // parts.
    ScanCloud cloud;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            cloud.positions.insert(cloud.positions.end(),
                                   {(i + 0.5) * 0.04, (j + 0.5) * 0.04, 0.0});
            cloud.normals.insert(cloud.normals.end(), {0.0, 0.0, 1.0});
        }
    *floor = cloud.size();
    for (int k = 0; k < 40; ++k)
        for (int j = 0; j < 63; ++j) {
            // Every second ring is turned by half a step, so the points of neighbouring rings do
            // not stand in columns. The step around is 2 pi 0.3 / 63, about 0.03, close to the
            // 0.025 between rings.
            const double phi = 2.0 * 3.14159265358979323846 * (j + 0.5 * (k % 2)) / 63;
            const double c = std::cos(phi), s = std::sin(phi);
            cloud.positions.insert(cloud.positions.end(),
                                   {4.0 + 0.3 * c, 1.0 + 0.3 * s, (k + 0.5) * 0.025});
            cloud.normals.insert(cloud.normals.end(), {c, s, 0.0});
        }
    const std::string path = temp(name);
    writeCloud(path, cloud);
    return path;
}

// Selects a part of the cylinder's side, lets Select Primitive extend it and crops to the
// selection. What is left must be nearly the whole cylinder and nothing of the floor.
TEST(RunProgram, SelectPrimitiveGrowsAPatchToTheCylinderAndCropKeepsIt) {
    size_t floor = 0;
    const std::string in = writePlaneAndCylinder("plane-cylinder.ply", &floor);
    const ScanCloud input = readCloud(in);
    const size_t cylinder = input.size() - floor;
    const std::string out = temp("cylinder-only.ply");
    // The box holds a patch of the cylinder's side facing +x.
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e", "select box 4.2 0.8 0.05 4.4 1.2 0.95",
             "-e", "dialog \"Select Primitive\" Fill=press", "-e", "crop", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud kept = readCloud(out);
    // 95 percent of 2520 points are required. The upper limit alone would allow floor points in
    // exchange for missing ones, so the loop below also checks each point's distance from the
    // axis.
    EXPECT_GE(kept.size(), 0.95 * cylinder);
    EXPECT_LE(kept.size(), cylinder);
    for (size_t i = 0; i < kept.size(); ++i) {
        const double* p = &kept.positions[3 * i];
        // The axis stands at (4, 1), so the distance in x and y must be the radius. The tolerance
        // covers the rounding of the file; a floor point is at least 2 units away from the axis.
        EXPECT_NEAR(std::hypot(p[0] - 4.0, p[1] - 1.0), 0.3, 1e-4) << "a point off the cylinder";
    }

    // Fewer than 10 selected points: the greyed button is refused.
    const std::string never = temp("cylinder-never.ply");
    // The small box holds a single point: of the two rings between heights 0.3 and 0.35, one has a
    // point at (4.3, 1), and the neighbours are about 0.015 and 0.03 to the side, beyond the 0.01
    // the box allows.
    const ProgramRun refused =
        run({"run", "--quiet", "-e", "open " + in, "-e", "select box 4.29 0.99 0.3 4.31 1.01 0.35",
             "-e", "dialog \"Select Primitive\" Fill=press", "-e", "crop", "-e", "save " + never});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    EXPECT_FALSE(exists(never));
}

// The sphere of `make_sphere_scan --noise 0.0005 --normals true` (30 000
// points): a cap of 936 points is found as the sphere and the selection
// grows over all of it. The selector's analysis tables and primitives are
// diagnostics, on the standard error: the standard output holds only the
// steps' lines.
TEST(RunProgram, SelectPrimitiveGrowsASmallCapToTheSphereAndKeepsDiagnosticsOffTheOutput) {
    // The sphere is the one described above, so the count of 936 points in the box is fixed by its
    // generator. A change there shows up first in the check of the select line.
    const NormalShape sphere = scannedSphere(30000, 0.0005);
    ScanCloud cloud;
    cloud.positions = sphere.xyz;
    cloud.normals = sphere.normals;
    const std::string in = temp("cap-sphere.ply");
    writeCloud(in, cloud);
    const std::string out = temp("cap-grown.ply");
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e", "select box -0.3 -0.3 0.5 0.3 0.3 1.1",
             "-e", "dialog \"Select Primitive\" Fill=press", "-e", "crop", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "select box -0.3 -0.3 0.5 0.3 0.3 1.1: 936 points selected\n"))
        << result.out;
    // The five lines belong to the open, the selection, the dialog, the crop and the save. Any
    // diagnostic that went to the standard output would raise the number.
    EXPECT_EQ(lineCount(result.out), 5) << result.out;
    // The primitives found are listed in the diagnostics with a tab before the name. A small cap
    // can also be fitted by a cone, so the absence of one is checked as well as the presence of
    // the sphere.
    EXPECT_TRUE(contains(result.err, "\tSphere\n")) << result.err;
    EXPECT_FALSE(contains(result.err, "\tCone\n")) << result.err;
    EXPECT_GE(readCloud(out).size(), 0.95 * 30000);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

namespace {

// A 100 x 100 grid of spacing 0.01 with Gaussian heights of a quarter
// spacing (fixed seed).
std::string writeNoisyGrid(const std::string& name) {
    // The generator's sequence is fixed by the language standard but the normal distribution's way
    // of using it is not, so the heights can differ between standard libraries. The tests
    // therefore compare ratios and not particular values.
    ScanCloud cloud;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.0025);
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j)
            cloud.positions.insert(cloud.positions.end(), {0.01 * i, 0.01 * j, noise(random)});
    const std::string path = temp(name);
    writeCloud(path, cloud);
    return path;
}

// The root of the mean squared z. As the true surface is z = 0, this is the size of the noise; it
// starts at 0.0025 for the grid above. The cloud must have points, since the sum is divided by
// their number.
double rmsHeight(const ScanCloud& cloud) {
    double sum = 0.0;
    for (std::size_t i = 0; i < cloud.size(); ++i)
        sum += cloud.positions[3 * i + 2] * cloud.positions[3 * i + 2];
    return std::sqrt(sum / static_cast<double>(cloud.size()));
}

// Finds the first noise value at or after a position, so that the measurements of one run can be
// told apart. The added 8 is the length of the searched text, and stod stops at the end of the
// number. -1 stands for no such text.
double noiseOf(const std::string& out, std::size_t from) {
    const std::size_t at = out.find(": noise ", from);
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 8));
}

}  // namespace

// Measures, smooths, measures again and undoes. The improvement is checked twice, by the program's
// own figure and by the heights of the saved files, so an error in the measurement would not go
// unnoticed.
TEST(RunProgram, SmoothAndMeasureANoisyPlane) {
    const std::string in = writeNoisyGrid("noisy.ply");
    const std::string original = temp("original.ply");
    const std::string smoothed = temp("smoothed.ply");
    const std::string undone = temp("undone.ply");
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e", "save " + original,
                                   "-e", "measure", "-e", "smooth type=0 level=2", "-e", "measure",
                                   "-e", "save " + smoothed, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    // The step is printed with its parameters in the program's order, level before type, although
    // the script gives type first. The search for the second measurement below relies on that
    // form.
    EXPECT_TRUE(contains(result.out, "smooth level=2 type=0: 10000 points, 1 pass in "))
        << result.out;
    const double noiseBefore = noiseOf(result.out, 0);
    // Searching from the line of the smoothing on passes over the first measurement, which is
    // printed before it.
    const double noiseAfter = noiseOf(result.out, result.out.find("smooth level"));
    EXPECT_GT(noiseBefore, 0.0);
    EXPECT_LT(noiseAfter, noiseBefore / 3) << result.out;
    EXPECT_TRUE(contains(result.out, "crease angle ")) << result.out;
    // The heights must fall to a third or less. The ratio is taken from the files, from which the
    // points are read back as saved.
    EXPECT_GE(rmsHeight(readCloud(in)) / rmsHeight(readCloud(smoothed)), 3.0);
    EXPECT_EQ(readFile(undone), readFile(original)) << "undo gives back the input exactly";

    // Through a disk object in chunks: one undo step; refused levels.
    const ProgramRun disk =
        run({"run", "--quiet", "-e", "open " + in, "-e", "smooth type=0 level=2 memory=160000",
             "-e", "save " + smoothed, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(disk.status, 0) << disk.err;
    EXPECT_GE(rmsHeight(readCloud(in)) / rmsHeight(readCloud(smoothed)), 2.5);
    EXPECT_EQ(readFile(undone), readFile(original));
    // The levels end below 5, so the step is refused. No save follows; the status and the message
    // are what is checked.
    const ProgramRun refused = run({"run", "-e", "open " + in, "-e", "smooth level=5"});
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(contains(refused.err, "smooth: 'level=5' is not")) << refused.err;
    for (const std::string& path : {in, original, smoothed, undone})
        std::remove(path.c_str());
}

// Smoothing through a disk object of floats keeps a cloud's precision
// wherever it sits: the same sphere at the origin and moved to survey
// coordinates gives the same points, less the offset, within a millionth
// of its size. A budget whose chunks hold too few points for a fit is
// refused with that reason, naming the least budget that works.
TEST(RunProgram, SmoothThroughADiskObjectKeepsPrecisionAndNamesATooSmallBudget) {
    const NormalShape shape = sphereShape(3000, 1.0, 0, 0, 0, 0.002, 5);
    // Near 6,000,000 neighbouring floats are 0.5 apart, so coordinates stored as they are would
    // lose the sphere's noise of 0.002 and most of its shape. The test fails unless an offset is
    // taken off before the points go into floats.
    const double offset[3] = {6e6, 4e6, 100.0};
    ScanCloud near, far;
    near.positions = shape.xyz;
    far.positions = shape.xyz;
    // Coordinates repeat x, y, z, so i % 3 picks the offset of the axis. The same expression takes
    // the offset off again when the results are compared.
    for (size_t i = 0; i < far.positions.size(); ++i)
        far.positions[i] += offset[i % 3];
    const std::string inNear = temp("disk-near.ply"), inFar = temp("disk-far.ply");
    const std::string outNear = temp("disk-near-out.ply"), outFar = temp("disk-far-out.ply");
    writeCloud(inNear, near);
    writeCloud(inFar, far);
    // The two files go through the same step with a budget of 100,000,000, large enough for the
    // pass. The results are then compared with each other and not with a stored one.
    for (const auto& [in, out] : {std::pair(inNear, outNear), std::pair(inFar, outFar)}) {
        const ProgramRun smoothed =
            run({"run", "--quiet", "-e", "open " + in, "-e",
                 "smooth level=1 type=2 memory=100000000", "-e", "save " + out});
        ASSERT_EQ(smoothed.status, 0) << in << "\n" << smoothed.err;
    }
    const ScanCloud a = readCloud(outNear), b = readCloud(outFar);
    ASSERT_EQ(a.size(), near.size());
    ASSERT_EQ(b.size(), near.size());
    double moved = 0.0, apart = 0.0;
    for (size_t i = 0; i < a.positions.size(); ++i) {
        moved = std::max(moved, std::fabs(a.positions[i] - near.positions[i]));
        // moved is the largest change the smoothing made and apart the largest difference between
        // the two results once the offset is taken off. The first has to be noticeable, or the
        // second would be small without any smoothing.
        apart = std::max(apart, std::fabs(b.positions[i] - offset[i % 3] - a.positions[i]));
    }
    EXPECT_GT(moved, 0.001) << "the noise is smoothed away";
    EXPECT_LT(apart, 1e-6 * 2.0) << "the sphere's size is 2";

    struct Budget {
        const char* line;
        const char* reason;  // empty: it smooths
    };
    // The numbers in the messages fit 64 units of memory for each point: 447 / 64 gives 6 whole
    // points and 448 / 64 = 7, as many as a fit of type 2 takes; 384 / 64 = 6 is enough for type
    // 0. The values one below each limit must fail and the limit itself must work.
    const Budget budgets[] = {
        {"smooth level=1 type=2 memory=1",
         "memory=1 is too small for a pass: its chunks hold 0 points and a fit takes 7 "
         "(memory=448 or more)"},
        {"smooth level=1 type=2 memory=447",
         "memory=447 is too small for a pass: its chunks hold 6 points and a fit takes 7 "
         "(memory=448 or more)"},
        {"smooth level=1 type=0 memory=383",
         "memory=383 is too small for a pass: its chunks hold 5 points and a fit takes 6 "
         "(memory=384 or more)"},
        {"smooth level=1 type=0 memory=384", ""},
    };
    for (const Budget& budget : budgets) {
        SCOPED_TRACE(budget.line);
        const ProgramRun result =
            run({"run", "--quiet", "-e", "open " + inNear, "-e", budget.line});
        // A text whose first character is the terminating zero is empty, which stands for a budget
        // that works. For the others the whole error text is compared, with the given line
        // repeated in it.
        if (*budget.reason) {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, std::string("cloudops: -e:2: ") + budget.line + ": " +
                                      budget.reason + "; nothing was changed\n");
        } else {
            EXPECT_EQ(result.status, 0) << result.err;
        }
    }
    for (const std::string& path : {inNear, inFar, outNear, outFar})
        std::remove(path.c_str());
}

// Two flat grids of 60 x 60 points lie 0.1 apart, point over point, so the nearest and the average
// distance are both 0.1. Both objects are sampled, which gives 2 x 3600 = 7200 samples.
TEST(RunProgram, ComputeDistanceReportsTheGapOfTwoPlanes) {
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
        ScanCloud cloud;
        for (int i = 0; i < 60; ++i)
            for (int j = 0; j < 60; ++j)
                cloud.positions.insert(cloud.positions.end(), {0.02 * i, 0.02 * j, 0.1 * k});
        files[k] = temp("gap" + std::to_string(k) + ".ply");
        writeCloud(files[k], cloud);
    }
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + files[0] + " " + files[1], "-e",
             "compute_distance radius=0.5 sampling=1 select=0 unknown_00=0 unknown_01=0 "
             "unknown_02=6 unknown_03=0 unknown_04=0 unknown_05=0 unknown_06=0 unknown_07=3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Minimum Distance: 0.100000 Unknown\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Average Distance: 0.100000 Unknown\n"));
    EXPECT_TRUE(contains(result.out, "Samples: 7200\n"));
    EXPECT_TRUE(contains(result.out, "Distance Info: object 1 (")) << result.out;
    // The same command without the parameters named unknown_00 to unknown_07. The message has to
    // list all that are missing at once, with their types, and not stop at the first.
    const ProgramRun refused = run({"run", "--quiet", "-e", "open " + files[0] + " " + files[1],
                                    "-e", "compute_distance radius=0.5 sampling=1 select=0"});
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(contains(refused.err,
                         ": compute_distance: missing required parameters 'unknown_00' (int), "
                         "'unknown_01' (int), 'unknown_02' (int), 'unknown_03' (real), "
                         "'unknown_04' (real), 'unknown_05' (real), 'unknown_06' (real) and "
                         "'unknown_07' (int)\n"))
        << refused.err;
    for (const std::string& path : files)
        std::remove(path.c_str());
}

// Grid smoothing and evaluation

// Colouring by distance changes the objects even when it is all it
// changes (the objects have their normals): the colours stay on them, and
// one undo step takes them back.
TEST(RunProgram, ComputeDistanceColoursStayAndOneUndoTakesThemBack) {
    // The heights vary by up to 0.02 within each grid, so the distances are not all the same and a
    // colouring has something to show. The normals are given, so the command does not have to add
    // them, and the colours are the only change.
    std::string files[2], coloured[2], undone[2];
    for (int k = 0; k < 2; ++k) {
        ScanCloud cloud;
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                cloud.positions.insert(cloud.positions.end(),
                                       {0.05 * i, 0.05 * j, 0.1 * k + 0.01 * ((i + j) % 3)});
                cloud.normals.insert(cloud.normals.end(), {0.0, 0.0, 1.0});
            }
        cloud.normalsOriented = true;
        files[k] = temp("colour-gap" + std::to_string(k) + ".ply");
        coloured[k] = temp("colour-gap-coloured" + std::to_string(k) + ".ply");
        undone[k] = temp("colour-gap-undone" + std::to_string(k) + ".ply");
        writeCloud(files[k], cloud);
    }
    // The steps are numbered from 1: open, dialog, save, undo, save, undo. The last one is meant
    // to fail, as the colouring left a single history step and the first undo took it.
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + files[0] + " " + files[1], "-e",
             "dialog \"Compute Distance\" Radius=0.5 Sampling=1 Color=on Apply=press", "-e",
             "save " + coloured[0] + " " + coloured[1], "-e", "undo", "-e",
             "save " + undone[0] + " " + undone[1], "-e", "undo"});
    EXPECT_FALSE(contains(result.out, "nothing changed")) << result.out;
    // The status is that of the failed sixth step. The saves before it have run, so their files
    // are there to be read.
    EXPECT_EQ(result.status, 1) << "only the second undo fails: " << result.out;
    EXPECT_TRUE(contains(result.err, ":6: undo: nothing to undo")) << result.err;
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(readCloud(coloured[k]).hasColours()) << "object " << k;
        // After the undo the colours must be gone and the positions as in the input file, for both
        // objects. One undo step therefore covers all objects the command changed.
        const ScanCloud back = readCloud(undone[k]);
        EXPECT_FALSE(back.hasColours()) << "object " << k;
        EXPECT_EQ(back.positions, readCloud(files[k]).positions);
        for (const std::string* path : {&files[k], &coloured[k], &undone[k]})
            std::remove(path->c_str());
    }
}

TEST(RunProgram, ComputeDistanceMeasuresTwoScansThroughTheirSurfaces) {
    std::string files[2];
    for (int k = 0; k < 2; ++k) {
        SyntheticScan s;
        s.rows = s.columns = 40;
        s.fromCentre = false;
        s.step = 0.02;
        // The planes stand 5 and 5.1 in front of the scanner. The cells of the two scans do not
        // meet the same places on both planes, so a gap of exactly 0.1 is found only when the
        // distance is taken to the surface between the points.
        s.planeDistance = 5 + 0.1 * k;
        files[k] = temp("scan-gap" + std::to_string(k) + ".ply");
        writeCloud(files[k], toScanCloud(generateScan(s)));
    }
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + files[0] + " " + files[1], "-e",
             "compute_distance radius=0.5 sampling=1 select=0 unknown_00=0 unknown_01=0 "
             "unknown_02=6 unknown_03=0 unknown_04=0 unknown_05=0 unknown_06=0 unknown_07=3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Minimum Distance: 0.100000 Unknown\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Maximum Distance: 0.100000 Unknown\n")) << result.out;
    // 40 x 40 cells in each of two scans without holes give 3200 samples. The minimum and the
    // maximum have to agree to six decimals.
    EXPECT_TRUE(contains(result.out, "Samples: 3200\n")) << result.out;
    for (const std::string& path : files)
        std::remove(path.c_str());
}

// Colours a flat scan by quality and rounds the greys to 4 levels. It checks that the colours are
// grey, that they lie on quarters, and that the darkest are found on the border of the grid.
TEST(RunProgram, EvaluatePointGridsLeavesQuarterGreysDarkestAtTheBorder) {
    SyntheticScan s;
    s.rows = s.columns = 60;
    s.step = 0.005;
    const std::string in = temp("evaluate.ply");
    const std::string out = temp("evaluated.ply");
    writeCloud(in, toScanCloud(generateScan(s)));
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e",
             "dialog \"Evaluate Point Grids\" UseBoundary=on UseNormal=on Quantize=on "
             "QuantizeLevel=4 Apply=press",
             "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud cloud = readBack(out);
    ASSERT_TRUE(cloud.hasColours());
    float darkest = 1, lightest = 0, border = 1;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const float* rgb = &cloud.colours[3 * i];
        EXPECT_EQ(rgb[0], rgb[1]);
        EXPECT_EQ(rgb[1], rgb[2]);
        // Four times the grey must be close to a whole number. It is not exact because the file
        // stores bytes: a quarter is 63.75 of 255, saved as 64, which gives 1.004 here, and a half
        // becomes 128 and gives 2.008. The tolerance of 0.02 covers both.
        EXPECT_NEAR(rgb[0] * 4, std::round(rgb[0] * 4), 0.02) << i;
        darkest = std::min(darkest, rgb[0]);
        lightest = std::max(lightest, rgb[0]);
        // With 60 columns, a remainder of 0 is the first column and a quotient of 0 the first row.
        // Two of the four sides are enough for the darkest border value.
        const uint32_t cell = cloud.grid.cells[i];
        if (cell % 60 == 0 || cell / 60 == 0) border = std::min(border, rgb[0]);
    }
    // The darkest grey of the whole scan must be found on the border too. The limits after this
    // make sure that the range from black to white is used, so that a single grey everywhere would
    // not pass.
    EXPECT_EQ(darkest, border);
    EXPECT_LT(darkest, 0.01f);
    EXPECT_GT(lightest, 0.99f);
    // A level of 400 lies outside what the dialog accepts, so the step has to be refused and not
    // cut to the largest allowed value.
    const ProgramRun refused =
        run({"run", "--quiet", "-e", "open " + in, "-e",
             "dialog \"Evaluate Point Grids\" QuantizeLevel=400 Apply=press"});
    EXPECT_NE(refused.status, 0);
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// ---- grid hole filling -----------------------------------------------------------

TEST(RunProgram, FillGridHolesSimpleFillsSingleCellsAtTheirNeighboursMean) {
    // The grid has 144 cells and the holes take 6, which leaves the 138 points of the expected
    // line. Only the two single cells inside are filled, giving 140: those on the first and last
    // column lack a neighbour and the pair is wider than one cell.
    SyntheticScan s;
    s.rows = s.columns = 12;
    s.fromCentre = false;
    s.step = 0.1;
    s.colours = true;
    // Single cells inside, on the first and the last column, and a pair.
    s.holes = {{3, 3, 1, 1}, {6, 8, 1, 1}, {5, 1, 1, 1}, {7, 12, 1, 1}, {10, 4, 1, 2}};
    const SyntheticPoints points = generateScan(s);
    const std::string in = temp("simple-holes.ply");
    const std::string out = temp("simple-filled.ply");
    writeCloud(in, toScanCloud(points));
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e",
                                   "grid_fill_holes_simple", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "138 -> 140 points")) << result.out;
    const ScanCloud cloud = readBack(out);
    ASSERT_EQ(cloud.size(), 140u);
    // Looks at the two filled cells by row and column, counted from 1. In the file the cell number
    // counts from 0 along the rows, so row 3, column 3 is 2 x 12 + 2 = 26.
    for (const auto& [row, column] : {std::pair{3, 3}, {6, 8}}) {
        const uint32_t wanted = static_cast<uint32_t>((row - 1) * 12 + column - 1);
        // Starts at the number of points, which is no valid index, and stays there when the cell
        // is not found. The check after the loop tells that apart from a real place.
        size_t at = cloud.size();
        for (size_t i = 0; i < cloud.size(); ++i)
            if (cloud.grid.cells[i] == wanted) at = i;
        ASSERT_LT(at, cloud.size()) << row << "," << column;
        NaxVector mean;
        double rgb[3] = {0, 0, 0};
        for (const auto& [r, c] : {std::pair{row - 1, column},
                                   {row + 1, column},
                                   {row, column - 1},
                                   {row, column + 1}}) {
            // Gives the number of the point in a cell, counted from 1, so 1 is taken off for the
            // arrays. The neighbours of both cells have points, which is needed for the number to
            // be usable.
            const int p = points.pointAt(r, c);
            mean += points.positions[static_cast<size_t>(p - 1)] * 0.25;
            for (int k = 0; k < 3; ++k)
                rgb[k] += 0.25 * points.colours[static_cast<size_t>(p - 1)][static_cast<size_t>(k)];
        }
        // The filled point is the plain mean of its four neighbours, each with a weight of a
        // quarter, in position and in colour. The colours get a wider tolerance, as they are
        // stored in bytes with steps of 1 / 255, about 0.004.
        EXPECT_NEAR(cloud.positions[3 * at], mean.x, 1e-5);
        EXPECT_NEAR(cloud.positions[3 * at + 1], mean.y, 1e-5);
        EXPECT_NEAR(cloud.positions[3 * at + 2], mean.z, 1e-5);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(cloud.colours[3 * at + static_cast<size_t>(k)], rgb[k], 0.01);
    }
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// A limit of 60 lies between the sizes of the two holes, 36 and 90 edges, so the first is filled
// and the second stays open. A plane makes the right heights known in advance.
TEST(RunProgram, FillGridHolesFillsSmallHolesOnThePlaneAndRefusesBadSizes) {
    SyntheticScan s;
    s.rows = 40;
    s.columns = 50;
    s.fromCentre = false;
    s.step = 0.1;
    // A 10 x 8 hole (36 edges) and a 25 x 20 hole (90 edges).
    s.holes = {{4, 4, 8, 10}, {15, 20, 20, 25}};
    const std::string in = temp("grid-holes.ply");
    const std::string out = temp("grid-filled.ply");
    writeCloud(in, toScanCloud(generateScan(s)));
    // 2000 cells less the 80 of the first hole and the 500 of the second leave 1420 points; the
    // fill adds 80 and ends at 1500.
    const int before = 40 * 50 - 80 - 500;
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e",
                                   "fill_grid_holes max_size=60", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out,
                         std::to_string(before) + " -> " + std::to_string(before + 80) + " points"))
        << result.out;
    const ScanCloud cloud = readBack(out);
    ASSERT_EQ(cloud.size(), static_cast<size_t>(before + 80));
    // The plane stands at a depth of 5, so each point, old or new, must have z = 5 up to rounding.
    // A fill that bulged or sank would show here.
    for (size_t i = 0; i < cloud.size(); ++i)
        EXPECT_NEAR(cloud.positions[3 * i + 2], 5.0, 1e-5) << i;
    // The values just outside the allowed range on either side. Both must be refused with the
    // range in the message.
    for (const char* size : {"3", "10001"}) {
        const ProgramRun refused = run({"run", "--quiet", "-e", "open " + in, "-e",
                                        std::string("fill_grid_holes max_size=") + size});
        EXPECT_NE(refused.status, 0) << size;
        EXPECT_TRUE(contains(refused.err, "4 to 10000")) << refused.err;
    }
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// A fill is recorded on the scan: Scan Info names the largest size filled
// (in edges of the file's grid: on a scan sampled to every second row and
// column, twice the size given), undo takes it back, and Reload Scans,
// which reads the file again, fills its holes up to that size once more.
TEST(RunProgram, FillGridHolesIsRecordedForScanInfoAndReplayedByAReload) {
    // The script samples, fills, asks for the scan's information, undoes, asks again, redoes and
    // reloads. The record of the fill must follow undo and redo and then be applied to the points
    // read from the file.
    SyntheticScan s;
    s.rows = 40;
    s.columns = 50;
    s.fromCentre = false;
    s.step = 0.1;
    s.holes = {{4, 4, 8, 10}};  // 36 edges; every second row and column: 18
    const std::string in = temp("recorded-holes.ply"), out = temp("recorded-reloaded.ply");
    writeCloud(in, toScanCloud(generateScan(s)));
    const ProgramRun result = run({"run", "--quiet",
                                   "-e",  "open " + in,
                                   "-e",  "ordered_sample ratio=2",
                                   "-e",  "fill_grid_holes max_size=30",
                                   "-e",  "dialog \"Scan Info\"",
                                   "-e",  "undo",
                                   "-e",  "dialog \"Scan Info\"",
                                   "-e",  "redo",
                                   "-e",  "dialog \"Reload Scans\"",
                                   "-e",  "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    // 30 edges on a grid of every second row and column are 60 of the file's grid. The second
    // search starts at the first find, so the 0 it looks for is the one printed after the undo.
    const size_t filled = result.out.find("Hole Filling: 60\n");
    EXPECT_NE(filled, std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Hole Filling: 0\n", filled), std::string::npos)
        << "undo takes the record back: " << result.out;
    const ScanCloud reloaded = readBack(out);
    // The file has 1920 points and a hole of 80. The reload fills it again, since its 36 edges are
    // within the recorded 60, and so arrives at the full 40 x 50 cells.
    EXPECT_EQ(reloaded.size(), 40u * 50u) << "the file's points and its hole filled again";
    for (size_t i = 0; i < reloaded.size(); ++i)
        ASSERT_NEAR(reloaded.positions[3 * i + 2], 5.0, 1e-5) << i;
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// ---- Grid meshing and flipping ---------------------------------------------

namespace {

// A range-grid scan of rows x columns cells, cell (r, c) (0-based) at
// (c, r, 0) with the normal (0, 0, 1), the cells of `holes` empty.
ScanCloud gridScan(int rows, int columns, const std::set<std::pair<int, int>>& holes = {}) {
    // The cells are visited row by row, so their numbers ascend and a point's x and y give back
    // its column and row. The coordinates are whole numbers, which lets the tests that use this
    // scan compare positions without a tolerance.
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // An empty cell adds no point and no cell number. The grid's row and column counts
            // stay, so the cell is still part of the scan.
            if (holes.count({r, c})) continue;
            cloud.positions.insert(cloud.positions.end(), {double(c), double(r), 0.0});
            cloud.normals.insert(cloud.normals.end(), {0.0, 0.0, 1.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * columns + c));
        }
    return cloud;
}

// The faces of a binary little-endian PLY mesh as triangles of (x, y)
// positions (its vertices: float or double x, y, z first, then any
// further properties of scalar types).
using Corner = std::pair<double, double>;
using MeshTriangle = std::tuple<Corner, Corner, Corner>;
std::vector<MeshTriangle> plyTriangles(const std::string& path) {
    // Reads just the layout the program writes. It assumes a machine with little-endian numbers,
    // as the bytes are copied into values without being turned round, and an empty result stands
    // for a file without a header end or with a face that is not a triangle.
    const std::string text = readFile(path);
    const size_t end = text.find("end_header\n");
    if (end == std::string::npos) return {};
    std::istringstream header(text.substr(0, end));
    std::string line;
    // record adds up the bytes of one vertex from its property lines, so that further properties
    // such as normals are stepped over. Properties of the face element are not counted, which
    // inVertex takes care of.
    size_t vertices = 0, faces = 0, record = 0;
    bool inVertex = false, doubles = false;
    while (std::getline(header, line)) {
        std::istringstream words(line);
        std::string word, type, name;
        words >> word;
        if (word == "element") {
            words >> name;
            inVertex = name == "vertex";
            (inVertex ? vertices : faces) = std::stoul(line.substr(line.rfind(' ') + 1));
        } else if (word == "property" && inVertex) {
            words >> type >> name;
            if (name == "x") doubles = type == "double";
            // A double takes 8 bytes, a float 4 and a uchar 1; any other type is taken as 4. Three
            // floats and three uchar colours, for example, make 15 bytes for each vertex.
            record += type == "double" ? 8 : type == "float" ? 4 : type == "uchar" ? 1 : 4;
        }
    }
    // The 11 is the length of end_header and its line break. The binary data starts right after
    // it, at any byte position.
    const char* body = text.data() + end + 11;
    std::vector<Corner> corners;
    for (size_t v = 0; v < vertices; ++v) {
        double xy[2];
        for (int k = 0; k < 2; ++k) {
            if (doubles) {
                // memcpy and not a cast of the pointer, as the values need not lie at an address a
                // double may be read from directly.
                std::memcpy(&xy[k], body + v * record + 8 * k, 8);
            } else {
                float f;
                std::memcpy(&f, body + v * record + 4 * k, 4);
                xy[k] = f;
            }
        }
        corners.emplace_back(xy[0], xy[1]);
    }
    std::vector<MeshTriangle> triangles;
    const char* face = body + vertices * record;
    // One face is a count byte and three 4-byte vertex numbers, 13 bytes. The pointer moves on by
    // that for each face, so the check of the count inside the loop has to end the reading at the
    // first face that is larger.
    for (size_t f = 0; f < faces; ++f, face += 13) {
        if (face[0] != 3) return {};
        int32_t v[3];
        std::memcpy(v, face + 1, 12);
        // at checks the vertex number against the list and throws when it is out of range, so a
        // damaged file fails the test instead of reading beyond the corners.
        triangles.emplace_back(corners.at(size_t(v[0])), corners.at(size_t(v[1])),
                               corners.at(size_t(v[2])));
    }
    return triangles;
}

}  // namespace

// Builds the expected triangles from the list of empty cells and compares them with those in the
// saved mesh. Saving the mesh as PLY and as XYZ, the counts in the output and the undo are checked
// on the same run.
TEST(RunProgram, GridEnvelTurnsAScanWithAHoleIntoItsMeshAndUndoBringsTheScanBack) {
    const std::set<std::pair<int, int>> holes = {{1, 2}, {3, 0}, {2, 4}};
    const int rows = 4, columns = 5;
    const std::string in = temp("envel_in.ply");
    writeCloud(in, gridScan(rows, columns, holes));
    const std::string before = temp("envel_before.ply");
    const std::string mesh = temp("envel_mesh.ply");
    const std::string points = temp("envel_mesh.xyz");
    const std::string back = temp("envel_back.ply");
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "save " + before, "-e", "grid_envel", "-e",
             "save " + mesh, "-e", "save " + points, "-e", "undo", "-e", "save " + back});
    ASSERT_EQ(result.status, 0) << result.err;

    // The two triangles of each cell whose corner in the earlier row and
    // first column holds a point, less those that name an empty cell.
    auto present = [&](int r, int c) {
        return r >= 0 && r < rows && c >= 0 && c < columns && !holes.count({r, c});
    };
    std::vector<MeshTriangle> expected;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // The cell's own corner decides for both of its triangles. The second one does not
            // name that corner, yet it is left out too when the corner is empty: the hole at row
            // 1, column 2 removes both triangles of that cell.
            if (!present(r, c)) continue;
            // The square is cut along the diagonal from (r + 1, c) to (r, c + 1). The order of the
            // corners matters: the comparison below includes it, so a triangle turned the other
            // way round would not match.
            const int cells[2][3][2] = {{{r, c}, {r + 1, c}, {r, c + 1}},
                                        {{r, c + 1}, {r + 1, c}, {r + 1, c + 1}}};
            for (const auto& t : cells) {
                if (!present(t[0][0], t[0][1]) || !present(t[1][0], t[1][1]) ||
                    !present(t[2][0], t[2][1]))
                    continue;
                // Cells are given as row and column but positions as x and y, and x is the column.
                // The two are therefore swapped here.
                expected.emplace_back(Corner(t[0][1], t[0][0]), Corner(t[1][1], t[1][0]),
                                      Corner(t[2][1], t[2][0]));
            }
        }
    std::vector<MeshTriangle> faces = plyTriangles(mesh);
    // Both lists are sorted, so the order of the faces in the file does not matter. The order of
    // the corners within a face is not touched.
    std::sort(faces.begin(), faces.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faces, expected);
    // The vertices are the points the faces name.
    std::set<Corner> named;
    for (const MeshTriangle& t : expected)
        named.insert({std::get<0>(t), std::get<1>(t), std::get<2>(t)});
    // Points that no triangle names are not part of the mesh, so the number of vertices is the
    // number of different corners and can be less than the 17 points of the scan.
    const std::string vertices = std::to_string(named.size()) + " points";
    const std::string triangles = std::to_string(expected.size()) + " triangles";
    EXPECT_TRUE(contains(result.out, "grid_envel: 17 -> " + vertices)) << result.out;
    EXPECT_TRUE(contains(result.out, "mesh of " + triangles)) << result.out;
    EXPECT_TRUE(contains(result.out, "save " + mesh + ": " + vertices + ", " + triangles))
        << result.out;
    EXPECT_TRUE(contains(result.out, "save " + points + ": " + vertices + "\n")) << result.out;
    // An XYZ file has one line for each point and no header, so its line count is the number of
    // vertices.
    EXPECT_EQ(lineCount(readFile(points)), static_cast<int>(named.size()));
    EXPECT_EQ(readFile(back), readFile(before)) << "undo gives the object its scan back";

    // A full grid: 2 (n - 1)(m - 1) triangles.
    const std::string full = temp("envel_full.ply");
    writeCloud(full, gridScan(30, 20));
    const ProgramRun fullRun = run({"run", "-e", "open " + full, "-e", "grid_envel"});
    ASSERT_EQ(fullRun.status, 0) << fullRun.err;
    // A grid of 30 rows and 20 columns has 29 x 19 squares of two triangles each, 1102 in all.
    EXPECT_TRUE(contains(fullRun.out, "mesh of " + std::to_string(2 * 29 * 19) + " triangles"))
        << fullRun.out;
    for (const std::string& path : {in, before, mesh, points, back, full})
        std::remove(path.c_str());
}

// Flips twice and undoes twice, saving after each step. The second flip must give back the first
// file, and each undo must go back by one flip.
TEST(RunProgram, FlipPointGridNormalsMirrorsTheRowsAndTurnsTheNormals) {
    const int rows = 6, columns = 5;
    const std::string in = temp("flip_in.ply");
    writeCloud(in, gridScan(rows, columns, {{2, 3}}));
    const std::string saved = temp("flip_saved.ply");
    const std::string once = temp("flip_once.ply");
    const std::string twice = temp("flip_twice.ply");
    const std::string undone = temp("flip_undone.ply");
    const std::string original = temp("flip_original.ply");
    const ProgramRun result = run({"run",
                                   "-e",
                                   "open " + in,
                                   "-e",
                                   "save " + saved,
                                   "-e",
                                   "flip_point_grid_normals",
                                   "-e",
                                   "save " + once,
                                   "-e",
                                   "flip_point_grid_normals",
                                   "-e",
                                   "save " + twice,
                                   "-e",
                                   "undo",
                                   "-e",
                                   "save " + undone,
                                   "-e",
                                   "undo",
                                   "-e",
                                   "save " + original});
    ASSERT_EQ(result.status, 0) << result.err;
    // 6 x 5 cells less the one empty cell are 29 points. The flip moves points to other cells and
    // must not lose any.
    EXPECT_TRUE(contains(result.out, "flip_point_grid_normals: 29 -> 29 points")) << result.out;

    // Cell (r, c) holds what cell (rows - 1 - r, c) held, its normal turned.
    const ScanCloud flipped = readBack(once);
    ASSERT_EQ(flipped.size(), 29u);
    ASSERT_TRUE(flipped.hasNormals());
    for (size_t i = 0; i < flipped.size(); ++i) {
        const int r = static_cast<int>(flipped.grid.cells[i]) / columns;
        const int c = static_cast<int>(flipped.grid.cells[i]) % columns;
        EXPECT_EQ(flipped.positions[3 * i], c);
        // A point keeps its position and changes its cell. With 6 rows, cell row 1 now holds the
        // point that was in row 4, whose y is 4; the empty cell moves from row 2 to row 3.
        EXPECT_EQ(flipped.positions[3 * i + 1], rows - 1 - r);
        EXPECT_EQ(flipped.normals[3 * i + 2], -1.0);
    }
    EXPECT_EQ(readFile(twice), readFile(saved)) << "flipping twice gives the scan back";
    EXPECT_EQ(readFile(undone), readFile(once)) << "one history step per flip";
    EXPECT_EQ(readFile(original), readFile(saved));
    for (const std::string& path : {in, saved, once, twice, undone, original})
        std::remove(path.c_str());
}

// ---- Scan lines ------------------------------------------------------------------

// The median depth error of the points from the example line scan's
// surface (the median, so that the few spikes do not count).
double lineScanNoise(const ScanCloud& cloud) {
    // Measures the depth along z and not at right angles to the surface, as the noise of the
    // example was put on the depth. It needs the surface function of the example and therefore
    // works for its scans only.
    std::vector<double> errors;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const double* p = &cloud.positions[3 * i];
        errors.push_back(std::fabs(p[2] - line_scan_example::height(p[0], p[1])));
    }
    // nth_element puts the middle value in its place without sorting the rest, which is enough for
    // a median. The cloud must not be empty.
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    return errors[errors.size() / 2];
}

// Three commands run one after the other on a line scan with known faults: a repeated line and ten
// spikes. A file is saved after each, so each command's effect can be checked apart, and three
// undos must lead back to the start.
TEST(RunProgram, ScanLineCommandsCleanRemoveSpikesShadeAndUndo) {
    const std::string in = temp("lines.ply");
    writeCloud(in, line_scan_example::makeLineScan());
    const std::string original = temp("lines-original.ply"), cleaned = temp("lines-clean.ply"),
                      spikeless = temp("lines-spikeless.ply"), shaded = temp("lines-shaded.ply"),
                      undone = temp("lines-undone.ply");
    const ProgramRun result = run({"run",
                                   "-e",
                                   "open " + in,
                                   "-e",
                                   "save " + original,
                                   "-e",
                                   "dialog \"Clean Scanlines\"",
                                   "-e",
                                   "save " + cleaned,
                                   "-e",
                                   "dialog \"Remove Outliers Scanlines\"",
                                   "-e",
                                   "save " + spikeless,
                                   "-e",
                                   "dialog \"Shade Scanlines\"",
                                   "-e",
                                   "save " + shaded,
                                   "-e",
                                   "undo",
                                   "-e",
                                   "undo",
                                   "-e",
                                   "undo",
                                   "-e",
                                   "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    // The scan has 60,300 points, of which 300 belong to the repeated line. The removal has to
    // take that line and leave the 60,000 others.
    EXPECT_TRUE(contains(result.out, "dialog \"Clean Scanlines\": 60300 -> 60000 points"))
        << result.out;

    // Clean: exactly the repeated line (scan 1, line 52) is gone.
    const ScanCloud clean = readCloud(cleaned);
    ASSERT_EQ(clean.size(), 60000u);
    // The records hold three numbers for each point: scan, line and position in the line. The loop
    // looks at the first two and stops at the first point of the repeated line.
    for (size_t i = 0; i < clean.size(); ++i)
        ASSERT_FALSE(clean.scanLines.records[3 * i] == 1 &&
                     clean.scanLines.records[3 * i + 1] == 52);
    // Remove Outliers: exactly the ten spikes are gone.
    const ScanCloud spikes = readCloud(spikeless);
    ASSERT_EQ(spikes.size(), 59990u);
    for (size_t i = 0; i < spikes.size(); ++i) {
        const double* p = &spikes.positions[3 * i];
        // The spikes stand out from the surface by more than 0.01 and the noise stays below that.
        // With the count above, no point beyond this limit means that the ten removed points were
        // the spikes.
        ASSERT_LT(std::fabs(p[2] - line_scan_example::height(p[0], p[1])), 0.01) << i;
    }
    // Shade: normals within a few degrees of the surface's, facing the scanner.
    const ScanCloud shade = readCloud(shaded);
    ASSERT_TRUE(shade.hasNormals());
    // The viewing direction of each line, found by its scan and line number. The map keeps
    // pointers into the directions of shade, so that cloud must not change or go while the map is
    // in use.
    std::map<std::pair<int, int>, const double*> views;
    for (const ScanLineDirection& d : shade.scanLines.directions)
        views[{d.scan, d.line}] = d.direction;
    size_t close = 0;
    for (size_t i = 0; i < shade.size(); ++i) {
        const double* p = &shade.positions[3 * i];
        const double* n = &shade.normals[3 * i];
        // fx and fy are the slopes of the example's surface in x and y, so (-fx, -fy, 1) is its
        // normal before it is scaled to length 1. They have to follow line_scan_example::height if
        // that ever changes.
        const double fx = 0.3 * std::cos(2 * p[0]), fy = 0.2 * p[1];
        const double length = std::sqrt(fx * fx + fy * fy + 1);
        // The cosine of the angle between the computed normal and the true one. A normal that
        // points the wrong way gives a negative value and is not counted as close, so the sign is
        // checked here too.
        const double c = (-fx * n[0] - fy * n[1] + n[2]) / length;
        close += c >= std::cos(5 * M_PI / 180) ? 1 : 0;
        const double* view =
            views.at({shade.scanLines.records[3 * i], shade.scanLines.records[3 * i + 1]});
        // The view leads from the scanner to the surface, so a normal that faces the scanner
        // points against it and the product is negative. This must hold for each point, while the
        // 5 degrees above are asked of 99 percent.
        ASSERT_LT(n[0] * view[0] + n[1] * view[1] + n[2] * view[2], 0) << i;
    }
    EXPECT_GE(close, shade.size() * 99 / 100);
    EXPECT_EQ(readFile(undone), readFile(original)) << "undo takes all three back exactly";
    for (const std::string& path : {in, original, cleaned, spikeless, shaded, undone})
        std::remove(path.c_str());
}

// One script applies the smoothing and keeps it, undoes it, and then applies it twice in a dialog
// that is cancelled. Both the undo and the cancel must give the bytes of the file saved at the
// start.
TEST(RunProgram, SmoothScanlinesPreviewLowersTheNoiseAndCancelPutsEverythingBack) {
    const std::string in = temp("lines-smooth.ply");
    writeCloud(in, line_scan_example::makeLineScan());
    const std::string original = temp("ls-original.ply"), smoothed = temp("ls-smoothed.ply"),
                      undone = temp("ls-undone.ply"), cancelled = temp("ls-cancelled.ply");
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e", "save " + original, "-e",
             "dialog \"Smooth Scanlines\" Smooth=3 Apply=press", "-e", "save " + smoothed, "-e",
             "undo", "-e", "save " + undone, "-e",
             "dialog \"Smooth Scanlines\" Smooth=3 Apply=press Apply=press Cancel=press", "-e",
             "save " + cancelled});
    ASSERT_EQ(result.status, 0) << result.err;
    // The noise has to fall by at least 30 percent. It is measured as a median, so the spikes that
    // are still in this scan do not decide the result.
    EXPECT_LT(lineScanNoise(readCloud(smoothed)), 0.7 * lineScanNoise(readCloud(original)));
    EXPECT_EQ(readFile(undone), readFile(original));
    EXPECT_EQ(readFile(cancelled), readFile(original));
    for (const std::string& path : {in, original, smoothed, undone, cancelled})
        std::remove(path.c_str());
}

// Splits the commands into two groups: five that refuse an object without scan lines, and two that
// pass over it. The plain cloud of 100 points has none.
TEST(RunProgram, ScanLineCommandsRefuseObjectsWithoutScanLines) {
    ScanCloud plain;
    for (int i = 0; i < 100; ++i)
        plain.positions.insert(plain.positions.end(), {0.01 * i, 0, 0});
    const std::string in = temp("no-lines.ply");
    writeCloud(in, plain);
    for (const char* dialog :
         {"\"Clean Scanlines\"", "\"Remove Outliers Scanlines\"", "\"Shade Scanlines\"",
          "\"Split Scanlines\"", "\"Interpolate Points\""}) {
        // Each refusal is a failure of the step with one line of text. No save follows in this
        // script, as there is nothing that could be written.
        const ProgramRun refused =
            run({"run", "-e", "open " + in, "-e", std::string("dialog ") + dialog});
        EXPECT_EQ(refused.status, 1) << dialog;
        EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    }
    // Smooth Scanlines and Mesh Scan Lines take any point objects and pass
    // over those without scan lines: alone, such objects leave them nothing
    // to do; beside a line scan, that one is smoothed or meshed.
    const std::string lines = temp("no-lines-beside.ply");
    writeCloud(lines, line_scan_example::makeLineScan());
    for (const char* dialog :
         {"\"Smooth Scanlines\" Smooth=3 Apply=press", "\"Mesh Scan Lines\""}) {
        SCOPED_TRACE(dialog);
        // Alone, the object leaves the command nothing to do. This is no failure: the status is 0,
        // the counts are the same before and after, and the step gives the reason.
        const ProgramRun alone =
            run({"run", "-e", "open " + in, "-e", std::string("dialog ") + dialog});
        EXPECT_EQ(alone.status, 0) << alone.err;
        EXPECT_TRUE(contains(alone.out, "100 -> 100 points in ")) << alone.out;
        EXPECT_TRUE(contains(alone.out, "; nothing changed: no active object has scan lines\n"))
            << alone.out;
        // The same command with a line scan beside the plain cloud. Now there is something to do,
        // so the note about nothing changed must be gone.
        const ProgramRun beside =
            run({"run", "-e", "open " + in + " " + lines, "-e", std::string("dialog ") + dialog});
        EXPECT_EQ(beside.status, 0) << beside.err;
        EXPECT_FALSE(contains(beside.out, "nothing changed")) << beside.out;
    }
    std::remove(lines.c_str());
    std::remove(in.c_str());
}

// Both commands add new objects and hide the lines they came from. The undo between them removes
// the mesh, so that the split starts from the line scan alone and two file names are enough for
// its result.
TEST(RunProgram, MeshAndSplitScanlinesMakeNewObjectsThatUndoTakesBack) {
    const std::string in = temp("lines-mesh.ply");
    writeCloud(in, line_scan_example::makeLineScan());
    const std::string original = temp("lm-original.ply"), mesh = temp("lm-mesh.ply"),
                      first = temp("lm-pass1.ply"), second = temp("lm-pass2.ply"),
                      undone = temp("lm-undone.ply");
    const ProgramRun result = run({"run", "--quiet",
                                   "-e",  "open " + in,
                                   "-e",  "save " + original,
                                   "-e",  "dialog \"Mesh Scan Lines\" Filter=90",
                                   "-e",  "save " + mesh,
                                   "-e",  "undo",
                                   "-e",  "dialog \"Split Scanlines\"",
                                   "-e",  "save " + first + " " + second,
                                   "-e",  "undo",
                                   "-e",  "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    // The mesh is named after the lines, numbered on (the lines stay, hidden).
    EXPECT_TRUE(
        contains(result.out, "new: " + std::filesystem::path(in).filename().string() + " 2\n"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "lines-mesh.ply/1, ")) << result.out;
    EXPECT_TRUE(contains(result.out, "lines-mesh.ply/2\n")) << result.out;
    // The mesh (binary PLY, float vertices, faces of three ints): no
    // triangle bridges the two passes, every edge is short.
    const std::string bytes = readFile(mesh);
    // The binary part starts after end_header and its line break, 11 characters. The counts below
    // are read from the header in the same way: 15 and 13 are the lengths of the texts before the
    // numbers.
    const size_t body = bytes.find("end_header\n") + 11;
    ASSERT_TRUE(contains(bytes, "property float x\n")) << "float vertices";
    const size_t vertices = std::stoul(bytes.substr(bytes.find("element vertex ") + 15));
    const size_t faces = std::stoul(bytes.substr(bytes.find("element face ") + 13));
    EXPECT_GT(faces, 50000u);
    // The size of the file must be exactly the header, 12 bytes for each vertex and 13 for each
    // face. This proves the layout that the reading below takes for granted, without further
    // properties.
    ASSERT_EQ(bytes.size(), body + 12 * vertices + 13 * faces);
    // Reads coordinate c of vertex v from the bytes of the file. The vertex number is not checked;
    // the size comparison above covers the table but not a number beyond it.
    auto vertex = [&](std::int32_t v, int c) {
        float value;
        std::memcpy(&value, bytes.data() + body + 12 * static_cast<size_t>(v) + 4 * c, 4);
        return static_cast<double>(value);
    };
    for (size_t f = 0; f < faces; ++f) {
        std::int32_t corners[3];
        std::memcpy(corners, bytes.data() + body + 12 * vertices + 13 * f + 1, 12);
        // Takes the three edges of the face, the last one from corner 2 back to corner 0. The two
        // passes lie further apart than 0.1, so one edge across them would be enough to fail.
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = corners[k], b = corners[(k + 1) % 3];
            ASSERT_LT(std::hypot(vertex(a, 0) - vertex(b, 0), vertex(a, 1) - vertex(b, 1),
                                 vertex(a, 2) - vertex(b, 2)),
                      0.1)
                << f;
        }
    }
    // The split: one file per pass, with that pass's points.
    EXPECT_EQ(readCloud(first).size(), 30300u);
    EXPECT_EQ(readCloud(second).size(), 30000u);
    EXPECT_EQ(readFile(undone), readFile(original));
    for (const std::string& path : {in, original, mesh, first, second, undone})
        std::remove(path.c_str());
}

// Display Scan Line shows one line by selecting it. The counts before and after the step are the
// same, and the number selected is what is checked: 300 for the line and half of that for
// HalfLine.
TEST(RunProgram, DisplayScanLineSelectsExactlyTheChosenLine) {
    const ScanCloud cloud = line_scan_example::makeLineScan();
    const std::string in = temp("lines-show.ply");
    writeCloud(in, cloud);
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e",
                                   "dialog \"Display Scan Line\" Scan=2 Line=4", "-e",
                                   "dialog \"Display Scan Line\" Scan=2 Line=4 HalfLine=on"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "Scan=2 Line=4: 60300 -> 60300 points, 300 selected"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "HalfLine=on: 60300 -> 60300 points, 150 selected"))
        << result.out;
    // Two points without scan lines. The dialog says so in its own text, which is part of the
    // normal output, and the step fails.
    ScanCloud plain;
    plain.positions = {0, 0, 0, 1, 0, 0};
    const std::string none = temp("no-lines-show.ply");
    writeCloud(none, plain);
    const ProgramRun refused =
        run({"run", "--quiet", "-e", "open " + none, "-e", "dialog \"Display Scan Line\""});
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(contains(refused.out, "No scanline information available")) << refused.out;
    std::remove(in.c_str());
    std::remove(none.c_str());
}

// ---- The exchange-file writers ------------------------------------------------------

// What tests/app/decode_exchange_file.py reads from a written file: its
// "key values..." lines by key. Empty when the decoder refused the file.
std::map<std::string, std::string> decodeExchangeFile(const std::string& kind,
                                                      const std::string& path) {
    // Hands the file to a separate script, so the format is not checked with the program's own
    // code. The path is put in quotes for the shell; it must not hold a quote itself.
    const std::string decoded = temp("decoded.txt");
    const std::string command = "python3 " + sourceRoot() + "/tests/app/decode_exchange_file.py " +
                                kind + " '" + path + "' > '" + decoded + "'";
    std::map<std::string, std::string> fields;
    // An exit status other than 0 means that the script refused the file. The empty map then makes
    // the callers' comparisons fail, since a key that is missing reads as an empty text.
    if (std::system(command.c_str()) != 0) return fields;
    std::istringstream lines(readFile(decoded));
    std::remove(decoded.c_str());
    std::string line;
    while (std::getline(lines, line)) {
        // The key ends at the first blank and the rest of the line is the value. A line without a
        // blank gives a key with an empty value.
        const size_t blank = line.find(' ');
        fields[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    return fields;
}

// "x y z" of point i of a cloud, as the decoder prints floats.
std::string pointText(const ScanCloud& cloud, size_t i) {
    // The value goes through a float first, because the exchange files store floats. Nine
    // significant digits are enough to tell any two floats apart, so equal texts mean equal
    // values.
    std::string text;
    for (int c = 0; c < 3; ++c) {
        char number[32];
        std::snprintf(number, sizeof number, "%.9g",
                      static_cast<double>(static_cast<float>(cloud.positions[3 * i + c])));
        text += (c ? " " : "") + std::string(number);
    }
    return text;
}

// Writes a plain cloud and then a scan with grid and colours, both into the folder named by the
// Save Directory setting. The decoder must find the right counts, the first point and other flags
// for the scan than for the cloud.
TEST(RunProgram, WriteQpxWritesPointObjectsAndScansIntoTheSaveFolder) {
    const std::string folder = temp("qpx_out");
    std::filesystem::create_directories(folder);
    const ScanCloud scan = toScanCloud(generateScan(planeScan()));
    const std::string scanPath = temp("qpx_scan.ply");
    writeCloud(scanPath, scan);
    const std::string cloudPath = writePlane("qpx_cloud.ply");
    const ScanCloud cloud = readCloud(cloudPath);

    const ProgramRun points =
        run({"run", "--quiet", "--set", "Directories/Save Directory=" + folder, "-e",
             "open " + cloudPath, "-e", "write_qpx filename=part"});
    ASSERT_EQ(points.status, 0) << points.err;
    const std::string first = folder + "/part-0001.qpx";
    EXPECT_TRUE(contains(points.out, "wrote " + first + "\n")) << points.out;
    // The base name part becomes part-0001.qpx, so even a single object gets a number. The later
    // check of the folder's listing relies on the same naming.
    std::map<std::string, std::string> fields = decodeExchangeFile("qpx", first);
    EXPECT_EQ(fields["count"], std::to_string(cloud.size()));
    EXPECT_EQ(fields["flags"], "0 0 0 0");
    EXPECT_EQ(fields["first"], pointText(cloud, 0));

    const ProgramRun scans = run({"run", "--quiet", "--set", "Directories/Save Directory=" + folder,
                                  "-e", "open " + scanPath, "-e", "write_qpx filename=grid"});
    ASSERT_EQ(scans.status, 0) << scans.err;
    fields = decodeExchangeFile("qpx", folder + "/grid-0001.qpx");
    EXPECT_EQ(fields["count"], std::to_string(scan.size()));
    EXPECT_EQ(fields["flags"], "1 1 0 0");
    EXPECT_EQ(fields["first"], pointText(scan, 0));

    // Refused before anything runs: a base name in a folder that is not
    // there, a save folder that is not there.
    const ProgramRun outside =
        run({"run", "--quiet", "--set", "Directories/Save Directory=" + folder, "-e",
             "open " + cloudPath, "-e", "write_qpx filename=" + folder + "/none/part"});
    EXPECT_EQ(outside.status, 2);
    const ProgramRun missing =
        run({"run", "--quiet", "--set", "Directories/Save Directory=" + folder + "/none", "-e",
             "open " + cloudPath, "-e", "write_qpx filename=part"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(contains(missing.err, "the folder '" + folder + "/none' does not exist"))
        << missing.err;
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        written.insert(entry.path().filename().string());
    // Two good runs have written one file each. Any other entry would come from one of the refused
    // runs.
    EXPECT_EQ(written, (std::set<std::string>{"part-0001.qpx", "grid-0001.qpx"}));
    std::filesystem::remove_all(folder);
    for (const std::string& path : {scanPath, cloudPath})
        std::remove(path.c_str());
}

TEST(RunProgram, WriteAcWritesTheScanUnderItsNameReproducibly) {
    const std::string folder = temp("ac_out");
    std::filesystem::create_directories(folder);
    const ScanCloud scan = toScanCloud(generateScan(planeScan()));
    const std::string scanPath = temp("ac_scan.ply");
    writeCloud(scanPath, scan);
    ::setenv("SOURCE_DATE_EPOCH", "1299308649", 1);
    // The environment variable is set just before and removed after the second run, so both
    // programs inherit it and later tests do not. Without it the files would carry the time of
    // writing and could differ.
    const std::vector<std::string> arguments = {
        "run", "--quiet",          "--set", "Directories/Save Directory=" + folder,
        "-e",  "open " + scanPath, "-e",    "write_ac"};
    const ProgramRun first = run(arguments);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string name = std::filesystem::path(scanPath).filename().string();
    const std::string written = folder + "/" + name + ".ac";
    EXPECT_TRUE(contains(first.out, "wrote " + written + "\n")) << first.out;
    const std::string bytes = readFile(written);
    const ProgramRun again = run(arguments);
    ::unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(written), bytes) << "the same instant gives the same file";

    std::map<std::string, std::string> fields = decodeExchangeFile("ac", written);
    EXPECT_EQ(fields["name"], name + ".ac");
    // The decoder prints the instant set above in UTC with the day first. Local time would make
    // the test depend on the machine's time zone.
    EXPECT_EQ(fields["modified"], "05.03.2011 07:04:09");
    EXPECT_EQ(fields["count"], std::to_string(scan.size()));
    std::istringstream decoded(fields["first"]);
    for (int c = 0; c < 3; ++c) {
        double v = 0;
        decoded >> v;
        // The coordinates are read back from the decoder's text and compared with a tolerance,
        // unlike the qpx test, which compares the printed floats.
        EXPECT_NEAR(v, scan.positions[static_cast<size_t>(c)], 1e-6) << c;
    }
    std::filesystem::remove_all(folder);
    std::remove(scanPath.c_str());
}

TEST(RunProgram, WriteCwkWritesTheLinesOfALineScan) {
    // Three lines of 50 points, stored out of line order in the file.
    ScanCloud cloud;
    for (int line : {2, 1, 3})
        for (int k = 1; k <= 50; ++k) {
            cloud.positions.insert(cloud.positions.end(), {0.01 * k, 0.1 * line, 0.001 * k * line});
            cloud.scanLines.records.insert(
                cloud.scanLines.records.end(),
                {1, static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(k)});
        }
    const std::string in = temp("lines.ply");
    writeCloud(in, cloud);
    const std::string folder = temp("cwk_out");
    std::filesystem::create_directories(folder);
    const std::string out = folder + "/lines.cwk";
    const ProgramRun result =
        run({"run", "--quiet", "-e", "open " + in, "-e", "write_cwk filename=" + out});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "wrote " + out + "\n")) << result.out;
    std::map<std::string, std::string> fields = decodeExchangeFile("cwk", out);
    EXPECT_EQ(fields["lines"], "3");
    EXPECT_EQ(fields["points"], "150");
    EXPECT_EQ(fields["first"], pointText(cloud, 50)) << "line 1 comes first";

    // A folder that is not there: refused before anything runs, named, no
    // file.
    const std::string missing = folder + "/none/lines.cwk";
    const ProgramRun refused =
        run({"run", "--quiet", "-e", "open " + in, "-e", "write_cwk filename=" + missing});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(contains(refused.err, "the folder '" + folder + "/none' does not exist"))
        << refused.err;
    EXPECT_FALSE(exists(missing));

    // Into a FIFO no reader opens, stopped by Ctrl+C while it waits: the
    // step says cancelled, and no "Can't create file" line comes before.
    const std::string fifo = folder + "/pipe.cwk";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    InterruptOptions withOutput;
    withOutput.withOutput = true;
    // The signal is sent once the writer shows its text. No process reads the FIFO, so the writer
    // waits in its open then, and the interrupt has to end that wait.
    const InterruptedRun stopped = runInterruptedWhen(
        {"run", "-e", "open " + in, "-e", "write_cwk filename=" + fifo},
        [](const std::string& err) { return contains(err, "Writing files"); }, 1, withOutput);
    EXPECT_EQ(stopped.signal, SIGINT) << stopped.err;
    // The step must be reported as cancelled. An interrupted open could easily be mistaken for a
    // file that cannot be created, which is why the absence of that message is checked too.
    EXPECT_TRUE(contains(stopped.err, "write_cwk: cancelled")) << stopped.err;
    EXPECT_FALSE(contains(stopped.err, "Can't create file")) << stopped.err;
    std::filesystem::remove_all(folder);
    std::remove(in.c_str());
}

// ---- curvature and sweep sampling ---------------------------------------------------

// 60 000 points in random file order over [0, 2] x [0, 1]: flat for x < 1,
// a tight corrugation (amplitude 0.03, wavelength 0.1) beyond.
ScanCloud corrugatedSheet() {
    // The draws stand in statements of their own, so x comes before y in each run. Half of the
    // points fall on each side of x = 1, and the random order means that a sampler cannot profit
    // from the order in the file.
    ScanCloud cloud;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 60000; ++i) {
        const double x = 2.0 * u(random);
        const double y = u(random);
        const double z = x < 1.0 ? 0.0 : 0.03 * std::sin(2.0 * M_PI * x / 0.1);
        cloud.positions.insert(cloud.positions.end(), {x, y, z});
    }
    return cloud;
}

// The full distance in three dimensions between point a of one cloud and point b of another. The
// two clouds may be the same one.
double pointDistance(const ScanCloud& c, size_t a, const ScanCloud& d, size_t b) {
    double s = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double t = c.positions[3 * a + k] - d.positions[3 * b + k];
        s += t * t;
    }
    return std::sqrt(s);
}

// The smallest distance between two points of `kept` and the largest from a
// point of `all` to its nearest kept point (by cells of `cell`).
std::pair<double, double> spacingOf(const ScanCloud& kept, const ScanCloud& all, double cell) {
    // The kept points are sorted into square cells over x and y, so that each search looks at a
    // few cells and not at the whole cloud. With 60,000 points to look up this makes the
    // difference between seconds and minutes.
    std::map<std::pair<long, long>, std::vector<size_t>> cells;
    auto key = [&](const ScanCloud& c, size_t i, long dx, long dy) {
        return std::make_pair(static_cast<long>(std::floor(c.positions[3 * i] / cell)) + dx,
                              static_cast<long>(std::floor(c.positions[3 * i + 1] / cell)) + dy);
    };
    for (size_t i = 0; i < kept.size(); ++i)
        cells[key(kept, i, 0, 0)].push_back(i);
    auto nearest = [&](const ScanCloud& c, size_t i, bool skipSelf) {
        // 25 cells are searched, two in each direction, so any kept point within two cell sizes in
        // x and y is found. If there is none the answer stays 1e300, which fails the upper limit
        // in the test as it should.
        double best = 1e300;
        for (long dx = -2; dx <= 2; ++dx)
            for (long dy = -2; dy <= 2; ++dy) {
                auto it = cells.find(key(c, i, dx, dy));
                if (it == cells.end()) continue;
                // A point must not find itself when the smallest distance among the kept points is
                // asked for. The test is by index, so it makes sense only when c is the kept
                // cloud.
                for (size_t j : it->second)
                    if (!(skipSelf && j == i)) best = std::min(best, pointDistance(c, i, kept, j));
            }
        return best;
    };
    double closest = 1e300;
    for (size_t i = 0; i < kept.size(); ++i)
        closest = std::min(closest, nearest(kept, i, true));
    double farthest = 0.0;
    for (size_t i = 0; i < all.size(); ++i)
        farthest = std::max(farthest, nearest(all, i, false));
    return {closest, farthest};
}

size_t countBeyond(const ScanCloud& c, double x) {
    size_t n = 0;
    for (size_t i = 0; i < c.size(); ++i)
        n += c.positions[3 * i] >= x;
    return n;
}

// Five samplings of one sheet in a single run, each undone before the next so that all start from
// the same 60,000 points. The results are then compared with each other: plain spacing, spacing
// weighted by curvature, with the border kept, and by count.
TEST(RunProgram, CurvatureAndSweepSamplingOfACorrugatedSheet) {
    const ScanCloud sheet = corrugatedSheet();
    const std::string in = temp("corrugated.ply");
    writeCloud(in, sheet);
    const std::string outs[] = {temp("curv.ply"), temp("s0.ply"), temp("s10.ply"),
                                temp("border.ply"), temp("count.ply")};
    const ProgramRun result =
        run({"run", "--quiet",
             "-e",  "open " + in,
             "-e",  "curvature_sample percentage=10",
             "-e",  "save " + outs[0],
             "-e",  "undo",
             "-e",  "sample max_spacing=0.02 curvature=0 preserve_boundary=0",
             "-e",  "save " + outs[1],
             "-e",  "undo",
             "-e",  "sample max_spacing=0.02 curvature=10 preserve_boundary=0",
             "-e",  "save " + outs[2],
             "-e",  "undo",
             "-e",  "sample max_spacing=0.02 curvature=0 preserve_boundary=1",
             "-e",  "save " + outs[3],
             "-e",  "undo",
             "-e",  "sample max_spacing=-3000 curvature=0 preserve_boundary=0",
             "-e",  "save " + outs[4]});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "curvature_sample percentage=10: 60000 -> 6000 points"))
        << result.out;

    const ScanCloud curved = readCloud(outs[0]);
    EXPECT_EQ(curved.size(), 6000u);
    // Both halves of the sheet have about as many points, so a sampling without regard to
    // curvature would keep about half on each. More than half on the corrugated side shows that
    // curvature is used.
    EXPECT_GT(countBeyond(curved, 1.0), curved.size() / 2) << "most on the corrugation";

    const ScanCloud plain = readCloud(outs[1]);
    const auto [closest, farthest] = spacingOf(plain, sheet, 0.02);
    // With a spacing of 0.02, no two kept points may be closer than 0.012 and no input point
    // farther than 0.04 from a kept one. The first limit catches clusters, the second gaps.
    EXPECT_GE(closest, 0.6 * 0.02);
    EXPECT_LE(farthest, 2 * 0.02);

    const ScanCloud weighted = readCloud(outs[2]);
    // Points on the corrugated side for each point on the flat side. The larger of 1 and the flat
    // count is used as divisor, so an empty flat side does not divide by zero.
    auto ratio = [](const ScanCloud& c) {
        const double bent = static_cast<double>(countBeyond(c, 1.0));
        return bent / std::max(1.0, static_cast<double>(c.size()) - bent);
    };
    // Measured against the plain run and not against a fixed number, since the corrugation has
    // more surface than the flat part and gets more points even without any weight on curvature.
    EXPECT_GT(ratio(weighted), 2.0 * ratio(plain)) << ratio(weighted) << " " << ratio(plain);

    // Every point near the border that the plain run dropped is kept.
    const ScanCloud bordered = readCloud(outs[3]);
    auto nearBorder = [](const ScanCloud& c, size_t i) {
        const double x = c.positions[3 * i], y = c.positions[3 * i + 1];
        // The smallest of the distances to the four sides of the sheet [0, 2] x [0, 1]. A strip of
        // 0.002 along them holds about 0.6 percent of the points, some 360.
        return std::min({x, 2.0 - x, y, 1.0 - y}) < 0.002;
    };
    size_t border = 0, borderKept = 0;
    for (size_t i = 0; i < sheet.size(); ++i)
        border += nearBorder(sheet, i);
    for (size_t i = 0; i < bordered.size(); ++i)
        borderKept += nearBorder(bordered, i);
    // Nine tenths of the border points have to be kept. At this density the plain run with its
    // spacing of 0.02 drops most of them, so the option must have had an effect.
    EXPECT_GE(static_cast<double>(borderKept), 0.9 * static_cast<double>(border));
    EXPECT_GT(bordered.size(), plain.size());

    const ScanCloud counted = readCloud(outs[4]);
    // A negative max_spacing asks for a number of points instead of a distance, so -3000 must
    // leave about 3000. One percent is allowed either way.
    EXPECT_NEAR(static_cast<double>(counted.size()), 3000.0, 30.0);

    // Refused values: one line, nothing written.
    const ProgramRun refused = run({"run", "-e", "open " + in, "-e",
                                    "sample max_spacing=0 curvature=0 preserve_boundary=0", "-e",
                                    "save " + temp("never.ply")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    EXPECT_FALSE(exists(temp("never.ply")));
    for (const std::string& path : outs)
        std::remove(path.c_str());
    std::remove(in.c_str());
}

// The first part undoes two samplings, a random one and one by spacing, and must arrive at the
// input byte for byte. The second part interrupts a sampling of a million points.
TEST(RunProgram, SampleUndoesWholeAndCancelsExactly) {
    const ScanCloud sheet = corrugatedSheet();
    const std::string in = temp("undo-sheet.ply");
    const std::string original = temp("undo-original.ply");
    const std::string undone = temp("undo-undone.ply");
    writeCloud(in, sheet);
    const ProgramRun result = run({"run", "--quiet", "-e", "open " + in, "-e", "save " + original,
                                   "-e", "random_sample percentage=50", "-e",
                                   "sample max_spacing=0.01 curvature=5 preserve_boundary=1", "-e",
                                   "undo", "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(undone), readFile(original));

    // Interrupted while sampling a large scan: ended by SIGINT, nothing
    // written.
    const int n = 1000000;
    const ScanCloud big = randomCubeCloud(n, 777);
    const std::string bigIn = temp("big-sample.ply");
    const std::string out = temp("big-sample-out.ply");
    writeCloud(bigIn, big);
    // The busy text is that of the sampling itself, so the signal comes while points are being
    // chosen and not while the file is still being read.
    const InterruptedRun interrupted = runInterrupted(
        {"run", "-e", "open " + bigIn, "-e",
         "sample max_spacing=0.01 curvature=10 preserve_boundary=1", "-e", "save " + out},
        "Sampling points");
    ASSERT_TRUE(interrupted.sent) << interrupted.err;
    EXPECT_EQ(interrupted.signal, SIGINT) << interrupted.err;
    EXPECT_TRUE(contains(interrupted.err, "sample: cancelled; the objects are as they were (" +
                                              std::to_string(n) + " points)"))
        << interrupted.err;
    EXPECT_FALSE(exists(out));
    for (const std::string& path : {in, original, undone, bigIn})
        std::remove(path.c_str());
}

// ---- grid resampling ---------------------------------------------------------

// Every point of a saved scan lies at (c0 + k c, r0 + k r, 0) of the cell
// (r, c) it was saved in: the input point of the cell k times as far out.
void expectPointsOnScaledCells(const ScanCloud& cloud, double k, double r0 = 0, double c0 = 0) {
    // Guards the division below. In a helper function an ASSERT ends the helper only; the caller
    // goes on, with the failure recorded.
    ASSERT_GT(cloud.grid.columns, 0);
    for (size_t i = 0; i < cloud.size(); ++i) {
        const uint32_t cell = cloud.grid.cells[i];
        // The division and the remainder work on whole numbers and give the row and the column,
        // which are then kept as doubles. In a grid of 99 columns, cell 100 is row 1, column 1,
        // and with k = 2 its point must be at (2, 2).
        const double r = cell / static_cast<uint32_t>(cloud.grid.columns);
        const double c = cell % static_cast<uint32_t>(cloud.grid.columns);
        ASSERT_EQ(cloud.positions[3 * i], c0 + k * c) << i;
        ASSERT_EQ(cloud.positions[3 * i + 1], r0 + k * r) << i;
    }
}

// A grid whose points carry their own row and column shows exactly which cells a sampling kept.
// Position and new cell must differ by the ratio, with no tolerance.
TEST(RunProgram, OrderedSampleKeepsEverySecondCellAndScanInfoShowsTheStep) {
    const std::string in = temp("ordered_in.ply");
    const std::string sampled = temp("ordered_sampled.ply");
    const std::string undone = temp("ordered_undone.ply");
    writeCloud(in, gridScan(150, 200));
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "ordered_sample ratio=2", "-e", "save " + sampled,
             "-e", "dialog \"Scan Info\"", "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    // The kept cells are the corners the 2 x 2 blocks leave valid: every
    // second row and column but the last of each (a block needs the row
    // and the column after it), 74 x 99 of them.
    EXPECT_TRUE(contains(result.out, "ordered_sample ratio=2: 30000 -> 7326 points")) << result.out;
    EXPECT_TRUE(contains(result.out, "Sampling: 2\n")) << result.out;
    EXPECT_TRUE(contains(result.out, "Hole Filling: 0\n")) << result.out;
    const ScanCloud out = readBack(sampled);
    EXPECT_EQ(out.grid.rows, 74);
    EXPECT_EQ(out.grid.columns, 99);
    EXPECT_EQ(out.size(), 7326u);
    expectPointsOnScaledCells(out, 2);
    const ScanCloud back = readBack(undone);
    // After the undo, positions and cell numbers both have to be those of the input. The positions
    // alone would not show a grid that kept the smaller size.
    EXPECT_EQ(back.positions, readBack(in).positions) << "undo gives the scan back";
    EXPECT_EQ(back.grid.cells, readBack(in).grid.cells);

    // A ratio that names no list entry samples nothing.
    const ProgramRun refused = run({"run", "-e", "open " + in, "-e", "ordered_sample ratio=11"});
    // The list of ratios ends at 10. 11 is refused with the range in the message.
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(contains(refused.err, "'11' is out of its range (1 to 10)")) << refused.err;
    for (const std::string& path : {in, sampled, undone})
        std::remove(path.c_str());
}

// With a step of 2 this command keeps rows 0, 2 to 30 and columns 0, 2 to 40, 16 and 21 of them.
// Unlike Ordered Sample it keeps the last ones too, as the sizes of 31 and 41 end on an even
// index.
TEST(RunProgram, ResampleScanWithStepTwoKeepsTheEvenCells) {
    const std::string in = temp("resample_in.ply");
    const std::string out = temp("resample_out.ply");
    const std::string undone = temp("resample_undone.ply");
    writeCloud(in, gridScan(31, 41));
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "dialog \"Resample Scan\" Step=2", "-e",
             "save " + out, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud resampled = readBack(out);
    EXPECT_EQ(resampled.size(), 21u * 16u);
    EXPECT_EQ(resampled.grid.columns, 21);
    EXPECT_EQ(resampled.grid.rows, 16);
    expectPointsOnScaledCells(resampled, 2);
    EXPECT_EQ(readBack(undone).positions, readBack(in).positions) << "undo gives the scan back";
    for (const std::string& path : {in, out, undone})
        std::remove(path.c_str());
}

// Between 30 rows there are 29 new ones and between 40 columns 39, so the grid grows to 59 x 79 =
// 4661 cells. All have points, since the input has no holes.
TEST(RunProgram, RefinePointGridDoublesTheResolutionAndUndoTakesItBack) {
    const std::string in = temp("refine_in.ply");
    const std::string out = temp("refine_out.ply");
    const std::string undone = temp("refine_undone.ply");
    writeCloud(in, gridScan(30, 40));
    const ProgramRun result = run({"run", "-e", "open " + in, "-e", "refine_point_grid", "-e",
                                   "save " + out, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "refine_point_grid: 1200 -> 4661 points")) << result.out;
    const ScanCloud refined = readBack(out);
    EXPECT_EQ(refined.grid.columns, 79);
    EXPECT_EQ(refined.grid.rows, 59);
    EXPECT_EQ(refined.size(), 79u * 59u);
    // Old points at the even cells, midpoints and centres between them.
    expectPointsOnScaledCells(refined, 0.5);
    EXPECT_EQ(readBack(undone).positions, readBack(in).positions) << "undo gives the scan back";
    for (const std::string& path : {in, out, undone})
        std::remove(path.c_str());
}

// Grid smoothing and evaluation

TEST(RunProgram, ReloadScansBringsTheFullGridBackAfterASampling) {
    // After the sampling the object holds 7326 points, and the target asks for the 30,000 of the
    // file. The reload reads them from the file again, so the file must still be there under its
    // name.
    const std::string in = temp("reload_in.ply");
    const std::string full = temp("reload_full.ply");
    const std::string undone = temp("reload_undone.ply");
    writeCloud(in, gridScan(150, 200));
    const ProgramRun result = run({"run", "-e", "open " + in, "-e", "ordered_sample ratio=2", "-e",
                                   "dialog \"Reload Scans\" Target=30000", "-e", "save " + full,
                                   "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud back = readBack(full);
    EXPECT_EQ(back.size(), 30000u);
    EXPECT_EQ(back.positions, readBack(in).positions) << "the file's points, every one";
    // One undo takes back the reload only. The sampling before it stays, with its 74 x 99 points.
    EXPECT_EQ(readBack(undone).size(), 7326u) << "undo gives the sampled scan back";

    // A target of 0 reloads nothing: refused before anything runs, in the
    // command's words.
    const ProgramRun none = run({"run", "-e", "open " + in, "-e", "ordered_sample ratio=2", "-e",
                                 "dialog \"Reload Scans\" Target=0"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err,
              "cloudops: -e:3: dialog \"Reload Scans\": Target: 0 is out of its range (at least "
              "1): a reload to no point has no grid step\n");
    for (const std::string& path : {in, full, undone})
        std::remove(path.c_str());
}

TEST(RunProgram, InterruptDuringFillGridHolesLeavesTheScanAsItWas) {
    // A large plane with a 3 x 3 hole in every 10 x 10 block: many holes to fill.
    SyntheticScan s;
    s.rows = 500;
    s.columns = 500;
    s.fromCentre = false;
    s.step = 0.002;
    // Holes start at rows and columns 4, 14 and so on up to 494, 50 in each direction. That makes
    // 2500 holes of 9 cells, and 227,500 points remain of the 250,000.
    for (int r = 4; r + 3 <= s.rows; r += 10)
        for (int c = 4; c + 3 <= s.columns; c += 10)
            s.holes.push_back({r, c, 3, 3});
    const SyntheticPoints points = generateScan(s);
    const std::string in = temp("holey-plane.ply");
    const std::string out = temp("holey-plane-out.ply");
    writeCloud(in, toScanCloud(points));
    const InterruptedRun result = runInterrupted(
        {"run", "-e", "open " + in, "-e", "fill_grid_holes max_size=60", "-e", "save " + out},
        "Filling holes...");
    ASSERT_TRUE(result.sent) << result.err;
    EXPECT_EQ(result.signal, SIGINT) << result.err;
    // The count must be that of the scan with its holes. Holes filled before the signal have to be
    // taken back, or the number would be larger.
    EXPECT_TRUE(contains(result.err, "fill_grid_holes: cancelled; the objects are as they were (" +
                                         std::to_string(points.size()) + " points)"))
        << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

// ---- Order Scanlines ----------------------------------------------------------

TEST(RunProgram, OrderScanlinesRastersALineScanIntoOneScan) {
    // Lines of 300 points at spacing s = 0.01 along x, 3s to 6s apart, some
    // with a gap of 3s; the cell size proposed is the largest side over the
    // root of the point count.
    LineSheetScan spec;
    // Every seventh line gets a gap. Gaps no wider than the longest edge have to be bridged, so
    // they must not lower the number of cells.
    spec.gapEvery = 7;
    double area = 0;
    // area receives the area between the first and the last line as the generator laid them out.
    // It is the reference for the second run, in which all strips are filled.
    const ScanCloud lines = spec.make(&area);
    const double s = spec.spacing, length = s * (spec.pointsPerLine - 1);
    std::vector<double> ys;  // each line's y
    // The points are stored line by line and all points of a line share their y. A value that
    // differs from the last one noted therefore starts a new line.
    for (size_t i = 0; i < lines.size(); ++i)
        if (ys.empty() || lines.positions[3 * i + 1] != ys.back())
            ys.push_back(lines.positions[3 * i + 1]);
    const double side = std::max(length, ys.back() - ys.front());
    const double cell = side / std::sqrt(static_cast<double>(lines.size()));
    // With the proposed longest edge (4s) a strip between two lines is
    // rasterised when its diagonal sqrt(d^2 + s^2) fits: d <= 3.87s.
    double bridged = 0;
    // Adds up the strips that the first run can fill: the diagonal of the small triangle between
    // two lines must fit into the longest edge of 4s. A strip 3.5s wide counts, as its diagonal is
    // 3.64s, and one of 4s does not.
    for (size_t k = 1; k < ys.size(); ++k) {
        const double d = ys[k] - ys[k - 1];
        if (std::hypot(d, s) <= 4 * s) bridged += length * d;
    }
    const std::string in = temp("sheet-lines.ply"), proposed = temp("sheet-grid.ply"),
                      wide = temp("sheet-grid-wide.ply");
    writeCloud(in, lines);
    // The first dialog line uses the proposed values. The second one applies them, changes the
    // longest edge to 0.07, seven times the spacing, and applies again; a single new scan must
    // come out of it.
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "dialog \"Order Scanlines\" Apply=press", "-e",
             "save " + proposed, "-e", "undo", "-e",
             "dialog \"Order Scanlines\" Apply=press OrderMaxEdgeLength=0.07 Apply=press", "-e",
             "save " + wide});
    ASSERT_EQ(result.status, 0) << result.err;
    // One scan object each time, named after the line scan and numbered on
    // (the line scan stays); the second run drops the redo of the first, so
    // the name the undone scan held is free again.
    const std::string name = std::filesystem::path(in).filename().string();
    // The name and the line of the following save are checked as one text. This shows that no
    // second object was reported between them.
    EXPECT_TRUE(contains(result.out, "new: " + name + " 2\nsave " + proposed)) << result.out;
    EXPECT_TRUE(contains(result.out, "new: " + name + " 2\nsave " + wide)) << result.out;
    const double proposedCells = static_cast<double>(readCloud(proposed).size());
    // The number of grid points times the area of a cell must give the bridged area. The 10
    // percent allow for the edges of the strips, where cells are partly covered.
    EXPECT_NEAR(proposedCells, bridged / (cell * cell), 0.1 * bridged / (cell * cell));
    // An edge of 7s bridges every strip: the whole area between the lines.
    const double wideCells = static_cast<double>(readCloud(wide).size());
    EXPECT_NEAR(wideCells, area / (cell * cell), 0.06 * area / (cell * cell));
    for (const std::string& path : {in, proposed, wide})
        std::remove(path.c_str());
}

// A scan made of a line scan is seen along the lines' view, not from a
// scanner: saved and opened again, it is seen along that view still, so
// the angle filter removes from it what it removes in memory.
TEST(RunProgram, AnOrderedLineScanKeepsItsViewThroughSaveAndOpen) {
    // Uses the line scan with its default layout. The first run filters the scan right after it
    // was made, the second filters it after it was saved and opened again, and both must remove
    // the same points.
    LineSheetScan spec;
    const std::string in = temp("view-lines.ply"), saved = temp("view-grid.ply"),
                      filtered = temp("view-filtered.ply"), reopened = temp("view-reopened.ply");
    writeCloud(in, spec.make());
    const std::string filter = "filter_grid angle=30 avoid_holes=0";
    const ProgramRun first =
        run({"run", "-e", "open " + in, "-e", "dialog \"Order Scanlines\" Apply=press", "-e",
             "save " + saved, "-e", filter, "-e", "save " + filtered});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(contains(readFile(saved), "\nobj_info view_direction ")) << "the header says it";
    const ProgramRun second =
        run({"run", "-e", "open " + saved, "-e", filter, "-e", "save " + reopened});
    ASSERT_EQ(second.status, 0) << second.err;
    const ScanCloud inMemory = readCloud(filtered), fromFile = readCloud(reopened);
    // Seen along its view a flat sheet loses little to the angle filter. With a view taken from
    // the origin instead, much more would go, and the two runs could agree on a nearly empty
    // result.
    EXPECT_GT(inMemory.size(), readCloud(saved).size() / 2) << "a flat sheet faces its view";
    EXPECT_EQ(fromFile.size(), inMemory.size());
    EXPECT_EQ(fromFile.positions, inMemory.positions);
    EXPECT_EQ(readFile(reopened), readFile(filtered)) << "the same file, view and all";
    for (const std::string& path : {in, saved, filtered, reopened})
        std::remove(path.c_str());
}

// ---- Resampling line scans -------------------------------------------------------

// One pass of 40 lines along x, 300 points s = 0.0001 apart, lines 3s to 6s
// apart (cycling), every fifth line with a 3s gap (two points left out);
// lines of points with x in [from, to) only; or as many lines and points
// as asked.
ScanCloud sheetLineScan(double from = -1, double to = 1, int lines = 40, int points = 300) {
    // The spacing s is 0.0001, the same value as in the test that reads the gaps from this scan.
    // The x range only leaves out points; rows, heights and line numbers stay the same, so two
    // parts made with different ranges fit together.
    constexpr double s = 0.0001;
    ScanCloud cloud;
    double y = 0;
    for (int k = 0; k < lines; ++k) {
        // Starts again for each line, so positions count from 1 within the line. The points
        // skipped below do not use up a number, which means that a gap shows in the coordinates
        // and not in the numbering.
        std::uint16_t position = 0;
        for (int i = 0; i < points; ++i) {
            if (k % 5 == 0 && (i == 100 || i == 101)) continue;
            const double x = s * i;
            if (x < from || x >= to) continue;
            cloud.positions.insert(cloud.positions.end(), {x, y, 0.001 * std::sin(x * 100)});
            cloud.scanLines.records.insert(cloud.scanLines.records.end(),
                                           {1, static_cast<std::uint16_t>(k + 1), ++position});
        }
        // Each line gets a direction even if the x range left it without points. The view is
        // straight down, along -z.
        ScanLineDirection d;
        d.scan = 1;
        d.line = static_cast<std::uint16_t>(k + 1);
        d.direction[2] = -1;
        cloud.scanLines.directions.push_back(d);
        // The distance to the next line runs through 3s, 4s, 5s and 6s and starts over. It is
        // always wider than the spacing within a line, which is the unevenness the interpolation
        // has to level out.
        y += s * (3 + k % 4);
    }
    return cloud;
}

// Nearest-neighbour distances by a bucket grid of cell `cell` over x, y.
struct PlaneBuckets {
    // A grid of cells over x and y that is filled once and then asked many times. The cell size is
    // also the largest distance that nearest can report, so it has to be chosen above the
    // distances a test compares with.
    double cell;
    std::map<std::pair<long, long>, std::vector<std::pair<double, double>>> cells;
    PlaneBuckets(const ScanCloud& cloud, double c) : cell(c) {
        for (size_t i = 0; i < cloud.size(); ++i)
            cells[key(cloud.positions[3 * i], cloud.positions[3 * i + 1])].push_back(
                {cloud.positions[3 * i], cloud.positions[3 * i + 1]});
    }
    // floor gives the lower edge of the cell also for negative coordinates, where a cast would
    // round towards zero and make the cell around 0 twice as wide.
    std::pair<long, long> key(double x, double y) const {
        return {std::lround(std::floor(x / cell)), std::lround(std::floor(y / cell))};
    }
    // The distance to the nearest point other than (x, y) itself, capped at
    // the cell size.
    double nearest(double x, double y, bool skipSelf) const {
        // Starting at the cell size makes the answer exact up to there: any point closer than one
        // cell lies in one of the nine cells searched. A farther one might be missed, so it is
        // reported as the cap.
        double best = cell;
        const auto [cx, cy] = key(x, y);
        for (long i = cx - 1; i <= cx + 1; ++i)
            for (long j = cy - 1; j <= cy + 1; ++j) {
                const auto found = cells.find({i, j});
                if (found == cells.end()) continue;
                for (const auto& [px, py] : found->second) {
                    const double d = std::hypot(px - x, py - y);
                    // The point itself is recognised by its distance of 0. Another point at
                    // exactly the same x and y is passed over as well.
                    if (skipSelf && d == 0) continue;
                    best = std::min(best, d);
                }
            }
        return best;
    }
};

// Fills the gaps within the lines in one step, undoes it and resamples the whole scan in another.
// The first must add exactly the points left out, the second must cover the sheet evenly.
TEST(RunProgram, InterpolateScanlinesAndPointsEvenOutALineScan) {
    constexpr double s = 0.0001;
    const std::string in = temp("sheet-lines.ply");
    const ScanCloud sheet = sheetLineScan();
    writeCloud(in, sheet);
    const std::string filled = temp("sheet-filled.ply"), resampled = temp("sheet-resampled.ply"),
                      undone = temp("sheet-undone.ply");
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e",
             "dialog \"Interpolate Points\" Spacing=0.00011 GapWidth=0.0004", "-e",
             "save " + filled, "-e", "undo", "-e", "interpolate_scanlines spacing=0.0002", "-e",
             "save " + resampled, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "interpolate_scanlines spacing=2e-04: 11984 -> "))
        << result.out;
    // A gap of 3s is 0.0003, below the given width of 0.0004, and two points fit into it at the
    // spacing of 0.00011. The eight gaps therefore get 16 points, and the lines apart from each
    // other by 3s or more must not be touched.
    EXPECT_EQ(readCloud(filled).size(), sheet.size() + 16) << "two points in each of 8 gaps";
    EXPECT_EQ(readCloud(undone).size(), sheet.size());

    // Resampled at 2s: the sheet stays covered, the points spread out.
    const ScanCloud even = readCloud(resampled);
    const PlaneBuckets buckets(even, 4 * s);
    std::vector<double> spacing;
    for (size_t i = 0; i < even.size(); ++i)
        spacing.push_back(buckets.nearest(even.positions[3 * i], even.positions[3 * i + 1], true));
    std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
    // The median distance to the nearest point must be at least 1.4s. In the input it is s, the
    // spacing within a line, so the points must really have been spread.
    EXPECT_GE(spacing[spacing.size() / 2], 0.7 * 2 * s);
    // The y of the last point is that of the last line, the upper edge of the sheet. The probes
    // below cover the area from the first line up to there.
    const double top = sheet.positions[3 * (sheet.size() - 1) + 1];
    int spots = 0, far = 0;
    // Probes stand s / 2 apart in both directions and count as uncovered when no point is within
    // 2s, the target spacing. Less than one percent of them may be, which leaves room for the
    // edges.
    for (double x = 0; x <= 299 * s; x += s / 2)
        for (double y = 0; y <= top; y += s / 2, ++spots)
            if (buckets.nearest(x, y, false) > 2 * s) ++far;
    EXPECT_LT(far, spots / 100) << far << " of " << spots;
    for (const std::string& path : {in, filled, resampled, undone})
        std::remove(path.c_str());
}

// Two unrelated commands share this test. The first thins a line scan to about a target number and
// takes that back, the second merges two parts of the sheet into one object.
TEST(RunProgram, ReloadPointsAndMergePointsDebug) {
    const std::string in = temp("sheet-reload.ply");
    const ScanCloud sheet = sheetLineScan();
    writeCloud(in, sheet);
    const std::string sampled = temp("sheet-sampled.ply"), undone = temp("sheet-reundone.ply");
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "dialog \"Reload Points\" Target=3000", "-e",
             "save " + sampled, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    const size_t kept = readCloud(sampled).size();
    // The target of 3000 is met within 10 percent, as the thinning works by cells and not by
    // counting points.
    EXPECT_GT(kept, 2700u);
    EXPECT_LT(kept, 3300u);
    EXPECT_EQ(readCloud(undone).size(), sheet.size()) << "undo brings every point back";

    // Two overlapping halves merge into one object.
    const std::string left = temp("sheet-left.ply"), right = temp("sheet-right.ply"),
                      merged = temp("sheet-merged.ply");
    // One part covers x below 0.02 and the other x from 0.01 on, so they share the middle third of
    // the sheet and together hold about 4/3 of its points. The merged object has to stay between
    // 0.9 and 1.4 times the sheet.
    writeCloud(left, sheetLineScan(-1, 0.02));
    writeCloud(right, sheetLineScan(0.01, 1));
    const ProgramRun merge = run({"run", "-e", "open " + left + " " + right, "-e",
                                  "dialog \"Merge Points Debug\"", "-e", "save " + merged});
    ASSERT_EQ(merge.status, 0) << merge.err;
    EXPECT_TRUE(contains(merge.out, "Merged")) << merge.out;
    const ScanCloud one = readCloud(merged);
    EXPECT_GE(one.size(), sheet.size() * 9 / 10);
    EXPECT_LE(one.size(), sheet.size() * 14 / 10);
    EXPECT_TRUE(one.hasNormals());
    for (const std::string& path : {in, sampled, undone, left, right, merged})
        std::remove(path.c_str());
}

// ---- Filter By Distance ------------------------------------------------------

// The distance of a position from the z axis, squared, as the filter takes
// it: |q|^2 - (q . z)^2.
double radial2(const double* p) {
    // Written in the same order as the filter, so that rounding treats a point on a bound alike in
    // both. For (1, 0, 0.5) it gives 1 + 0 + 0.25 - 0.25 = 1 exactly; a plain x^2 + y^2 could
    // differ from the filter in the last digit for other points.
    const double s = p[2];
    return p[0] * p[0] + p[1] * p[1] + p[2] * p[2] - s * s;
}

// The same cloud goes through the filter once as PLY and once as XYZ. The number inside is counted
// here with radial2, and the eight points on the bounds must be among those kept.
TEST(RunProgram, FilterByDistanceKeepsTheShellOfACloudBoundsIncluded) {
    // Random points around the z axis (none within 0.001 of a bound), and
    // eight points exactly on the bounds.
    ScanCloud cloud;
    unsigned state = 7;
    const auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) / 16777216.0;
    };
    // Points are drawn until 2000 are accepted, with radii from 0.2 to 3. The generator goes on
    // after a rejected one, so the next try has other values.
    while (cloud.size() < 2000) {
        const double r = 0.2 + 2.8 * uniform(), angle = 6.283185307179586 * uniform();
        // Leaves a margin around both bounds. Rounding on the way through a text or float file can
        // then not move a random point across a bound, so the expected count holds for both file
        // types.
        if (std::fabs(r - 1) < 1e-3 || std::fabs(r - 2) < 1e-3) continue;
        cloud.positions.insert(cloud.positions.end(),
                               {r * std::cos(angle), r * std::sin(angle), 4 * uniform() - 2});
    }
    // Four points on each of the circles with radius 1 and 2, along the axes and at height 0.5.
    // All these numbers are exact in binary, which puts the points on the bound and not just near
    // it.
    for (double r : {1.0, 2.0})
        for (const auto& [x, y] :
             std::vector<std::pair<double, double>>{{r, 0}, {-r, 0}, {0, r}, {0, -r}})
            cloud.positions.insert(cloud.positions.end(), {x, y, 0.5});
    size_t inside = 0;
    for (size_t i = 0; i < cloud.size(); ++i) {
        const double d2 = radial2(&cloud.positions[3 * i]);
        // Both bounds are included and compared as squares, 1 and 4, so no root is taken that
        // could round a point off its bound.
        inside += d2 >= 1 && d2 <= 4;
    }
    for (const char* type : {"ply", "xyz"}) {
        SCOPED_TRACE(type);
        const std::string in = temp(std::string("shell_in.") + type);
        const std::string out = temp("shell_out.ply");
        const std::string undone = temp("shell_undone.ply");
        writeCloud(in, cloud);
        const ProgramRun result = run({"run", "-e", "open " + in, "-e",
                                       "filter_by_distance_unordered min_distance=1 max_distance=2",
                                       "-e", "save " + out, "-e", "undo", "-e", "save " + undone});
        ASSERT_EQ(result.status, 0) << result.err;
        ScanCloud kept;
        std::string error;
        ASSERT_TRUE(readScanFile(out, kept, error)) << error;
        EXPECT_EQ(kept.size(), inside);
        int onBounds = 0;
        for (size_t i = 0; i < kept.size(); ++i) {
            const double d2 = radial2(&kept.positions[3 * i]);
            EXPECT_TRUE(d2 >= 1 - 1e-9 && d2 <= 4 + 1e-9) << i;
            onBounds += std::fabs(d2 - 1) < 1e-12 || std::fabs(d2 - 4) < 1e-12;
        }
        // The eight points on the bounds must survive in full. Together with the count above, this
        // excludes a filter that dropped them and kept eight others.
        EXPECT_EQ(onBounds, 8);
        ScanCloud back;
        ASSERT_TRUE(readScanFile(undone, back, error)) << error;
        EXPECT_EQ(back.size(), cloud.size()) << "undo brings every removed point back";

        // A minimum above the maximum is refused, and nothing is written.
        std::remove(out.c_str());
        const ProgramRun refused = run(
            {"run", "-e", "open " + in, "-e",
             "filter_by_distance_unordered min_distance=2 max_distance=1", "-e", "save " + out});
        // The script is refused or fails with one line, whichever comes first, so only a status
        // other than 0 is asked for. The output file was removed just before, so its absence shows
        // that this run wrote none.
        EXPECT_NE(refused.status, 0);
        EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
        EXPECT_FALSE(exists(out));
        for (const std::string& path : {in, out, undone})
            std::remove(path.c_str());
    }
    const ProgramRun listed = run({"commands"});
    EXPECT_TRUE(contains(listed.out, "filter_by_distance_unordered  (GenProximityFilterUnordCmd)"))
        << listed.out;
    EXPECT_TRUE(contains(listed.out, "filter_by_distance_ordered  (GenProximityFilterOrdCmd)"));
}

// A PTX scan of a floor 1.6 below a scanner at the origin: 36 columns of
// azimuth, 24 rows of elevation from -80 to -20 degrees.
std::string floorPtx() {
    // The columns go once around the scanner and the rows lead from steep to flat. On the floor
    // this gives rings with a radius of 1.6 divided by the tangent of the elevation: about 0.28
    // for the steepest and 4.4 for the flattest, so the band from 1.5 to 3 lies well inside.
    const int columns = 36, rows = 24;
    std::ostringstream text;
    // 17 significant digits are enough to read back the same double. The test computes distances
    // from the read file and compares them with the filter's bounds.
    text.precision(17);
    text << columns << "\n" << rows << "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
    text << "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const double azimuth = 6.283185307179586 * c / columns;
            const double elevation = (-80 + 60.0 * r / (rows - 1)) * 0.017453292519943295;
            // The length of the ray to the floor. The sine is negative for a ray that points down,
            // so the length is positive and the height comes out as -1.6.
            const double t = -1.6 / std::sin(elevation);
            text << t * std::cos(elevation) * std::cos(azimuth) << " "
                 << t * std::cos(elevation) * std::sin(azimuth) << " " << -1.6 << " 0.5\n";
        }
    return text.str();
}

// On a scan the filter works with quads, so a point in range is removed when its quad reaches out
// of range. The result must hold only points in range, and fewer of them than there are.
TEST(RunProgram, FilterByDistanceOnAScanTakesABandAtTheEdgeAsWell) {
    const std::string in = temp("floor.ptx");
    const std::string out = temp("floor_out.ply");
    std::ofstream(in) << floorPtx();
    ScanCloud input;
    std::string error;
    ASSERT_TRUE(readScanFile(in, input, error)) << error;
    size_t inRange = 0;
    for (size_t i = 0; i < input.size(); ++i) {
        const double d2 = radial2(&input.positions[3 * i]);
        // Counts the points in range one by one, without regard to their neighbours. It is the
        // upper limit for what the filter may keep.
        inRange += d2 >= 1.5 * 1.5 && d2 <= 9;
    }
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e",
             "filter_by_distance_ordered min_distance=1.5 max_distance=3", "-e", "save " + out});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud kept = readBack(out);
    ASSERT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), inRange) << "the quads reaching out of range go too";
    for (size_t i = 0; i < kept.size(); ++i) {
        const double d2 = radial2(&kept.positions[3 * i]);
        EXPECT_TRUE(d2 >= 1.5 * 1.5 - 1e-6 && d2 <= 9 + 1e-6) << i;
    }
    for (const std::string& path : {in, out})
        std::remove(path.c_str());
}

// A range scan of 60 x 40 points 1 cm apart on a plane half a metre in
// front of its scanner: in the scanner's frame the point of row r and
// column c lies at (0.01 (c - 30) + 0.003, 0.01 (r - 20) + 0.004, -0.5), so
// that no point lies exactly 0.1 or 0.2 from the scanner's z axis or from
// the world's. The scanner stands at `position` turned by `axes` (X, Y, Z);
// the file names it or not.
ScanCloud scannerScan(const double position[3], const double axes[9], bool named) {
    // Places a local scan into the world: each point is the position plus the local coordinates
    // along the scanner's X, Y and Z axes. The position and the axes are stored in the grid even
    // when named is false, but then marked as not given.
    ScanCloud cloud;
    cloud.grid.rows = 40;
    cloud.grid.columns = 60;
    cloud.grid.hasScanner = named;
    std::copy(position, position + 3, cloud.grid.scanner);
    std::copy(axes, axes + 9, cloud.grid.axes);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c) {
            // The offsets of 0.003 and 0.004 keep the points off the symmetric places, so no
            // distance falls exactly on 0.1 or 0.2. The filter and the check below then agree for
            // each point, whatever the rounding.
            const double local[3] = {0.01 * (c - 30) + 0.003, 0.01 * (r - 20) + 0.004, -0.5};
            for (int k = 0; k < 3; ++k)
                cloud.positions.push_back(position[k] + local[0] * axes[k] +
                                          local[1] * axes[3 + k] + local[2] * axes[6 + k]);
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * 60 + c));
        }
    return cloud;
}

// The same scan as a PTX file (its transform the identity).
std::string ptxOf(const ScanCloud& cloud) {
    // Writes the positions as they are, already in the world, and an identity matrix, so that
    // opening the file does not move them. The header still names the scanner's position and axes.
    const ScanGrid& grid = cloud.grid;
    std::ostringstream text;
    text.precision(17);
    text << grid.columns << "\n" << grid.rows << "\n";
    for (int line = 0; line < 4; ++line) {
        // The first of the four lines is the position, the other three the axes X, Y and Z, which
        // are stored one after the other in nine numbers.
        const double* v = line == 0 ? grid.scanner : grid.axes + 3 * (line - 1);
        text << v[0] << " " << v[1] << " " << v[2] << "\n";
    }
    text << "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    // PTX runs down the columns while the cloud is stored along the rows, so the index is computed
    // for each point. This needs a grid without empty cells.
    for (int c = 0; c < grid.columns; ++c)
        for (int r = 0; r < grid.rows; ++r) {
            const double* p = &cloud.positions[3 * static_cast<size_t>(r * grid.columns + c)];
            text << p[0] << " " << p[1] << " " << p[2] << " 0.5\n";
        }
    return text.str();
}

// The positions a filter between `least` and `most` (0: that side off)
// from the axis through `origin` along `axis` keeps of a whole grid: the
// points whose quad (the point and its next column, next row and column and
// next row, where the grid has them) lies in range.
std::set<std::vector<double>> keptByQuads(const ScanCloud& cloud, const double origin[3],
                                          const double axis[3], double least, double most) {
    // Works out independently what the ordered filter has to keep. The grid must be full, as the
    // position is found from row and column alone.
    const int rows = cloud.grid.rows, columns = cloud.grid.columns;
    const auto inRange = [&](int r, int c) {
        // A place outside the grid counts as in range, so a point on the last row or column is
        // judged by the corners that exist. Otherwise the border would be removed in all cases.
        if (r >= rows || c >= columns) return true;
        const double* p = &cloud.positions[3 * static_cast<size_t>(r * columns + c)];
        const double q[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        // The part of the vector along the axis, which must have length 1. Taking its square from
        // the squared length leaves the squared distance from the axis, as in radial2.
        const double s = q[0] * axis[0] + q[1] * axis[1] + q[2] * axis[2];
        const double d2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] - s * s;
        return (least <= 0 || d2 >= least * least) && (most <= 0 || d2 <= most * most);
    };
    std::set<std::vector<double>> kept;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (inRange(r, c) && inRange(r, c + 1) && inRange(r + 1, c + 1) && inRange(r + 1, c)) {
                // The result holds positions and not cell numbers, so it can be compared with a
                // file in which the grid was cut down and its cells renumbered.
                const auto at = cloud.positions.begin() + 3 * static_cast<long>(r * columns + c);
                kept.emplace(at, at + 3);
            }
    return kept;
}

std::set<std::vector<double>> positionsOf(const ScanCloud& cloud) {
    // The positions of a saved scan as a set of exact triples. The order does not matter, but the
    // values must be the same to the last bit, so the far scans also check that the file keeps
    // full doubles.
    std::set<std::vector<double>> out;
    for (size_t i = 0; i < cloud.size(); ++i)
        out.emplace(cloud.positions.begin() + static_cast<long>(3 * i),
                    cloud.positions.begin() + static_cast<long>(3 * i + 3));
    return out;
}

// The filter must measure from the scanner's own axis when the file names the scanner, wherever it
// stands and however it is turned. The same local scan is therefore placed in several ways, and
// the number of points kept must be the same in all of them.
TEST(RunProgram, FilterByDistanceOnAScanThatNamesItsScannerTakesTheScannersAxis) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The scanner's z axis along the world's x.
    const double turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    const double near[3] = {0.3, 0.2, 0}, far[3] = {6e6 + 0.3, 4e6 + 0.2, 100};
    struct Case {
        const char* name;
        const char* type;
        const double* position;
        const double* axes;
        bool named;
    };
    const Case cases[] = {
        {"scanner off the origin", "ply", near, identity, true},
        {"the same scan far away", "ply", far, identity, true},
        {"a turned scanner", "ply", near, turned, true},
        {"a PTX scan far away, turned", "ptx", far, turned, true},
        // No scanner position: the z axis through the origin, as before.
        {"no scanner position", "ply", near, identity, false},
    };
    // A range with an upper bound only, as a command and as a dialog, and one with a lower bound
    // only. -1 or an unchecked box switches a side off, which keptByQuads takes as 0.
    const std::string steps[3] = {
        "filter_by_distance_ordered min_distance=-1 max_distance=0.2",
        "dialog \"Filter By Distance\" MinCheck=off MaxCheck=on MaxCombo=0.2 Apply=press",
        "filter_by_distance_ordered min_distance=0.1 max_distance=-1"};
    // Holds the number of points kept in the first case with a named scanner. The later ones are
    // compared with it.
    size_t aroundTheScanner = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScanCloud cloud = scannerScan(c.position, c.axes, c.named);
        const std::string in = temp(std::string("scanner_axis.") + c.type);
        if (std::string(c.type) == "ptx") {
            std::ofstream(in) << ptxOf(cloud);
        } else {
            writeCloud(in, cloud);
        }
        std::vector<std::string> arguments = {"run", "-e", "open " + in};
        std::vector<std::string> outs;
        // Puts the three filters into one script with a save after each. The undo between them
        // gives the next filter the full scan; after the last there is nothing more to do, so it
        // has none.
        for (int k = 0; k < 3; ++k) {
            outs.push_back(temp("scanner_axis_" + std::to_string(k) + ".ply"));
            arguments.insert(arguments.end(), {"-e", steps[k], "-e", "save " + outs.back()});
            if (k < 2) arguments.insert(arguments.end(), {"-e", "undo"});
        }
        const ProgramRun result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        const double zero[3] = {0, 0, 0}, up[3] = {0, 0, 1};
        // With a named scanner the axis goes through its position along its Z axis, the last three
        // of the nine numbers. Without one it is the world's z axis through the origin, 0.3 and
        // 0.2 away from the scanner.
        const double* origin = c.named ? c.position : zero;
        const double* axis = c.named ? c.axes + 6 : up;
        const std::set<std::vector<double>> within = keptByQuads(cloud, origin, axis, 0, 0.2);
        EXPECT_EQ(positionsOf(readBack(outs[0])), within);
        EXPECT_EQ(positionsOf(readBack(outs[1])), within) << "the dialog keeps the same";
        EXPECT_EQ(positionsOf(readBack(outs[2])), keptByQuads(cloud, origin, axis, 0.1, 0));
        if (c.named) {
            // The circle of 0.2 around the scanner (1,188 of the 1,257
            // points within it keep their quads), near and far alike.
            EXPECT_GT(within.size(), 1100u);
            // The first named case sets the number, the others must repeat it. A filter that lost
            // digits at coordinates of 6,000,000 would keep another number of points there.
            if (aroundTheScanner == 0) aroundTheScanner = within.size();
            EXPECT_EQ(within.size(), aroundTheScanner);
        } else {
            EXPECT_LT(within.size(), 400u) << "a quarter circle around the world's origin";
        }
        std::remove(in.c_str());
        for (const std::string& path : outs)
            std::remove(path.c_str());
    }
}

// ---- Best data selection on four scans of one scene ---------------------------

TEST(RunProgram, BestDataSelectionKeepsEachPlaceOnceAcrossFourScans) {
    // Makes four scans of one scene and the line that opens them; total is the number of their
    // points together. The files exist as long as the object does.
    const FourSceneScans scenes("scene");
    const std::string& open = scenes.open;
    const size_t total = scenes.total;
    const ProgramRun result = run({"run", "-e", open, "-e", "grid_select_best_data"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Cuts out the one line of the output that the checks are about. The search for the scan names
    // would otherwise also find those in the line of the open.
    const size_t line = result.out.find("grid_select_best_data: ");
    ASSERT_NE(line, std::string::npos) << result.out;
    const std::string text = result.out.substr(line, result.out.find('\n', line) - line);
    EXPECT_TRUE(contains(text, std::to_string(total) + " -> " + std::to_string(total) + " points"))
        << text;
    // ", TOTAL selected (NAME COUNT, NAME COUNT, ...)": every scan keeps some of its
    // points, and the overlaps are kept once.
    size_t selected = 0;
    int scans = 0;
    // Each scan is listed as its name, a blank and its count. The name ends in .ptx, so the number
    // starts 5 characters after the find; stoul stops at the comma or bracket behind it.
    for (size_t at = text.find(".ptx "); at != std::string::npos; at = text.find(".ptx ", at + 1)) {
        selected += std::stoul(text.substr(at + 5));
        ++scans;
    }
    EXPECT_EQ(scans, 4) << text;
    // The sum of the four counts must be the total that the line gives itself.
    EXPECT_TRUE(contains(text, ", " + std::to_string(selected) + " selected (")) << text;
    // The scans overlap, so a selection that keeps each place once must leave out more than a
    // tenth of the points. The lower limit of a third makes sure that it did not leave out whole
    // regions.
    EXPECT_LT(selected, total * 9 / 10) << text;
    EXPECT_GT(selected, total / 3) << text;
}

TEST(RunProgram, InterruptDuringOrderScanlinesLeavesTheLineScanAsItWas) {
    // Ctrl+C while the lines are processed: no scan is left, the line scan
    // is shown and unchanged.
    LineSheetScan spec;
    spec.lines = 6000;  // 1.8 million points
    // The lines are set close together, 2 to 3 spacings apart, so that the strips between them can
    // be filled and the command has work over the whole scan.
    spec.minGap = 2;
    spec.maxGap = 3;
    const ScanCloud lines = spec.make();
    const std::string in = temp("many-lines.ply"), out = temp("many-lines-out.ply");
    writeCloud(in, lines);
    const InterruptedRun result =
        runInterrupted({"run", "-e", "open " + in, "-e", "dialog \"Order Scanlines\" Apply=press",
                        "-e", "save " + out},
                       "Computing...");
    ASSERT_TRUE(result.sent) << result.err;
    EXPECT_EQ(result.signal, SIGINT) << result.err;
    // The step creates a new object, which must be gone after the interrupt. The number given is
    // that of the line scan alone, 6000 lines of 300 points.
    EXPECT_TRUE(contains(result.err,
                         "dialog \"Order Scanlines\": cancelled; the objects are "
                         "as they were (1800000 points)"))
        << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

// Reload Scans reaches point objects: a plane sampled to 25 % gets the
// file's points back (each cell of the reload box keeps points after such a
// sample), and undo gives the sample back.
TEST(RunProgram, ReloadScansBringsBackTheFilePointsOfASampledPointObject) {
    // The plane has 200 x 150 = 30,000 points, and the sample of 25 percent leaves 7500. The
    // target of 30,000 asks for all of the file's points.
    const std::string in = temp("reload-points.ply"), full = temp("reload-points-full.ply"),
                      undone = temp("reload-points-undone.ply");
    ScanCloud plane;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 150; ++j)
            plane.positions.insert(plane.positions.end(), {i * 0.01, j * 0.01, 0.0});
    writeCloud(in, plane);
    const ProgramRun result = run({"run", "-e", "open " + in, "-e", "random_sample percentage=25",
                                   "-e", "dialog \"Reload Scans\" Target=30000", "-e",
                                   "save " + full, "-e", "undo", "-e", "save " + undone});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud back = readCloud(full);
    EXPECT_EQ(back.size(), plane.size());
    // The positions are compared with the input in order. The reload therefore has to give the
    // points in the order of the file, not sorted by cell.
    EXPECT_EQ(back.positions, readCloud(in).positions) << "the file's points, every one";
    EXPECT_EQ(readCloud(undone).size(), 7500u) << "undo gives the sample back";
    for (const std::string& path : {in, full, undone})
        std::remove(path.c_str());
}

// Reload Points thins as a sampling does: Reload Scans afterwards brings
// the file's points back. Where nothing can come back (nothing was thinned,
// or a reload already brought back all the file gives) and the target keeps
// every point, Reload Scans has nothing to do: the step says so, the script
// goes on and the save writes the objects as they are; so does Reload
// Points with a target that keeps every point.
TEST(RunProgram, ReloadScansAfterReloadPointsBringsThePointsBackAndNothingToReloadIsNoFailure) {
    // First a thinning that a reload can take back, then three scripts whose last step has nothing
    // to do. Such a step must succeed, say why and let the rest of the script run.
    const std::string in = temp("rethin.ply"), full = temp("rethin-full.ply"),
                      kept = temp("rethin-kept.ply");
    ScanCloud plane;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 150; ++j)
            plane.positions.insert(plane.positions.end(), {i * 0.01, j * 0.01, 0.0});
    writeCloud(in, plane);
    const ProgramRun back =
        run({"run", "-e", "open " + in, "-e", "dialog \"Reload Points\" Target=3000", "-e",
             "dialog \"Reload Scans\" Target=30000", "-e", "save " + full});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(readCloud(full).positions, plane.positions) << "the file's points, every one";

    struct Case {
        std::vector<std::string> lines;
        std::string says;  // the last step's line
    };
    // In the second case the first reload brings the sample back to 30,000 points and the second
    // has nothing left to bring. The case in its third form is Reload Points with a target as
    // large as the object.
    const Case cases[] = {
        {{"dialog \"Reload Scans\""}, "dialog \"Reload Scans\": 30000 -> 30000 points in"},
        {{"random_sample percentage=25", "dialog \"Reload Scans\"", "dialog \"Reload Scans\""},
         "dialog \"Reload Scans\": 30000 -> 30000 points in"},
        {{"dialog \"Reload Points\" Target=30000"},
         "dialog \"Reload Points\" Target=30000: 30000 -> 30000 points in"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"run", "-e", "open " + in};
        for (const std::string& line : c.lines)
            arguments.insert(arguments.end(), {"-e", line});
        // Each script ends with a save and an undo. The save shows that the objects are whole, the
        // undo that the idle step is handled as a step of its own.
        arguments.insert(arguments.end(), {"-e", "save " + kept, "-e", "undo"});
        // The cases share the output file. Removed first, it cannot be mistaken for the result of
        // this case if the run fails to write it.
        std::remove(kept.c_str());
        const ProgramRun result = run(arguments);
        SCOPED_TRACE(c.lines.back());
        EXPECT_TRUE(contains(result.out, c.says)) << result.out;
        // The reason depends on the last command. Reload Points just names the target, while
        // Reload Scans also says that the object is no thinned sample of its file.
        const std::string note = c.lines.back().find("Points") != std::string::npos
                                     ? "; nothing changed: a target of 30000 keeps every point\n"
                                     : "; nothing changed: rethin.ply is not a thinned sample of "
                                       "its file (Reload Scans reads the file again only for "
                                       "one), and a target of 30000 keeps all of its 30000 "
                                       "points\n";
        EXPECT_TRUE(contains(result.out, note)) << result.out;
        EXPECT_EQ(readCloud(kept).positions, plane.positions) << "saved as they are";
        // The step that changed nothing left no undo step: the undo takes
        // back that step, changing nothing, and says so.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "undo: 30000 points; nothing changed: " + c.lines.back() +
                                             " changed nothing\n"))
            << result.out;
    }
    for (const std::string& path : {in, full, kept})
        std::remove(path.c_str());
}

// The counts a step's line gives ("LINE: A -> B points"); -1 when the
// output has no such line.
std::pair<long, long> stepCounts(const std::string& out, const std::string& line) {
    // Finds the first line of the given step; a caller that wants a later one passes the text from
    // there on. The step is followed by a colon and a blank, and sscanf reads the two counts
    // behind them. A count that cannot be read stays -1.
    const size_t at = out.find(line + ": ");
    if (at == std::string::npos) return {-1, -1};
    long before = -1, after = -1;
    std::sscanf(out.c_str() + at + line.size() + 2, "%ld -> %ld", &before, &after);
    return {before, after};
}

// Reload Scans after `sample` brings the file's points back toward the
// target, as after any other sampling, and a reload whose target is at or
// above what a point object holds never ends with fewer points: neither a
// second reload to the same target nor one after part of the sample was
// deleted (the file then holds fewer points in the object's cells than
// the target share, and the object keeps what it has). Scans go by the
// command's grid step.
TEST(RunProgram, ReloadScansAfterSampleBringsThePointsBackAndNeverEndsWithFewer) {
    // Uses a sphere without noise and a spacing that leaves between 1000 and 5000 of its 10,000
    // points. Three cases follow: a reload repeated, a reload after a deletion, and scans, which
    // go by another rule.
    const std::string in = temp("reload-sample.ply");
    ScanCloud sphere;
    sphere.positions = sphereShape(10000, 1.0, 0, 0, 0, 0.0, 5).xyz;
    writeCloud(in, sphere);
    const std::string sample = "sample max_spacing=0.05 curvature=0 preserve_boundary=0";
    const std::string reload = "dialog \"Reload Scans\" Target=9000";
    const ProgramRun twice =
        run({"run", "--quiet", "-e", "open " + in, "-e", sample, "-e", reload, "-e", reload});
    ASSERT_EQ(twice.status, 0) << twice.err;
    // The program prints the step with all its parameters, also those the script left out, and
    // with false for 0. The text to look for therefore differs from the line that was given.
    const auto [full, sampled] = stepCounts(
        twice.out, "sample max_spacing=0.05 curvature=0 preserve_boundary=false color=-1");
    ASSERT_EQ(full, 10000) << twice.out;
    ASSERT_GT(sampled, 1000) << twice.out;
    ASSERT_LT(sampled, 5000) << twice.out;
    const size_t first = twice.out.find(reload + ": ");
    const auto [from, to] = stepCounts(twice.out, reload);
    EXPECT_EQ(from, sampled);
    // The reload meets its target of 9000 within one percent. The exact number is then used below,
    // as the second reload has to leave it as it is.
    EXPECT_NEAR(to, 9000, 90) << twice.out;
    // Searching from one character after the first find passes over the first reload and finds the
    // second. It starts from the number the first one ended with and must end with the same.
    const auto [again, same] = stepCounts(twice.out.substr(first + 1), reload);
    EXPECT_EQ(again, to);
    EXPECT_EQ(same, to) << twice.out;
    EXPECT_TRUE(contains(twice.out, "; nothing changed: reload-sample.ply holds " +
                                        std::to_string(to) +
                                        " points, no fewer than its file gives for a target of "
                                        "9000 in the cells it occupies\n"))
        << twice.out;

    // Half of the sample deleted: a target of 2000 is at or above what is
    // left, and the file holds fewer points than that share in its cells.
    const std::string small = "dialog \"Reload Scans\" Target=2000";
    // The box takes in the half of the sphere with x up to 0. What is left lies below the target
    // of 2000, and the reload has to keep it whole rather than replace it by fewer points from the
    // file.
    const ProgramRun cut = run({"run", "--quiet", "-e", "open " + in, "-e", sample, "-e",
                                "select box -2 -2 -2 0 2 2", "-e", "delete", "-e", small});
    ASSERT_EQ(cut.status, 0) << cut.err;
    const auto [held, kept] = stepCounts(cut.out, small);
    EXPECT_GT(held, 0) << cut.out;
    EXPECT_LT(held, 2000) << cut.out;
    EXPECT_EQ(kept, held) << cut.out;

    // A scan goes by the command's grid step instead, whatever it holds: one
    // never sampled, half of it deleted, is resampled at the step of its
    // full points for the target, sqrt(0.95 x 1200 / 700), though the target
    // is above what is left, as Resample Scan resamples it at that step.
    const std::string grid = temp("reload-cut-grid.ply");
    writeCloud(grid, gridScan(30, 40));
    const std::string scanReload = "dialog \"Reload Scans\" Target=700";
    // 0.95 x 1200 / 700 is 1.62857 and its root 1.27615, the step written here in full digits. The
    // two commands must then remove the same points, which the loop below checks with one pair of
    // counts.
    const std::string resample = "dialog \"Resample Scan\" Step=1.2761549390929883";
    for (const std::string& line : {scanReload, resample}) {
        SCOPED_TRACE(line);
        const ProgramRun scan =
            run({"run", "--quiet", "-e", "open " + grid, "-e", "select box -1 -1 -1 19.5 30 1",
                 "-e", "grid_delete", "-e", line});
        ASSERT_EQ(scan.status, 0) << scan.err;
        // The box reaches to x = 19.5 and takes columns 0 to 19 of 40, half of the 1200 points, so
        // 600 are left. The target of 700 is above that and the scan is resampled to 345 all the
        // same.
        EXPECT_EQ(stepCounts(scan.out, line), std::make_pair(600L, 345L)) << scan.out;
    }
    for (const std::string& path : {in, grid})
        std::remove(path.c_str());
}

// Reload Scans to a target of 1 keeps at least one row and one column of
// every scan (a range-grid PLY scan and a PTX scan) and a point of a point
// object, whose normals and colours stay; a target below 1 is refused by
// Reload Scans and Reload Points alike, nothing changed.
TEST(RunProgram, ReloadToATinyTargetKeepsSomethingOfEveryObjectAndItsAttributes) {
    // Opens a PLY scan, a PTX scan and a point object together and reloads them to a target of 1
    // and of 300 in all. The tiny target must not leave any of the three empty.
    const std::string ply = temp("tiny-reload.ply"), ptx = temp("tiny-reload.ptx"),
                      cloud = temp("tiny-reload-cloud.ply");
    writeCloud(ply, gridScan(20, 30));
    SyntheticScan settings;
    settings.rows = 20;
    settings.columns = 30;
    ASSERT_TRUE(writeScenePtx(ptx, toScanCloud(generateScan(settings))));
    ScanCloud points;
    // The point object has normals and one colour for all points. The loop that checks the result
    // can then look at any point, and it takes the first.
    for (int i = 0; i < 500; ++i) {
        points.positions.insert(points.positions.end(), {i * 0.01, (i % 7) * 0.01, 0.0});
        points.normals.insert(points.normals.end(), {0.0, 0.0, 1.0});
        points.colours.insert(points.colours.end(), {0.2f, 0.4f, 0.6f});
    }
    writeCloud(cloud, points);
    const std::string open = "open " + ply + " " + ptx + " " + cloud;
    const std::string outs[3] = {temp("tiny-out-a.ply"), temp("tiny-out-b.ply"),
                                 temp("tiny-out-c.ply")};
    const std::string save = "save " + outs[0] + " " + outs[1] + " " + outs[2];
    for (const char* target : {"1", "300"}) {
        const ProgramRun result =
            run({"run", "-e", open, "-e", std::string("dialog \"Reload Scans\" Target=") + target,
                 "-e", save});
        ASSERT_EQ(result.status, 0) << result.err;
        // The first two files are the scans. The third is read apart, since it is also checked for
        // its normals and colours.
        for (int k = 0; k < 2; ++k)
            EXPECT_GE(readCloud(outs[k]).size(), 1u) << target << ": scan " << k;
        const ScanCloud back = readCloud(outs[2]);
        EXPECT_GE(back.size(), 1u) << target;
        EXPECT_TRUE(back.hasNormals()) << target;
        EXPECT_TRUE(back.hasColours()) << target;
        if (back.hasColours()) {
            // Looks at the green part of the first point, given as 0.4. The tolerance covers the
            // rounding to bytes in the file, 102 of 255.
            EXPECT_NEAR(back.colours[1], 0.4f, 0.01f);
        }
    }
    // Reload Scans refuses a target of 0 (its step would be infinite);
    // Reload Points takes it as 1 and keeps about one point.
    const ProgramRun refused = run({"run", "-e", "open " + cloud, "-e",
                                    "dialog \"Reload Scans\" Target=0", "-e", "save " + outs[2]});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_TRUE(contains(refused.err, "Target: 0 is out of its range (at least 1)")) << refused.err;
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    const ProgramRun one = run({"run", "-e", "open " + cloud, "-e",
                                "dialog \"Reload Points\" Target=0", "-e", "save " + outs[2]});
    ASSERT_EQ(one.status, 0) << one.err;
    // A few points are allowed, as the thinning works by cells and the last ones can be shared
    // among several. There must be at least one.
    EXPECT_GE(readCloud(outs[2]).size(), 1u);
    EXPECT_LE(readCloud(outs[2]).size(), 4u);
    for (const std::string& path : {ply, ptx, cloud, outs[0], outs[1], outs[2]})
        std::remove(path.c_str());
}

// Ctrl+C while Interpolate Scanlines resamples a large line scan: the
// resampler's snapshot puts the object back and nothing is written.
TEST(RunProgram, InterruptDuringInterpolateScanlinesLeavesThePointsAsTheyWere) {
    // 2000 lines of 1000 points, less two in each fifth line, 800 in all, make 1,999,200. The
    // expected message takes the number from the cloud itself.
    const ScanCloud sheet = sheetLineScan(-1, 1, 2000, 1000);
    const std::string in = temp("sheet-big.ply"), out = temp("sheet-big-out.ply");
    writeCloud(in, sheet);
    const InterruptedRun result =
        runInterrupted({"run", "-e", "open " + in, "-e", "interpolate_scanlines spacing=0.0002",
                        "-e", "save " + out},
                       "Resampling...");
    ASSERT_TRUE(result.sent) << result.err;
    EXPECT_EQ(result.signal, SIGINT) << result.err;
    // The beginning of the line is left open here, as the step is printed with its spacing in the
    // program's own form. The number must be that of the file, so points made before the signal
    // have been taken out again.
    EXPECT_TRUE(contains(result.err, "cancelled; the objects are as they were (" +
                                         std::to_string(sheet.size()) + " points)"))
        << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

// A spacing whose fill would make more points than memory holds is refused
// before a point is made, in one line that names the spacing and the
// count: 1e-6 puts up to 60,000 points on each gap between two lines (a
// line may hold 65,535), a hundred million and more in all.
TEST(RunProgram, InterpolateScanlinesRefusesASpacingThatMakesTooManyPoints) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // GTEST_SKIP leaves the test at once, so nothing after it runs in such a build. A sanitizer
    // reserves far more address space than the limit below allows.
    GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
#endif
    // A small scan is enough, as the number of new points comes from the spacing. 20 lines of 100
    // points are opened well within the limit.
    LineSheetScan sheet;
    sheet.lines = 20;
    sheet.pointsPerLine = 100;
    const std::string in = temp("too-many.ply"), out = temp("too-many-out.ply");
    writeCloud(in, sheet.make());
    // The limit is 2 x 2^30 bytes of address space, 2 GiB. The suffix makes the constant 64 bits
    // wide, so the shift does not overflow an int.
    const ProgramRun result =
        runLimited({"run", "--quiet", "-e", "open " + in, "-e",
                    "interpolate_scanlines spacing=1e-6", "-e", "save " + out},
                   2ull << 30);
    EXPECT_EQ(result.status, 1) << result.err;
    // The message is compared in parts: a fixed start with the name of the scan, a fixed end and
    // between them the count, which depends on the layout of the lines.
    const std::string start =
        "cloudops: -e:2: interpolate_scanlines: spacing: 1e-06 is too fine for the scan lines "
        "of " +
        std::filesystem::path(in).filename().string() + ": the gaps between them would take ";
    const std::string end = " new points, more than memory holds; nothing was changed\n";
    ASSERT_EQ(result.err.rfind(start, 0), 0u) << result.err;
    // The message has to be longer than its fixed parts, so that there is a number between them.
    // The subtraction for the count below works on unsigned sizes and would wrap if it were
    // shorter.
    ASSERT_GT(result.err.size(), start.size() + end.size()) << result.err;
    EXPECT_EQ(result.err.substr(result.err.size() - end.size()), end) << result.err;
    const std::string count =
        result.err.substr(start.size(), result.err.size() - start.size() - end.size());
    // stod also reads a count in exponent form. More than a hundred million points is what the
    // spacing of 1e-6 must lead to; a smaller number would mean that the estimate left out most of
    // the gaps.
    EXPECT_GT(std::stod(count), 1e8) << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

// Analyze Point Grid selects one line of the grid, and a crop makes it visible in a file. Slice
// Point Grid must leave the positions as they are.
TEST(RunProgram, AnalyzePointGridSelectsOneGridLineAndSliceChangesNothing) {
    const std::string in = temp("analyze_in.ply");
    const std::string row = temp("analyze_row.ply");
    const std::string sliced = temp("analyze_sliced.ply");
    writeCloud(in, gridScan(30, 40));
    // Switching one direction off leaves the other alone selected. The 40 points kept are one row
    // of the 40 columns, so the selection is a row and not a column, which would have 30.
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", "dialog \"Analyze Point Grid\" ShowTPos=off SPos=20",
             "-e", "grid_crop", "-e", "save " + row});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud kept = readBack(row);
    ASSERT_EQ(kept.size(), 40u);
    // Grid rows count from the file's first row: SPos=20 is the file's row 19.
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept.positions[3 * i + 1], 19.0) << i;

    const ProgramRun slice = run(
        {"run", "-e", "open " + in, "-e", "dialog \"Slice Point Grid\"", "-e", "save " + sliced});
    ASSERT_EQ(slice.status, 0) << slice.err;
    EXPECT_EQ(readBack(sliced).positions, readBack(in).positions);
    for (const std::string& path : {in, row, sliced})
        std::remove(path.c_str());
}

// ---- Combine Point Objects ------------------------------------------------------

TEST(RunProgram, CombiningTwoCloudsKeepsTheSumOfTheirPointsUntilUndo) {
    // The two clouds have different sizes and places, so neither can be mistaken for the other.
    // The sum of 500 shows in the step's line, in the file and again after the undo.
    ScanCloud a, b;
    for (int i = 0; i < 300; ++i)
        a.positions.insert(a.positions.end(), {i * 0.01, 0.0, 0.0});
    for (int i = 0; i < 200; ++i)
        b.positions.insert(b.positions.end(), {0.0, i * 0.01, 1.0});
    const std::string first = temp("combine_a.ply"), second = temp("combine_b.ply");
    const std::string out = temp("combined.ply");
    writeCloud(first, a);
    writeCloud(second, b);
    const ProgramRun result =
        run({"run", "-e", "open " + first + " " + second, "-e",
             "merge_point_objects name=both create_clusters=true double_precision=false", "-e",
             "save " + out, "-e", "undo"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, ": 500 -> 500 points")) << result.out;
    // The step reports the new object by the given name and lists the ones it removed. The undo
    // has to bring these back, which the number of points after it confirms only in sum.
    EXPECT_TRUE(contains(result.out, "new: both; removed: ") &&
                contains(result.out, "combine_b.ply\n"))
        << result.out;
    EXPECT_EQ(readCloud(out).size(), 500u);
    EXPECT_TRUE(contains(result.out, "undo: 500 points")) << result.out;
    for (const std::string& path : {first, second, out})
        std::remove(path.c_str());
}

TEST(RunProgram, CombiningFourScansAppendsEveryPointOrKeepsTheBestData) {
    // Combines the same four scans twice, without and with the removal of overlaps. The first
    // result must hold all points, the second as many as Best Data Selection picks.
    const FourSceneScans scenes("combine_scene");
    const std::string& open = scenes.open;
    const size_t total = scenes.total;
    const std::string all = temp("combine_all.ply"), best = temp("combine_best.ply");
    const std::string flags = " create_clusters=false keep_original_data=false";
    const ProgramRun appended =
        run({"run", "-e", open, "-e",
             "merge_point_grid_objects name=all remove_overlap=false retain_normals=true" + flags,
             "-e", "save " + all});
    ASSERT_EQ(appended.status, 0) << appended.err;
    EXPECT_EQ(readCloud(all).size(), total);

    const ProgramRun selected =
        run({"run", "-e", open, "-e",
             "merge_point_grid_objects name=best remove_overlap=true retain_normals=false" + flags,
             "-e", "save " + best});
    ASSERT_EQ(selected.status, 0) << selected.err;
    const ScanCloud kept = readCloud(best);
    // The scans overlap, so points must be missing from the second result. Its normals must be
    // gone too, as retain_normals is false.
    EXPECT_LT(kept.size(), total);
    EXPECT_TRUE(kept.normals.empty()) << "normals not retained";
    // The kept points lie on the scene's surfaces (95th percentile).
    std::vector<double> distances;
    for (size_t i = 0; i < kept.size(); ++i)
        distances.push_back(sceneDistance(NaxVector(
            kept.positions[3 * i], kept.positions[3 * i + 1], kept.positions[3 * i + 2])));
    // The 95th percentile and not the largest distance is used, so a few points at edges of the
    // scene do not decide. The check before the lookup makes sure that there is a value to look
    // up.
    std::sort(distances.begin(), distances.end());
    ASSERT_FALSE(distances.empty());
    EXPECT_LT(distances[distances.size() * 95 / 100], 0.002);

    // As many points as Best Data Selection selects.
    const ProgramRun selection = run({"run", "-e", open, "-e", "grid_select_best_data"});
    ASSERT_EQ(selection.status, 0) << selection.err;
    size_t count = 0;
    // Adds up the counts behind the scan names in the output, as in the test of Best Data
    // Selection. The whole output can be searched here, since stoul is asked only where a name is
    // followed by a blank and a number.
    for (size_t at = selection.out.find(".ptx "); at != std::string::npos;
         at = selection.out.find(".ptx ", at + 1))
        count += std::stoul(selection.out.substr(at + 5));
    EXPECT_EQ(count, kept.size()) << selection.out;
    std::remove(all.c_str());
    std::remove(best.c_str());
}

// ---- Merge Scans -----------------------------------------------------------

TEST(RunProgram, MergeScansTriangulatesFourScansAndUndoBringsThemBack) {
    // The undo has to restore four objects that the merge replaced, so each is saved before and
    // after. The merge is run in three ways, and the same checks apply to all of them.
    const FourSceneScans scenes("merge-scene");
    std::string before = "save", after = "save";
    std::vector<std::string> files;
    for (int k = 0; k < 4; ++k) {
        // The list alternates: the file of scan k before the merge is at 2k and the one after the
        // undo at 2k + 1. The merged file comes last and is only in the list to be removed at the
        // end.
        files.push_back(temp("merge-before" + std::to_string(k) + ".ply"));
        before += " " + files.back();
        files.push_back(temp("merge-after" + std::to_string(k) + ".ply"));
        after += " " + files.back();
    }
    const std::string merged = temp("merged.ply");
    files.push_back(merged);
    // In memory without and with registration, and through temporary files.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"false", "0"}, {"true", "0"}, {"false", "1"}};
    for (const auto& [registration, largeData] : cases) {
        std::string line = kMergeLine;
        // 25 is the length of the replaced text, from global_registration to the end of false. The
        // merge line must hold it in exactly this form; if it did not, find would give npos and
        // replace would throw.
        line.replace(line.find("global_registration=false"), 25,
                     "global_registration=" + registration);
        const ProgramRun result =
            run({"run", "--set", "Advanced/LDH Flag=" + largeData, "-e", scenes.open, "-e", before,
                 "-e", line, "-e", "save " + merged, "-e", "undo", "-e", after});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "new: Merged")) << result.out;
        // More than 1000 faces show that a surface was made and not just a set of points. The
        // exact number depends on the way of merging and is not asked for.
        EXPECT_GT(plyFaceCount(merged), 1000) << result.out;
        // The merged mesh must have fewer points than the four scans together. Points in an
        // overlap would otherwise be in it once for each scan.
        EXPECT_LT(readCloud(merged).size(), scenes.total) << "the overlaps are kept once";
        // Undo brings back every scan with its points as they were.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(readCloud(files[2 * k + 1]).positions, readCloud(files[2 * k]).positions)
                << registration << " " << largeData << " " << k;
    }
    for (const std::string& path : files)
        std::remove(path.c_str());
}

TEST(RunProgram, InterruptDuringMergeScansLeavesTheScansAsTheyWere) {
    // The two numbers set the size of the four scans, so that the merge is still working when the
    // signal comes. The same files serve both runs, which is possible because an interrupted merge
    // changes no file.
    const FourSceneScans scenes("merge-cancel", 240, 320);
    const std::string out = temp("merge-cancel.ply");
    // In memory, and through temporary files.
    for (const char* largeData : {"0", "1"}) {
        // The setting decides whether the merge works in memory or through temporary files, and an
        // interrupt has to be handled in both. The save after it must not run.
        const InterruptedRun result =
            runInterrupted({"run", "--set", std::string("Advanced/LDH Flag=") + largeData, "-e",
                            scenes.open, "-e", kMergeLine, "-e", "save " + out},
                           "Merging");
        ASSERT_TRUE(result.sent) << result.err;
        EXPECT_EQ(result.signal, SIGINT) << result.err;
        EXPECT_TRUE(contains(result.err, "the objects are as they were")) << result.err;
        EXPECT_FALSE(exists(out));
    }
}
