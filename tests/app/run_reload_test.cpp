// Reload Scans and Reload Points from `cloudops run` as a user runs them,
// on a generated range scan (holes at the grid's corners, as the sky leaves
// them), on the tour's scan, on point clouds, on objects made by a merge (no
// file behind them) and on scans made of lines: a reload takes the scan's
// file data at the command's step and comes near each target from either
// side, never empties a scan, gives the file's data for a target at or
// above what the file holds; and a sampling taken back with `undo` (or
// done again with `redo`) leaves the sample ratio and step factor it found,
// so that a later reload writes the same bytes as it would without the
// sampling. A resampled scan is reloaded from its file too, and a file gone,
// cut short or replaced since `open` is read by no reload, nor one changed
// in place that no longer reads: the step fails and says which file and
// what became of it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/io/scan_file.h"
#include "program_run.h"
#include "support/fifo_peer.h"
#include "support/in_place_change.h"
#include "support/normal_shapes.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

// A range scan of a plane seen from a centre: 200 x 250 cells, wide blocks
// at the four corners of the grid and one in the middle without returns
// (the samples of a step as large as the grid all fall into the corners),
// moved by `offset` (the scanner too).
ScanCloud reloadRangeScan(const double offset[3]) {
    SyntheticScan s;
    s.rows = 200;
    s.columns = 250;
    s.step = 0.003;
    s.colours = true;
    s.noise = 0.002;
    s.holes = {
        {1, 1, 70, 90}, {1, 161, 70, 90}, {131, 1, 70, 90}, {131, 161, 70, 90}, {90, 110, 20, 30}};
    ScanCloud cloud = toScanCloud(generateScan(s));
    for (size_t i = 0; i < cloud.positions.size(); ++i)
        cloud.positions[i] += offset[i % 3];
    for (int k = 0; k < 3; ++k)
        cloud.grid.scanner[k] += offset[k];
    return cloud;
}

// The counts a step's line gives ("LINE: 1200 -> 300 points"), after `from`.
std::pair<long, long> reloadCounts(const std::string& out, const std::string& line,
                                   size_t from = 0) {
    const size_t at = out.find(line + ": ", from);
    if (at == std::string::npos) return {-1, -1};
    long before = -1, after = -1;
    std::sscanf(out.c_str() + at + line.size() + 2, "%ld -> %ld", &before, &after);
    return {before, after};
}

std::string reloadScans(long target) {
    return "dialog \"Reload Scans\" Target=" + std::to_string(target);
}

// Runs the lines on the opened file, saving the result to `out`.
ProgramRun runAndSave(const std::string& in, const std::vector<std::string>& lines,
                      const std::string& out) {
    std::vector<std::string> arguments = {"run", "--quiet", "-e", "open " + in};
    for (const std::string& line : lines)
        arguments.insert(arguments.end(), {"-e", line});
    arguments.insert(arguments.end(), {"-e", "save " + out});
    return run(arguments);
}

}  // namespace

