// The README's tour, run as written: every command of the ```sh blocks under
// the heading "## A short tour" of README.md, in order, in a fresh folder
// that holds what a clone holds for it (examples/scan.ply and the example
// scripts, an empty build/). The tour puts build/release on the PATH, so
// `cloudops` and the example generators stand for the built programs. Each
// command must end with status 0. A command the test cannot run as written
// (another program, a pipe, a redirection, a variable) fails it, so the
// tour stays runnable by copying it into a shell.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "program_run.h"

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

// The commands of the tour's ```sh blocks: comment and blank lines left
// out, a line ending in a backslash joined with the next.
std::vector<std::string> tourCommands(const std::string& readme) {
    std::vector<std::string> commands;
    std::istringstream lines(readme);
    std::string line, pending;
    bool inTour = false, inShell = false, inOtherBlock = false;
    while (std::getline(lines, line)) {
        if (!inShell && !inOtherBlock && line.rfind("## ", 0) == 0) {
            inTour = line == kTourHeading;
            continue;
        }
        if (!inTour) continue;
        if (line.rfind("```", 0) == 0) {
            if (inShell || inOtherBlock) {
                inShell = inOtherBlock = false;
            } else {
                inShell = line == "```sh";
                inOtherBlock = !inShell;
            }
            continue;
        }
        if (!inShell) continue;
        if (!line.empty() && line.back() == '\\') {
            pending += line.substr(0, line.size() - 1) + " ";
            continue;
        }
        const std::string command = pending + line;
        pending.clear();
        const size_t first = command.find_first_not_of(" \t");
        if (first == std::string::npos || command[first] == '#') continue;
        commands.push_back(command.substr(first));
    }
    return commands;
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

// A fresh folder, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const fs::path& path) : path_(path) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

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

TEST(ReadmeTour, EveryExampleRunsAsWritten) {
    const fs::path root = fs::absolute(sourceRoot());
    const std::string readme = readFile((root / "README.md").string());
    ASSERT_FALSE(readme.empty()) << "no README.md at " << root;
    const std::vector<std::string> commands = tourCommands(readme);
    ASSERT_GE(commands.size(), 5u)
        << "README.md has no tour: ```sh blocks under \"" << kTourHeading << "\"";

    // What a clone holds for the tour, copied so that a command writing
    // into examples/ cannot change the sources.
    const TempFolder tourFolder(temp("readme_tour"));
    const fs::path& folder = tourFolder.path();
    fs::create_directories(folder / "build");
    fs::create_directories(folder / "examples");
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "examples")) {
        const fs::path name = entry.path().filename();
        if (name == "scan.ply" || name.extension() == ".cloudops")
            fs::copy_file(entry.path(), folder / "examples" / name);
    }

    int programRuns = 0;
    {
        WorkingFolder inFolder(folder);
        for (const std::string& command : commands) {
            SCOPED_TRACE(command);
            if (command == kPathLine) continue;
            std::string why;
            const std::optional<std::vector<std::string>> words = shellWords(command, why);
            ASSERT_TRUE(words.has_value()) << "not runnable as written: " << why;
            ASSERT_FALSE(words->empty());
            const auto program = programs().find(words->front());
            ASSERT_NE(program, programs().end())
                << "'" << words->front() << "' is none of the programs the build makes";
            const std::vector<std::string> arguments(words->begin() + 1, words->end());
            const ProgramRun result = runExecutable(program->second, arguments);
            EXPECT_EQ(result.status, 0) << result.out << result.err;
            ++programRuns;
        }
    }
    EXPECT_GE(programRuns, 5);
}

}  // namespace
