#pragma once
// RunProbe: the seam through which a program built for the tests watches a
// run and holds it at a chosen moment (before a step's work, halfway through
// it, in a save whose temporary file exists, after a step, at the program's
// last look for a signal), so that a test sends its signal at that moment
// however fast the machine. The program that users run installs no probe:
// each place that tells one asks installed() and goes on at once without
// one.

#include <string>

class RunProbe {
public:
    virtual ~RunProbe() = default;

    // A step's text was shown (a busy step's or a stage's), after it was
    // printed.
    virtual void stepShown(const std::string& text) { (void)text; }
    // A command reported its progress; `shown` is the share of the bar.
    virtual void progressReported(float shown) { (void)shown; }
    // A module command of the script returned from its work, before the
    // program looks whether a signal came; `finished`: the command answered
    // that it did its work.
    virtual void commandAnswered(bool finished) { (void)finished; }
    // A save asks whether to stop: before each block it writes and before
    // its file is renamed into place (the temporary file of a regular file
    // exists by then).
    virtual void saveAsked() {}
    // A file a command wrote is in place (renamed over its target) and
    // joined the host's recent files; the command has not returned yet.
    virtual void fileCommitted(const std::string& path) { (void)path; }
    // A step of the script ended, whatever its outcome; `text` is its line.
    virtual void stepEnded(const std::string& text) { (void)text; }
    // The program's end (TerminalProgress::endByReceivedSignal): the run is
    // over, and the program has blocked the interrupt signals for its last
    // look whether one came; a signal sent to this thread now waits,
    // pending, until that look.
    virtual void interruptsBlocked() {}

    // The probe told from here on (null: none). Not owned; install it
    // before the run starts.
    static void install(RunProbe* probe);
    static RunProbe* installed();
};
