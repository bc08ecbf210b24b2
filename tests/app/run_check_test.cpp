// What `cloudops run` refuses before anything runs, and what it reads and
// writes where the names or numbers could mean two things: one file named
// twice through symbolic links (a link to a name not taken yet included), a
// save name of a type no writer knows or in a folder that is not there
// (status 2, no step's line, nothing written), the exchange writers' names
// that hold a folder (written where they name) and a save folder that is
// not there for those writing into it, and the last three of six XYZ
// columns read as normals, colours of 0..1 or colours 0..255 as the whole
// file says, or refused at the line that leaves no reading (and a normal of
// nine columns that is not of unit length); values no data could make
// good (status 2, nothing run).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Two small point clouds to save.
std::vector<std::string> twoClouds(const TempFolder& folder) {
    std::vector<std::string> paths = {folder.file("one.xyz"), folder.file("two.xyz")};
    writeText(paths[0], "0 0 0\n1 0 0\n");
    writeText(paths[1], "0 0 1\n1 0 1\n2 0 1\n");
    return paths;
}

// A run refused at the check: status 2, one line naming the reason, no
// step's line on standard output.
void expectRefusedAtCheck(const ProgramRun& result, const std::string& reason) {
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(program_test::lineCount(result.err), 1) << result.err;
    EXPECT_TRUE(contains(result.err, reason)) << result.err;
}

TEST(RunCheck, OneFileNamedTwiceThroughLinksIsRefusedWithNothingWritten) {
    const TempFolder folder("check_links");
    const std::vector<std::string> clouds = twoClouds(folder);
    std::filesystem::create_directories(folder.file("sub"));
    // A link to a name not taken yet; a chain of two; a relative link read
    // from its own folder; a link to a file that is there.
    std::filesystem::create_symlink("a.ply", folder.file("alink.ply"));
    std::filesystem::create_symlink("chain2.ply", folder.file("chain1.ply"));
    std::filesystem::create_symlink("b.ply", folder.file("chain2.ply"));
    std::filesystem::create_symlink("../c.ply", folder.file("sub/up.ply"));
    writeText(folder.file("d.ply"), "kept");
    std::filesystem::create_symlink(folder.file("d.ply"), folder.file("dlink.ply"));
    const struct {
        const char* what;
        std::string first, second;
    } cases[] = {
        {"a link to a name not taken", folder.file("a.ply"), folder.file("alink.ply")},
        {"the link first", folder.file("alink.ply"), folder.file("a.ply")},
        {"a chain of links", folder.file("b.ply"), folder.file("chain1.ply")},
        {"a relative link in another folder", folder.file("sub/up.ply"), folder.file("c.ply")},
        {"a link to a file that is there", folder.file("dlink.ply"), folder.file("sub/../d.ply")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run({"run", "-e", "open " + clouds[0] + " " + clouds[1], "-e",
                                       "save " + c.first + " " + c.second});
        expectRefusedAtCheck(result, "is named for objects 1 and 2");
    }
    for (const char* name : {"a.ply", "b.ply", "c.ply", "sub/c.ply"})
        EXPECT_FALSE(exists(folder.file(name))) << name;
    EXPECT_EQ(readFile(folder.file("d.ply")), "kept");

    // The relative link names sub/../c.ply, not sub/c.ply: two files.
    const ProgramRun apart =
        run({"run", "-e", "open " + clouds[0] + " " + clouds[1], "-e",
             "save " + folder.file("sub/up.ply") + " " + folder.file("sub/c.ply")});
    ASSERT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(readCloud(folder.file("c.ply")).size(), 2u);
    EXPECT_EQ(readCloud(folder.file("sub/c.ply")).size(), 3u);
}

TEST(RunCheck, SaveNamesAWriterCannotTakeAreRefusedBeforeAnyStep) {
    const TempFolder folder("check_types");
    const std::string cloud = twoClouds(folder)[0];
    writeText(folder.file("notes.txt"), "not a folder");
    const struct {
        const char* what;
        std::string name;
        std::string reason;
    } cases[] = {
        {"a type no writer knows", folder.file("out.las"),
         "save: " + folder.file("out.las") +
             ": unknown scan file type '.las' (known for writing: .ply, .xyz, .txt, .asc)"},
        {"no extension", folder.file("out"),
         "no file name extension to tell the scan file type (known for writing: .ply, .xyz, "
         ".txt, .asc)"},
        {"a type that is read only", folder.file("out.ptx"),
         "PTX files are read, not written (known for writing: .ply, .xyz, .txt, .asc)"},
        {"a folder that is not there", folder.file("none/out.ply"),
         "the folder '" + folder.file("none") + "' does not exist"},
        {"a file for a folder", folder.file("notes.txt/out.ply"),
         "'" + folder.file("notes.txt") + "' is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(
            {"run", "-e", "open " + cloud, "-e", "smooth level=1 type=0", "-e", "save " + c.name});
        expectRefusedAtCheck(result, c.reason);
        EXPECT_FALSE(contains(result.err, "smooth")) << result.err;
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"notes.txt", "one.xyz", "two.xyz"}));
}

