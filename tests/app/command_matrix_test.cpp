// The command matrix: every command `cloudops commands` lists, on every kind
// of object (command_matrix_kinds.h), with typical and hostile values
// (command_matrix_table.h), run as the program runs a script and held to
// the rules of command_matrix_run.h. The cases run in-process, through the
// program's own session on the loaded module, in two worker processes (this
// test program again, running its disabled worker test) that share the
// cases between them. A worker that dies or takes longer than the bound on
// one run is a crash or a hang of that case; another worker goes on after
// it. A success that made an undo step is undone, and must give the
// objects back. The test prints the count line and lists every case that
// broke a rule. With CLOUDOPS_MATRIX_DUMP=FILE it writes every case's status (with
// r: refused before the run, c: a success that changed the objects, u: one
// that left them as they were), kind, line and error line into FILE and
// keeps the generated files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command_matrix_kinds.h"
#include "command_matrix_run.h"
#include "command_matrix_table.h"
#include "program_run.h"

extern char** environ;

using namespace command_matrix;

namespace {

const char kFolderVariable[] = "CLOUDOPS_MATRIX_FOLDER";
const char kFirstVariable[] = "CLOUDOPS_MATRIX_FIRST";
const char kStrideVariable[] = "CLOUDOPS_MATRIX_STRIDE";
constexpr int kWorkers = 2;
// A generous bound on one run: each takes well under a second, also in the
// sanitizer build on a loaded machine.
constexpr double kRunBoundSeconds = 60;

// One line of the worker's protocol on its standard output.
void tell(const std::string& line) {
    std::fflush(stdout);
    std::fputs(("@@" + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// How a run ended, for the dump: refused before it ran (r), a success
// that changed the objects (c) or left them as they were (u), else -.
std::string mark(const CaseRun& run) {
    if (run.refusedBeforeRun) return "r";
    if (run.status != 0) return "-";
    return run.before.objects == run.after.objects ? "u" : "c";
}

std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, " | ");
    return text;
}

}  // namespace

// The worker: runs the cases first, first + stride, ... of the plan and
// tells each one's outcome. Runs only when the matrix test starts it.
TEST(CommandMatrix, DISABLED_Worker) {
    const char* folder = std::getenv(kFolderVariable);
    if (!folder) GTEST_SKIP() << "started by CommandMatrix.EveryCommandOnEveryKindOfObject";
    const int first = std::atoi(std::getenv(kFirstVariable));
    const int stride = std::max(1, std::atoi(std::getenv(kStrideVariable)));
#ifndef __SANITIZE_ADDRESS__
    // A hostile value that makes a command take memory without end ends
    // the worker, not the machine (the sanitizer build has its own limit).
    const rlimit memory{rlim_t{4} << 30, rlim_t{4} << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;

    const MatrixPlan plan = planMatrix(program.catalog());
    const std::vector<ObjectKind> kinds = objectKinds(folder);
    tell("PLAN " + std::to_string(plan.commands) + " " + std::to_string(kinds.size()) + " " +
         std::to_string(plan.lines.size()));
    for (const std::string& name : plan.missing)
        tell("MISSING " + name);
    for (const std::string& name : plan.stale)
        tell("STALE " + name);
    for (const std::string& name : plan.unreadable)
        tell("UNREADABLE " + name);
    // A status pinned on a kind the matrix does not make is an error of the
    // table too.
    for (const MatrixCase& line : plan.lines)
        for (const auto& [kind, status] : line.statusOnKind)
            if (std::none_of(kinds.begin(), kinds.end(),
                             [&kind](const ObjectKind& k) { return k.name == kind; }))
                tell("STALE " + line.line + " on " + kind);
    // Files the commands write land in a folder of the worker's own.
    const std::string saveFolder = std::string(folder) + "/saved-" + std::to_string(first);
    std::filesystem::create_directories(saveFolder);
    ASSERT_EQ(chdir(saveFolder.c_str()), 0);

    const int total = static_cast<int>(plan.lines.size() * kinds.size());
    for (int index = first; index < total; index += stride) {
        const MatrixCase& matrixCase = plan.lines[index / kinds.size()];
        const ObjectKind& kind = kinds[index % kinds.size()];
        tell("BEGIN " + std::to_string(index) + " [on " + kind.name + "] " + matrixCase.line);
        const CaseRun run = program.run(kind.setup, matrixCase, saveFolder);
        if (!run.err.empty()) tell("ERR " + std::to_string(index) + " " + oneLine(run.err));
        if (run.undone) tell("UNDONE " + std::to_string(index));
        tell("END " + std::to_string(index) + " " + std::to_string(run.status) + " " + mark(run) +
             " " + oneLine(judge(matrixCase, kind.name, run)));
    }
    tell("DONE");
}

namespace {

// A worker process of the matrix test.
struct Worker {
    pid_t pid = -1;
    int out = -1;  // its standard output
    std::string errPath;
    std::string pending;  // output not yet a whole line
    int current = -1;     // the case it runs (-1: none)
    std::chrono::steady_clock::time_point began;
    std::string stray;  // what the running case wrote on standard output
    bool done = false;
    bool killed = false;
};

struct Outcome {
    int status = -1;
    bool refused = false;
    std::string mark = "-";  // see mark()
    std::string fault;       // "" when the run kept every rule
};

std::string thisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The environment of a worker: this one without GoogleTest's sharding and
// output settings, with the worker's own.
std::vector<std::string> workerEnvironment(const std::string& folder, int first) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        if (text.rfind("GTEST_", 0) == 0 || text.rfind("CLOUDOPS_MATRIX_", 0) == 0) continue;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0) continue;
        variables.push_back(text);
    }
    variables.push_back(std::string(kFolderVariable) + "=" + folder);
    variables.push_back(std::string(kFirstVariable) + "=" + std::to_string(first));
    variables.push_back(std::string(kStrideVariable) + "=" + std::to_string(kWorkers));
    // A command that takes memory without end is stopped by the sanitizer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    variables.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                        "hard_rss_limit_mb=4000");
    return variables;
}

