#pragma once
// The command matrix on two sides that must agree: every line on every
// kind, run once on each side's objects (the same points, held another way:
// moved far from the origin, or placed), and the two runs compared: the
// status, the objects (names, counts, selections, deleted and hidden
// points, cells, line records, faces; positions, normals and colours as
// placed in the world, the second side's positions less its offset), the
// figures the line printed (within the rounding of their printed digits;
// figures that are positions less the offset) and the files it wrote (read
// back: positions within the rounding of what the file holds, less the
// offset). A run that did its work exited 0 and changed its objects (their
// data or what is selected or hidden), wrote a file, or measured or
// reported without saying that nothing changed.

#include <string>
#include <vector>

#include "command_matrix_kinds.h"
#include "command_matrix_run.h"
#include "command_matrix_table.h"
#include "written_file.h"

namespace command_matrix {

// One side: its objects and the folder the files its runs write land in (the
// working folder and the save folder during its runs; emptied after each).
struct MatrixSide {
    std::string name;  // for messages: "near", "far", ...
    std::vector<ObjectKind> kinds;
    std::string saveFolder;
    // The world of this side less `offset` is the world of the first side.
    double offset[3] = {0, 0, 0};
    // The line as this side runs it (coordinates it names moved); empty:
    // as it is.
    std::string (*moveLine)(const std::string& line, const double offset[3]) = nullptr;
};

// How finely the sides compare, and what may differ by design.
struct PairRules {
    // Positions, and figures printed to finer than this: within this share
    // of the objects' size (besides the rounding of what holds them).
    double ofSize = 1e-6;
    // Positions held in floats: within this many steps of the float that
    // holds them.
    double floatSteps = 1;
    // Positions and figures: within this many steps of the double that
    // holds them in the second side's world.
    double doubleSteps = 0;
    // Normals and directions: within this many steps of the codes that
    // hold normals (2^-13 pi each); turned by a placement, a normal coded
    // in its object's frame and one coded in the world are two steps
    // apart at most.
    double normalSteps = 1;
    // Commands that bake a placed object's placement into its data by
    // design: on the first side alone they may change how the data are
    // held (an undo step), which compare as placed.
    std::vector<std::string> bakes;
};

struct PairMatrixResult {
    int runs = 0;
    int worked = 0;      // runs that did their work on both sides
    std::string faults;  // one line per run whose sides differ
    // The lines that did their work on no kind.
    std::vector<std::string> idle;
    std::string dump;  // per run: status, w (did its work) or u, kind, line
};

// A matrix's folder of generated and written files: removed when the test
// ends, also when it fails, but kept (and named) with CLOUDOPS_MATRIX_DUMP
// set.
class MatrixFolder {
public:
    explicit MatrixFolder(const std::string& path);
    ~MatrixFolder();
    MatrixFolder(const MatrixFolder&) = delete;
    MatrixFolder& operator=(const MatrixFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The lines of `result.idle` that start with none of `expected`, one a
// line ("" when none).
std::string idleBeyond(const PairMatrixResult& result, const std::vector<std::string>& expected);

// Runs every line on every kind on both sides and compares them. Lines
// "save" (the program's own) get a file name per active object
// ("saved_1.ply" ...).
PairMatrixResult runPairMatrix(MatrixProgram& program, const std::vector<MatrixCase>& lines,
                               const MatrixSide& first, const MatrixSide& second,
                               const PairRules& rules);

}  // namespace command_matrix