// Values no data could make good, in both forms of a command: a spacing of
// 0, a minimum distance above the maximum (whatever kind of object the
// filter takes; the dialog sets a maximum typed below the minimum back to
// it), a reload's target below 1 point (in its command's words), a dialog
// value out of the range its field takes whatever the objects, a script
// value out of the range of the field it fills. The script is refused
// before any step (the save before them writes nothing), the line named,
// each fault in one wording.
TEST(RunCheck, ValuesNoDataCouldMakeGoodAreRefusedBeforeAnyStep) {
    const TempFolder folder("check_values");
    const std::string cloud = twoClouds(folder)[0];
    const std::string saved = folder.file("chk1.ply");
    const std::string aboveMax =
        "min_distance: 5 is above max_distance 1: no point lies within both, every point would go "
        "(a distance of 0 or less turns its bound off)";
    const struct {
        std::string line;
        std::string reason;  // after "cloudops: -e:3: "
    } cases[] = {
        {"sample max_spacing=0 curvature=0 preserve_boundary=0",
         "sample: max_spacing: 0 is neither a spacing (a length above 0) nor a number of points (a "
         "negative value: -1 to -2147483647)"},
        {"filter_by_distance_unordered min_distance=5 max_distance=1",
         "filter_by_distance_unordered: " + aboveMax},
        {"filter_by_distance_ordered min_distance=5 max_distance=1",
         "filter_by_distance_ordered: " + aboveMax},
        {"dialog \"Uniform Sample\" MaxSpacing=0 Apply=press",
         "dialog \"Uniform Sample\": MaxSpacing (number): '0' is out of its range (greater than "
         "0)"},
        {"dialog \"Filter By Distance\" MinCheck=on MaxCheck=on MinCombo=0.5 MaxCombo=0.2 "
         "Apply=press",
         "dialog \"Filter By Distance\": MaxCombo=0.2 was set back to 0.5, the MinCombo given "
         "before it: the dialog does not take the two together"},
        {"dialog \"Reload Scans\" Target=0",
         "dialog \"Reload Scans\": Target: 0 is out of its range (at least 1): a reload to no "
         "point has no grid step"},
        {"dialog \"Reload Scans\" Target=-5",
         "dialog \"Reload Scans\": Target: -5 is out of its range (at least 1): a reload to no "
         "point has no grid step"},
        {"dialog \"Reload Points\" Target=-1",
         "dialog \"Reload Points\": Target (whole number): '-1' is out of its range (at least "
         "0)"},
        {"dialog \"Reload Points\" Target=0.5",
         "dialog \"Reload Points\": Target (whole number): '0.5' is not a whole number"},
        {"dialog \"Resample Scan\" Step=0",
         "dialog \"Resample Scan\": Step (number): '0' is out of its range (1 to 100)"},
        {"dialog \"Smooth Scanlines\" Smooth=0 Apply=press",
         "dialog \"Smooth Scanlines\": Smooth (number): '0' is out of its range (1 to 100)"},
        {"dialog \"Mesh Scan Lines\" Smooth=101",
         "dialog \"Mesh Scan Lines\": Smooth (number): '101' is out of its range (1 to 100)"},
        {"dialog \"Interpolate Points\" GapWidth=0.01",
         "dialog \"Interpolate Points\": GapWidth (number): '0.01' is out of its range (2e-05 to "
         "0.001)"},
        {"dialog \"Perturb\" Angle=181",
         "dialog \"Perturb\": Angle (number): '181' is out of its range (0 to 180)"},
        {"dialog \"Recompute Normals\" Angle=91",
         "dialog \"Recompute Normals\": Angle (number): '91' is out of its range (0 to 90)"},
        {"filter_grid angle=1e308 avoid_holes=0",
         "filter_grid: angle: '1e+308' is out of its range (0 to 90); a negative angle turns the "
         "criterion off"},
        {"filter_grid angle=75 ratio=0 avoid_holes=0",
         "filter_grid: ratio: '0' is out of its range (0.1 to 3.4028234663852886e+38); a negative "
         "ratio turns the criterion off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ProgramRun result =
            run({"run", "-e", "open " + cloud, "-e", "save " + saved, "-e", c.line});
        expectRefusedAtCheck(result, c.reason);
        EXPECT_EQ(result.err, "cloudops: -e:3: " + c.reason + "\n");
        EXPECT_FALSE(exists(saved));
    }
}

TEST(RunCheck, ExchangeWritersWriteWhereANameWithAFolderSays) {
    const TempFolder folder("check_exchange");
    const std::string lines = folder.file("lines.ply");
    LineSheetScan sheet;
    sheet.lines = 4;
    sheet.pointsPerLine = 20;
    writeCloud(lines, sheet.make());
    SyntheticScan grid;
    grid.rows = 6;
    grid.columns = 7;
    const std::string scan = folder.file("grid.ply");
    writeCloud(scan, toScanCloud(generateScan(grid)));
    for (const char* sub : {"cwk", "qpx", "ac", "saves"})
        std::filesystem::create_directories(folder.file(sub));

    // The save folder holds none of them: each goes where its name says
    // (write_ac's name is the save folder's, given absolute).
    const ProgramRun written =
        run({"run", "--set", "Directories/Save Directory=" + folder.file("saves"), "-e",
             "open " + lines + " " + scan, "-e", "activate lines.ply", "-e",
             "write_qpx filename=" + folder.file("qpx/lines"), "-e",
             "write_cwk filename=" + folder.file("cwk/lines.cwk"), "-e",
             "set \"Directories/Save Directory=" + folder.file("ac") + "\"", "-e",
             "activate grid.ply", "-e", "write_ac"});
    ASSERT_EQ(written.status, 0) << written.err;
    for (const std::string& file : {folder.file("qpx/lines-0001.qpx"), folder.file("cwk/lines.cwk"),
                                    folder.file("ac/grid.ply.ac")}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
        EXPECT_TRUE(contains(written.out, "wrote " + file + "\n")) << written.out;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("saves")));

    // A folder that is not there, or a "\\" the module reads as a folder
    // separator, is refused at the check.
    const struct {
        std::string line, reason;
    } refusals[] = {
        {"write_qpx filename=" + folder.file("none/part"),
         "write_qpx: filename '" + folder.file("none/part") + "': the folder '" +
             folder.file("none") + "' does not exist"},
        {"write_cwk filename=" + folder.file("none/l.cwk"),
         "write_cwk: filename '" + folder.file("none/l.cwk") + "': the folder '" +
             folder.file("none") + "' does not exist"},
        {"write_qpx filename=a\\b",
         "write_qpx: filename 'a\\b' holds '\\', which the module reads as a folder separator"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.line);
        expectRefusedAtCheck(run({"run", "-e", "open " + lines, "-e", r.line}), r.reason);
    }
}

