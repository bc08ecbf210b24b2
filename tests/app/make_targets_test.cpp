// The packages the two entry points install: `make demo` only what the
// program needs to build and run, `make test` (and CI) the tests' packages
// as well. scripts/install-deps lists them with --list; `make -n` shows
// which list each target installs, running nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/source_root.h"

using namespace program_test;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(MakeTargets, TheDemoInstallsOnlyWhatTheProgramNeeds) {
    const std::string script = sourceRoot() + "/scripts/install-deps";
    const ProgramRun demo = runExecutable(script, {"--demo", "--list"});
    const ProgramRun all = runExecutable(script, {"--list"});
    ASSERT_EQ(demo.status, 0) << demo.err;
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> demoPackages = linesOf(demo.out);
    const std::vector<std::string> allPackages = linesOf(all.out);
    for (const char* needed : {"g++", "cmake", "make", "ninja-build", "libnanoflann-dev",
                               "libeigen3-dev", "ccache", "lld"}) {
        EXPECT_TRUE(holds(demoPackages, needed)) << needed;
        EXPECT_TRUE(holds(allPackages, needed)) << needed;
    }
    for (const char* testsOnly : {"libgtest-dev", "libgmock-dev", "libbenchmark-dev", "clang",
                                  "libclang-rt-14-dev", "clang-format-14", "python3"}) {
        EXPECT_FALSE(holds(demoPackages, testsOnly)) << testsOnly;
        EXPECT_TRUE(holds(allPackages, testsOnly)) << testsOnly;
    }
    EXPECT_EQ(runExecutable(script, {"--all"}).status, 2) << "an unknown option is refused";
}

TEST(MakeTargets, DemoInstallsTheDemoPackagesAndTestEverything) {
    const auto dryRun = [](const char* target) {
        // Without the flags of a make the tests may run under.
        const ProgramRun run = runExecutable(
            "/usr/bin/env", {"-u", "MAKEFLAGS", "-u", "MFLAGS", "-u", "GNUMAKEFLAGS", "-u",
                             "MAKELEVEL", "make", "-n", "-C", sourceRoot(), target});
        EXPECT_EQ(run.status, 0) << target << "\n" << run.err;
        return linesOf(run.out);
    };
    const std::vector<std::string> demo = dryRun("demo");
    EXPECT_TRUE(holds(demo, "scripts/install-deps --demo"));
    EXPECT_FALSE(holds(demo, "scripts/install-deps"));
    const std::vector<std::string> test = dryRun("test");
    EXPECT_TRUE(holds(test, "scripts/install-deps"));
    EXPECT_FALSE(holds(test, "scripts/install-deps --demo"));
}

}  // namespace
