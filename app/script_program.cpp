#include "app/script_program.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <variant>

#include "app/dialog_line.h"
#include "app/known_settings.h"
#include "data/io/output_target.h"
#include "frame/lum_wstring.h"
#include "host/document/dialog_entry.h"
#include "host/io/scan_file.h"

const char kScriptVerbsHelp[] =
    "Script lines (one step per line; '#' starts a comment):\n"
    "  open FILE...          load scan files (.ply, .xyz, .txt, .asc, .ptx); they\n"
    "                        become the active objects (a file with a grid opens as\n"
    "                        an ordered scan, a PTX file as one scan each)\n"
    "  save FILE...          save the live points of the active objects, one FILE\n"
    "                        each, in order (each written to a temporary file,\n"
    "                        then renamed into place)\n"
    "  select all|none       select every point of the active objects, or none\n"
    "  select box XMIN YMIN ZMIN XMAX YMAX ZMAX\n"
    "                        select exactly the live points of the active objects\n"
    "                        inside the box (bounds included)\n"
    "  select slivers LENGTH select the points of the active scans whose grid quad's\n"
    "                        mean edge is longer than LENGTH (with nothing selected,\n"
    "                        measured over every valid point)\n"
    "  select islands AREA   select the points of the active scans' grid-connected\n"
    "                        regions whose surface is at most AREA\n"
    "  select boundary outer|holes|all [grow=N]\n"
    "                        select the points on the boundary of each grid-connected\n"
    "                        region of the active scans (its outer loop, the loops\n"
    "                        around its holes, or both), grown by N rings of cells\n"
    "  activate NAME...      make the named objects the active ones, in that order\n"
    "                        (a file's name as opened: \"scan.ptx\", \"two.ptx 2\")\n"
    "  undo                  take back the step before it (a command, dialog or\n"
    "                        smooth line), also one that changed nothing\n"
    "  redo                  do again the step undo took back\n"
    "  set KEY=VALUE         set a host setting (quote a key with blanks:\n"
    "                        set \"Advanced/LDH Flag=1\")\n"
    "  smooth [level=1|2|3|4|auto] [type=0|1|2] [memory=BYTES]\n"
    "                        reduce the noise of the selected points of the\n"
    "                        active point objects (all live points when none is\n"
    "                        selected): each point moved onto a plane (type 0),\n"
    "                        a crease-preserving quadric (1) or a quadric (2)\n"
    "                        fitted to its neighbours, level the neighbourhood\n"
    "                        size; auto (the default) chooses passes, levels and\n"
    "                        types from the crease angle; with memory the points\n"
    "                        are streamed through a temporary disk object in\n"
    "                        chunks of that budget. An ordered scan is refused:\n"
    "                        scans are smoothed on their grids as they are merged\n"
    "                        (merge_grid_objects local_noise_reduction=1..3)\n"
    "  measure               print each active object's noise level (model units)\n"
    "                        and mean crease angle\n"
    "  NAME [PARAM=VALUE]... run a module command on the active objects as the\n"
    "                        host runs it from a script (`cloudops commands` lists\n"
    "                        them with their parameters)\n"
    "  dialog \"NAME\" [KEY=VALUE]...\n"
    "                        run a module command that has no script form as a\n"
    "                        user picks it from the menu: its dialog filled in\n"
    "                        the order written (a number, on/off, an item's text,\n"
    "                        press; Apply=press for its Apply button), then OK,\n"
    "                        or Cancel when the last pair is Cancel=press\n";

ScriptSource ScriptSource::fromText(const std::string& name, const std::string& text) {
    ScriptSource source;
    source.name = name;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            source.lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        if (line.back() == '\r') line.pop_back();
        source.lines.push_back(line);
    }
    return source;
}

