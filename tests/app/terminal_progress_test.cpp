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
#include <string>

#include "app/terminal_progress.h"
#include "host/io/scratch_folder.h"
#include "host/points/stand_in_disk_obj.h"

namespace {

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

}  // namespace
