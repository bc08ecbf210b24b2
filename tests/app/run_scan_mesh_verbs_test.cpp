// The program's verbs and commands on ordered scans, meshes and mixes of
// objects, run as a user runs them on small generated files: a selection
// skips a mesh by name, smooth and measure refuse an object without points
// of their own with one line, a boundary selection grown far past the scan
// ends, Compute Distance takes a radius in the objects' units, and a dialog
// line reaches whichever command of a shared display name can run on the
// active objects.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/spherical_ptx.h"

using namespace program_test;

namespace {

// A flat ordered scan of rows x columns cells 0.1 apart in the plane z = 0
// (x from 0 along the columns, y from 0 along the rows); `holes` cells hold
// no point. Every cell holds one when `empty` is false.
ScanCloud verbPlaneScan(int rows, int columns, bool empty = false) {
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    if (empty) return cloud;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            cloud.positions.insert(cloud.positions.end(), {0.1 * c, 0.1 * r, 0.0});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * columns + c));
        }
    return cloud;
}

// A square verbLattice of n x n points `spacing` apart at height z, from the
// origin; with normals (+z) when asked, and then heights that vary by up
// to a hundredth of the spacing (a flat verbLattice gives smoothing nothing to
// do).
ScanCloud verbLattice(int n, double spacing, double z, bool normals = false) {
    ScanCloud cloud;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double dz = normals ? spacing * 0.005 * ((i * 7 + j * 3) % 5 - 2) : 0.0;
            cloud.positions.insert(cloud.positions.end(), {spacing * i, spacing * j, z + dz});
            if (normals) cloud.normals.insert(cloud.normals.end(), {0.0, 0.0, 1.0});
        }
    return cloud;
}

// The generated files of every case, made once.
struct VerbFiles {
    std::vector<std::pair<std::string, std::string>> names;  // {token}, path

