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
// A SIGINT (Ctrl+C) marks the program interrupted (see interruptRequested):
// from then on every progress report answers "cancel" and the busy state
// says abort, so the running command stops and restores its objects, and a
// save under way stops before its file is renamed into place. A second
// SIGINT ends the program at once with status 130, after removing the
// temporary file of a save under way and the temporary folders of a
// triangulation and of a disk object (ScratchFolder).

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

    // Installs the SIGINT handler that sets the interrupted flag, and the
    // flag as the test that stops the host's builds (userStopRequested).
    static void installInterruptHandler();
    static bool interruptRequested();
    // The SIGINTs received so far.
    static int interruptCount();
    // For tests: sets or clears the flag as the handler does.
    static void setInterrupted(bool on);

protected:
    void stageShown(const LumWString& text) override;

private:
    // Shows a step's text: the bar's label, or a line of its own.
    void showStep(const std::string& text);
    // For the program's tests: with CLOUDOPS_TEST_PAUSE_AT_STEP set, the
    // first step shown whose text starts with its value waits for Ctrl+C,
    // so that a test interrupts that step before its work whatever the
    // machine's speed.
    void pauseForTest(const std::string& text);
    void draw(float shown, bool force);
    void clearLine();

    FILE* stream_;
    bool terminal_;
    bool quiet_;
    std::string command_;
    std::string step_;
    int lastPermille_ = -1;
    bool lineShown_ = false;
    std::chrono::steady_clock::time_point lastDraw_;
};