// Down to 5000, to 1, up to the file's points, down to 2000 and up to
// 10000 again: each reload reads the file and ends near its target (the
// holes cost a few samples at the corners), a target of 1 keeps a grid of
// at least one row and one column with a point in it, and the file's count
// gives the file's points, the bytes a save right after opening writes.
// Near the origin and at survey coordinates alike.
TEST(RunReload, ReloadScansTakesTheFileDataTowardEachTargetFromEitherSide) {
    const double origin[3] = {0, 0, 0}, survey[3] = {6e6, 4e6, 100};
    for (const double* offset : {origin, survey}) {
        SCOPED_TRACE(offset[0]);
        TempFiles files;
        const std::string in = files("reload-range.ply"), opened = files("reload-opened.ply"),
                          one = files("reload-one.ply"), full = files("reload-full.ply");
        const ScanCloud scan = reloadRangeScan(offset);
        writeCloud(in, scan);
        const long points = static_cast<long>(scan.size());
        ASSERT_GT(points, 20000);
        const ProgramRun result =
            run({"run", "--quiet",           "-e", "open " + in,          "-e", "save " + opened,
                 "-e",  reloadScans(5000),   "-e", reloadScans(1),        "-e", "save " + one,
                 "-e",  reloadScans(points), "-e", "save " + full,        "-e", reloadScans(2000),
                 "-e",  reloadScans(10000),  "-e", "dialog \"Scan Info\""});
        ASSERT_EQ(result.status, 0) << result.err;
        struct Expected {
            long target, low, high;
        };
        const Expected steps[] = {
            {5000, 4500, 5300},   {1, 1, 4}, {points, points, points}, {2000, 1800, 2150},
            {10000, 9000, 10600},
        };
        size_t from = 0;
        long held = points;
        for (const Expected& step : steps) {
            SCOPED_TRACE(step.target);
            const auto [before, after] = reloadCounts(result.out, reloadScans(step.target), from);
            EXPECT_EQ(before, held) << result.out;
            EXPECT_GE(after, step.low) << result.out;
            EXPECT_LE(after, step.high) << result.out;
            from = result.out.find(reloadScans(step.target) + ": ", from) + 1;
            held = after;
        }
        const ScanCloud kept = readCloud(one);
        EXPECT_GE(kept.size(), 1u);
        EXPECT_GE(kept.grid.rows, 1);
        EXPECT_GE(kept.grid.columns, 1);
        EXPECT_TRUE(readFile(full) == readFile(opened)) << "the file's data, byte for byte";
        EXPECT_TRUE(contains(result.out, "Sampling: 2\n")) << "a thinned scan says so";
    }
}

