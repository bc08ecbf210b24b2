// paused_cloudops: the cloudops program (programMain) with a run probe that
// holds the run at a moment a program test names until a signal comes, so
// that the test sends its signal (SIGINT, SIGTERM, SIGHUP) at that moment
// however fast the machine. Its own options come before the program's
// arguments:
//   --pause-at-step TEXT     at the first step shown whose text starts with
//                            TEXT, before its work
//   --pause-in-work TEXT     in the work of the first step shown whose text
//                            starts with TEXT: at its first progress report
//                            past half of the bar
//   --in-work-signals N      the pause in work waits for N signals (1
//                            unless given), as the pause in a save does
//   --pause-in-save N        in the first save, once it asks whether to stop
//                            (its temporary file there), until N signals came
//   --pause-after-step TEXT  once the first script step whose line starts
//                            with TEXT ended
//   --pause-at-file NAME     once the first file whose path ends with NAME
//                            is in place, before its command returns
//   --pause-at-exit          (no value) as the process exits, once
//                            programMain has returned and its last look
//                            for a signal is behind it
//   --tell-work TEXT         (no pause) once the first script step whose
//                            line starts with TEXT ended after a signal
//                            came: says what its work did from the signal
//                            on, "work after the signal: N progress reports;
//                            the command answered finished" (or "stopped",
//                            or "-" for a step that runs no module command)
// Every pause but the first says on standard error when it begins to wait
// ("pause: ..."), a pause in a save (or one in work that waits for more
// than one signal) also when the first signal came. The program takes a
// step that finished after a signal back as it takes back one that stopped
// at it; --tell-work lets a test tell the two apart.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "app/program_main.h"
#include "app/run_probe.h"
#include "app/terminal_progress.h"

namespace {

void say(const char* text) {
    std::fprintf(stderr, "pause: %s\n", text);
    std::fflush(stderr);
}

void waitForSignals(int count) {
    while (TerminalProgress::interruptCount() < count)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool startsWith(const std::string& text, const std::optional<std::string>& start) {
    return start && text.rfind(*start, 0) == 0;
}

class PausingProbe : public RunProbe {
public:
    std::optional<std::string> atStep;
    std::optional<std::string> inWork;
    std::optional<std::string> afterStep;
    std::optional<std::string> atFile;
    std::optional<std::string> tellWork;
    int inSave = 0;
    int inWorkSignals = 1;

    void stepShown(const std::string& text) override {
        if (startsWith(text, inWork)) {
            inWork.reset();
            working_ = true;
        }
        if (startsWith(text, atStep)) {
            atStep.reset();
            waitForSignals(1);
        }
    }
    void progressReported(float shown) override {
        if (TerminalProgress::interruptRequested()) ++reportsAfterSignal_;
        if (!working_ || !(shown > 0.5f)) return;
        working_ = false;
        say("in work, past half");
        waitForSignals(1);
        if (inWorkSignals < 2) return;
        say("interrupted once");
        waitForSignals(inWorkSignals);
    }
    void saveAsked() override {
        if (inSave == 0) return;
        const int wanted = inSave;
        inSave = 0;
        say("in save");
        waitForSignals(1);
        if (wanted < 2) return;
        say("interrupted once");
        waitForSignals(wanted);
    }
    void fileCommitted(const std::string& path) override {
        if (!atFile || path.size() < atFile->size() ||
            path.compare(path.size() - atFile->size(), atFile->size(), *atFile) != 0)
            return;
        atFile.reset();
        say("file in place");
        waitForSignals(1);
    }
    void commandAnswered(bool finished) override { answer_ = finished ? "finished" : "stopped"; }
    void stepEnded(const std::string& text) override {
        if (TerminalProgress::interruptRequested() && startsWith(text, tellWork)) {
            tellWork.reset();
            std::fprintf(stderr,
                         "work after the signal: %d progress reports; the command answered %s\n",
                         reportsAfterSignal_.load(), answer_.c_str());
            std::fflush(stderr);
        }
        answer_ = "-";
        if (!startsWith(text, afterStep)) return;
        afterStep.reset();
        say("after step");
        waitForSignals(1);
    }

private:
    bool working_ = false;
    // The progress reports since the first signal (on the thread that runs
    // the command: the only one that reports), and the answer of the last
    // command.
    std::atomic<int> reportsAfterSignal_{0};
    std::string answer_ = "-";
};

void pauseAtExit() {
    say("at exit");
    waitForSignals(1);
}

}  // namespace

int main(int argc, char** argv) {
    PausingProbe probe;
    int first = 1;
    while (first < argc) {
        const std::string option = argv[first];
        if (option == "--pause-at-exit") {
            // Registered before the module is loaded: it runs once the
            // module's static objects and those the run made are destroyed.
            std::atexit(pauseAtExit);
            ++first;
            continue;
        }
        if (first + 1 >= argc) break;
        const char* value = argv[first + 1];
        if (option == "--pause-at-step")
            probe.atStep = value;
        else if (option == "--pause-in-work")
            probe.inWork = value;
        else if (option == "--pause-after-step")
            probe.afterStep = value;
        else if (option == "--pause-at-file")
            probe.atFile = value;
        else if (option == "--tell-work")
            probe.tellWork = value;
        else if (option == "--pause-in-save")
            probe.inSave = std::atoi(value);
        else if (option == "--in-work-signals")
            probe.inWorkSignals = std::atoi(value);
        else
            break;
        first += 2;
    }
    RunProbe::install(&probe);
    // The program's arguments follow its name.
    argv[first - 1] = argv[0];
    return programMain(argc - first + 1, argv + first - 1);
}