bool splitScriptWords(const std::string& line, std::vector<std::string>& words,
                      std::string& reason) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            break;
        } else if (c == '"') {
            inWord = true;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    closed = true;
                    break;
                }
                if (line[i] == '\\' && i + 1 < line.size() &&
                    (line[i + 1] == '"' || line[i + 1] == '\\'))
                    ++i;
                word += line[i];
            }
            if (!closed) {
                reason = "unclosed quote";
                return false;
            }
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return true;
}

namespace {

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Where a written name lands: the end of its chain of symbolic links (of a
// name not taken too: a dangling link's target, read from the link's
// folder), as the writers follow it. False with the reason when the chain
// cannot be followed (a loop).
bool followedOutput(const std::string& name, std::string& followed, std::string& reason) {
    OutputTarget target;
    int error = 0;
    if (!findOutputTarget(name, target, error)) {
        reason = std::string("its links cannot be followed (") + std::strerror(error) + ")";
        return false;
    }
    followed = target.path;
    return true;
}

// The file a followed name writes, for comparing names: made absolute, the
// links of its folders followed ("o.ply", "./o.ply", "sub/../o.ply", a link
// to o.ply, a link to a name not taken yet all give one file).
std::filesystem::path fileIdentity(const std::string& followed) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::absolute(followed, failed);
    if (failed) return followed;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, failed);
    return failed ? path.lexically_normal() : canonical;
}

// What keeps a folder from taking a written file: "" when it is a folder
// or cannot be looked at (the write is left to say why), else "the folder
// 'out' does not exist" or "'notes.txt' is not a folder".
std::string folderStateProblem(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? "" : "'" + folder + "' is not a folder";
    if (errno == ENOENT || errno == ENOTDIR) return "the folder '" + folder + "' does not exist";
    return "";
}

// Why the folder that `name`, its links followed to `followed`, writes
// into cannot take it: empty when it can or when the write itself is left
// to say why (a folder that cannot be looked at), else what follows the
// quoted name in the message (": the folder 'out' does not exist", ":
// 'notes.txt' is not a folder", for a link " (a link to 'sub/a.ply'): the
// folder 'sub' does not exist").
std::string folderProblem(const std::string& name, const std::string& followed) {
    const std::string folder = std::filesystem::path(followed).parent_path().string();
    if (folder.empty()) return "";
    const std::string problem = folderStateProblem(folder);
    if (problem.empty()) return "";
    return (followed == name ? "" : " (a link to '" + followed + "')") + ": " + problem;
}

// A written name checked before anything runs: its links can be followed
// and its folder is there. Empty when it is, else what follows the quoted
// name in the message (folderProblem).
std::string outputNameProblem(const std::string& name) {
    std::string followed;
    std::string reason;
    if (!followedOutput(name, followed, reason)) return ": " + reason;
    return folderProblem(name, followed);
}

// The exchange writers and how their file name becomes the first file:
// write_cwk writes the name as given; write_qpx (also from its dialog's
// "BaseName") writes "<name>-0001.qpx", in the save folder for a bare name
// and where it names for one that holds a folder; write_ac takes no name.
// Without a name each writes into the save folder (write_cwk and write_ac
// under the object's name, as their save dialog proposes).
struct ExchangeWriter {
    const char* command;
    const char* parameter;  // the file name's parameter ("" for none)
    const char* dialogKey;  // the file name's key in a dialog line ("" for none)
    const char* firstSuffix;
    bool bareInSaveFolder;
};
constexpr ExchangeWriter kExchangeWriters[] = {
    {"write_cwk", "filename", "", "", false},
    {"write_qpx", "filename", "BaseName", "-0001.qpx", true},
    {"write_ac", "", "", "", false},
};

