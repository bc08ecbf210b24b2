#pragma once
// The scripts of `cloudops run`: one step per line, read and checked as a
// whole before anything runs.
//
// A line is blank, a comment (from a '#' outside quotes to the end of the
// line), a host verb or a module script command:
//   open FILE...        load scan files; they become the active objects
//   save FILE...        save the live points of the active objects, one FILE
//                       each, in order
//   select all|none     select every point of the active objects, or none
//   select box XMIN YMIN ZMIN XMAX YMAX ZMAX
//                       select exactly the live points of the active objects
//                       inside the box, bounds included
//   select slivers LENGTH, select islands AREA,
//   select boundary outer|holes|all [grow=N]
//                       select points of the active scans through the grid
//                       selection tools
//   activate NAME...    the named objects become the active objects
//   undo, redo          step back or forward through the commands run
//   set KEY=VALUE       a setting of the host's settings store
//   NAME [PARAM=VALUE]... a module script command (see `cloudops commands`)
//   dialog "NAME" [KEY=VALUE]...  a module command without a script form,
//                       run through its dialog (see dialog_line.h)
// Words are separated by blanks; double quotes keep blanks in a word
// ("my scan.ply", size="0.5"), with \" and \\ inside them.
//
// A script is refused, with the source name and line number, for an unknown
// verb or command, an unknown, repeated or misspelt parameter, a missing
// required parameter, a value that is not of the parameter's type or lies
// outside its range, and a verb with the wrong words.

#include <string>
#include <utility>
#include <vector>

#include "host/document/script_catalog.h"

// The lines of a script: a file's lines numbered from 1, or `-e` lines
// numbered by their place on the command line.
struct ScriptSource {
    std::string name;  // the file name, "<stdin>" or "-e"
    std::vector<std::string> lines;
    int firstNumber = 1;

    // Splits text at line ends ("\n", "\r\n").
    static ScriptSource fromText(const std::string& name, const std::string& text);
};

struct ScriptStep {
    enum class Kind {
        Open,
        Save,
        Select,
        Undo,
        Redo,
        Set,
        Command,
        Dialog,
        Smooth,
        Measure,
        Activate
    };

    Kind kind = Kind::Command;
    int line = 0;      // its number in the source
    std::string text;  // the line as written, without comment and outer blanks

    std::vector<std::string> files;  // open, save: one or more
    std::vector<std::string> names;  // activate: object names, one or more
    bool selectAll = false;          // select all (true) or none
    bool selectBox = false;          // select box: the box's low and high corners
    double box[6] = {0, 0, 0, 0, 0, 0};
    // select slivers, islands, boundary: the grid selection and its values.
    enum class GridSelect { None, Slivers, Islands, Boundary } gridSelect = GridSelect::None;
    double threshold = 0;    // slivers: the mean edge length; islands: the area
    int boundaryKind = 0;    // boundary: 1 outer, 2 holes, 0 all
    int grow = 0;            // boundary: rings of cells added
    std::string key, value;  // set
    // smooth: the level (1..4, -1 for auto), the type and a memory budget in
    // bytes (0: in memory).
    int smoothLevel = -1;
    int smoothType = 2;
    unsigned smoothMemory = 0;
    // A command: its declaration and every declared parameter's value in
    // declaration order, defaults for the optional ones not given.
    const ScriptCommandInfo* command = nullptr;
    std::vector<std::pair<std::string, StandInScriptArgs::Value>> arguments;
    // A dialog line: the command by display name and the KEY=VALUE pairs
    // in the order written (a last Cancel=press included).
    const DialogCommandInfo* dialogCommand = nullptr;
    std::vector<std::pair<std::string, std::string>> entries;
    // Every command of the display name that takes the line (dialogCommand
    // first), in the catalogue's order: the line runs the first whose
    // enabled test passes on the active objects.
    std::vector<const DialogCommandInfo*> dialogChoices;
};

// Splits a line into words (quotes removed, comment dropped). False with the
// reason for an unclosed quote.
bool splitScriptWords(const std::string& line, std::vector<std::string>& words,
                      std::string& reason);

// Reads every line. False with one message "NAME:LINE: reason" for the first
// line refused; `steps` then holds nothing.
bool parseScript(const ScriptSource& source, const ScriptCatalog& catalog,
                 std::vector<ScriptStep>& steps, std::string& error);

// The setting that names the folder the exchange writers write into when
// no name says where (the working directory when it is empty).
constexpr const char kSaveFolderSetting[] = "Directories/Save Directory";

// Checks, once the settings are known and before anything runs, that the
// save folder is there for every exchange writer that writes into it
// (write_ac, write_cwk without a file name, write_qpx with a name without
// a folder): `saveFolder` as the settings give it, then as the script's
// `set` lines change it. False with one message "NAME:LINE: reason" for the
// first such writer.
bool checkSaveFolderWriters(const std::vector<ScriptStep>& steps, const std::string& sourceName,
                            std::string saveFolder, std::string& error);

// The verbs' help, for `cloudops run --help`.
extern const char kScriptVerbsHelp[];
