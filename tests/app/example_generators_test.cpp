// The example generators (examples/make_*.cpp) as a user runs them: --help
// prints the usage, a wrong command line is refused with one line and
// status 2, and neither writes a file.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_run.h"

using namespace program_test;

namespace {

// The name does double duty: it is the word the generator puts first in its usage and error lines,
// and the key by which a refused case finds the executable's path.
struct Generator {
    const char* name;
    const char* path;
};

const Generator kGenerators[] = {{"make_example_scan", MAKE_EXAMPLE_SCAN_PATH},
                                 {"make_line_scan", MAKE_LINE_SCAN_PATH},
                                 {"make_sphere_scan", MAKE_SPHERE_SCAN_PATH}};

// Files a generator must not have made: in the working folder (where a
// word taken for the output would go) and in the test's folder.
void expectNothingWritten(const std::vector<std::string>& paths) {
    // A relative path such as "--help" is looked up in the working folder. The check doesn't stop
    // the test, so the removal below still runs and a file made by one case cannot fail the next.
    for (const std::string& path : paths) {
        EXPECT_FALSE(exists(path)) << path << " was written";
        std::remove(path.c_str());
    }
}

TEST(ExampleGenerators, HelpPrintsTheUsageAndWritesNothing) {
    for (const Generator& g : kGenerators) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(g.name) + " " + help);
            const ProgramRun result = runExecutable(g.path, {help});
            EXPECT_EQ(result.status, 0) << result.err;
            // Searching backwards from position 0 can match only at the start, so the output must
            // begin with "usage: NAME"; the rest of the text is left open.
            EXPECT_EQ(result.out.rfind(std::string("usage: ") + g.name, 0), 0u) << result.out;
            EXPECT_EQ(result.err, "");
            expectNothingWritten({help});
        }
    }
}

TEST(ExampleGenerators, WrongCommandLinesAreRefusedWithOneLine) {
    const std::string out = temp("generated.ply"), second = temp("second.ply");
    struct Case {
        const char* generator;
        std::vector<std::string> arguments;
        std::string message;  // after "NAME: "
    };
    // Values sit at or beyond the edges of the ranges: 0 points is one below the least allowed,
    // and seed -1 would wrap to 4294967295 if converted to 32 unsigned bits. "nan" compares false
    // with everything, so a plain "less than 0" test would let it pass.
    const Case cases[] = {
        {"make_line_scan", {"--bogus"}, "unknown option '--bogus'"},
        {"make_line_scan", {out, second}, "a second output '" + second + "': one file is written"},
        {"make_example_scan", {"-x", out}, "unknown option '-x'"},
        {"make_sphere_scan",
         {out, "--points", "abc"},
         "--points 'abc' is not a whole number in 1..100000000"},
        {"make_sphere_scan",
         {out, "--points", "0"},
         "--points '0' is not a whole number in 1..100000000"},
        {"make_sphere_scan",
         {out, "--noise", "nan"},
         "--noise 'nan' is not a number of at least 0"},
        {"make_sphere_scan", {out, "--noise", "-1"}, "--noise '-1' is not a number of at least 0"},
        {"make_sphere_scan",
         {out, "--seed", "-1"},
         "--seed '-1' is not a whole number in 0..4294967295"},
        {"make_sphere_scan",
         {out, "--normals", "up"},
         "--normals 'up' is not one of none, true, flipped"},
        {"make_sphere_scan", {out, "--normals"}, "--normals needs a value"},
        {"make_sphere_scan", {"--points", "10"}, "no OUTPUT.ply given"},
    };
    for (const Case& c : cases) {
        std::string line = c.generator;
        for (const std::string& a : c.arguments)
            line += " " + a;
        SCOPED_TRACE(line);
        const char* path = nullptr;
        // A case must name a generator of the table above, otherwise the path stays null.
        for (const Generator& g : kGenerators)
            if (std::string(g.name) == c.generator) path = g.path;
        const ProgramRun result = runExecutable(path, c.arguments);
        EXPECT_EQ(result.status, 2);
        // The whole error stream is compared, so an extra line fails too. The first case expects
        // "make_line_scan: unknown option '--bogus' (make_line_scan --help shows the usage)".
        EXPECT_EQ(result.err, std::string(c.generator) + ": " + c.message + " (" + c.generator +
                                  " --help shows the usage)\n");
        EXPECT_EQ(result.out, "");
        expectNothingWritten({out, second, "--bogus", "-x"});
    }
}

TEST(ExampleGenerators, AnOutputIsWrittenAsAsked) {
    const std::string out = temp("small-sphere.ply");
    // Options stand on both sides of the output path, so the path has to be recognised wherever it
    // comes.
    const ProgramRun result =
        runExecutable(MAKE_SPHERE_SCAN_PATH, {"--points", "50", out, "--seed", "3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, out + ": 50 points\n");
    // Reading the file back checks the points really stored, not just the count the program
    // reports.
    EXPECT_EQ(readCloud(out).size(), 50u);
    std::remove(out.c_str());
}

}  // namespace
