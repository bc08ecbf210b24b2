#pragma once
// The command matrix's table: for every command the program's catalogue
// lists (script commands by their script name, commands without a script
// form and display names several commands share by their display name, run
// through a `dialog` line; a script command's display name too where its
// dialog has keys the script form lacks), the values of a typical run and
// what a success does. The hostile values (0, negative, 1e-300, NaN, infinity, 1e308,
// 2147483647, an empty name, names holding "/") are made from the
// catalogue: each parameter, or each number or text a dialog takes, in
// turn, the others as in the typical run. A command of the catalogue without a
// row here, or a row naming no command, is an error of the table.

#include <string>
#include <vector>

class ScriptCatalog;

namespace command_matrix {

// What a successful run (status 0) does to the objects.
enum class Effect {
    Changes,  // changes them: their points or data, new or removed objects
    Finds,    // removes, selects, fills or shows (selects) what it finds; it may find nothing
    Reports,  // reports (prints, draws): the objects' data stay as they were
    Writes,   // writes a file ("wrote ..."): the objects' data stay as they were
};

struct CommandValues {
    std::string command;  // the script name, or the display name of a dialog command
    Effect effect = Effect::Changes;
    // The arguments of typical runs ("percentage=25"; a dialog's
    // "KEY=VALUE ..." pairs), one run each.
    std::vector<std::string> typical;
    // Runs whose sound status is known whatever the objects: the arguments
    // and that status (2: refused before the run).
    std::vector<std::pair<std::string, int>> pinned = {};
    // Runs whose sound status is known on some kinds of object (a fault
    // found once, pinned where it showed).
    struct OnKinds {
        std::string arguments;
        std::vector<std::pair<std::string, int>> statuses;  // kind name, status
    };
    std::vector<OnKinds> pinnedOnKinds = {};
};

// The table, one row per command.
const std::vector<CommandValues>& commandValues();

struct MatrixCase {
    std::string command;  // as in the table
    std::string line;     // the script line
    Effect effect = Effect::Changes;
    int expectedStatus = -1;  // -1: any status the rules allow
    // The status expected on some kinds (by kind name) instead.
    std::vector<std::pair<std::string, int>> statusOnKind = {};

    // The status expected on the kind; -1 for any the rules allow.
    int expectedOn(const std::string& kind) const;
};

struct MatrixPlan {
    std::vector<MatrixCase> lines;        // every value line of every command
    std::vector<std::string> missing;     // catalogue commands without a row
    std::vector<std::string> stale;       // rows naming no command of the catalogue
    std::vector<std::string> unreadable;  // typical arguments the table cannot split
    int commands = 0;
};

// The value lines of every command of the catalogue, in its order: the
// typical runs, the pinned ones, then the hostile ones.
MatrixPlan planMatrix(const ScriptCatalog& catalog);

// The plan's lines of the typical runs.
std::vector<MatrixCase> typicalLines(const MatrixPlan& plan);

}  // namespace command_matrix
