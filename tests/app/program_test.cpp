// The built `cloudops` program, run as a user runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "program_run.h"

namespace {

using program_test::contains;

// Runs the built program through a shell and checks what a user would see. Each test hands one
// argument string to runCommandLine, then compares the exit status and the text it printed. The
// status stays -1 when the pipe cannot be opened or the shell does not exit normally, so it
// matches neither of the exact codes expected here, 0 and 2.
struct CommandLineRun {
    int status = -1;  // the exit code
    std::string out;  // standard output and error together
};

CommandLineRun runCommandLine(const std::string& arguments) {
    CommandLineRun result;
    const std::string command = std::string(CLOUDOPS_APP_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n = 0;
    // Reads to the end before pclose, since a program still writing to a closed pipe would be
    // ended by SIGPIPE.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    // pclose returns a wait status, not the exit code: on Linux exit code 2 arrives as 512, and
    // WEXITSTATUS gives back 2.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(Program, ClassesReportsTheComponent) {
    for (const std::string& arguments :
         {std::string("classes"), std::string("--module ") + CLOUDOPS_MODULE_PATH + " classes"}) {
        const CommandLineRun result = runCommandLine(arguments);
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_TRUE(contains(result.out, "CloudOpsComponent")) << result.out;
        EXPECT_TRUE(contains(result.out, "2011-10-27 17:52")) << result.out;
        EXPECT_TRUE(contains(result.out, "version:     100")) << result.out;
        EXPECT_TRUE(contains(result.out, "189 registered of 189 in the manifest")) << result.out;
    }
}

TEST(Program, UnboundListsNoClassWhenEveryClassIsBound) {
    const CommandLineRun result = runCommandLine("classes --unbound");
    EXPECT_EQ(result.status, 0) << result.out;
    int classLines = 0;
    // The newline in the pattern counts a brace only at the start of a line: "a\n{x} {y}\n{z}"
    // gives 2.
    for (size_t at = result.out.find("\n{"); at != std::string::npos;
         at = result.out.find("\n{", at + 1))
        ++classLines;
    EXPECT_EQ(classLines, 0) << result.out;
}

TEST(Program, ModuleThatCannotBeLoadedIsAOneLineError) {
    const CommandLineRun result = runCommandLine("--module /nonexistent/libcloudops.so classes");
    EXPECT_NE(result.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(result.out.rfind("cloudops: cannot load the module", 0), 0u) << result.out;
    // The first newline must also be the last character, which rules out a second line.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;

    // A library that does load, so the run gets past loading and fails on the absent entry point
    // instead.
    const CommandLineRun noEntryPoint = runCommandLine("--module libm.so.6 classes");
    EXPECT_NE(noEntryPoint.status, 0);
    EXPECT_TRUE(contains(noEntryPoint.out, "has no EntryPoint")) << noEntryPoint.out;
}

TEST(Program, HelpVersionAndUsageErrors) {
    const CommandLineRun help = runCommandLine("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: cloudops", 0), 0u) << help.out;

    const CommandLineRun version = runCommandLine("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "cloudops 1.0\n");

    for (const char* arguments : {"", "frobnicate", "classes --bogus", "--module"}) {
        const CommandLineRun wrong = runCommandLine(arguments);
        EXPECT_EQ(wrong.status, 2) << arguments << ": " << wrong.out;
    }
}

}  // namespace
