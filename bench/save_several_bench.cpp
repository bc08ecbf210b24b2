// Saving several objects as a user does: the built program (`cloudops run`)
// opens three spheres of 2,000,000 points with their normals (from
// make_sphere_scan) and saves them, `save a.ply b.ply c.ply`, the three
// files renamed together once all are written; or one of them, `save
// a.ply`. Each iteration is a new process that replaces the files of the
// iteration before (in the page cache by then), as a script run again does.
//
// - BM_SaveSeveral/objects: the time is the processor time of the process
//   (user and system, from wait4), so that a machine busy with other work
//   counts less; the counters give the user and system seconds apart and
//   the wall time. The open is included: it reads the same files in every
//   case, so what a case adds over another is the save's.
//
// CLOUDOPS_BENCH_PROGRAM runs another build of the program (an older
// commit's, for a comparison) in place of the one built with this.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_directory.h"

extern char** environ;

namespace {

constexpr int kPoints = 2000000;

const std::string& directory() {
    return benchDirectory("save-several-bench");
}

std::string program() {
    const char* other = std::getenv("CLOUDOPS_BENCH_PROGRAM");
    return other && *other ? other : CLOUDOPS_APP_PATH;
}

// Runs `arguments` with its output thrown away; its resource use, or the
// process's exit status in `status`.
bool runProgram(const std::vector<std::string>& arguments, rusage& usage, int& status) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    return ::wait4(child, &status, 0, &usage) == child;
}

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
}

// The three spheres, made once.
const std::vector<std::string>& spheres() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> made;
        for (int k = 1; k <= 3; ++k) {
            const std::string path = directory() + "/sphere-" + std::to_string(k) + ".ply";
            rusage usage{};
            int status = 0;
            if (!runProgram({MAKE_SPHERE_SCAN_PATH, path, "--points", std::to_string(kPoints),
                             "--seed", std::to_string(k), "--normals", "true"},
                            usage, status) ||
                status != 0) {
                std::fprintf(stderr, "cannot make %s\n", path.c_str());
                std::exit(1);
            }
            made.push_back(path);
        }
        return made;
    }();
    return paths;
}

void BM_SaveSeveral(benchmark::State& state) {
    const auto objects = static_cast<std::size_t>(state.range(0));
    std::string open = "open", save = "save";
    for (std::size_t k = 0; k < objects; ++k) {
        open += " " + spheres()[k];
        save += " " + directory() + "/saved-" + std::to_string(objects) + "-" +
                static_cast<char>('a' + k) + ".ply";
    }
    const std::vector<std::string> arguments = {program(), "run", "-e", open, "-e", save};
    // The files that each run replaces.
    rusage usage{};
    int status = 0;
    if (!runProgram(arguments, usage, status) || status != 0) {
        state.SkipWithError("the program failed");
        return;
    }
    double user = 0, system = 0, wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!runProgram(arguments, usage, status) || status != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        user += seconds(usage.ru_utime);
        system += seconds(usage.ru_stime);
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
    const auto perRun = benchmark::Counter::kAvgIterations;
    state.counters["user_s"] = benchmark::Counter(user, perRun);
    state.counters["sys_s"] = benchmark::Counter(system, perRun);
    state.counters["wall_s"] = benchmark::Counter(wall, perRun);
}

BENCHMARK(BM_SaveSeveral)
    ->Arg(3)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
