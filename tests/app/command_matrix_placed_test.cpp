// The command matrix on placed objects: every command's typical lines
// (command_matrix_table.h) and the program's own steps on objects held
// relative to a placement (command_matrix_kinds.h: placedKinds): two clouds
// merged at (6e6, 4e6, 100) in floats, which hold them relative to their
// local origin, the merge's placement; objects turned by Perturb, which
// changes only their placement. Each runs beside the same points in
// doubles (the same merge in doubles; the turned objects saved as placed
// and opened again), and must give the same result: the same status,
// objects (names, counts, selections, deleted and hidden points, cells,
// line records, faces), positions as placed in the world (the floats of
// the same world coordinates: within a step of the floats that hold them,
// and a few steps of the doubles), normals (on the same side, within an
// angle), colours, printed figures and written files; a run that leaves
// the data of the doubles as they were leaves the placed object as it was
// held (its placement, its floats). Every line must do its work on some
// kind, and as many runs as were measured, so that both sides failing
// alike fails. With CLOUDOPS_MATRIX_DUMP set it prints every run's status
// and keeps the generated files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "command_matrix_kinds.h"
#include "command_matrix_pair.h"
#include "command_matrix_run.h"
#include "command_matrix_table.h"
#include "program_run.h"

using namespace command_matrix;

namespace {

// Offsets drawn from a generator seeded by the command object's address:
// no two runs add the same noise.
const char kRandomNoise[] = "Add Noise";

// Lines that do nothing on any of the kinds, by design.
const std::vector<std::string> kIdlePlaced = {
    // Its points come from clicks, which a script has none of.
    "dialog \"Add Points\"",
    // The active scan lies where the aligner leaves it (no point moves), or
    // no other scan is open.
    "dialog \"Align Point Grid\"",
    // Two commands share the name: refused before the run.
    "dialog \"Flip Normals\"",
    // 0.1 lies outside the dialog's range at these coordinates (which
    // starts at 17 km); lines below filter at them.
    "dialog \"Filter By Distance\" MinCheck=on MinCombo=0.1",
    // The typical distances lie far inside these coordinates: they would
    // leave no point, which is refused (lines below filter at them too).
    "filter_by_distance_ordered min_distance=0.1 max_distance=2.05",
    "filter_by_distance_unordered min_distance=0.1 max_distance=0.6",
    // The kinds' surfaces have no outlier on a line, nothing to clean, no
    // cylinder, no primitive beyond what is selected, no single empty cell
    // and no cell turned by 60 degrees.
    "dialog \"Remove Outliers Scanlines\"",
    "dialog \"Clean Scanlines\"",
    "fit_to_cylinder",
    "dialog \"Select Primitive\" Fill=press",
    "grid_fill_holes_simple",
    "filter_grid angle=60",
};

}  // namespace

TEST(CommandMatrix, EveryCommandGivesTheSameResultOnAPlacedObject) {
    const MatrixFolder kept(program_test::temp("command_matrix_placed"));
    const std::string& folder = kept.path();
    std::filesystem::create_directories(folder + "/turned");
    writePlacedKindFiles(folder);
    MatrixSide sides[2];
    for (int side = 0; side < 2; ++side) {
        sides[side].name = side ? "doubles" : "placed";
        sides[side].saveFolder = folder + "/" + sides[side].name + "/saved";
        std::filesystem::create_directories(sides[side].saveFolder);
    }
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;
    for (const PlacedKind& kind : placedKinds(folder)) {
        sides[0].kinds.push_back(kind.placed);
        sides[1].kinds.push_back(kind.doubles);
        if (kind.saveLine.empty()) continue;
        const CaseRun saved =
            program.run(kind.placed.setup, {"(program)", kind.saveLine, Effect::Writes, -1},
                        sides[0].saveFolder);
        ASSERT_EQ(saved.status, 0) << kind.saveLine << ": " << saved.err;
    }

    std::vector<MatrixCase> lines;
    for (const MatrixCase& line : typicalLines(planMatrix(program.catalog())))
        if (line.command != kRandomNoise) lines.push_back(line);
    // Distances from zero at these coordinates (7,211,102.55 m from zero
    // to the clouds' first corner).
    lines.push_back({"filter_by_distance_unordered",
                     "filter_by_distance_unordered min_distance=7211102.9 max_distance=7211103.5",
                     Effect::Finds, -1});
    lines.push_back({"Filter By Distance",
                     "dialog \"Filter By Distance\" MinCheck=on MinCombo=7211102.9 MaxCheck=on "
                     "MaxCombo=7211103.5 Apply=press",
                     Effect::Finds, -1});
    for (const char* step : {"smooth level=2 type=1", "smooth level=1 memory=100000",
                             "select slivers 0.15", "select boundary all",
                             "select box 6000000.2 4000000.2 99 6000000.6 4000000.7 101", "save"})
        lines.push_back({"(program)", step, Effect::Changes, -1});
    PairRules rules;
    rules.ofSize = 1e-9;
    rules.floatSteps = 1;
    rules.doubleSteps = 16;
    rules.normalSteps = 2;
    // Best Data Selection compares the scans' data as they are held.
    rules.bakes = {"grid_select_best_data"};
    const PairMatrixResult result = runPairMatrix(program, lines, sides[0], sides[1], rules);
    const bool dump = std::getenv("CLOUDOPS_MATRIX_DUMP") != nullptr;
    if (dump) std::cout << result.dump;
    std::cout << "placed and in doubles: " << result.runs << " runs, " << result.worked
              << " of them did their work on both sides" << std::endl;
    EXPECT_EQ(result.faults, "");
    // Every line does its work on some kind (but those idle by design),
    // and as many runs as were measured.
    EXPECT_EQ(idleBeyond(result, kIdlePlaced), "");
    EXPECT_GT(result.runs, 600);
    // 222 of 672 were measured; most of the others are commands refused on
    // kinds they do not take.
    EXPECT_GE(result.worked, 200);
}
