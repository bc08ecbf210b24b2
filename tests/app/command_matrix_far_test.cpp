// The command matrix near and far from the origin: every command's
// typical lines (command_matrix_table.h) and the program's own smoothing,
// grid selections and `save` on one small object of each kind a command
// takes (command_matrix_kinds.h: movedKinds), run as the program runs a
// script, at the origin and moved by (6e6, 4e6, 100) with positions stored
// as doubles (command_matrix_pair.h). The inputs are jittered, so no tie on
// an exact lattice decides a result. Far away a command must end with the
// same status and leave the same objects: the same names, counts,
// selections, deleted and hidden points, cells, line records and faces;
// every position (as placed, the offset taken away) within 1e-6 of the
// objects' size; every normal on the same side and within a code step;
// the same colours; the same figures printed (Distance Info, Local Frame,
// the fits, Scan Info, ...: within the rounding of their printed digits,
// the offset taken away from positions); the same files written (save,
// write_qpx, write_cwk, write_ac, read back: positions within the rounding
// of the floats the file holds at 6e6). Every line must do its work (exit
// 0 and change its objects, write or measure) on some kind, and most runs
// as many as were measured, so that near and far failing alike fails. With
// CLOUDOPS_MATRIX_DUMP set it prints every run's status and keeps the
// generated files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "command_matrix_kinds.h"
#include "command_matrix_pair.h"
#include "command_matrix_run.h"
#include "command_matrix_table.h"
#include "program_run.h"

using namespace command_matrix;

namespace {

const double kOffset[3] = {6e6, 4e6, 100};
const double kZero[3] = {0, 0, 0};

// Commands whose result depends on where the data lie, by design.
const char* const kPlaceBound[] = {
    // A point object's distances from an axis through the origin of its
    // frame: far data lie 7e6 away (a scan's axis is its scanner's, which
    // moves with it).
    "filter_by_distance_ordered", "filter_by_distance_unordered", "Filter By Distance",
    // Offsets drawn from a generator seeded by the command object's
    // address: no two runs add the same noise, near or far.
    "Add Noise"};

// Lines that do nothing on any of the kinds, by design.
const std::vector<std::string> kIdleNearAndFar = {
    // Its points come from clicks, which a script has none of.
    "dialog \"Add Points\"",
    // Every open scan is active: none is left to align to.
    "dialog \"Align Point Grid\"",
    // Two commands share the name: refused before the run.
    "dialog \"Flip Normals\"",
    // The kinds' surfaces have no outlier on a line, no cylinder, no
    // primitive beyond what is selected, no single empty cell and no cell
    // turned by 60 degrees.
    "dialog \"Remove Outliers Scanlines\"",
    "fit_to_cylinder",
    "dialog \"Select Primitive\" Fill=press",
    "grid_fill_holes_simple",
    "filter_grid angle=60",
};

// The line with the coordinates it names (a dialog's test point) moved by
// the offset.
std::string movedLine(const std::string& line, const double offset[3]) {
    std::istringstream words(line);
    std::ostringstream moved;
    moved.precision(17);
    std::string word;
    bool first = true;
    while (words >> word) {
        moved << (first ? "" : " ");
        first = false;
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        if (equals != std::string::npos && key.rfind("TestCoordinate", 0) == 0) {
            const int axis = key.back() - '1';
            moved << key << '=' << std::stod(word.substr(equals + 1)) + offset[axis];
        } else {
            moved << word;
        }
    }
    return moved.str();
}

}  // namespace

TEST(CommandMatrix, EveryCommandGivesTheSameResultFarFromTheOrigin) {
    const MatrixFolder kept(program_test::temp("command_matrix_far"));
    const std::string& folder = kept.path();
    MatrixSide sides[2];
    for (int side = 0; side < 2; ++side) {
        const std::string sideFolder = folder + (side ? "/far" : "/near");
        sides[side].name = side ? "far" : "near";
        sides[side].saveFolder = sideFolder + "/saved";
        std::filesystem::create_directories(sides[side].saveFolder);
        writeMovedKindFiles(sideFolder, side ? kOffset : kZero);
        sides[side].kinds = movedKinds(sideFolder, side ? kOffset : kZero);
    }
    std::copy(kOffset, kOffset + 3, sides[1].offset);
    sides[1].moveLine = movedLine;
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;

    // The module's commands, then the program's own steps on the objects.
    std::vector<MatrixCase> lines;
    for (const MatrixCase& line : typicalLines(planMatrix(program.catalog())))
        if (std::find(std::begin(kPlaceBound), std::end(kPlaceBound), line.command) ==
            std::end(kPlaceBound))
            lines.push_back(line);
    for (const char* step : {"smooth level=2 type=1", "smooth level=1 memory=100000",
                             "select slivers 0.15", "select boundary all", "save"})
        lines.push_back({"(program)", step, Effect::Changes, -1});
    PairRules rules;
    rules.floatSteps = 0;  // floats far away hold what they hold relative to a placement
    const PairMatrixResult result = runPairMatrix(program, lines, sides[0], sides[1], rules);
    const bool dump = std::getenv("CLOUDOPS_MATRIX_DUMP") != nullptr;
    if (dump) std::cout << result.dump;
    std::cout << "near and far: " << result.runs << " runs, " << result.worked
              << " of them did their work on both sides" << std::endl;
    EXPECT_EQ(result.faults, "");
    // Runs that fail alike near and far, or change nothing alike, agree
    // too: every line must do its work on some kind (but those that do
    // nothing on these kinds by design), and as many runs as were measured
    // (168 of 540; most of the others are commands refused on kinds they
    // do not take).
    EXPECT_EQ(idleBeyond(result, kIdleNearAndFar), "");
    EXPECT_GT(result.runs, 500);
    EXPECT_GE(result.worked, 150);
}