// The exchange writer a step runs, with the file name it gives ("" for
// none) and how messages name it ("write_qpx: filename", `dialog "Write
// QPX": BaseName`, "write_ac"); null for another step (a dialog line that
// ends with Cancel=press writes nothing).
const ExchangeWriter* exchangeWriterOf(const ScriptStep& step, std::string& name,
                                       std::string& label) {
    const bool dialog = step.kind == ScriptStep::Kind::Dialog && step.dialogCommand;
    if (!dialog && (step.kind != ScriptStep::Kind::Command || !step.command)) return nullptr;
    if (dialog && !step.entries.empty() && step.entries.back().first == kCancelKey) return nullptr;
    const std::string command = dialog ? step.dialogCommand->scriptName : step.command->name;
    for (const ExchangeWriter& writer : kExchangeWriters) {
        if (command != writer.command) continue;
        name.clear();
        if (dialog) {
            label = "dialog \"" + step.dialogCommand->displayName + "\": " + writer.dialogKey;
            for (const auto& [key, value] : step.entries)
                if (key == writer.dialogKey) name = value;
        } else {
            label = *writer.parameter ? command + ": " + writer.parameter : command;
            for (const auto& [parameter, value] : step.arguments)
                if (const std::u16string* text = std::get_if<std::u16string>(&value);
                    text && parameter == writer.parameter)
                    name = LumWString::copyOf(text->c_str()).utf8();
        }
        return &writer;
    }
    return nullptr;
}

// The exchange writer's file name checked as a save's is: its folder is
// there, and it holds no "\\" (an empty name asks the save dialog). A name
// written into the save folder is checked once the settings are known
// (checkSaveFolderWriters).
bool checkWriterName(const ScriptStep& step, std::string& reason) {
    std::string name, label;
    const ExchangeWriter* writer = exchangeWriterOf(step, name, label);
    if (!writer || name.empty()) return true;
    // The module's paths separate folders by "\\": a name holding one has
    // no path of its own there.
    if (name.find('\\') != std::string::npos) {
        reason = label + " '" + name + "' holds '\\', which the module reads as a folder separator";
        return false;
    }
    if (writer->bareInSaveFolder && name.find('/') == std::string::npos) return true;
    const std::string problem = outputNameProblem(name + writer->firstSuffix);
    if (!problem.empty()) {
        reason = label + " '" + name + "'" + problem;
        return false;
    }
    return true;
}

// The line without its comment.
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size())
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == '#' && !inWord) {
            return line.substr(0, i);
        } else {
            inWord = c != ' ' && c != '\t';
        }
    }
    return line;
}

bool parseCommand(const std::vector<std::string>& words, const ScriptCommandInfo& command,
                  ScriptStep& step, std::string& reason) {
    step.kind = ScriptStep::Kind::Command;
    step.command = &command;
    std::vector<std::pair<std::string, StandInScriptArgs::Value>> given;
    std::set<std::string> names;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0) {
            reason = command.name + ": '" + word + "' is not NAME=VALUE";
            return false;
        }
        const std::string name = word.substr(0, equals);
        const ScriptParameterInfo* parameter = command.parameter(name);
        if (!parameter) {
            std::string known;
            for (const ScriptParameterInfo& p : command.parameters)
                known += (known.empty() ? "" : ", ") + p.name;
            reason = command.name + ": unknown parameter '" + name + "'" +
                     (known.empty() ? " (it takes none)" : " (known: " + known + ")");
            return false;
        }
        if (!names.insert(name).second) {
            reason = command.name + ": parameter '" + name + "' given twice";
            return false;
        }
        StandInScriptArgs::Value value;
        std::string why;
        if (!parseScriptValue(parameter->type, word.substr(equals + 1), value, why)) {
            reason = command.name + ": " + name + " (" + parameter->type + "): '" +
                     word.substr(equals + 1) + "' is " + why;
            return false;
        }
        const double* real = std::get_if<double>(&value);
        const int* whole = std::get_if<int>(&value);
        if ((real || whole) && !parameter->range.contains(real ? *real : *whole)) {
            reason = command.name + ": " + name + " (" + parameter->type +
                     "): " + outOfRangeText(word.substr(equals + 1), parameter->range);
            return false;
        }
        const std::u16string* text = std::get_if<std::u16string>(&value);
        if (text && parameter->length.bounded() &&
            !parameter->length.contains(static_cast<double>(characterCount(*text)))) {
            reason =
                command.name + ": " + name + " (" + parameter->type + "): " +
                outOfLengthText(word.substr(equals + 1), characterCount(*text), parameter->length);
            return false;
        }
        given.emplace_back(name, value);
    }
    // Every required parameter the line lacks is named at once.
    std::vector<std::string> missing;
    for (const ScriptParameterInfo& parameter : command.parameters) {
        const StandInScriptArgs::Value* value = &parameter.defaultValue;
        for (const auto& entry : given)
            if (entry.first == parameter.name) value = &entry.second;
        if (value == &parameter.defaultValue && parameter.required)
            missing.push_back("'" + parameter.name + "' (" + parameter.type + ")");
        step.arguments.emplace_back(parameter.name, *value);
    }
    if (missing.empty()) return true;
    reason = command.name + ": missing required parameter" + (missing.size() == 1 ? " " : "s ");
    for (size_t k = 0; k < missing.size(); ++k)
        reason += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
    step.arguments.clear();
    return false;
}

