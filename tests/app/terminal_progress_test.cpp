// The program's Ctrl+C, SIGTERM and SIGHUP: a second one ends the program at
// once by that signal (a shell shows 130, 143, 129) and takes the temporary
// folders of a triangulation and of a disk object with it; a signal the
// program was started with ignored (nohup) stays ignored.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>

#include "app/run_probe.h"
#include "app/terminal_progress.h"
#include "host/io/scratch_folder.h"
#include "host/points/stand_in_disk_obj.h"

namespace {

// Runs `body` in a forked child whose standard error goes into a pipe
// (the body ends the child: by a signal or _exit); answers what the child
// wrote there until it ended, and sets `status` to its wait status (-1 when
// it could not be started or waited for).
std::string runInChild(const std::function<void()>& body, int& status) {
    status = -1;
    int errPipe[2];
    if (pipe(errPipe) != 0) return "";
    const pid_t pid = fork();
    if (pid < 0) return "";
    if (pid == 0) {
        close(errPipe[0]);
        if (dup2(errPipe[1], STDERR_FILENO) < 0) _exit(2);
        body();
        _exit(0);
    }
    close(errPipe[1]);
    std::string err;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(errPipe[0], buffer, sizeof buffer)) > 0)
        err.append(buffer, static_cast<size_t>(got));
    close(errPipe[0]);
    if (waitpid(pid, &status, 0) != pid) status = -1;
    return err;
}

TEST(TerminalProgress, ASecondInterruptEndsAtOnceAndRemovesTheTemporaryFolders) {
    // What makes a temporary folder, in the child: a triangulation's
    // folder and a disk object of `smooth ... memory=`; both answer its path.
    struct Case {
        const char* name;
        std::string (*make)();
    };
    const Case cases[] = {
        {"a triangulation's folder",
         []() -> std::string {
             auto* folder = new ScratchFolder;  // never deleted: the program ends with it
             if (!folder->create()) return "";
             for (int k = 0; k < 3; ++k)
                 if (FILE* f = std::fopen(folder->newFile().c_str(), "w")) std::fclose(f);
             return folder->path();
         }},
        {"a disk object's folder",
         []() -> std::string {
             void* disk = nullptr;
             StandInDiskObj::createEmpty(&disk);  // never released: the program ends with it
             auto* object = dynamic_cast<StandInDiskObj*>(static_cast<INaxDiskObj*>(disk));
             return object && object->open(1, 2) ? object->directory() : "";
         }},
    };
    for (const Case& test : cases)
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(std::string(test.name) + " " + strsignal(signal));
            int pathPipe[2];
            ASSERT_EQ(pipe(pathPipe), 0);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                close(pathPipe[0]);
                const std::string path = test.make() + "\n";
                if (path.size() < 2) _exit(2);
                if (write(pathPipe[1], path.data(), path.size()) < 0) _exit(3);
                std::signal(signal, SIG_DFL);  // as a program is started
                TerminalProgress::installInterruptHandler();
                raise(signal);  // the first only marks the run interrupted
                if (!TerminalProgress::interruptRequested()) _exit(4);
                if (TerminalProgress::receivedSignal() != signal) _exit(5);
                raise(signal);  // the second ends the program
                _exit(6);
            }
            close(pathPipe[1]);
            std::string path;
            char c = 0;
            while (read(pathPipe[0], &c, 1) == 1 && c != '\n')
                path += c;
            close(pathPipe[0]);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), signal);
            ASSERT_FALSE(path.empty());
            struct stat info {};
            EXPECT_NE(stat(path.c_str(), &info), 0) << path << " is still there";
        }
}