bool startWorker(Worker& worker, const std::string& folder, int first, int index) {
    worker = Worker();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    worker.errPath = folder + "/worker-" + std::to_string(index) + ".err";
    std::vector<std::string> words = {thisProgram(), "--gtest_filter=CommandMatrix.DISABLED_Worker",
                                      "--gtest_also_run_disabled_tests", "--gtest_brief=1"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = workerEnvironment(folder, first);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, worker.errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const bool spawned =
        posix_spawn(&worker.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (!spawned) {
        close(pipeEnds[0]);
        return false;
    }
    worker.out = pipeEnds[0];
    return true;
}

// What a dead worker's error stream says: a sanitizer's or the runtime's
// report from its first line (a few lines), else its last lines.
std::string deathReport(const std::string& path) {
    const std::string text = program_test::readFile(path);
    size_t from = std::string::npos;
    for (const char* mark : {"AddressSanitizer", "LeakSanitizer",
                             "runtime error:", "terminate called", "Assertion", "ERROR: "})
        from = std::min(from, text.find(mark));
    int lines = 6;
    if (from == std::string::npos) {
        from = text.size();
        for (int k = 0; k < lines && from > 0; ++k) {
            const size_t before = text.rfind('\n', from - 1);
            from = before == std::string::npos ? 0 : before;
        }
    } else {
        from = text.rfind('\n', from);
        from = from == std::string::npos ? 0 : from + 1;
    }
    size_t to = from;
    for (int k = 0; k < lines && to != std::string::npos && to < text.size(); ++k)
        to = text.find('\n', to + 1);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

TEST(CommandMatrix, EveryCommandOnEveryKindOfObject) {
    const std::string folder = program_test::temp("command_matrix");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    writeKindFiles(folder);

    int commands = 0, kindCount = 0, valueLines = 0;
    int total = -1;
    std::set<std::string> missing, stale, unreadable;
    std::map<int, Outcome> outcomes;
    std::map<int, std::string> texts;   // each case's line and kind
    std::map<int, std::string> errors;  // what a case wrote on the error stream
    std::set<int> undone;               // the cases whose success was undone
    std::vector<std::string> workerFaults;
    int crashes = 0, hangs = 0;

    Worker workers[kWorkers];
    for (int w = 0; w < kWorkers; ++w)
        ASSERT_TRUE(startWorker(workers[w], folder, w, w)) << "cannot start a worker";

    const auto handleLine = [&](Worker& worker, const std::string& line) {
        if (line.rfind("@@", 0) != 0) {
            if (worker.current >= 0) worker.stray += line + "\n";
            return;
        }
        std::istringstream in(line.substr(2));
        std::string word;
        in >> word;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (word == "PLAN") {
            std::istringstream numbers(rest);
            numbers >> commands >> kindCount >> valueLines;
            total = kindCount * valueLines;
        } else if (word == "MISSING") {
            missing.insert(rest);
        } else if (word == "STALE") {
            stale.insert(rest);
        } else if (word == "UNREADABLE") {
            unreadable.insert(rest);
        } else if (word == "BEGIN") {
            worker.current = std::stoi(rest);
            texts[worker.current] = rest.substr(rest.find(' ') + 1);
            worker.began = std::chrono::steady_clock::now();
            worker.stray.clear();
        } else if (word == "END") {
            std::istringstream fields(rest);
            int index = -1;
            Outcome outcome;
            std::string refused;
            fields >> index >> outcome.status >> refused;
            std::getline(fields, outcome.fault);
            if (!outcome.fault.empty() && outcome.fault[0] == ' ') outcome.fault.erase(0, 1);
            outcome.refused = refused == "r";
            outcome.mark = refused;
            if (!worker.stray.empty())
                outcome.fault += (outcome.fault.empty() ? "" : "; ") +
                                 std::string("wrote on standard output: ") + oneLine(worker.stray);
            outcomes[index] = outcome;
            worker.current = -1;
        } else if (word == "UNDONE") {
            undone.insert(std::stoi(rest));
        } else if (word == "ERR") {
            const size_t space = rest.find(' ');
            errors[std::stoi(rest)] = space == std::string::npos ? "" : rest.substr(space + 1);
        } else if (word == "DONE") {
            worker.done = true;
        }
    };

    for (;;) {
        std::vector<pollfd> waiting;
        std::vector<int> which;
        for (int w = 0; w < kWorkers; ++w)
            if (workers[w].out >= 0) {
                waiting.push_back({workers[w].out, POLLIN, 0});
                which.push_back(w);
            }
        if (waiting.empty()) break;
        poll(waiting.data(), waiting.size(), 500);
        for (size_t k = 0; k < waiting.size(); ++k) {
            Worker& worker = workers[which[k]];
            if (waiting[k].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(worker.out, buffer, sizeof buffer);
            if (got > 0) {
                worker.pending.append(buffer, static_cast<size_t>(got));
                for (size_t end = worker.pending.find('\n'); end != std::string::npos;
                     end = worker.pending.find('\n')) {
                    handleLine(worker, worker.pending.substr(0, end));
                    worker.pending.erase(0, end + 1);
                }
                continue;
            }
            // The worker ended: its case in hand (if any) crashed or hung.
            close(worker.out);
            worker.out = -1;
            int status = 0;
            waitpid(worker.pid, &status, 0);
            const int ended = worker.current;
            if (ended >= 0) {
                Outcome outcome;
                outcome.fault =
                    worker.killed
                        ? "hang: no end within " +
                              std::to_string(static_cast<int>(kRunBoundSeconds)) + " s"
                        : "crash (" +
                              (WIFSIGNALED(status)
                                   ? "signal " + std::to_string(WTERMSIG(status))
                                   : "exit status " + std::to_string(WEXITSTATUS(status))) +
                              "): " + oneLine(deathReport(worker.errPath));
                (worker.killed ? hangs : crashes) += 1;
                outcomes[ended] = outcome;
                if (total >= 0 && ended + kWorkers < total &&
                    !startWorker(worker, folder, ended + kWorkers, which[k]))
                    workerFaults.push_back("cannot start a worker again");
            } else if (!worker.done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                workerFaults.push_back("a worker ended with status " + std::to_string(status) +
                                       " after its cases: " + oneLine(deathReport(worker.errPath)));
            }
        }
        const auto now = std::chrono::steady_clock::now();
        for (Worker& worker : workers)
            if (worker.out >= 0 && worker.current >= 0 && !worker.killed &&
                std::chrono::duration<double>(now - worker.began).count() > kRunBoundSeconds) {
                kill(worker.pid, SIGKILL);
                worker.killed = true;
            }
    }

    EXPECT_TRUE(missing.empty()) << "commands of the catalogue without values in the table: "
                                 << ::testing::PrintToString(missing);
    EXPECT_TRUE(stale.empty())
        << "rows of the table naming no command, or statuses pinned on no kind: "
        << ::testing::PrintToString(stale);
    EXPECT_TRUE(unreadable.empty())
        << "typical values that are not KEY=VALUE: " << ::testing::PrintToString(unreadable);
    EXPECT_TRUE(workerFaults.empty()) << ::testing::PrintToString(workerFaults);
    ASSERT_GT(total, 0) << "no worker made the plan";
    EXPECT_EQ(static_cast<int>(outcomes.size()), total) << "cases without an outcome";

    // The faults, one line each: the case's line, the kind, what went wrong.
    int refused = 0, faults = 0;
    std::ostringstream listed;
    for (const auto& [index, outcome] : outcomes) {
        refused += outcome.refused;
        if (outcome.fault.empty()) continue;
        ++faults;
        listed << texts[index] << ": " << outcome.fault << "\n";
    }
    if (const char* dump = std::getenv("CLOUDOPS_MATRIX_DUMP")) {
        std::ofstream out(dump);
        for (const auto& [index, outcome] : outcomes)
            out << outcome.status << outcome.mark << "\t" << texts[index] << "\t" << errors[index]
                << "\n";
    }
    std::cout << "command matrix: " << commands << " commands (" << valueLines << " value lines) x "
              << kindCount << " object kinds: " << outcomes.size() << " runs (" << refused
              << " refused before they ran, " << undone.size() << " successes undone), crashes "
              << crashes << ", hangs " << hangs << ", faults " << faults << std::endl;
    EXPECT_EQ(faults, 0) << listed.str();
    if (!std::getenv("CLOUDOPS_MATRIX_DUMP")) std::filesystem::remove_all(folder);
}