bool parseSmooth(const std::vector<std::string>& words, ScriptStep& step, std::string& reason) {
    step.kind = ScriptStep::Kind::Smooth;
    std::set<std::string> seen;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
        if (!seen.insert(name).second) {
            reason = "smooth: " + name + " given twice";
            return false;
        }
        if (name == "level" && value == "auto") {
            step.smoothLevel = -1;
        } else if (name == "level" && value.size() == 1 && value[0] >= '1' && value[0] <= '4') {
            step.smoothLevel = value[0] - '0';
        } else if (name == "type" && value.size() == 1 && value[0] >= '0' && value[0] <= '2') {
            step.smoothType = value[0] - '0';
        } else if (name == "memory" && !value.empty() &&
                   value.find_first_not_of("0123456789") == std::string::npos &&
                   value.size() <= 10 && std::stoull(value) <= 0xffffffffull &&
                   std::stoull(value) > 0) {
            step.smoothMemory = static_cast<unsigned>(std::stoull(value));
        } else {
            reason = "smooth: '" + word +
                     "' is not level=1|2|3|4|auto, type=0|1|2 or memory=BYTES (1 to 4294967295)";
            return false;
        }
    }
    return true;
}

bool parseLine(const std::vector<std::string>& words, const ScriptCatalog& catalog,
               ScriptStep& step, std::string& reason) {
    const std::string& verb = words.front();
    const size_t count = words.size() - 1;
    if (verb == "open") {
        if (count == 0) {
            reason = "open needs at least one FILE";
            return false;
        }
        step.kind = ScriptStep::Kind::Open;
        step.files.assign(words.begin() + 1, words.end());
        return true;
    }
    if (verb == "save") {
        if (count == 0) {
            reason = "save needs at least one FILE";
            return false;
        }
        step.kind = ScriptStep::Kind::Save;
        step.files.assign(words.begin() + 1, words.end());
        // Each name is written as one of the types the writers know.
        std::vector<std::string> followed(step.files.size());
        for (size_t i = 0; i < step.files.size(); ++i) {
            ScanFileType type;
            std::string why;
            if (!writtenScanFileTypeOf(step.files[i], type, why)) {
                reason = "save: " + why;
                return false;
            }
            if (!followedOutput(step.files[i], followed[i], why)) {
                reason = "save: '" + step.files[i] + "': " + why;
                return false;
            }
        }
        // One file for two objects, also through links (a link to a name
        // not taken yet included): the second would replace the first.
        std::vector<std::filesystem::path> identities;
        for (const std::string& name : followed)
            identities.push_back(fileIdentity(name));
        for (size_t i = 0; i < step.files.size(); ++i)
            for (size_t k = 0; k < i; ++k)
                if (step.files[k] == step.files[i] || identities[k] == identities[i]) {
                    const bool linked =
                        followed[k] != step.files[k] || followed[i] != step.files[i];
                    reason = "save: '" + step.files[i] + "' is named for objects " +
                             std::to_string(k + 1) + " and " + std::to_string(i + 1) +
                             (linked ? " (both lead to '" + identities[i].string() + "')" : "") +
                             "; give each object a file of its own";
                    return false;
                }
        // Each goes into a folder that is there, and only a file, a FIFO or
        // a character device takes a save.
        for (size_t i = 0; i < step.files.size(); ++i) {
            const std::string& file = step.files[i];
            const std::string problem = folderProblem(file, followed[i]);
            if (!problem.empty()) {
                reason = "save: '" + file + "'" + problem;
                return false;
            }
            const std::string refusal = refusedOutputText(file);
            if (!refusal.empty()) {
                reason = "save: '" + file + "' " + refusal + "; name a file to write";
                return false;
            }
        }
        return true;
    }
    if (verb == "select") {
        if (count >= 1 && words[1] == "box") {
            if (count != 7) {
                reason = "select box needs XMIN YMIN ZMIN XMAX YMAX ZMAX";
                return false;
            }
            for (int k = 0; k < 6; ++k) {
                StandInScriptArgs::Value value;
                std::string why;
                if (!parseScriptValue("real", words[static_cast<size_t>(k) + 2], value, why)) {
                    reason = "select box: '" + words[static_cast<size_t>(k) + 2] + "' is " + why;
                    return false;
                }
                step.box[k] = std::get<double>(value);
            }
            // A box given upside down selects nothing: most likely the two
            // corners were swapped, so say so rather than answer 0.
            for (int k = 0; k < 3; ++k) {
                if (step.box[k] > step.box[k + 3]) {
                    static const char* const kAxes[3] = {"X", "Y", "Z"};
                    reason = std::string("select box: ") + kAxes[k] + "MIN " +
                             words[static_cast<size_t>(k) + 2] + " is above " + kAxes[k] + "MAX " +
                             words[static_cast<size_t>(k) + 5];
                    return false;
                }
            }
            step.kind = ScriptStep::Kind::Select;
            step.selectBox = true;
            return true;
        }
        step.kind = ScriptStep::Kind::Select;
        const std::string what = count >= 1 ? words[1] : "";
        if ((what == "all" || what == "none") && count == 1) {
            step.selectAll = what == "all";
            return true;
        }
        if ((what == "slivers" || what == "islands") && count == 2) {
            StandInScriptArgs::Value value;
            std::string why;
            if (!parseScriptValue("real", words[2], value, why) ||
                !std::isfinite(std::get<double>(value))) {
                reason = "select " + what + ": '" + words[2] + "' is not a number";
                return false;
            }
            step.gridSelect = what == "slivers" ? ScriptStep::GridSelect::Slivers
                                                : ScriptStep::GridSelect::Islands;
            step.threshold = std::get<double>(value);
            return true;
        }
        if (what == "boundary" && (count == 2 || count == 3)) {
            const std::string kind = words[2];
            if (kind != "outer" && kind != "holes" && kind != "all") {
                reason = "select boundary needs 'outer', 'holes' or 'all'";
                return false;
            }
            step.gridSelect = ScriptStep::GridSelect::Boundary;
            step.boundaryKind = kind == "outer" ? 1 : kind == "holes" ? 2 : 0;
            if (count == 3) {
                StandInScriptArgs::Value value;
                std::string why;
                if (words[3].rfind("grow=", 0) != 0 ||
                    !parseScriptValue("int", words[3].substr(5), value, why) ||
                    std::get<int>(value) < 0) {
                    reason = "select boundary: expected grow=N (a whole number from 0), not '" +
                             words[3] + "'";
                    return false;
                }
                step.grow = std::get<int>(value);
            }
            return true;
        }
        reason =
            "select needs 'all', 'none', 'box XMIN YMIN ZMIN XMAX YMAX ZMAX', 'slivers LENGTH', "
            "'islands AREA' or 'boundary outer|holes|all [grow=N]'";
        return false;
    }
    if (verb == "activate") {
        if (count == 0) {
            reason = "activate needs at least one object NAME";
            return false;
        }
        step.kind = ScriptStep::Kind::Activate;
        step.names.assign(words.begin() + 1, words.end());
        return true;
    }
    if (verb == "undo" || verb == "redo") {
        if (count != 0) {
            reason = verb + " takes nothing";
            return false;
        }
        step.kind = verb == "undo" ? ScriptStep::Kind::Undo : ScriptStep::Kind::Redo;
        return true;
    }
    if (verb == "set") {
        // The key may hold blanks: everything after the verb, quotes removed.
        std::string rest;
        for (size_t i = 1; i < words.size(); ++i)
            rest += (i > 1 ? " " : "") + words[i];
        const size_t equals = rest.find('=');
        if (equals == std::string::npos || equals == 0) {
            reason = "set needs KEY=VALUE";
            return false;
        }
        step.kind = ScriptStep::Kind::Set;
        step.key = trimmed(rest.substr(0, equals));
        step.value = trimmed(rest.substr(equals + 1));
        // A setting the module reads takes a value of its kind only; a key
        // that nothing reads is most likely misspelt.
        SettingValue value;
        std::string why = unknownSettingText(step.key);
        if (!why.empty() || !readSettingValue(step.key, step.value, value, why)) {
            reason = "set: " + why;
            return false;
        }
        return true;
    }
    if (verb == "smooth") return parseSmooth(words, step, reason);
    if (verb == "measure") {
        if (count != 0) {
            reason = "measure takes nothing";
            return false;
        }
        step.kind = ScriptStep::Kind::Measure;
        return true;
    }
    if (verb == "dialog")
        return parseDialogLine(words, catalog, step, reason) && checkWriterName(step, reason);
    if (const ScriptCommandInfo* command = catalog.find(verb))
        return parseCommand(words, *command, step, reason) && checkWriterName(step, reason);
    reason = "unknown command '" + verb + "' (see `cloudops commands`)";
    return false;
}

}  // namespace

