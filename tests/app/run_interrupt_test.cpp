// Ctrl+C during the long point commands: `cloudops run` answers it with
// the cancel line, runs no later stage of the step, saves nothing, leaves no
// temporary file or folder behind and then ends by the signal (a shell shows
// status 130 and stops a loop running it); SIGTERM and SIGHUP end it the
// same way. Each command is interrupted as soon as it shows that it runs (at
// its busy text, where the paused program waits for the interrupt), so that
// nearly all of its work is still ahead: the octree or locator build over
// every point, then the rating, orientation, component or neighbourhood
// passes; some halfway through their work (at a progress report past half
// of the bar; the chunked smoothing there, its temporary disk object made).
// The program takes back a step that finished all the same, so each case
// also shows that the work stopped at the cancel: the paused program says
// what the work did from the signal on (its progress reports, the
// command's answer). Nothing here is timed: the unit tests of the
// algorithms show where each of them stops, and scripts/interrupt-latency
// measures how long a user waits.
//
// The inputs are small, so that the test stays cheap: a sphere of 100,000
// points with normals pointing every which way, and a line scan of 2,000
// points that `interpolate_scanlines spacing=0.001` turns into about
// 150,000 (1 mm along the lines, the strips between them filled with
// points of no line), the kind of cloud on which computing and orienting
// normals took minutes and could not be cancelled.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/normal_shapes.h"
#include "support/synthetic_scanner.h"

extern char** environ;

using namespace program_test;

