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
// angle), colours, printed figures and written files. With
// CLOUDOPS_MATRIX_DUMP set it prints every run's status and keeps the
// generated files.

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

}  // namespace

TEST(CommandMatrix, EveryCommandGivesTheSameResultOnAPlacedObject) {
    const std::string folder = program_test::temp("command_matrix_placed");
    std::filesystem::remove_all(folder);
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
    for (const char* step :
         {"smooth level=2 type=1", "smooth level=1 memory=100000", "select slivers 0.15",
          "select boundary all", "select box 6000000.2 4000000.2 99 6000000.6 4000000.7 101",
          "save"})
        lines.push_back({"(program)", step, Effect::Changes, -1});
    PairTolerance tolerance;
    tolerance.ofSize = 1e-9;
    tolerance.floatSteps = 1;
    tolerance.doubleSteps = 16;
    tolerance.normalSteps = 2;
    const PairMatrixResult result = runPairMatrix(program, lines, sides[0], sides[1], tolerance);
    const bool dump = std::getenv("CLOUDOPS_MATRIX_DUMP") != nullptr;
    if (dump) std::cout << result.dump;
    std::cout << "placed and in doubles: " << result.runs << " runs, " << result.worked
              << " of them did their work on both sides" << std::endl;
    EXPECT_EQ(result.faults, "");
    EXPECT_GT(result.runs, 100);
    EXPECT_GE(result.worked, result.runs * 6 / 10);
    if (!dump)
        std::filesystem::remove_all(folder);
    else
        std::cout << "kept " << folder << std::endl;
}