bool parseScript(const ScriptSource& source, const ScriptCatalog& catalog,
                 std::vector<ScriptStep>& steps, std::string& error) {
    steps.clear();
    std::vector<ScriptStep> read;
    for (size_t i = 0; i < source.lines.size(); ++i) {
        const int number = source.firstNumber + static_cast<int>(i);
        const std::string text = trimmed(withoutComment(source.lines[i]));
        std::vector<std::string> words;
        std::string reason;
        ScriptStep step;
        step.line = number;
        step.text = text;
        bool ok = splitScriptWords(source.lines[i], words, reason);
        if (ok && words.empty()) continue;
        if (ok) ok = parseLine(words, catalog, step, reason);
        if (!ok) {
            error = source.name + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
        read.push_back(std::move(step));
    }
    steps = std::move(read);
    return true;
}

bool checkSaveFolderWriters(const std::vector<ScriptStep>& steps, const std::string& sourceName,
                            std::string saveFolder, std::string& error) {
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Set && step.key == kSaveFolderSetting) {
            saveFolder = step.value;
            continue;
        }
        std::string name, label;
        const ExchangeWriter* writer = exchangeWriterOf(step, name, label);
        // No save folder set: the working directory.
        if (!writer || saveFolder.empty()) continue;
        if (!name.empty() && (!writer->bareInSaveFolder || name.find('/') != std::string::npos))
            continue;
        const std::string problem = folderStateProblem(saveFolder);
        if (problem.empty()) continue;
        const char* key =
            step.kind == ScriptStep::Kind::Dialog ? writer->dialogKey : writer->parameter;
        error = sourceName + ":" + std::to_string(step.line) + ": " + label +
                (*key ? " '" + name + "'" : std::string()) +
                ": the file goes into the save folder ('" + kSaveFolderSetting + "'): " + problem;
        return false;
    }
    return true;
}
