// Running the built program as a user does, for the program tests: the
// program's exit status and messages, runs interrupted by Ctrl+C, temporary
// files, and generated scan files shared by several test files.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "host/io/scan_file.h"
#include "support/source_root.h"

namespace program_test {

struct ProgramRun {
    int status = -1;  // the exit code; -1 when ended by a signal
    int signal = 0;   // the signal that ended it; 0 when it exited
    std::string out;
    std::string err;
};

// Runs the program with the arguments (no shell), standard input from
// `input` (a file path, or /dev/null).
ProgramRun run(const std::vector<std::string>& arguments, const std::string& input = "/dev/null");
// The same for another built program (an example generator) at `path`.
ProgramRun runExecutable(const std::string& path, const std::vector<std::string>& arguments,
                         const std::string& input = "/dev/null");

// A run in an environment of its own: the test's environment with
// `environment`'s NAME=VALUE entries put in, under an address-space limit
// (RLIMIT_AS) of `addressSpace` bytes (0: none). A run still going after
// `killAfter` seconds (0: no end) is killed (status -1, signal SIGKILL).
ProgramRun runLimited(const std::vector<std::string>& arguments, unsigned long long addressSpace,
                      const std::vector<std::string>& environment = {}, double killAfter = 0.0);

// A run of the program interrupted (SIGINT) once its standard error (no
// terminal: one line per busy step) shows `trigger`. The run is of the
// program with a run probe (paused_cloudops, tests/app/paused_program),
// which waits at the first step whose text starts with `trigger` until the
// SIGINT comes (pauseAtStep), so that the step's work is still ahead
// however fast the machine. An interrupted program ends by the signal once
// it has restored its objects and removed its temporary files.
struct InterruptedRun {
    bool sent = false;    // the interrupts were sent
    bool exited = false;  // the program exited (not ended by a signal)
    bool killed = false;  // still going at the limit: killed
    int status = -1;
    int signal = 0;  // the signal that ended it
    std::string err;
};

InterruptedRun runInterrupted(std::vector<std::string> arguments, const std::string& trigger);
// The options of paused_cloudops that make it wait, once it has shown the
// first step whose text starts with `text`, until a signal comes.
std::vector<std::string> pauseAtStep(const std::string& text);
// How an interrupted run runs: its standard output too in `err` (interleaved
// with the standard error as the program writes them), NAME=VALUE entries
// put into the test's environment, the options of paused_cloudops to run it
// in place of the program (paused_program/paused_cloudops.cpp: where it
// waits for the signal), the signal sent, and how long the run may go on:
// one still going `limit` seconds after its start or after its last signal
// (far more than any run of the tests takes) is killed (SIGKILL), and the
// test fails saying so, rather than waiting for the test's own end.
struct InterruptOptions {
    bool withOutput = false;
    std::vector<std::string> environment;
    std::vector<std::string> pauses;
    int signal = SIGINT;
    double limit = 60.0;
};
// The same, interrupted `signals` times: a signal whenever `ready` answers
// true, asked again at once after each (a `ready` that stays true sends
// them back to back); it is asked with the standard error so far whenever
// the program writes to it, and every few milliseconds. `sent` tells that
// every signal was sent.
InterruptedRun runInterruptedWhen(std::vector<std::string> arguments,
                                  const std::function<bool(const std::string& err)>& ready,
                                  int signals = 1, const InterruptOptions& options = {});

// A path in the test process's own temporary folder (tempPath), removed
// with the folder when the process ends.
std::string temp(const std::string& name);
std::string readFile(const std::string& path);
bool exists(const std::string& path);
bool contains(const std::string& text, const std::string& part);
int lineCount(const std::string& text);
// The lines of an error stream the program wrote as its own ("cloudops:").
int programLines(const std::string& err);

// A scan or point file through the stand-in's readers and writers; the
// test fails on an error.
void writeCloud(const std::string& path, const ScanCloud& cloud);
ScanCloud readCloud(const std::string& path);

// The number of faces a PLY file's header declares; -1 without a face
// element.
long plyFaceCount(const std::string& path);

// Four generated scans of one scene (a floor, a sphere and a box seen by
// four spherical scanners) as PTX files, and the "open" line; the files are
// removed with the object. With a pose error, scans 2-4 are placed with
// errors of `errorDegrees` and `errorShift` (each about its own axis and
// direction); `truth` keeps every scan as its scanner saw it without one.
struct FourSceneScans {
    static constexpr double kStep = 0.016;  // radians between rays

    std::vector<std::string> paths;
    std::string open = "open";
    size_t total = 0;
    std::vector<ScanCloud> truth;

    explicit FourSceneScans(const std::string& stem, int rows = 60, int columns = 80,
                            double errorDegrees = 0, double errorShift = 0);
    ~FourSceneScans();
    FourSceneScans(const FourSceneScans&) = delete;
    FourSceneScans& operator=(const FourSceneScans&) = delete;
};

// Merge Scans on the open scans with the dialog's usual values, no
// registration and no noise reduction.
extern const char kMergeLine[];

}  // namespace program_test
