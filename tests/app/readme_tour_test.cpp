// The README's tour, run as written: every command of the ```sh blocks under
// the heading "## A short tour" of README.md, in order, in a fresh folder
// that holds what a clone holds for it (examples/scan.ply and the example
// scripts, an empty build/). The tour puts build/release on the PATH, so
// `cloudops` and the example generators stand for the built programs. Each
// command must end with status 0. A command the test cannot run as written
// (another program, a pipe, a redirection, a variable) fails it, so the
// tour stays runnable by copying it into a shell. A ```text block shows what
// the commands of the ```sh block before it print: each of its lines must
// be one they print, figures and all (times aside). The examples of
// docs/commands-notes.md ("$ cloudops ..." and what it prints), run on what
// the tour made, are held to the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "program_run.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

namespace fs = std::filesystem;

const char kTourHeading[] = "## A short tour";
// The one line of the tour that is not a program's: it puts the build on
// the PATH, which the test does by running the built programs by path.
const char kPathLine[] = "export PATH=\"$PWD/build/release:$PATH\"";

// The programs a tour command may start, by the name it uses.
const std::map<std::string, std::string>& programs() {
    static const std::map<std::string, std::string> paths = {
        {"cloudops", CLOUDOPS_APP_PATH},
        {"make_example_scan", MAKE_EXAMPLE_SCAN_PATH},
        {"make_line_scan", MAKE_LINE_SCAN_PATH},
        {"make_sphere_scan", MAKE_SPHERE_SCAN_PATH}};
    return paths;
}

// A fenced block of the tour: a ```sh block's commands (comment and blank
// lines left out, a line ending in a backslash joined with the next), or a
// ```text block's lines.
struct TourBlock {
    bool shell = false;
    std::vector<std::string> lines;
};

std::vector<TourBlock> tourBlocks(const std::string& readme) {
    std::vector<TourBlock> blocks;
    std::istringstream lines(readme);
    std::string line, pending;
    bool inTour = false, inBlock = false;
    while (std::getline(lines, line)) {
        if (!inBlock && line.rfind("## ", 0) == 0) {
            inTour = line == kTourHeading;
            continue;
        }
        if (!inTour) continue;
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            if (inBlock) blocks.push_back({line == "```sh", {}});
            continue;
        }
        if (!inBlock) continue;
        TourBlock& block = blocks.back();
        if (!block.shell) {
            block.lines.push_back(line);
            continue;
        }
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1) + " ";
            continue;
        }
        const std::string command = pending + line;
        pending.clear();
        const size_t first = command.find_first_not_of(" \t");
        if (first == std::string::npos || command[first] == '#') continue;
        block.lines.push_back(command.substr(first));
    }
    return blocks;
}

// A line of output with its time left out: " in 0.15 s" reads " in ? s".
std::string withoutTime(const std::string& line) {
    static const std::regex time(R"( in [0-9]+(\.[0-9]+)? s)");
    return std::regex_replace(line, time, " in ? s");
}

// Whether a line a document shows is one of the lines printed (times
// aside); "..." in the shown line stands for any text (a long line cut).
bool printedLine(const std::string& shown, const std::vector<std::string>& printed) {
    std::vector<std::string> parts;
    const std::string pattern = withoutTime(shown);
    for (size_t from = 0;;) {
        const size_t dots = pattern.find("...", from);
        parts.push_back(pattern.substr(from, dots - from));
        if (dots == std::string::npos) break;
        from = dots + 3;
    }
    return std::any_of(printed.begin(), printed.end(), [&parts](const std::string& line) {
        if (parts.size() == 1) return line == parts.front();
        const std::string& last = parts.back();
        if (line.rfind(parts.front(), 0) != 0 || line.size() < parts.front().size() + last.size() ||
            line.compare(line.size() - last.size(), last.size(), last) != 0)
            return false;
        size_t at = parts.front().size();
        for (size_t k = 1; k + 1 < parts.size(); ++k) {
            at = line.find(parts[k], at);
            if (at == std::string::npos || at + parts[k].size() > line.size() - last.size())
                return false;
            at += parts[k].size();
        }
        return true;
    });
}

// The examples of docs/commands-notes.md: in its ```sh blocks, a line
// "$ COMMAND" (a line ending in a backslash joined with the next) and the
// lines it prints after it, up to the next "$ " line or the block's end.
struct NotesExample {
    std::string command;
    std::vector<std::string> shown;
};

std::vector<NotesExample> notesExamples(const std::string& notes) {
    std::vector<NotesExample> examples;
    std::istringstream lines(notes);
    std::string line;
    bool inBlock = false, continued = false;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continued = false;
            continue;
        }
        if (!inBlock) continue;
        if (continued) {
            const size_t first = line.find_first_not_of(" \t");
            examples.back().command += first == std::string::npos ? "" : line.substr(first);
        } else if (line.rfind("$ ", 0) == 0) {
            examples.push_back({line.substr(2), {}});
        } else if (!examples.empty() && !line.empty()) {
            examples.back().shown.push_back(line);
            continue;
        } else {
            continue;
        }
        continued = !examples.back().command.empty() && examples.back().command.back() == '\\';
        if (continued) examples.back().command.back() = ' ';
    }
    return examples;
}