// The second signal's line starts on a line of its own whatever the
// program was writing to standard error when it came: a step's failure line
// cut after its start, the progress bar, a line ended, a bar cleared.
TEST(TerminalProgress, TheSecondSignalsLineStartsOnALineOfItsOwn) {
    struct Case {
        const char* what;
        void (*write)();
        const char* before;  // what stands before the handler's line
        char afterBar;       // else: the bar, its last character this
    };
    static const char kBar[] = "\r[------------------------------]   0% merge";
    const Case cases[] = {
        {"a failure line cut after its start", [] { std::cerr << "cloudops: "; }, "cloudops: \n",
         0},
        {"a whole line", [] { std::cerr << "cloudops: a line\n"; }, "cloudops: a line\n", 0},
        {"a step's line",
         [] { TerminalProgress(stderr, false, false).beginBusy("Saving...", true); }, "Saving...\n",
         0},
        {"the progress bar",
         [] { (new TerminalProgress(stderr, true, false))->beginCommand("merge"); }, nullptr, '\n'},
        {"a bar cleared (the cursor at the line's start again)",
         [] {
             TerminalProgress progress(stderr, true, false);
             progress.beginCommand("merge");
             progress.endCommand();
         },
         nullptr, '\r'},
        {"nothing", [] {}, "", 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        int status = 0;
        const std::string err = runInChild(
            [&] {
                std::signal(SIGINT, SIG_DFL);
                TerminalProgress::installInterruptHandler();
                raise(SIGINT);  // the run is interrupted
                test.write();
                raise(SIGINT);  // the second signal, right there
                _exit(3);
            },
            status);
        ASSERT_NE(status, -1);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
        const std::string line = "cloudops: interrupted\n";
        ASSERT_GE(err.size(), line.size()) << err;
        EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;
        const std::string before = err.substr(0, err.size() - line.size());
        if (test.before) {
            EXPECT_EQ(before, test.before);
        } else {
            EXPECT_EQ(before.rfind(kBar, 0), 0u) << before;
            ASSERT_FALSE(before.empty());
            EXPECT_EQ(before.back(), test.afterBar) << before;
        }
    }
}

TEST(TerminalProgress, ASignalIgnoredAtTheStartStaysIgnored) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
        TerminalProgress::installInterruptHandler();
        raise(SIGHUP);
        _exit(TerminalProgress::interruptRequested() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the ignored SIGHUP interrupted the run";
}

// The program's last look (endByReceivedSignal), after the run: a signal
// the handler recorded, or one that came once the look had blocked the
// signals and waits, pending, ends the process by that signal, as does one
// that comes after the look, as the process exits; each time after the
// message the look was given. A signal ignored at the start stays ignored,
// also when it came while blocked.
TEST(TerminalProgress, TheLastLookEndsBySignalsUpToTheExit) {
    enum When { kBefore, kWhileBlocked, kAfter };
    struct Case {
        int signal;
        bool ignoredAtStart;
        When when;
    };
    const Case cases[] = {
        {SIGINT, false, kBefore},       {SIGINT, false, kWhileBlocked}, {SIGTERM, false, kAfter},
        {SIGHUP, false, kWhileBlocked}, {SIGHUP, true, kWhileBlocked},  {SIGHUP, true, kAfter},
    };
    const char* const whenNames[] = {"before the look", "while blocked", "after the look"};
    // Sends the signal while the last look has the signals blocked.
    struct RaisingProbe : RunProbe {
        int signal = 0;
        void interruptsBlocked() override { raise(signal); }
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(strsignal(test.signal)) +
                     (test.ignoredAtStart ? " (ignored at the start) " : " ") +
                     whenNames[test.when]);
        int status = 0;
        const std::string err = runInChild(
            [&] {
                std::signal(test.signal, test.ignoredAtStart ? SIG_IGN : SIG_DFL);
                TerminalProgress::installInterruptHandler();
                RaisingProbe probe;
                if (test.when == kWhileBlocked) {
                    probe.signal = test.signal;
                    RunProbe::install(&probe);
                }
                if (test.when == kBefore) raise(test.signal);
                TerminalProgress::endByReceivedSignal("the last look saw it\n");
                if (test.when == kAfter) raise(test.signal);
            },
            status);
        ASSERT_NE(status, -1);
        const int endedBy = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        EXPECT_EQ(endedBy, test.ignoredAtStart ? 0 : test.signal) << "exit status " << exitStatus;
        EXPECT_EQ(exitStatus, test.ignoredAtStart ? 0 : -1);
        EXPECT_EQ(err, test.ignoredAtStart ? "" : "the last look saw it\n");
    }
}

}  // namespace
