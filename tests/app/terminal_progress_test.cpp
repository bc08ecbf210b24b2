// The program's Ctrl+C: a second one ends the program at once with status
// 130 and takes the temporary folders of a triangulation with it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/terminal_progress.h"
#include "host/io/scratch_folder.h"

namespace {

TEST(TerminalProgress, ASecondInterruptEndsAtOnceAndRemovesTheTemporaryFolders) {
    int pathPipe[2];
    ASSERT_EQ(pipe(pathPipe), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pathPipe[0]);
        ScratchFolder folder;
        if (!folder.create()) _exit(2);
        for (int k = 0; k < 3; ++k)
            if (FILE* f = std::fopen(folder.newFile().c_str(), "w")) std::fclose(f);
        const std::string path = folder.path() + "\n";
        if (write(pathPipe[1], path.data(), path.size()) < 0) _exit(3);
        TerminalProgress::installInterruptHandler();
        raise(SIGINT);  // the first only marks the run interrupted
        if (!TerminalProgress::interruptRequested()) _exit(4);
        raise(SIGINT);  // the second ends the program
        _exit(5);
    }
    close(pathPipe[1]);
    std::string path;
    char c = 0;
    while (read(pathPipe[0], &c, 1) == 1 && c != '\n')
        path += c;
    close(pathPipe[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    ASSERT_FALSE(path.empty());
    struct stat info {};
    EXPECT_NE(stat(path.c_str(), &info), 0) << path << " is still there";
}

}  // namespace