    VerbFiles() {
        const auto add = [this](const std::string& token, const std::string& file,
                                const ScanCloud& cloud) {
            const std::string path = temp(file);
            writeCloud(path, cloud);
            names.emplace_back(token, path);
        };
        add("{plane}", "plane.ply", verbPlaneScan(12, 16));
        add("{big}", "big.ply", verbPlaneScan(150, 200));
        add("{one}", "one.ply", verbPlaneScan(1, 1));
        add("{empty}", "nothing.ply", verbPlaneScan(3, 3, true));
        add("{cloud}", "cloud.xyz", verbLattice(10, 0.1, 2.0));
        add("{normals}", "normals.ply", verbLattice(10, 0.1, 3.0, true));
        add("{bare}", "bare.xyz", ScanCloud());
        // Two planes 5 mm apart, 200 mm wide, in millimetres.
        add("{mmA}", "mm_a.xyz", verbLattice(21, 10.0, 0.0));
        add("{mmB}", "mm_b.xyz", verbLattice(21, 10.0, 5.0));
        // Two scans of one PTX file.
        SphericalPtx first, second;
        second.rows = 10;
        second.azimuth0 = 0.05;
        const std::string ptx = temp("two.ptx");
        std::FILE* file = std::fopen(ptx.c_str(), "w");
        const std::string text = first.text() + second.text();
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        names.emplace_back("{ptx}", ptx);
    }
    ~VerbFiles() {
        for (const auto& [token, path] : names)
            std::remove(path.c_str());
    }
    // The text with every {token} replaced by its file's path and every
    // [token] by the file's name (the name of the object it opens as).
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

const char kUnused[] =
    " select=false unknown_00=0 unknown_01=0 unknown_02=0 unknown_03=0 unknown_04=0 "
    "unknown_05=0 unknown_06=0 unknown_07=0";

// One run of the program: its script, the status it must end with, a part
// of its output and, for a failure, a part of the one line that says why.
struct VerbCase {
    const char* what;
    std::vector<std::string> lines;
    int status;
    std::string outPart;
    std::string errPart;
};

TEST(RunScanMeshVerbs, EachKindOfObjectGetsASelectionARefusalOrItsResult) {
    const VerbFiles files;
    const std::string box = "select box -0.05 -0.05 1 0.45 0.45 3";
    const std::string mmDistance = "compute_distance sampling=1";
    const VerbCase cases[] = {
        // A mesh has no point selection: it is skipped by name; the points
        // of the other objects in the box are selected (a 5 x 5 corner of
        // the cloud).
        {"select box on a mesh",
         {"open {plane}", "grid_envel", box},
         0,
         box + ": 0 points selected; skipped [plane] (a mesh)\n",
         ""},
        {"select box on a mesh and a cloud",
         {"open {plane}", "grid_envel", "open {cloud}", "activate [plane] [cloud]", box},
         0,
         box + ": 25 points selected; skipped [plane] (a mesh)\n",
         ""},
        {"select box on a moved mesh",
         {"open {plane}", "grid_envel", "dialog \"Perturb\" Angle=10", box},
         0,
         "skipped [plane] (a mesh)\n",
         ""},
        {"select box on a scan and a mesh",
         {"open {ptx}", "activate \"[ptx] 1\"", "grid_envel", "activate \"[ptx] 1\" \"[ptx] 2\"",
          "select box -10 -10 -10 10 10 10"},
         0,
         ": 360 points selected; skipped [ptx] 1 (a mesh)\n",
         ""},
        {"select all on a mesh",
         {"open {plane}", "grid_envel", "select all"},
         0,
         "select all: 1 object; skipped [plane] (a mesh)\n",
         ""},
        {"select boundary on a mesh",
         {"open {plane}", "grid_envel", "select boundary all"},
         1,
         "",
         "select boundary: [plane] is a mesh, not an ordered scan"},
        // smooth and measure work on point objects only.
        {"smooth on a scan",
         {"open {plane}", "smooth"},
         1,
         "",
         "smooth: [plane] is an ordered scan, not a point object; nothing was changed"},
        {"smooth on a mesh",
         {"open {plane}", "grid_envel", "smooth level=2"},
         1,
         "",
         "smooth: [plane] is a mesh, not a point object; nothing was changed"},
        {"smooth on a cloud then a scan",
         {"open {cloud}", "open {plane}", "activate [cloud] [plane]", "smooth memory=100000"},
         1,
         "",
         "smooth: [plane] is an ordered scan, not a point object; nothing was changed"},
        {"smooth on a 1 x 1 grid",
         {"open {one}", "smooth"},
         1,
         "",
         "smooth: [one] is an ordered scan"},
        {"smooth on an empty grid",
         {"open {empty}", "select all", "smooth"},
         1,
         "",
         "smooth: [empty] is an ordered scan"},
        // Objects without points have nothing to smooth; beside others,
        // they are passed over.
        {"smooth on a cloud without points",
         {"open {bare}", "smooth"},
         0,
         "smooth level=auto type=2: 0 points, 0 passes in 0.00 s; nothing changed: the active "
         "objects hold no points\n",
         ""},
        {"smooth on a cloud without points and one with",
         {"open {bare} {normals}", "smooth level=1"},
         0,
         "smooth level=1 type=2: 100 points, 1 pass in ",
         ""},
        {"smooth on a cloud with normals",
         {"open {normals}", "smooth level=1"},
         0,
         "smooth level=1 type=2: 100 points",
         ""},
        {"measure on two scans",
         {"open {ptx}", "measure"},
         1,
         "",
         "measure: [ptx] 1 is an ordered scan, not a point object; nothing was measured"},
        {"measure on a mesh",
         {"open {plane}", "grid_envel", "measure"},
         1,
         "",
         "measure: [plane] is a mesh"},
        {"measure on a cloud without points",
         {"open {bare}", "measure"},
         1,
         "",
         "measure: [bare] has no points"},
        {"measure on a cloud", {"open {cloud}", "measure"}, 0, "[cloud]: noise ", ""},
        // A boundary grown far past the scan stops once it holds every point.
        {"select boundary grown past the scan",
         {"open {big}", "select boundary all grow=100000"},
         0,
         "select boundary all grow=100000: 30000 points selected\n",
         ""},
        {"select boundary grown on a 1 x 1 grid",
         {"open {one}", "select boundary outer grow=100"},
         0,
         ": 1 point selected\n",
         ""},
        // A radius in the objects' units, up to their size (the diagonal of
        // their box, 200 mm by 200 mm by 5 mm).
        {"compute_distance in millimetres",
         {"open {mmA} {mmB}", mmDistance + " radius=20" + kUnused},
         0,
         "Minimum Distance: 5.000000",
         ""},
        {"compute_distance beyond the objects",
         {"open {mmA} {mmB}", mmDistance + " radius=300" + kUnused},
         1,
         "",
         "compute_distance: radius: '300' is out of its range (0 to 282.8"},
        {"compute_distance with a radius of 0",
         {"open {mmA} {mmB}", mmDistance + " radius=0" + kUnused},
         2,
         "",
         "compute_distance: radius (real): '0' is out of its range (greater than 0)"},
        // Commands sharing a display name: the one the objects allow runs.
        {"Filter By Distance on a cloud",
         {"open {cloud}", "dialog \"Filter By Distance\" MinCheck=on MinCombo=0.3 Apply=press"},
         0,
         "Apply=press: 100 -> 88 points",
         ""},
        {"Filter By Distance on a scan",
         {"open {plane}", "dialog \"Filter By Distance\" MinCheck=on MinCombo=0.3 Apply=press"},
         0,
         "Apply=press: 192 -> 183 points",
         ""},
        {"Combine Point Objects on clouds",
         {"open {cloud} {normals}", "dialog \"Combine Point Objects\" Clusters=off Apply=press"},
         0,
         "; new: Merged Points 1; removed: [cloud], [normals]\n",
         ""},
        {"Combine Point Objects on scans",
         {"open {ptx}", "dialog \"Combine Point Objects\" KeepNormals=off Apply=press"},
         0,
         "; new: Merged Points 1; removed: [ptx] 1, [ptx] 2\n",
         ""},
        {"Combine Point Objects on a scan and a cloud",
         {"open {plane} {cloud}", "dialog \"Combine Point Objects\" KeepNormals=off Apply=press"},
         1,
         "",
         "dialog \"Combine Point Objects\": cannot run on the active objects"},
    };
    for (const VerbCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"run"};
        for (const std::string& line : c.lines) {
            arguments.push_back("-e");
            arguments.push_back(files.expand(line));
        }
        const ProgramRun result = run(arguments);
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

TEST(RunScanMeshVerbs, CommandsListsEveryCommandOfASharedDisplayName) {
    const ProgramRun result = run({"commands"});
    ASSERT_EQ(result.status, 0) << result.err;
    const size_t shared = result.out.find("\nDisplay names of several commands");
    ASSERT_NE(shared, std::string::npos) << result.out;
    for (const char* heading :
         {"\"Filter By Distance\"  (GenProximityFilterOrdCmd, script filter_by_distance_ordered)\n"
          "    MinCheck   on|off\n",
          "\"Filter By Distance\"  (GenProximityFilterUnordCmd, script "
          "filter_by_distance_unordered)\n",
          "\"Combine Point Objects\"  (GenMergePointsCmd, script merge_point_objects)\n",
          "\"Combine Point Objects\"  (GenMergePointGridsCmd, script merge_point_grid_objects)\n"})
        EXPECT_NE(result.out.find(heading, shared), std::string::npos) << heading;
    EXPECT_TRUE(contains(result.out,
                         "    radius      real   required  default -1  values greater than 0, "
                         "within the range set when it starts\n"))
        << result.out;
}

}  // namespace
