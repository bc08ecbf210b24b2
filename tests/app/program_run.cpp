/*
 * Starts the program, or another executable, as a child process without a shell and reports how it
 * ended and what it wrote. Two of the runners send the output to temporary files and read them
 * once the child is gone; the interrupting one reads a pipe while the child runs, because the text
 * so far helps decide when its signals go out. The argument and environment vectors point into
 * vectors of strings, which have to outlive the start of the child. The remaining helpers read and
 * write files and scans, and set up a scene of four scans on disk.
 */
#include "program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/scene_scans.h"
#include "support/temp_files.h"
#include "support/terrain_scans.h"

extern char** environ;

namespace program_test {

namespace {

// The program's path, then the arguments; with `pauses`, the paused
// program's path and those options first.
std::vector<std::string> commandWords(const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& pauses = {}) {
    // Only the paused program understands the pause options, and it stops looking for them at the
    // first word it does not know, so they have to come before the arguments.
    std::vector<std::string> words = {pauses.empty() ? CLOUDOPS_APP_PATH : PAUSED_APP_PATH};
    words.insert(words.end(), pauses.begin(), pauses.end());
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

// How a wait status ended: the exit code, or the signal.
void recordEnd(int status, int& code, int& signal) {
    // An exit with code 3 gives 3 and 0; an end by SIGKILL gives -1 and 9.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// The words as an argument vector ending in null (pointing into `words`).
// The test's environment with `given`'s NAME=VALUE entries in place of
// those of the same name.
std::vector<std::string> spawnEnvironment(const std::vector<std::string>& given) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The comparison includes the equals sign, so a given HOME=/x replaces HOME=/root but
        // leaves HOMEPAGE=y alone. Each given entry must therefore contain one.
        for (const std::string& g : given)
            replaced = replaced || entry.compare(0, g.find('=') + 1, g, 0, g.find('=') + 1) == 0;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), given.begin(), given.end());
    return entries;
}

// Takes the strings by non-const reference because the exec calls want plain char pointers. The
// vector must not be changed or destroyed while the result is in use.
std::vector<char*> argvOf(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, the same as an empty file; the runners
    // rely on this when a child never created its output.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& path) {
    struct stat info {};
    // Directories count as existing too, and a symbolic link counts only if its target exists.
    return stat(path.c_str(), &info) == 0;
}

std::string temp(const std::string& name) {
    return tempPath(name);
}

// Runs the program with the arguments (no shell), standard input from
// `input` (a file path, or /dev/null).
ProgramRun run(const std::vector<std::string>& arguments, const std::string& input) {
    return runExecutable(CLOUDOPS_APP_PATH, arguments, input);
}

ProgramRun runExecutable(const std::string& path, const std::vector<std::string>& arguments,
                         const std::string& input) {
    // Files take any amount of output while the parent sits in waitpid; a pipe nobody reads would
    // fill up and block the child.
    const std::string outPath = temp("stdout");
    const std::string errPath = temp("stderr");
    std::vector<std::string> words = {path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = argvOf(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    ProgramRun result;
    pid_t pid = 0;
    // No search through PATH takes place, so the caller has to give a real path. Success is 0;
    // after a failure the result keeps its initial status and signal.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        recordEnd(status, result.status, result.signal);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

// Forks by hand because posix_spawn has no attribute for a resource limit. An addressSpace of 0
// leaves the inherited limit in place, and a killAfter of 0 waits without end.
ProgramRun runLimited(const std::vector<std::string>& arguments, unsigned long long addressSpace,
                      const std::vector<std::string>& environment, double killAfter) {
    const std::string outPath = temp("stdout");
    const std::string errPath = temp("stderr");
    // All strings and vectors are built before the fork, since allocating in the child could wait
    // for a lock that another thread of the test held at that moment.
    std::vector<std::string> words = commandWords(arguments);
    std::vector<char*> argv = argvOf(words);
    std::vector<std::string> entries = spawnEnvironment(environment);
    std::vector<char*> envp = argvOf(entries);
    ProgramRun result;
    // Only calls that are safe between fork and exec in the child.
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // _exit skips the exit handlers and buffered output the child inherited from the test.
        // Status 126 means the set-up failed, 127 that the exec did.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(126);
        // The limit survives the exec. The soft and hard values are equal, so an unprivileged
        // program cannot raise its limit again.
        if (addressSpace > 0) {
            const rlimit limit{static_cast<rlim_t>(addressSpace),
                               static_cast<rlim_t>(addressSpace)};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid > 0) {
        int status = 0;
        bool ended = false;
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(killAfter);
        while (killAfter > 0.0 && !ended) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended && std::chrono::steady_clock::now() > end) {
                // ended stays false here, so the blocking wait below collects the killed child and
                // the result shows SIGKILL.
                kill(pid, SIGKILL);
                break;
            }
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Skipped if the loop has already collected the child, as its status can be fetched only
        // once.
        if (!ended) waitpid(pid, &status, 0);
        recordEnd(status, result.status, result.signal);
    }
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

// The paused program shows the step and then waits for a signal before the step's work, so the
// signal sent on seeing the trigger cannot come too late. The trigger must be the start of the
// step's text.
InterruptedRun runInterrupted(std::vector<std::string> arguments, const std::string& trigger) {
    InterruptOptions options;
    options.pauses = pauseAtStep(trigger);
    return runInterruptedWhen(
        std::move(arguments), [&trigger](const std::string& err) { return contains(err, trigger); },
        1, options);
}

std::vector<std::string> pauseAtStep(const std::string& text) {
    return {"--pause-at-step", text};
}

InterruptedRun runInterruptedWhen(std::vector<std::string> arguments,
                                  const std::function<bool(const std::string& err)>& ready,
                                  int signals, const InterruptOptions& options) {
    InterruptedRun result;
    int errPipe[2];
    if (pipe(errPipe) != 0) return result;
    std::vector<std::string> words = commandWords(arguments, options.pauses);
    std::vector<char*> argv = argvOf(words);
    std::vector<std::string> entries = spawnEnvironment(options.environment);
    std::vector<char*> envp = argvOf(entries);
    // The signals as a terminal's user sends them: not ignored, whatever
    // the test was started with.
    posix_spawnattr_t attributes;
    // An ignored signal stays ignored across an exec, so a test started with SIGINT ignored would
    // otherwise pass that on to the program.
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With output wanted, both streams share one pipe and arrive in result.err in the order they
    // were written.
    if (options.withOutput)
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    const bool spawned =
        posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the parent held its own write end open, read would never report the end of the output.
    close(errPipe[1]);
    char buffer[256];
    int sent = 0;
    const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(options.limit));
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (spawned) {
        pollfd waiting{errPipe[0], POLLIN, 0};
        // The 2 ms timeout lets the condition and the deadline be looked at even while the program
        // writes nothing.
        if (poll(&waiting, 1, 2) < 0 && errno != EINTR) break;
        // A hang-up without data comes through here as well; read then returns 0 and the loop
        // ends.
        if (waiting.revents != 0) {
            const ssize_t got = read(errPipe[0], buffer, sizeof buffer);
            if (got <= 0) break;
            result.err.append(buffer, static_cast<size_t>(got));
        }
        // The condition is asked again before each signal, so a caller can hold back the second
        // until the output shows the first was noticed. With two signals wanted, result.sent turns
        // true only at the second.
        while (sent < signals && ready(result.err)) {
            kill(pid, options.signal);
            result.sent = ++sent == signals;
            // Every signal starts the time allowance anew: with a limit of 30 s and a signal at 10
            // s, the program has until 40 s.
            deadline = std::chrono::steady_clock::now() + limit;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            result.killed = true;
            ADD_FAILURE() << "the program was still going " << options.limit << " s after "
                          << (sent == 0 ? "its start" : "its last signal") << " (" << sent << " of "
                          << signals << " sent); killed. Its output:\n"
                          << result.err;
            break;
        }
    }
    close(errPipe[0]);
    int status = 0;
    // The output may end shortly before the process does, so this wait blocks until the status is
    // there.
    if (spawned) waitpid(pid, &status, 0);
    if (spawned) recordEnd(status, result.status, result.signal);
    result.exited = spawned && WIFEXITED(status);
    return result;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

int lineCount(const std::string& text) {
    // Counts newlines, so a last line without one is left out: "a\nb" gives 1.
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

int programLines(const std::string& err) {
    std::istringstream in(err);
    int count = 0;
    // Searching backwards from position 0 can match only at the start of the line, so a later
    // mention of the name does not count.
    for (std::string line; std::getline(in, line);)
        count += line.rfind("cloudops:", 0) == 0;
    return count;
}

void writeCloud(const std::string& path, const ScanCloud& cloud) {
    std::string error;
    // A fatal assertion leaves only this function; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(writeScanFile(path, cloud, ScanWriteOptions(), error)) << error;
}

ScanCloud readCloud(const std::string& path) {
    ScanCloud cloud;
    std::string error;
    EXPECT_TRUE(readScanFile(path, cloud, error)) << error;
    return cloud;
}

// The number of faces a PLY file's header declares; -1 without a face
// element.
long plyFaceCount(const std::string& path) {
    const std::string text = readFile(path);
    const size_t at = text.find("element face ");
    // A match past end_header would be bytes of the body, not a declaration.
    if (at == std::string::npos || at > text.find("end_header")) return -1;
    // The searched text is 13 characters long, and stol stops at the line's end: "element face
    // 120" gives 120.
    return std::stol(text.substr(at + 13));
}

FourSceneScans::FourSceneScans(const std::string& stem, int rows, int columns, double errorDegrees,
                               double errorShift) {
    SceneScanSettings settings;
    settings.rows = rows;
    settings.columns = columns;
    settings.step = kStep;
    for (int k = 0; k < 4; ++k) {
        // Cleared on every pass, so the true scan never carries the pose error of the scan before
        // it.
        settings.error = Matrix4();
        truth.push_back(sceneScan(k, settings));
        // Scan 0 keeps its true pose and the other three are displaced, each with its own k passed
        // to poseError.
        if (k > 0 && (errorDegrees != 0 || errorShift != 0))
            settings.error =
                poseError(errorDegrees, errorShift, static_cast<unsigned>(k), sceneCentre());
        const ScanCloud scan = settings.error == Matrix4() ? truth.back() : sceneScan(k, settings);
        total += scan.size();
        paths.push_back(temp(stem + std::to_string(k) + ".ptx"));
        EXPECT_TRUE(writeScenePtx(paths.back(), scan));
        open += " " + paths.back();
    }
}

FourSceneScans::~FourSceneScans() {
    for (const std::string& path : paths)
        std::remove(path.c_str());
}

// The adjacent literals join into a single line, which is why each but the last ends in a space.
const char kMergeLine[] =
    "merge_grid_objects reload_full_data=false local_noise_reduction=0 "
    "global_registration=false max_deviation=-1 max_iterations=100 spacing_enabled=true "
    "spacing=-1 target_enabled=false target=0 ratio=4 global_noise_reduction=0 "
    "keep_points=false";

}  // namespace program_test
