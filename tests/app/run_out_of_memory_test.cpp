// Heavy commands run out of memory as a user meets it: the program under an
// address-space limit below what the step needs, on generated inputs. It
// ends with status 1 and one line on the standard error that names the
// memory report (the out-of-memory message is in the report), with no
// abort, its inputs unchanged, no file written and nothing left in the
// temporary directory but the memory report; with the limit lifted the
// same script succeeds. Under a limit near what a step needs the program
// ends soon either way, whatever the machine's processor count.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/out_of_memory_exit.h"
#include "program_run.h"
#include "runtime/out_of_memory.h"
#include "support/normal_shapes.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

namespace {

using namespace program_test;
namespace fs = std::filesystem;

constexpr unsigned long long kMegabyte = 1ull << 20;

// The inputs of the cases, written once.
struct Inputs {
    TempFolder folder{"oom-inputs"};
    std::string sphere = folder.file("sphere.ply");
    std::vector<std::string> scenes;
    std::string holes = folder.file("holes.ply");

    Inputs() {
        const NormalShape shape = sphereShape(30000, 1.0, 0, 0, 0, 0.002, 3);
        ScanCloud cloud;
        cloud.positions = shape.xyz;
        writeCloud(sphere, cloud);

        const FourSceneScans four("oom-scene", 100, 140);
        for (size_t k = 0; k < four.paths.size(); ++k) {
            scenes.push_back(folder.file("scene" + std::to_string(k) + ".ptx"));
            fs::copy_file(four.paths[k], scenes.back());
        }

        SyntheticScan s;
        s.rows = 200;
        s.columns = 250;
        s.fromCentre = false;
        s.step = 0.01;
        s.noise = 0.001;
        for (int k = 0; k < 12; ++k)
            s.holes.push_back({10 + 15 * k, 15 + 18 * k, 6, 7});
        writeCloud(holes, toScanCloud(generateScan(s)));
    }
};

struct OomCase {
    const char* name;
    std::vector<std::string> inputs;
    std::string command;  // none: open and save alone
    int outputs;          // objects saved after the command
};

std::string spaceJoined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// The program's arguments: open the inputs, run the command, save.
std::vector<std::string> script(const OomCase& c, const std::vector<std::string>& outputs) {
    std::vector<std::string> arguments = {"run", "--quiet", "-e", "open " + spaceJoined(c.inputs)};
    if (!c.command.empty()) arguments.insert(arguments.end(), {"-e", c.command});
    if (!outputs.empty()) arguments.insert(arguments.end(), {"-e", "save " + spaceJoined(outputs)});
    return arguments;
}

// The environment of a run: its own temporary directory, one heap and a
// fixed threshold above which blocks are mapped (and unmapped when freed),
// so that the address space a run takes follows its live memory rather than
// the machine's processor count or the history of its heap.
std::vector<std::string> environmentWith(const std::string& temporary) {
    return {"TMPDIR=" + temporary, "MALLOC_ARENA_MAX=1", "MALLOC_MMAP_THRESHOLD_=131072"};
}

// The smallest address space (to a quarter megabyte) under which the inputs
// open.
unsigned long long openingLimit(const std::vector<std::string>& inputs) {
    const TempFolder temporary("oom-search");
    const OomCase open{"open", inputs, "", 0};
    const auto opens = [&](unsigned long long limit) {
        return runLimited(script(open, {}), limit, environmentWith(temporary.path())).status == 0;
    };
    unsigned long long low = 0, high = 16 * kMegabyte;
    while (!opens(high) && high < 4096 * kMegabyte) {
        low = high;
        high *= 2;
    }
    while (high - low > kMegabyte / 4) {
        const unsigned long long middle = (low + high) / 2;
        (opens(middle) ? high : low) = middle;
    }
    return high;
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

std::vector<std::string> contentsOf(const TempFolder& folder) {
    std::vector<std::string> contents;
    for (const std::string& name : folder.names())
        contents.push_back(readFile(folder.file(name)));
    return contents;
}

// Each command runs under a limit a quarter megabyte above what opening its
// inputs takes: the inputs open, the command's first buffers of any size do
// not fit. Its threads cannot start there either (a thread's stack alone
// takes megabytes), which the command meets by running their work itself.
TEST(RunOutOfMemory, HeavyCommandsEndWithTheMessageAndWriteNothing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers map their shadow memory at start, which no address-space
    // limit leaves room for; and the address sanitizer's operator new ends
    // the process when memory runs out instead of throwing std::bad_alloc,
    // also with allocator_may_return_null=1 (which only makes malloc answer
    // null).
    GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
#endif
    const Inputs inputs;
    const std::vector<OomCase> cases = {
        // The normals and outlier commands each build the neighbourhood
        // search over every point: nothing of its library is printed.
        {"repair point normals", {inputs.sphere}, "repair_point_normals action=3", 1},
        {"shade points", {inputs.sphere}, "shade_points", 1},
        {"select outliers", {inputs.sphere}, "select_outliers sensitivity=50", 1},
        {"smooth", {inputs.sphere}, "smooth level=2", 1},
        {"sample", {inputs.sphere}, "sample max_spacing=0.01 curvature=5 preserve_boundary=0", 1},
        {"merge scans", inputs.scenes, kMergeLine, 1},
        {"best data selection", inputs.scenes, "grid_select_best_data", 4},
        {"fill grid holes", {inputs.holes}, "fill_grid_holes max_size=60", 1},
        // No command: the save is the step that runs out of memory.
        {"save", {inputs.sphere}, "", 1},
    };
    // The section the report's last line names is there.
    EXPECT_TRUE(contains(readFile(sourceRoot() + "/README.md"), "\n## Memory Optimization\n"));
    const std::vector<std::string> before = contentsOf(inputs.folder);
    std::map<std::vector<std::string>, unsigned long long> opening;
    for (const OomCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!opening.count(c.inputs)) opening[c.inputs] = openingLimit(c.inputs);
        const unsigned long long limit = opening[c.inputs] + kMegabyte / 4;
        const TempFolder temporary("oom-tmp");
        const TempFolder out("oom-out");
        std::vector<std::string> outputs;
        for (int k = 0; k < c.outputs; ++k)
            outputs.push_back(out.file("out" + std::to_string(k) + ".ply"));

        const ProgramRun limited =
            runLimited(script(c, outputs), limit, environmentWith(temporary.path()));
        EXPECT_EQ(limited.status, 1) << "limit " << limit << "\n" << limited.err;
        // One line: nothing of the search library's, no message box.
        const std::string failing = c.command.empty() ? "save " + spaceJoined(outputs) : c.command;
        EXPECT_EQ(limited.err, "cloudops: -e:2: " + failing +
                                   ": out of memory; no later step runs (report: " +
                                   temporary.file("memory.log") + ")\n");
        EXPECT_TRUE(out.names().empty()) << spaceJoined(out.names());
        EXPECT_EQ(temporary.names(), std::vector<std::string>{"memory.log"})
            << spaceJoined(temporary.names());
        const std::string report = readFile(temporary.file("memory.log"));
        EXPECT_TRUE(contains(report, "system total:")) << report;
        // The message, then where the help it names is.
        EXPECT_EQ(countOf(report, "Out of Memory\n" + std::string(kOutOfMemoryMessage) + "\n" +
                                      kMemoryHelpLine + "\n"),
                  1)
            << report;
        EXPECT_TRUE(contentsOf(inputs.folder) == before) << "an input changed";

        fs::remove(temporary.file("memory.log"));
        const ProgramRun lifted =
            runLimited(script(c, outputs), 0, environmentWith(temporary.path()));
        EXPECT_EQ(lifted.status, 0) << lifted.err;
        EXPECT_EQ(out.names().size(), static_cast<size_t>(c.outputs)) << spaceJoined(out.names());
        EXPECT_TRUE(temporary.names().empty()) << spaceJoined(temporary.names());
    }
}

// The example scan smoothed under address-space limits a little above what
// the step needs: near the limit the worker threads' own heaps cannot grow,
// which once made the C library map every small block on its own and the
// step crawl for many minutes. It ends, with status 0 and the file
// written, or with status 1 and one line. (The work takes a few seconds; a
// run still going after a hang's bound is killed, so that a crawl fails the
// test rather than holding it.)
TEST(RunOutOfMemory, ALimitNearWhatTheStepNeedsEndsSoon) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build cannot run under an address-space limit";
#endif
    constexpr double kHang = 120.0;  // seconds
    const std::string scan = sourceRoot() + "/examples/scan.ply";
    for (const unsigned long long kilobytes : {150000ull, 175000ull}) {
        SCOPED_TRACE("ulimit -v " + std::to_string(kilobytes));
        const TempFolder temporary("oom-tight");
        const TempFolder out("oom-tight-out");
        const std::string saved = out.file("smoothed.ply");
        const ProgramRun run = runLimited({"run", "--quiet", "-e", "open " + scan, "-e",
                                           "smooth level=2 type=2", "-e", "save " + saved},
                                          kilobytes * 1024, {"TMPDIR=" + temporary.path()}, kHang);
        ASSERT_NE(run.status, -1) << "killed after " << kHang << " s";
        if (run.status == 0) {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(out.names(), std::vector<std::string>{"smoothed.ply"});
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(lineCount(run.err), 1) << run.err;
            EXPECT_TRUE(contains(run.err, ": out of memory; no later step runs")) << run.err;
            EXPECT_TRUE(out.names().empty()) << spaceJoined(out.names());
        }
    }
}

}  // namespace