// A reload never empties a scan: scans made of lines (no file behind
// them) reloaded to a target of 1 keep a point each, and a second such
// reload has nothing to do: their grids are too small to resample. A cloud thinned by Reload Scans
// gets its file's points back from a higher target. A merge of two clouds (no file) is thinned by
// Reload Points, never below one point, and Reload Scans fails on it whatever the target: there is
// no file to reload from.
TEST(RunReload, EveryKindOfObjectIsReloadedTowardItsTargetAndNeverEmptied) {
    TempFiles files;
    const std::string lines = files("reload-lines.ply");
    const ProgramRun made = runExecutable(MAKE_LINE_SCAN_PATH, {lines});
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramRun ordered = run({"run", "--quiet", "-e", "open " + lines, "-e",
                                    "dialog \"Order Scanlines\" Apply=press", "-e",
                                    reloadScans(500), "-e", reloadScans(1), "-e", reloadScans(1)});
    ASSERT_EQ(ordered.status, 0) << ordered.err;
    const auto [scans, thinned] = reloadCounts(ordered.out, reloadScans(500));
    EXPECT_GT(scans, 10000) << ordered.out;
    EXPECT_GE(thinned, 450) << ordered.out;
    EXPECT_LE(thinned, 600) << ordered.out;
    const size_t first = ordered.out.find(reloadScans(1) + ": ");
    const auto [before, least] = reloadCounts(ordered.out, reloadScans(1));
    EXPECT_EQ(before, thinned);
    EXPECT_GE(least, 2) << "a point in each of the two scans: " << ordered.out;
    EXPECT_LE(least, 8) << ordered.out;
    EXPECT_EQ(reloadCounts(ordered.out, reloadScans(1), first + 1), std::make_pair(least, least));
    const std::string again =
        ordered.out.substr(ordered.out.find(reloadScans(1) + ": ", first + 1));
    EXPECT_TRUE(contains(again.substr(0, again.find('\n')),
                         "; nothing changed: reload-lines.ply / 1 is a grid of 3 x 2, too small to "
                         "resample"))
        << ordered.out;

    const std::string a = files("reload-a.ply"), b = files("reload-b.ply");
    ScanCloud sphere;
    sphere.positions = sphereShape(3000, 1.0, 0, 0, 0, 0.0, 5).xyz;
    writeCloud(a, sphere);
    sphere.positions = sphereShape(2000, 1.0, 3, 0, 0, 0.0, 6).xyz;
    writeCloud(b, sphere);
    // A cloud with its file: down and back up to the file's points.
    const std::string opened = files("reload-a-opened.ply"), back = files("reload-a-back.ply");
    const ProgramRun cloud = run({"run", "--quiet", "-e", "open " + a, "-e", "save " + opened, "-e",
                                  reloadScans(500), "-e", reloadScans(3000), "-e", "save " + back});
    ASSERT_EQ(cloud.status, 0) << cloud.err;
    EXPECT_EQ(reloadCounts(cloud.out, reloadScans(500)), std::make_pair(3000L, 500L)) << cloud.out;
    EXPECT_EQ(reloadCounts(cloud.out, reloadScans(3000)), std::make_pair(500L, 3000L)) << cloud.out;
    EXPECT_TRUE(readFile(back) == readFile(opened)) << "the file's points, byte for byte";

    const std::string merge = "merge_point_objects name=M create_clusters=0 double_precision=1";
    const ProgramRun merged =
        run({"run", "--quiet", "-e", "open " + a + " " + b, "-e", merge, "-e",
             "dialog \"Reload Points\" Target=1000", "-e", "dialog \"Reload Points\" Target=1"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(reloadCounts(merged.out, "dialog \"Reload Points\" Target=1000"),
              std::make_pair(5000L, 1000L))
        << merged.out;
    EXPECT_EQ(reloadCounts(merged.out, "dialog \"Reload Points\" Target=1"),
              std::make_pair(1000L, 1L))
        << merged.out;
    // Reload Scans cannot reload an object without a file: it fails alike
    // whatever the target (the dialog's own, those above the dialog's
    // range of 0 .. 0), and the merge stays.
    for (const std::string target : {"", " Target=1", " Target=500"}) {
        SCOPED_TRACE(target);
        const std::string line = "dialog \"Reload Scans\"" + target;
        const ProgramRun refused =
            run({"run", "--quiet", "-e", "open " + a + " " + b, "-e", merge, "-e", line});
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_EQ(refused.err,
                  "cloudops: -e:3: dialog \"Reload Scans\": M has no file to reload "
                  "from; nothing was changed\n");
        EXPECT_FALSE(contains(refused.out, "Reload Scans")) << "no step line: " << refused.out;
    }
}

// The tour's pass1.ply (246 x 83 cells, 19,420 points) sampled by 2 (4,876
// points) and reloaded to a target of 5,000 has its file's data resampled at
// the command's step, sqrt(0.95 x 19,420 / 5,000) = 1.920885: 5,193 points,
// those `dialog "Resample Scan"` gives the file at that step. With a strip
// of cells deleted after the sampling (4,843 points), a target of 4,800
// brings them back with the file's data. `undo` after each reload gives
// back exactly what was there.
TEST(RunReload, AThinnedScanIsReloadedFromItsFileAtTheCommandsStep) {
    TempFiles files;
    const std::string lines = files("reload-tour-lines.ply"), pass1 = files("reload-pass1.ply"),
                      pass2 = files("reload-pass2.ply");
    const ProgramRun made = runExecutable(MAKE_LINE_SCAN_PATH, {lines});
    ASSERT_EQ(made.status, 0) << made.err;
    const ProgramRun ordered =
        run({"run", "--quiet", "-e", "open " + lines, "-e",
             "dialog \"Order Scanlines\" Apply=press", "-e", "save " + pass1 + " " + pass2});
    ASSERT_EQ(ordered.status, 0) << ordered.err;
    struct Case {
        std::vector<std::string> edit;
        long held, target;
        const char* step;  // the command's step, as Resample Scan takes it
        long reloaded;     // the points Resample Scan gives the file at that step
    };
    const std::string deleteStrip[] = {"select box 2.25 -0.1 -1 2.45 0.1 1", "grid_delete"};
    const Case cases[] = {
        {{"ordered_sample ratio=2"}, 4752, 5000, "1.920885212603814", 5193},
        {{"ordered_sample ratio=2", deleteStrip[0], deleteStrip[1]},
         4719,
         4800,
         "1.960495260557053",
         -1},
    };
    const std::string before = files("reload-before.ply"), after = files("reload-after.ply"),
                      undone = files("reload-undone.ply"),
                      resampled = files("reload-resampled.ply");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<std::string> steps = c.edit;
        steps.insert(steps.end(), {"save " + before, reloadScans(c.target), "save " + after, "undo",
                                   "save " + undone});
        const ProgramRun result = runAndSave(pass1, steps, files("reload-end.ply"));
        ASSERT_EQ(result.status, 0) << result.err;
        const auto [held, reloaded] = reloadCounts(result.out, reloadScans(c.target));
        EXPECT_EQ(held, c.held) << result.out;
        EXPECT_FALSE(contains(result.out, "nothing changed")) << result.out;
        EXPECT_TRUE(readFile(undone) == readFile(before)) << "undo gives the scan back exactly";
        const std::string resample = std::string("dialog \"Resample Scan\" Step=") + c.step;
        const ProgramRun file = runAndSave(pass1, {resample}, resampled);
        ASSERT_EQ(file.status, 0) << file.err;
        const long expected = reloadCounts(file.out, resample).second;
        if (c.reloaded > 0) {
            EXPECT_EQ(expected, c.reloaded) << file.out;
        }
        EXPECT_EQ(reloaded, expected) << result.out;
        EXPECT_GT(reloaded, c.held) << "the file's data at the step: the deleted cells back";
        EXPECT_EQ(readCloud(after).positions, readCloud(resampled).positions);
    }
}

// A sampling and its undo leave the object as it found it, sample ratio
// (point objects) and step factor (scans) included: a reload afterwards
// writes the bytes the reload alone writes, keeping what was done to the
// object before (smoothing, deleted points) rather than reading the file
// again. Redo of the sampling gives its ratio back: the reload then writes
// what it writes right after the sampling.
TEST(RunReload, ASamplingTakenBackOrDoneAgainLeavesTheReloadItsBytes) {
    TempFiles files;
    const std::string cloud = files("reload-sphere.ply"), scan = files("reload-scan.ply");
    ScanCloud sphere;
    sphere.positions = sphereShape(5000, 1.0, 0, 0, 0, 0.002, 7).xyz;
    writeCloud(cloud, sphere);
    const double origin[3] = {0, 0, 0};
    writeCloud(scan, reloadRangeScan(origin));
    struct Input {
        std::string path;
        std::vector<std::string> edit;  // what the user did first
        std::string reload;
        std::vector<std::string> samplings;  // each taken back and done again
    };
    const Input inputs[] = {
        {cloud,
         {"smooth level=1 type=0"},
         reloadScans(4000),
         {"sample max_spacing=0.05 curvature=0 preserve_boundary=0", "uniform_sample size=0.05",
          "random_sample percentage=25", "dialog \"Reload Points\" Target=1500"}},
        {scan,
         {"select box -10 -10 -10 10 0 10", "grid_delete"},
         reloadScans(8000),
         {"ordered_sample ratio=2", reloadScans(3000)}},
    };
    const std::string alone = files("reload-alone.ply"), undone = files("reload-undone.ply"),
                      sampled = files("reload-sampled.ply"), redone = files("reload-redone.ply");
    for (const Input& input : inputs) {
        const auto with = [&input](std::vector<std::string> lines) {
            lines.insert(lines.begin(), input.edit.begin(), input.edit.end());
            return lines;
        };
        const ProgramRun first = runAndSave(input.path, with({input.reload}), alone);
        ASSERT_EQ(first.status, 0) << first.err;
        for (const std::string& sampling : input.samplings) {
            SCOPED_TRACE(sampling);
            // Sampled and reloaded; both taken back, the sampling done
            // again and reloaded; both taken back and reloaded.
            const ProgramRun result =
                runAndSave(input.path,
                           with({sampling, input.reload, "save " + sampled, "undo", "undo", "redo",
                                 input.reload, "save " + redone, "undo", "undo", input.reload}),
                           undone);
            ASSERT_EQ(result.status, 0) << result.err;
            EXPECT_TRUE(readFile(undone) == readFile(alone)) << "undo leaves the reload its bytes";
            EXPECT_TRUE(readFile(redone) == readFile(sampled))
                << "redo gives the sampling's ratio back";
            EXPECT_FALSE(readFile(sampled) == readFile(alone))
                << "the sampling matters to the reload";
        }
    }
}

namespace {

// A range scan of a plane seen from a centre, `rows` x `columns` cells with
// a block at one corner without returns.
ScanCloud smallRangeScan(int rows, int columns) {
    SyntheticScan s;
    s.rows = rows;
    s.columns = columns;
    s.step = 0.01;
    s.holes = {{1, 1, rows / 4, columns / 4}};
    return toScanCloud(generateScan(s));
}

}  // namespace

// Resample Scan leaves a scan that is no longer its file's data at step 1
// (Scan Info's sampling is the step): Reload Scans reads the file and
// resamples it at the command's step, as it does on the scan as opened,
// rather than thinning the samples further. Undo of the reload and of the
// resampling gives each record back.
TEST(RunReload, AResampledScanIsReloadedFromItsFile) {
    TempFiles files;
    const std::string in = files("resampled.ply"), reloaded = files("resampled-reloaded.ply"),
                      direct = files("resampled-direct.ply");
    writeCloud(in, smallRangeScan(40, 50));
    const ProgramRun result = run({"run", "--quiet",
                                   "-e",  "open " + in,
                                   "-e",  "dialog \"Resample Scan\" Step=3",
                                   "-e",  "dialog \"Scan Info\"",
                                   "-e",  reloadScans(1200),
                                   "-e",  "save " + reloaded,
                                   "-e",  "undo",
                                   "-e",  "dialog \"Scan Info\"",
                                   "-e",  "undo",
                                   "-e",  "dialog \"Scan Info\"",
                                   "-e",  reloadScans(1200),
                                   "-e",  "save " + direct});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto [opened, resampled] = reloadCounts(result.out, "dialog \"Resample Scan\" Step=3");
    EXPECT_LT(resampled, opened / 8) << result.out;
    const size_t first = result.out.find(reloadScans(1200) + ": ");
    const auto [held, fromFile] = reloadCounts(result.out, reloadScans(1200));
    EXPECT_EQ(held, resampled);
    EXPECT_EQ(reloadCounts(result.out, reloadScans(1200), first + 1),
              std::make_pair(opened, fromFile))
        << "the file at the step, as on the scan opened: " << result.out;
    EXPECT_GE(fromFile, 1200) << result.out;
    EXPECT_TRUE(readFile(reloaded) == readFile(direct));
    // After the resampling, after the reload's undo, after the resampling's.
    const size_t resampledInfo = result.out.find("Sampling: 3\n");
    const size_t undoneReload = result.out.find("Sampling: 3\n", resampledInfo + 1);
    const size_t undoneResampling = result.out.find("Sampling: 1\n");
    EXPECT_NE(resampledInfo, std::string::npos) << result.out;
    EXPECT_NE(undoneReload, std::string::npos) << result.out;
    EXPECT_TRUE(undoneResampling != std::string::npos && undoneResampling > undoneReload)
        << result.out;
}

// A reload reads only the file an object was opened from: once that file
// is gone, cut short or replaced by another scan (done while the run waits
// for a FIFO to open), Reload Scans on a thinned scan or point cloud fails,
// naming the file and what became of it, and changes nothing; so does a
// merge that reloads its scans' full data. A file changed in place, its
// size and modification time put back, is read and refused by its reader:
// the step names the file and gives the reader's reason.
TEST(RunReload, AFileGoneCutShortReplacedOrChangedInPlaceIsNotReloaded) {
    TempFiles files;
    const std::string scan = files("changed-scan.ply"), cloud = files("changed-cloud.ply"),
                      other = files("changed-other.ply"), sync = files("changed-sync.xyz");
    const ScanCloud scanData = smallRangeScan(30, 40);
    ScanCloud cloudData;
    cloudData.positions = sphereShape(2000, 1.0, 0, 0, 0, 0.0, 5).xyz;
    const ScanCloud otherData = smallRangeScan(6, 5);
    const std::string merge =
        std::string(kMergeLine).replace(std::string(kMergeLine).find("=false"), 6, "=true");
    struct Object {
        const std::string& path;
        const ScanCloud& data;
        std::string thin;
        std::string step;  // the step that reads the file
        // One byte of the file that no longer reads, and what it becomes:
        // the scan's last cell points far beyond its vertices, the cloud's
        // vertex element is renamed.
        std::function<std::int64_t(const std::string& path)> spoiledByte;
        unsigned char spoiled;
    };
    const auto lastByte = [](const std::string&) -> std::int64_t { return -1; };
    const auto vertexElement = [](const std::string& path) -> std::int64_t {
        std::ifstream in(path, std::ios::binary);
        std::string head(1024, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        const size_t at = head.find("element vertex");
        return at == std::string::npos ? 0 : static_cast<std::int64_t>(at + 13);
    };
    const Object objects[] = {
        {scan, scanData, "ordered_sample ratio=2", reloadScans(900), lastByte, 0x7f},
        {cloud, cloudData, "random_sample percentage=25", reloadScans(1500), vertexElement, 'z'},
        {scan, scanData, "ordered_sample ratio=2", merge, lastByte, 0x7f}};
    struct Change {
        const char* what;
        std::function<void(const Object&)> apply;
        const char* problem;  // the words after the file's path
        bool readersReason;   // the reader's reason follows them
    };
    const Change changes[] = {
        {"gone", [](const Object& object) { std::remove(object.path.c_str()); }, " is gone", false},
        {"cut short",
         [](const Object& object) {
             ASSERT_EQ(::truncate(object.path.c_str(), std::filesystem::file_size(object.path) / 2),
                       0);
         },
         " has changed since it was opened (", false},
        {"replaced", [&](const Object& object) { writeCloud(object.path, otherData); },
         " has changed since it was opened (", false},
        {"changed in place",
         [](const Object& object) {
             ASSERT_TRUE(
                 changeByteInPlace(object.path, object.spoiledByte(object.path), object.spoiled));
         },
         " cannot be read: ", true},
    };
    for (const Object& object : objects) {
        for (const Change& change : changes) {
            SCOPED_TRACE(object.step + ", the file " + change.what);
            writeCloud(object.path, object.data);
            writeCloud(other, object.data);
            ASSERT_EQ(mkfifo(sync.c_str(), 0600), 0);
            const std::string name = std::filesystem::path(object.path).filename();
            std::unique_ptr<FifoPeer> writer =
                FifoPeer::writer(sync, "0 0 0\n", [&] { change.apply(object); });
            const ProgramRun result =
                run({"run", "--quiet", "-e", "open " + object.path + " " + other, "-e", object.thin,
                     "-e", "open " + sync, "-e",
                     "activate " + name + " " + std::filesystem::path(other).filename().string(),
                     "-e", object.step});
            writer->stop();
            std::remove(sync.c_str());
            EXPECT_EQ(result.status, 1) << result.out;
            const std::string failed = "cloudops: -e:5: ";
            EXPECT_EQ(result.err.rfind(failed, 0), 0u) << result.err;
            std::string problem = change.problem;
            if (change.readersReason) {
                // As `open` would refuse the file now.
                ScanCloud refused;
                std::string error;
                ASSERT_FALSE(readScanFile(object.path, refused, error));
                problem += error.substr(object.path.size() + 2);
            }
            EXPECT_TRUE(contains(result.err, ": the file " + object.path + problem)) << result.err;
            EXPECT_TRUE(contains(result.err, "; nothing was changed\n")) << result.err;
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
}
