#include "app/terminal_progress.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "app/run_probe.h"
#include "app/stderr_line.h"
#include "frame/query_context.h"
#include "host/io/scratch_folder.h"
#include "host/io/temporary_file_list.h"
#include "host/services/user_stop.h"

namespace {

// The signals that interrupt a run: Ctrl+C, `timeout` or a job scheduler,
// the terminal closed.
constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signals received, and the first of them.
volatile sig_atomic_t gInterrupted = 0;
volatile sig_atomic_t gSignal = 0;

// Ends the process by `signal`: its default action restored, the signal
// unblocked (a handler runs with it blocked) and raised; the exit status a
// shell gives a program it ended, should it not end so. Async-signal-safe.
[[noreturn]] void endBySignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(signal);
    ::_exit(128 + signal);
}

extern "C" void onInterrupt(int signal) {
    if (gInterrupted == 0) {
        gSignal = signal;
        gInterrupted = 1;
        return;
    }
    // A second signal, should a step never look: end at once, leaving no
    // partial file (a save's or a writer's) and no temporary folder behind.
    gInterrupted = 2;
    TemporaryFileList::removeAll();
    ScratchFolder::removeAll();
    // On a line of its own, should the signal cut a line being written.
    StderrLine::writeOwnLine("cloudops: interrupted\n");
    endBySignal(signal);
}

int terminalWidth(FILE* stream) {
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
    return 80;
}

// Whether `signal`'s handler is the one that records an interrupt (not one
// ignored at the start, nor one never handled).
bool handledHere(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == onInterrupt;
}

// What the program says when a signal comes as it exits (null: nothing);
// read by the handler below. Async-signal-safe.
const char* volatile gExitMessage = nullptr;

void writeExitMessage(const char* message) {
    if (message) StderrLine::writeOwnLine(message);
}

extern "C" void onInterruptWhileExiting(int signal) {
    writeExitMessage(gExitMessage);
    endBySignal(signal);
}

}  // namespace

TerminalProgress::TerminalProgress(FILE* stream, bool terminal, bool quiet)
    : stream_(stream), terminal_(terminal), quiet_(quiet) {}

bool TerminalProgress::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           LumProgress::queryInterface(name, context, static_cast<LumProgress*>(this), flag);
}

