#pragma once
// The program's progress service ("INaxProgress") and busy display. While a
// command runs it shows on standard error:
// - on a terminal, one bar line redrawn in place: the share done, then the
//   text of the busy step ("Performing uniform sample, Ctrl+C to abort...")
//   or the command's name;
// - otherwise one line per busy step that has a text;
// - a stage line for each text of a progress display that an operation
//   opens (the data selector's "Selecting Data (phase 1)..."): redrawn in
//   the bar on a terminal, a line of its own otherwise;
// - nothing when quiet.
// A SIGINT (Ctrl+C), a SIGTERM (`timeout`, a job scheduler) or a SIGHUP
// (the terminal closed) marks the program interrupted (see
// interruptRequested): from then on every progress report answers "cancel"
// and the busy state says abort, so the running command stops and restores
// its objects, and a save under way stops before its file is renamed into
// place. Once the run has ended so, the program ends by that signal
// (endByReceivedSignal), as a shell expects of a program it interrupted: a
// shell loop running it stops, and the shell shows 128 + the signal's
// number (130, 143, 129). A second signal ends the program at once by that
// signal, after removing the temporary files of a save or a file writer
// under way (TemporaryFileList) and the temporary folders of a
// triangulation and of a disk object (ScratchFolder), and saying so on a
// line of its own (StderrLine). A signal the program
// was started with ignored (`nohup`, a background job of a script) stays
// ignored.

#include <chrono>
#include <cstdio>
#include <string>

#include "host/services/busy_display.h"
#include "runtime/lum_progress.h"

class TerminalProgress : public LumProgress, public BusyDisplay {
public:
    // Shows on `stream` (standard error); `terminal` draws the bar.
    TerminalProgress(FILE* stream, bool terminal, bool quiet);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "TerminalProgress"; }

    bool update(float fraction) override;
    bool isCancelled() override;

    void beginBusy(const std::string& text, bool abortable) override;
    void endBusy() override;
    bool abortRequested() const override;

    // The label of the bar while no busy step has a text (the command).
    void beginCommand(const std::string& name);
    // Ends the bar line of the command.
    void endCommand();
    // While hidden nothing shows and the run's probe hears of no step or
    // progress: a command run without objects only to hear which values it
    // refuses (ScriptSession::refusedBeforeRun) shows nothing.
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool hidden() const { return hidden_; }

    // Installs the handler of SIGINT, SIGTERM and SIGHUP that sets the
    // interrupted flag, and the flag as the test that stops the host's
    // builds (userStopRequested); std::cerr from then on notes whether a
    // line is open on standard error (StderrLine::track), so that the
    // handler's own line starts on a line of its own.
    static void installInterruptHandler();
    static bool interruptRequested();
    // The signals received so far (a second one ends the program).
    static int interruptCount();
    // The first signal received; 0 while none came.
    static int receivedSignal();
    // The program's last look, after the objects are restored and the
    // temporary files removed; never in a process that goes on. Flushes the
    // output, blocks the three signals and looks for one: the first the
    // handler received, else one that came since and waits, pending. With
    // one, writes `message` (when given) to standard error and ends the
    // process by that signal (its default action restored). Otherwise
    // returns, the signals unblocked, and one that comes from then on until
    // the process has exited (its static objects and the module's destroyed
    // on the way) ends it at once the same way, so that none is lost while
    // the program exits. A signal ignored at the start stays ignored.
    static void endByReceivedSignal(const char* message = nullptr);
    // For tests: sets or clears the flag as the handler does (no signal is
    // recorded, so nothing ends the process).
    static void setInterrupted(bool on);

protected:
    void stageShown(const LumWString& text) override;

private:
    // Shows a step's text (the bar's label, or a line of its own) and tells
    // the run's probe, if any (run_probe.h).
    void showStep(const std::string& text);
    void draw(float shown, bool force);
    void clearLine();
    // Writes `text` to the stream at once; `leavesLineOpen`: it does not
    // end with the end of a line (the bar).
    void put(const std::string& text, bool leavesLineOpen);

    FILE* stream_;
    bool terminal_;
    bool quiet_;
    bool hidden_ = false;
    std::string command_;
    std::string step_;
    int lastPermille_ = -1;
    bool lineShown_ = false;
    std::chrono::steady_clock::time_point lastDraw_;
};
