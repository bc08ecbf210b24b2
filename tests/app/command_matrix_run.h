#pragma once
// One case of the command matrix run in-process as `cloudops run` runs it:
// a fresh session of the program (ScriptSession) on the loaded module, the
// kind's setup lines, then the command's line, checked as a whole before it
// runs, its command's values too as the program's first pass checks them
// (ScriptSession::checkValues; status 2 when refused), and the rules a run
// must keep:
// - status 0, 1 or 2 (never an interrupt status);
// - status 1 or 2: one line on the error stream, and the document exactly
//   as it was (every object's data, selection, placement, sub-objects and
//   the undo history);
// - status 0: nothing on the error stream; the command's line reports the
//   active objects' points before and the counted objects' points after;
//   a command that changes its objects changed them (no success that did
//   nothing), one that reports or writes left their data as it was (what
//   is shown may change; a writer says what it wrote, or why it wrote
//   nothing); a change of data
//   (beyond what is shown: selections, hidden points, visibility) is an
//   undo step, and `undo` then gives every object's data back exactly.

#include <string>
#include <vector>

#include "app/loaded_module.h"
#include "app/terminal_progress.h"
#include "command_matrix_table.h"
#include "host/document/script_catalog.h"
#include "support/document_fingerprint.h"

class StandInHost;

namespace command_matrix {

struct CaseRun {
    int status = -1;
    std::string out;  // what the command's line printed
    std::string err;
    DocumentFingerprint before, after;
    // After an `undo` of a success that made an undo step; `undone` tells
    // whether one ran.
    DocumentFingerprint afterUndo;
    bool undone = false;
    std::string undoErr;
    bool setupFailed = false;       // the kind's lines failed (err says why)
    bool refusedBeforeRun = false;  // the line was refused when the script was checked
};

// Runs the setup lines, then the case's line, in a new session; files the
// commands write go to `saveFolder`.
CaseRun runCase(StandInHost& host, const ScriptCatalog& catalog, TerminalProgress& progress,
                const std::vector<std::string>& setup, const MatrixCase& matrixCase,
                const std::string& saveFolder);

// The rules above, and the status the table expects on the kind: "" when
// the run kept them, else what went wrong.
std::string judge(const MatrixCase& matrixCase, const std::string& kind, const CaseRun& run);

// The program the cases run in: the built module loaded as the program
// loads it, its catalogue, and a progress display without a terminal,
// offered to the host while the program lives.
class MatrixProgram {
public:
    MatrixProgram() = default;
    MatrixProgram(const MatrixProgram&) = delete;
    MatrixProgram& operator=(const MatrixProgram&) = delete;
    ~MatrixProgram();

    // False with the reason when the module does not load.
    bool load(std::string& error);
    const ScriptCatalog& catalog() const { return catalog_; }
    // runCase in this program.
    CaseRun run(const std::vector<std::string>& setup, const MatrixCase& matrixCase,
                const std::string& saveFolder);

private:
    LoadedModule module_;
    ScriptCatalog catalog_;
    IPtr<TerminalProgress> progress_;
};

}  // namespace command_matrix