namespace {

constexpr int kSpherePoints = 100000;

// The sphere with every normal reversed or not at random (unoriented).
ScanCloud scatteredSphere() {
    const NormalShape sphere = sphereShape(kSpherePoints, 1.0, 0.0, 0.0, 0.0, 0.0);
    ScanCloud cloud;
    cloud.positions = sphere.xyz;
    cloud.normals = sphere.normals;
    std::mt19937 random(11);
    for (int i = 0; i < sphere.size(); ++i)
        if (random() % 2)
            for (int a = 0; a < 3; ++a)
                cloud.normals[3 * static_cast<size_t>(i) + a] *= -1.0;
    return cloud;
}

// What the paused program says once a step's work is past half of its bar.
const char kPausedInWork[] = "pause: in work, past half";

// A command that honours the cancel stops at its first progress report
// after the signal; what it reports after that are the ends of the progress
// ranges it leaves (of its passes, of its pools of worker threads): 8 at
// most here, whatever the number of threads. One that goes on reports the
// rest of its work: 70 reports or more here.
constexpr int kUnwindReports = 16;

// What the paused program says of the interrupted step's work from the
// signal on (--tell-work): its progress reports (-1 when it said nothing)
// and the command's answer ("finished", "stopped", or "-" for the verbs of
// the program itself).
struct WorkAfterSignal {
    int reports = -1;
    std::string answer;
};

WorkAfterSignal workAfterSignal(const std::string& err) {
    WorkAfterSignal work;
    const size_t at = err.find("work after the signal: ");
    char answer[16] = "";
    if (at != std::string::npos &&
        std::sscanf(err.c_str() + at,
                    "work after the signal: %d progress reports; the command answered %15s",
                    &work.reports, answer) == 2)
        work.answer = answer;
    else
        work.reports = -1;
    return work;
}

// Whether `folder` holds an entry whose name starts with `prefix`.
bool holds(const std::string& folder, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(RunInterrupt, CtrlCStopsTheLongPointCommands) {
    const std::string sphere = temp("interrupt-sphere.ply"), lines = temp("interrupt-lines.ply");
    const std::string out = temp("interrupt-out.ply");
    const std::string temporary = temp("interrupt-tmp");
    writeCloud(sphere, scatteredSphere());
    // One pass of 20 lines of 100 points 1 cm apart, the lines 3 to 6 cm
    // apart.
    LineSheetScan sheet;
    sheet.lines = 20;
    sheet.pointsPerLine = 100;
    writeCloud(lines, sheet.make());
    const std::string resample = "interpolate_scanlines spacing=0.001";
    const std::string sphereCount = " (" + std::to_string(kSpherePoints) + " points)";
    const std::string cancelled = ": cancelled; the objects are as they were";
    // Interrupt as soon as the output shows `text`, or, for `disk`, past
    // half of the smoothing's bar, the temporary folder then holding a disk
    // object (its name starts with "cloudops-disk-").
    const std::string disk = "cloudops-disk-";
    struct Case {
        const std::string* file;
        std::vector<std::string> lines;  // after open, before save
        std::string start;               // the text that starts the work, or `disk`
        std::string reason;              // what the error says
        std::string later = "";          // a later stage's text, never shown
        int signal = SIGINT;
        bool inWork = false;  // interrupted past half of the step's bar, not at its start
        // The command itself answers that it stopped (for Select
        // Disconnected Components, whose work reports no progress, the only
        // sign).
        bool answersStopped = false;
    };
    const std::string opened = "open " + sphere + ": " + std::to_string(kSpherePoints) + " points";
    const Case cases[] = {
        {&sphere,
         {"repair_point_normals action=3"},
         "Orienting normals...",
         "repair_point_normals" + cancelled + sphereCount},
        {&sphere,
         {"dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\"" + cancelled + sphereCount},
        {&sphere,
         {"repair_point_normals action=0"},
         "Recomputing normals...",
         "repair_point_normals" + cancelled + sphereCount},
        // The cap above z = -0.4: 70,000 points around the hole.
        {&sphere,
         {"select box -2 -2 -0.4 2 2 2", "dialog \"Fill Point Holes\" Apply=press"},
         "Filling Hole...",
         "dialog \"Fill Point Holes\"" + cancelled + sphereCount},
        {&sphere,
         {"select_outliers sensitivity=50"},
         "Computing point to model distances...",
         "select_outliers" + cancelled + sphereCount},
        {&sphere,
         {"select_disconnected_components separation=1 size=10"},
         "Computing point to model distances...",
         "select_disconnected_components" + cancelled + sphereCount,
         "",
         SIGINT,
         false,
         true},
        {&sphere,
         {"curvature_sample percentage=50"},
         "Computing local curvature values...",
         "curvature_sample" + cancelled + sphereCount,
         "",
         SIGINT,
         false,
         true},
        // A patch at the top grows to the whole sphere, pass by pass.
        {&sphere,
         {"select box -0.3 -0.3 0.8 0.3 0.3 1.2", "dialog \"Select Primitive\" Fill=press"},
         "Selecting Primitive...",
         "dialog \"Select Primitive\"" + cancelled + sphereCount},
        {&sphere, {"smooth level=4"}, "Smoothing points...", "smooth level=4 type=2" + cancelled},
        {&sphere,
         {"smooth level=4"},
         "Smoothing points...",
         "smooth level=4 type=2" + cancelled,
         "",
         SIGINT,
         true},
        {&sphere,
         {"repair_point_normals action=3"},
         "Orienting normals...",
         "repair_point_normals" + cancelled + sphereCount,
         "",
         SIGINT,
         true},
        // Through a disk object in chunks of 22,727 points (88 bytes each),
        // interrupted halfway.
        {&sphere,
         {"smooth level=1 memory=2000000"},
         disk,
         "smooth level=1 type=2 memory=2000000" + cancelled},
        // `timeout`, a job scheduler and a closed terminal end it as Ctrl+C
        // does: the disk object's folder in $TMPDIR goes with the step.
        {&sphere,
         {"smooth level=1 memory=2000000"},
         disk,
         "smooth level=1 type=2 memory=2000000" + cancelled,
         "",
         SIGTERM},
        {&sphere,
         {"smooth level=1 memory=2000000"},
         disk,
         "smooth level=1 type=2 memory=2000000" + cancelled,
         "",
         SIGHUP},
        {&sphere,
         {"repair_point_normals action=0"},
         "Recomputing normals...",
         "repair_point_normals" + cancelled + sphereCount,
         "",
         SIGTERM},
        // The cancel is no refusal of the spacing.
        {&lines,
         {"interpolate_scanlines spacing=0.0005"},
         "Resampling...",
         "interpolate_scanlines" + cancelled + " (" + std::to_string(sheet.lines * 100) +
             " points)",
         "",
         SIGINT,
         false,
         true},
        // The resampled line scan: its normals computed (the points of no
        // line fitted over large neighbourhoods), then oriented.
        {&lines,
         {resample, "repair_point_normals action=3"},
         "Computing normals...",
         "repair_point_normals" + cancelled + " (",
         "Orienting normals...",
         SIGINT,
         false,
         true},
        {&lines,
         {resample, "dialog \"Orient Normals\""},
         "Orienting normals...",
         "dialog \"Orient Normals\"" + cancelled + " ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back() + (c.file == &lines ? " on the line scan " : " ") +
                     strsignal(c.signal) + (c.inWork ? " in work" : ""));
        std::filesystem::remove_all(temporary);
        std::filesystem::create_directories(temporary);
        std::vector<std::string> arguments = {"run", "-e", "open " + *c.file};
        for (const std::string& line : c.lines)
            arguments.insert(arguments.end(), {"-e", line});
        arguments.insert(arguments.end(), {"-e", "save " + out});
        // At a text, or past half of its bar, the paused program waits for
        // the interrupt (the step's work ahead, however fast the machine);
        // the chunked smoothing halfway, its disk object there.
        const bool onDisk = c.start == disk;
        const bool inWork = c.inWork || onDisk;
        bool diskThere = false;
        const auto started = [&](const std::string& output) {
            if (!contains(output, inWork ? kPausedInWork : c.start)) return false;
            diskThere = holds(temporary, disk);
            return true;
        };
        InterruptOptions options;
        options.withOutput = true;
        options.environment = {"TMPDIR=" + temporary};
        const std::string work = onDisk ? "Smoothing points..." : c.start;
        options.pauses =
            inWork ? std::vector<std::string>{"--pause-in-work", work} : pauseAtStep(work);
        options.pauses.insert(options.pauses.end(), {"--tell-work", c.lines.back()});
        options.signal = c.signal;
        const InterruptedRun result = runInterruptedWhen(arguments, started, 1, options);
        ASSERT_TRUE(result.sent) << result.err;
        if (onDisk) {
            EXPECT_TRUE(diskThere) << "no disk object when the signal was sent";
        }
        // The work stopped at the cancel, not only its objects came back.
        const WorkAfterSignal after = workAfterSignal(result.err);
        EXPECT_GE(after.reports, 0) << result.err;
        EXPECT_LE(after.reports, kUnwindReports) << "the work went on after the signal";
        if (c.answersStopped) {
            EXPECT_EQ(after.answer, "stopped");
        }
        EXPECT_EQ(result.signal, c.signal) << result.err;
        EXPECT_TRUE(contains(result.err, c.reason)) << result.err;
        if (!c.later.empty()) {
            EXPECT_FALSE(contains(result.err, c.later)) << result.err;
        }
        EXPECT_FALSE(contains(result.err, "too fine")) << result.err;
        EXPECT_FALSE(exists(out));
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a temporary file or folder is left";
        std::remove(out.c_str());
    }
    std::filesystem::remove_all(temporary);
    std::remove(sphere.c_str());
    std::remove(lines.c_str());
}

// refine_point_grid on a scan whose refinement takes a while (a plane of
// 800 x 1000 points, four times as many after), interrupted as soon as it
// shows that it runs: the step says it was cancelled, the scan is as it was
// and nothing is saved. The unit tests of the refinement show that each of
// its passes (the quads found, their points made, the renumbering in grid
// order) stops at a cancel.
TEST(RunInterrupt, RefineIsCancelledAndLeavesTheScanAsItWas) {
    SyntheticScan s;
    s.rows = 800;
    s.columns = 1000;
    s.fromCentre = false;
    s.step = 0.001;
    const size_t count = static_cast<size_t>(s.rows) * static_cast<size_t>(s.columns);
    const std::string in = temp("refine-plane.ply"), out = temp("refine-plane-out.ply");
    writeCloud(in, toScanCloud(generateScan(s)));
    const InterruptedRun result = runInterrupted(
        {"run", "-e", "open " + in, "-e", "refine_point_grid", "-e", "save " + out}, "Refining...");
    ASSERT_TRUE(result.sent) << result.err;
    EXPECT_EQ(result.signal, SIGINT) << result.err;
    EXPECT_TRUE(
        contains(result.err, "refine_point_grid: cancelled; the objects are as they were (" +
                                 std::to_string(count) + " points)"))
        << result.err;
    EXPECT_FALSE(exists(out));
    std::remove(in.c_str());
}

// A batch runs the program in a shell loop over its files. Ctrl+C sends
// SIGINT to the terminal's foreground process group, the shell and the
// program; bash (as an interactive shell) waits for the program and goes on
// with the loop when the program caught the signal and exited, and stops
// when it ended by the signal, which the program does once its step is
// cancelled. (A non-interactive dash ends at once by the SIGINT, whatever
// the program does.) The loop runs in a process group of its own, and each
// run waits at its step's text until a signal comes: the second run never
// starts.
TEST(RunInterrupt, CtrlCStopsAShellLoopRunningTheProgram) {
    const std::string in = temp("loop-sphere.ply"), out = temp("loop-out");
    writeCloud(in, scatteredSphere());
    std::vector<std::string> words = {
        "/bin/bash",
        "-c",
        "for f in 1 2 3; do echo started-$f >&2; "
        "\"$0\" --pause-at-step 'Smoothing points...' run -e \"open $1\" -e 'smooth level=2' "
        "-e \"save $2-$f.ply\"; done",
        PAUSED_APP_PATH,
        in,
        out};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // A group of its own (as a terminal's foreground job), the signals not
    // ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    pid_t shell = 0;
    const int spawned = posix_spawn(&shell, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(errPipe[1]);
    ASSERT_EQ(spawned, 0);

    std::string err;
    bool sent = false, secondRun = false;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(errPipe[0], buffer, sizeof buffer)) > 0) {
        err.append(buffer, static_cast<size_t>(got));
        if (!sent && contains(err, "Smoothing points...")) {
            kill(-shell, SIGINT);
            sent = true;
        }
        // The loop went on: its second run would wait for a signal forever.
        if (!secondRun && contains(err, "started-2")) {
            secondRun = true;
            kill(-shell, SIGKILL);
        }
    }
    close(errPipe[0]);
    int status = 0;
    ASSERT_EQ(waitpid(shell, &status, 0), shell);
    EXPECT_TRUE(sent) << err;
    EXPECT_FALSE(secondRun) << err;
    EXPECT_TRUE(contains(err, "started-1\n")) << err;
    EXPECT_TRUE(contains(err, "smooth level=2 type=2: cancelled; the objects are as they were"))
        << err;
    // The shell itself ended by the signal, as after a program it ended.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << err;
    EXPECT_FALSE(exists(out + "-1.ply"));
    std::remove(in.c_str());
}

}  // namespace