// An exchange writer whose file goes into the save folder (write_ac,
// write_qpx with a bare name, from its script or its dialog, write_cwk with
// no name) is refused at the check when that folder, as the settings and
// the script's `set` lines before it give it, is not there.
TEST(RunCheck, ExchangeWritersIntoAMissingSaveFolderAreRefusedAtTheCheck) {
    const TempFolder folder("check_save_folder");
    const std::string cloud = twoClouds(folder)[0];
    writeText(folder.file("notes.txt"), "not a folder");
    std::filesystem::create_directories(folder.file("qpx"));
    const std::string none = folder.file("none");
    const std::string key = "Directories/Save Directory";
    const std::string missing = "the file goes into the save folder ('" + key + "'): the folder '" +
                                none + "' does not exist";
    const struct {
        const char* what;
        std::vector<std::string> arguments;  // after "run"
        std::string reason;                  // empty: passes the check
    } cases[] = {
        {"write_qpx with a bare name",
         {"--set", key + "=" + none, "-e", "open " + cloud, "-e", "write_qpx filename=q"},
         "-e:2: write_qpx: filename 'q': " + missing},
        {"the dialog's base name",
         {"--set", key + "=" + none, "-e", "open " + cloud, "-e",
          "dialog \"Write QPX\" BaseName=q"},
         "-e:2: dialog \"Write QPX\": BaseName 'q': " + missing},
        {"write_cwk without a name",
         {"--set", key + "=" + none, "-e", "open " + cloud, "-e", "write_cwk filename=\"\""},
         "-e:2: write_cwk: filename '': " + missing},
        {"write_ac",
         {"-e", "open " + cloud, "-e", "set \"" + key + "=" + none + "\"", "-e", "write_ac"},
         "-e:3: write_ac: " + missing},
        {"a file for a folder",
         {"--set", key + "=" + folder.file("notes.txt"), "-e", "open " + cloud, "-e", "write_ac"},
         "-e:2: write_ac: the file goes into the save folder ('" + key + "'): '" +
             folder.file("notes.txt") + "' is not a folder"},
        // A name with a folder goes there, a cancelled dialog writes
        // nothing, and a `set` before the writer names a folder that is
        // there.
        {"a name with a folder",
         {"--set", key + "=" + none, "-e", "open " + cloud, "-e",
          "write_qpx filename=" + folder.file("qpx/q")},
         ""},
        {"a cancelled dialog",
         {"--set", key + "=" + none, "-e", "open " + cloud, "-e",
          "dialog \"Write QPX\" BaseName=q Cancel=press"},
         ""},
        {"set to a folder that is there",
         {"--set", key + "=" + none, "-e", "open " + cloud, "-e",
          "set \"" + key + "=" + folder.file("qpx") + "\"", "-e", "write_qpx filename=r"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"run", "--quiet"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun result = run(arguments);
        if (c.reason.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            continue;
        }
        expectRefusedAtCheck(result, c.reason);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("qpx/q-0001.qpx")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("qpx/r-0001.qpx")));
}

// The last three of six numbers, over the whole file: unit normals (or 0 0
// 0), else colours of 0..1, else colours 0..255, else refused at the line
// that leaves no reading. Of nine numbers the middle three are a normal by
// the same rule.
TEST(RunCheck, XyzSixColumnsAreReadAsTheWholeFileSays) {
    const TempFolder folder("check_xyz");
    struct Case {
        const char* what;
        std::string text;
        std::vector<double> normals;  // as saved
        std::vector<int> colours;     // bytes as saved
        std::string refusal;          // after "<file>: "
    };
    const std::vector<Case> cases = {
        {"unit normals",
         "0 0 0 0 0 1\n1 0 0 0.6 0.8 0\n2 0 0 0.577 -0.577 0.577\n",
         {0, 0, 1, 0.6, 0.8, 0, 0.577, -0.577, 0.577},
         {},
         ""},
        {"unit normals and zero ones", "0 0 0 0 0 0\n1 0 0 0 -1 0\n", {0, 0, 0, 0, -1, 0}, {}, ""},
        {"zero normals only: none", "0 0 0 0 0 0\n1 0 0 0 0 0\n", {}, {}, ""},
        {"colours of 0..1", "0 0 0 0.1 0.5 0.36\n1 0 0 0 0 1\n", {}, {26, 128, 92, 0, 0, 255}, ""},
        {"colours 0..255", "0 0 0 200 10 30\n1 0 0 0 0 1\n", {}, {200, 10, 30, 0, 0, 1}, ""},
        {"0.3 0.3 0.3 is grey", "0 0 0 0.3 0.3 0.3\n", {}, {77, 77, 77}, ""},
        {"1 1 1 is white", "0 0 0 1 1 1\n", {}, {255, 255, 255}, ""},
        {"colours of 0..1, then of 0..255",
         "0 0 0 0.3 0.3 0.3\n# a comment\n1 0 0 200 100 50\n",
         {},
         {},
         "line 3: the last three numbers are neither unit normals (line 1: '0.3 0.3 0.3' has "
         "length 0.52) nor colours of 0..1 (line 3: '200' is outside 0..1) nor colours 0..255 "
         "(line 1: '0.3' is not a whole number 0..255)"},
        {"a normal of another length",
         "0 0 0 0 0 1\n1 0 0 0.5 -0.5 0\n2 0 0 0 1 0\n",
         {},
         {},
         "line 2: the last three numbers are neither unit normals (line 2: '0.5 -0.5 0' has "
         "length 0.707) nor colours of 0..1 (line 2: '-0.5' is outside 0..1) nor colours 0..255 "
         "(line 2: '0.5' is not a whole number 0..255)"},
        {"nine numbers with a normal of length 3.74",
         "0 0 0 0 0 1 1 2 3\n1 0 0 1 2 3 10 20 30\n",
         {},
         {},
         "line 2: the normal '1 2 3' has length 3.74; a normal has unit length (within 0.01) or "
         "is 0 0 0"},
    };
    // Every file read in one run and saved as PLY; each refused one alone.
    std::string open = "open";
    std::string save = "save";
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string in = folder.file("in" + std::to_string(k) + ".xyz");
        writeText(in, cases[k].text);
        if (!cases[k].refusal.empty()) {
            SCOPED_TRACE(cases[k].what);
            const ProgramRun refused = run({"run", "-e", "open " + in});
            EXPECT_EQ(refused.status, 1) << refused.err;
            EXPECT_EQ(program_test::lineCount(refused.err), 1) << refused.err;
            EXPECT_TRUE(contains(refused.err, in + ": " + cases[k].refusal)) << refused.err;
            continue;
        }
        open += " " + in;
        save += " " + folder.file("out" + std::to_string(k) + ".ply");
    }
    const ProgramRun result = run({"run", "-e", open, "-e", save});
    ASSERT_EQ(result.status, 0) << result.err;
    for (size_t k = 0; k < cases.size(); ++k) {
        if (!cases[k].refusal.empty()) continue;
        SCOPED_TRACE(cases[k].what);
        const ScanCloud saved = readCloud(folder.file("out" + std::to_string(k) + ".ply"));
        ASSERT_EQ(saved.normals.size(), cases[k].normals.size());
        for (size_t i = 0; i < saved.normals.size(); ++i)
            EXPECT_NEAR(saved.normals[i], cases[k].normals[i], 1e-6) << i;
        std::vector<int> colours;
        for (float channel : saved.colours)
            colours.push_back(colourToByte(channel));
        EXPECT_EQ(colours, cases[k].colours);
    }
}

}  // namespace