// The words the shell makes of `command`: blanks separate words, '...'
// keeps its text as it is, "..." too (without the characters that would
// have the shell expand or escape something), a word starting with # starts
// a comment. Nothing when the command
// needs more of the shell than that; `why` then says what.
std::optional<std::vector<std::string>> shellWords(const std::string& command, std::string& why) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '#' && !inWord) break;  // a comment to the end of the line
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'' || c == '"') {
            const size_t end = command.find(c, i + 1);
            if (end == std::string::npos) {
                why = std::string("an unclosed ") + c;
                return std::nullopt;
            }
            const std::string quoted = command.substr(i + 1, end - i - 1);
            if (c == '"' && quoted.find_first_of("$`\\") != std::string::npos) {
                why = "\"" + quoted + "\" asks the shell to expand or escape";
                return std::nullopt;
            }
            word += quoted;
            inWord = true;
            i = end;
        } else if (std::string("$`\\|&;<>()*?[]{}~").find(c) != std::string::npos) {
            why = std::string("'") + c + "' outside quotes needs a shell";
            return std::nullopt;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Changes the working folder for the lifetime of the object.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingFolder() { fs::current_path(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path before_;
};

// Runs a command of a document as the shell would (one of the programs the
// build makes); its output lines, standard output then standard error, go
// into `printed`. Fails the test when the command cannot run as written.
ProgramRun runAsWritten(const std::string& command, std::vector<std::string>& printed) {
    std::string why;
    const std::optional<std::vector<std::string>> words = shellWords(command, why);
    EXPECT_TRUE(words.has_value()) << "not runnable as written: " << why;
    if (!words || words->empty()) return {};
    const auto program = programs().find(words->front());
    EXPECT_NE(program, programs().end())
        << "'" << words->front() << "' is none of the programs the build makes";
    if (program == programs().end()) return {};
    const ProgramRun result =
        runExecutable(program->second, std::vector<std::string>(words->begin() + 1, words->end()));
    for (const std::string* text : {&result.out, &result.err}) {
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);)
            printed.push_back(withoutTime(line));
    }
    return result;
}

TEST(ReadmeTour, EveryExampleRunsAsWritten) {
    const fs::path root = fs::absolute(sourceRoot());
    const std::string readme = readFile((root / "README.md").string());
    ASSERT_FALSE(readme.empty()) << "no README.md at " << root;
    const std::vector<TourBlock> blocks = tourBlocks(readme);
    ASSERT_GE(
        std::count_if(blocks.begin(), blocks.end(), [](const TourBlock& b) { return b.shell; }), 3)
        << "README.md has no tour: ```sh blocks under \"" << kTourHeading << "\"";
    const std::vector<NotesExample> examples =
        notesExamples(readFile((root / "docs" / "commands-notes.md").string()));
    ASSERT_GE(examples.size(), 5u) << "docs/commands-notes.md has no examples";

    // What a clone holds for the tour, copied so that a command writing
    // into examples/ cannot change the sources.
    const TempFolder tourFolder("readme_tour");
    const fs::path folder = tourFolder.path();
    fs::create_directories(folder / "build");
    fs::create_directories(folder / "examples");
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "examples")) {
        const fs::path name = entry.path().filename();
        if (name == "scan.ply" || name.extension() == ".cloudops")
            fs::copy_file(entry.path(), folder / "examples" / name);
    }

    int programRuns = 0, shownLines = 0;
    WorkingFolder inFolder(folder);
    // The output lines of the last ```sh block's commands, times left out.
    std::vector<std::string> printed;
    for (const TourBlock& block : blocks) {
        if (!block.shell) {
            // A ```text block shows what the commands before it print: every
            // figure as they print it.
            for (const std::string& line : block.lines) {
                SCOPED_TRACE(line);
                if (line.empty()) continue;
                EXPECT_TRUE(printedLine(line, printed)) << "not printed by the commands before it";
                ++shownLines;
            }
            continue;
        }
        printed.clear();
        for (const std::string& command : block.lines) {
            SCOPED_TRACE(command);
            if (command == kPathLine) continue;
            const ProgramRun result = runAsWritten(command, printed);
            EXPECT_EQ(result.status, 0) << result.out << result.err;
            ++programRuns;
        }
    }
    EXPECT_GE(programRuns, 5);
    EXPECT_GE(shownLines, 5) << "the tour shows what a run prints";

    // The examples of docs/commands-notes.md run on what the tour made, with
    // the sphere the notes name (the generator's default one), and print
    // what the notes show; an example that shows an error line fails.
    std::vector<std::string> ignored;
    ASSERT_EQ(runAsWritten("make_sphere_scan build/sphere.ply", ignored).status, 0);
    for (const NotesExample& example : examples) {
        SCOPED_TRACE(example.command);
        printed.clear();
        const ProgramRun result = runAsWritten(example.command, printed);
        const bool fails =
            std::any_of(example.shown.begin(), example.shown.end(),
                        [](const std::string& line) { return line.rfind("cloudops: ", 0) == 0; });
        EXPECT_EQ(result.status != 0, fails) << result.out << result.err;
        for (const std::string& line : example.shown) {
            SCOPED_TRACE(line);
            EXPECT_TRUE(printedLine(line, printed)) << "not printed by the example";
        }
    }
}

}  // namespace
