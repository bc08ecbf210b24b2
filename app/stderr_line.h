#pragma once
// StderrLine: whether the program's standard error may have a line open
// (bytes written since its last newline), kept where a signal handler can
// read it, so that a line the handler writes (a second Ctrl+C's
// "cloudops: interrupted") starts on a line of its own instead of inside the
// step's failure line or after the progress bar.
//
// std::cerr writes through the stream buffer that `track` installs: each
// piece goes at once to file descriptor 2 with write(2), as the unbuffered
// std::cerr wrote it before, and the line counts as open from before the
// write until a piece that ends with a newline has been written. Writers
// that go around std::cerr (the progress display, through stdio's stderr)
// say so themselves (writing, wrote). The flag errs on the side of "open":
// a handler that interrupts a write of a whole line starts its own with a
// newline, so an empty line may come before it, never a cut one.

class StderrLine {
public:
    // Routes std::cerr through the tracking stream buffer (once; later
    // calls do nothing). The buffer lives as long as the process.
    static void track();
    // Whether a line may be open on standard error. Async-signal-safe.
    static bool mayBeOpen() noexcept;
    // Around a write to standard error that does not go through std::cerr:
    // before it (a line may be open from here) and after it (whether it
    // left a line open).
    static void writing() noexcept;
    static void wrote(bool lineOpen) noexcept;
    // Writes `text`, a whole line with its newline, to file descriptor 2
    // on a line of its own: a newline first when a line may be open.
    // Async-signal-safe: for a signal handler.
    static void writeOwnLine(const char* text) noexcept;
};