void TerminalProgress::installInterruptHandler() {
    // The handler's line starts on a line of its own: std::cerr notes
    // whether one is open.
    StderrLine::track();
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // While the handler records a signal, its thread takes no other of
    // them.
    for (const int signal : kInterruptSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (const int signal : kInterruptSignals) {
        // A signal ignored when the program started (nohup, a background
        // job of a script) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
    // An interrupt ends the run (the step's changes taken back, no later
    // step): the host's builds may stop at once, whatever asked for them.
    setUserStop(&TerminalProgress::interruptRequested);
}

bool TerminalProgress::interruptRequested() {
    return gInterrupted != 0;
}

int TerminalProgress::interruptCount() {
    return gInterrupted;
}

int TerminalProgress::receivedSignal() {
    return gSignal;
}

void TerminalProgress::endByReceivedSignal(const char* message) {
    // Flushed while the signals still end a write that waits on a full
    // pipe; nothing is written to standard output after.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    sigset_t interrupts;
    sigemptyset(&interrupts);
    for (const int signal : kInterruptSignals)
        sigaddset(&interrupts, signal);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &interrupts, &before);
    if (RunProbe* probe = RunProbe::installed()) probe->interruptsBlocked();
    // The handler records no signal from here on: one that comes now waits
    // in the pending set. A blocked signal is kept pending even when it is
    // ignored, so only one this program handles counts.
    int signal = gSignal;
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (const int candidate : kInterruptSignals)
        if (signal == 0 && sigismember(&pending, candidate) == 1 && handledHere(candidate))
            signal = candidate;
    if (signal != 0) {
        writeExitMessage(message);
        endBySignal(signal);
    }
    // The process exits from here (the static objects destroyed, the
    // module's among them): a signal then ends it at once, as nothing is
    // left to restore or remove. One ignored at the start stays ignored.
    gExitMessage = message;
    struct sigaction action {};
    action.sa_handler = onInterruptWhileExiting;
    action.sa_mask = interrupts;
    for (const int candidate : kInterruptSignals)
        if (handledHere(candidate)) sigaction(candidate, &action, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalProgress::setInterrupted(bool on) {
    gInterrupted = on ? 1 : 0;
}

bool TerminalProgress::update(float fraction) {
    const float shown = map(fraction);
    draw(shown, false);
    if (RunProbe* probe = RunProbe::installed(); probe && !hidden_) probe->progressReported(shown);
    return !interruptRequested();
}

bool TerminalProgress::isCancelled() {
    return interruptRequested();
}

bool TerminalProgress::abortRequested() const {
    return interruptRequested() || BusyDisplay::abortRequested();
}

void TerminalProgress::beginCommand(const std::string& name) {
    command_ = name;
    step_.clear();
    lastPermille_ = -1;
    draw(0.0f, true);
}

void TerminalProgress::endCommand() {
    clearLine();
    command_.clear();
    step_.clear();
}

void TerminalProgress::beginBusy(const std::string& text, bool abortable) {
    BusyDisplay::beginBusy(text, abortable);
    showStep(text);
}

void TerminalProgress::showStep(const std::string& text) {
    if (text.empty() || hidden_) return;
    step_ = text;
    if (terminal_) {
        draw(0.0f, true);
    } else if (!quiet_) {
        put(text + "\n", false);
    }
    if (RunProbe* probe = RunProbe::installed()) probe->stepShown(text);
}

void TerminalProgress::stageShown(const LumWString& text) {
    showStep(text.utf8() ? text.utf8() : "");
}

void TerminalProgress::endBusy() {
    BusyDisplay::endBusy();
    if (terminal_ && !quiet_ && !step_.empty()) draw(1.0f, true);
    step_.clear();
}

void TerminalProgress::draw(float shown, bool force) {
    if (quiet_ || !terminal_ || hidden_) return;
    if (!(shown >= 0.0f)) shown = 0.0f;
    shown = std::min(shown, 1.0f);
    const int permille = static_cast<int>(std::lround(shown * 1000.0f));
    const auto now = std::chrono::steady_clock::now();
    if (!force && (permille == lastPermille_ || now - lastDraw_ < std::chrono::milliseconds(50)))
        return;
    lastPermille_ = permille;
    lastDraw_ = now;
    const int width = terminalWidth(stream_);
    const int barWidth = 30;
    const int filled = permille * barWidth / 1000;
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(barWidth - filled), '-');
    char percent[16];
    std::snprintf(percent, sizeof percent, "] %3d%% ", permille / 10);
    line += percent;
    line += step_.empty() ? command_ : step_;
    // Short of the width, so the line never wraps, even with the terminal's
    // echo of Ctrl+C after it.
    line.resize(static_cast<size_t>(width - 4), ' ');
    line.insert(line.begin(), '\r');
    put(line, true);
    lineShown_ = true;
}

void TerminalProgress::clearLine() {
    if (!lineShown_) return;
    const int width = terminalWidth(stream_);
    std::string blank = "\r";
    blank.append(static_cast<size_t>(width - 1), ' ');
    blank += '\r';
    put(blank, false);
    lineShown_ = false;
}

void TerminalProgress::put(const std::string& text, bool leavesLineOpen) {
    // On standard error, whether a line is open is noted for the interrupt
    // handler's line (StderrLine).
    const bool standardError = fileno(stream_) == STDERR_FILENO;
    if (standardError) StderrLine::writing();
    std::fputs(text.c_str(), stream_);
    std::fflush(stream_);
    if (standardError) StderrLine::wrote(leavesLineOpen);
}
