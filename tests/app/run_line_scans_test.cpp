// `cloudops run` on line scans whose passes are numbered from 0 and from 1:
// every scan-line command sees every pass, the files save back as read,
// Interpolate Points makes the spacing asked for, the border a sample
// keeps is the ends of the lines, every line command gives the same
// result far from zero, and a line scan saved and opened again answers
// every line command as the one in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "examples/line_scan_example.h"
#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/temp_files.h"

using namespace program_test;

namespace {

// The example line scan with its passes numbered from `first`.
ScanCloud exampleFrom(int first) {
    ScanCloud cloud = line_scan_example::makeLineScan();
    const int shift = 1 - first;
    for (size_t i = 0; i < cloud.scanLines.records.size(); i += 3)
        cloud.scanLines.records[i] = static_cast<std::uint16_t>(cloud.scanLines.records[i] - shift);
    for (ScanLineDirection& d : cloud.scanLines.directions)
        d.scan = static_cast<std::uint16_t>(d.scan - shift);
    return cloud;
}

// The pass numbers a PLY file holds, as written in it.
std::set<int> passesInFile(const std::string& path) {
    const ScanCloud cloud = readCloud(path);
    const int shift = cloud.scanLines.passesFromZero ? 1 : 0;
    std::set<int> passes;
    for (size_t i = 0; i < cloud.scanLines.records.size(); i += 3)
        passes.insert(cloud.scanLines.records[i] - shift);
    return passes;
}

// The text of `out` after "COMMAND: " up to the end of its line.
std::string reportOf(const std::string& out, const std::string& command) {
    const size_t at = out.find(command + ": ");
    if (at == std::string::npos) return "";
    const size_t from = at + command.size() + 2;
    const std::string rest = out.substr(from, out.find('\n', from) - from);
    return rest.substr(0, rest.find(" in "));
}

TEST(RunLineScans, PassesFromZeroReachEveryCommandAndSaveBackAsRead) {
    struct Result {
        std::string interpolated, resampled, shown;
        long faces = 0;
    };
    std::map<int, Result> results;
    for (int first : {0, 1}) {
        SCOPED_TRACE("passes from " + std::to_string(first));
        const std::string stem = "lines-from" + std::to_string(first);
        const std::string in = temp(stem + ".ply"), saved = temp(stem + "-saved.ply"),
                          mesh = temp(stem + "-mesh.ply"), a = temp(stem + "-a.ply"),
                          b = temp(stem + "-b.ply"), undone = temp(stem + "-undone.ply");
        writeCloud(in, exampleFrom(first));
        const std::string points = "dialog \"Interpolate Points\" Spacing=0.0001 GapWidth=0.001";
        const std::string sweep = "interpolate_scanlines spacing=0.01";
        const std::string show = "dialog \"Display Scan Line\" Scan=1 Line=1";
        const ProgramRun run1 = run({"run",
                                     "-e",
                                     "open " + in,
                                     "-e",
                                     "save " + saved,
                                     "-e",
                                     points,
                                     "-e",
                                     sweep,
                                     "-e",
                                     "undo",
                                     "-e",
                                     "dialog \"Mesh Scan Lines\" Filter=90",
                                     "-e",
                                     "save " + mesh,
                                     "-e",
                                     "undo",
                                     "-e",
                                     "dialog \"Split Scanlines\"",
                                     "-e",
                                     "save " + a + " " + b,
                                     "-e",
                                     "undo",
                                     "-e",
                                     show,
                                     "-e",
                                     "dialog \"Display Scan Line\" ShowScan=off ShowLine=off",
                                     "-e",
                                     "save " + undone});
        ASSERT_EQ(run1.status, 0) << run1.err;
        EXPECT_EQ(readFile(saved), readFile(in)) << "open then save keeps the file";
        EXPECT_EQ(readFile(undone), readFile(in)) << "undo gives every step back";
        Result& r = results[first];
        r.interpolated = reportOf(run1.out, points);
        r.resampled = reportOf(run1.out, sweep);
        r.shown = reportOf(run1.out, show);
        r.faces = plyFaceCount(mesh);
        // Lines without a gap wider than the spacing: every pass as it was.
        EXPECT_EQ(r.interpolated, "60300 -> 60300 points") << "no pass is left out";
        EXPECT_TRUE(contains(run1.out, points + ": 60300 -> 60300 points in "));
        EXPECT_TRUE(contains(run1.out, "; nothing changed: no gap longer than 0.0001"));
        EXPECT_EQ(r.shown, "60300 -> 60300 points, 300 selected") << "pass 1 as held";
        // Split: the first pass alone, then the second, each as numbered.
        EXPECT_EQ(passesInFile(a), std::set<int>{first});
        EXPECT_EQ(passesInFile(b), std::set<int>{first + 1});
        EXPECT_EQ(readCloud(a).size(), 30300u);
        for (const std::string& path : {in, saved, mesh, a, b, undone})
            std::remove(path.c_str());
    }
    // Both numberings make the same points and the same mesh.
    EXPECT_EQ(results[0].resampled, results[1].resampled);
    EXPECT_NE(results[0].resampled.find("60300 -> "), std::string::npos);
    EXPECT_EQ(results[0].faces, results[1].faces);
    EXPECT_GT(results[0].faces, 50000);
}

TEST(RunLineScans, PassesThatCannotAllBeHeldAreRefusedWithTheVertex) {
    const std::string in = temp("passes-0-65535.ply");
    FILE* file = std::fopen(in.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(
        "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
        "property float z\nproperty ushort scan\nproperty ushort line\nend_header\n"
        "0 0 0 0 1\n1 0 0 65535 1\n",
        file);
    std::fclose(file);
    const ProgramRun refused = run({"run", "-e", "open " + in});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "cloudops: -e:1: " + in +
                               ": line 11: vertex 2 of 2: scan 65535 and the scan 0 of vertex 1 "
                               "make 65536 passes (at most 65535 are held)\n");
    std::remove(in.c_str());
}

TEST(RunLineScans, InterpolatePointsMakesTheSpacingAskedFor) {
    // Lines of points 0.0001 apart along x (on a gentle curve, so a little
    // more along the surface), every other line with a gap of three
    // spacings, filled at a spacing of 0.00011: the gaps get two points each
    // (no spacing made is above the one asked for), the other spacings stay,
    // and a second fill changes nothing.
    LineSheetScan sheet;
    sheet.lines = 10;
    sheet.pointsPerLine = 60;
    sheet.spacing = 0.0001;
    sheet.gapEvery = 2;
    const ScanCloud cloud = sheet.make();
    const std::string in = temp("sheet-spacing.ply"), filled = temp("sheet-spacing-filled.ply");
    writeCloud(in, cloud);
    const std::string fill = "dialog \"Interpolate Points\" Spacing=0.00011 GapWidth=0.001";
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e", fill, "-e", "save " + filled, "-e", fill});
    ASSERT_EQ(result.status, 0) << result.err;
    const size_t expected = cloud.size() + 2 * static_cast<size_t>(sheet.gapCount());
    const ScanCloud even = readCloud(filled);
    ASSERT_EQ(even.size(), expected);
    EXPECT_TRUE(contains(result.out, fill + ": " + std::to_string(expected) + " -> " +
                                         std::to_string(expected) + " points"))
        << result.out;
    // Along every line the points follow each other at the spacing.
    std::map<std::tuple<int, int, int>, size_t> order;
    for (size_t i = 0; i < even.size(); ++i) {
        const std::uint16_t* r = &even.scanLines.records[3 * i];
        order[{r[0], r[1], r[2]}] = i;
    }
    ASSERT_EQ(order.size(), even.size());
    size_t checked = 0;
    for (auto it = order.begin(), next = std::next(it); next != order.end(); ++it, ++next) {
        if (std::get<1>(it->first) != std::get<1>(next->first)) continue;
        const double* p = &even.positions[3 * it->second];
        const double* q = &even.positions[3 * next->second];
        const double d = std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
        EXPECT_NEAR(d, 0.0001, 0.000001) << std::get<1>(it->first) << " " << std::get<2>(it->first);
        ++checked;
    }
    EXPECT_EQ(checked, even.size() - static_cast<size_t>(sheet.lines));
    std::remove(in.c_str());
    std::remove(filled.c_str());
}

// Interpolate Points on a line scan of floats (every coordinate one a float
// holds, as read from a float file) across x at 0, 100 and 1000 m
// (its lines along y, points 0.305 mm apart): a spacing of 0.14 mm gives
// every gap floor(0.305 / 0.14) = 2 points wherever the lines lie; the
// rounding of the floats at 1000 m along x takes no step from a gap that
// runs across it.
TEST(RunLineScans, InterpolatePointsFillsTheGapsAlikeWhereverTheLinesLie) {
    const std::string fill = "dialog \"Interpolate Points\" Spacing=0.00014 GapWidth=0.001";
    const auto asFloat = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    for (const double x : {0.0, 100.0, 1000.0}) {
        SCOPED_TRACE(x);
        ScanCloud cloud;
        for (int line = 1; line <= 2; ++line)
            for (int k = 0; k < 4; ++k) {
                const double y = asFloat(k * 0.000305), z = asFloat(line * 0.001);
                cloud.positions.insert(cloud.positions.end(), {x, y, z});
                cloud.scanLines.records.insert(
                    cloud.scanLines.records.end(),
                    {1, static_cast<std::uint16_t>(line), static_cast<std::uint16_t>(k + 1)});
            }
        const std::string in = temp("float-lines.ply");
        writeCloud(in, cloud);
        const ProgramRun result = run({"run", "-e", "open " + in, "-e", fill});
        ASSERT_EQ(result.status, 0) << result.err;
        // Three gaps a line, two points each.
        EXPECT_TRUE(contains(result.out, fill + ": 8 -> 20 points in ")) << result.out;
        std::remove(in.c_str());
    }
}

// `sample ... preserve_boundary=1` on a line scan keeps the border the
// lines give: the first and the last point of every line. The lines along
// the sheet's edges are no border of their own: a sample thins them as it
// thins the rest (a cloud's border would keep them whole).
TEST(RunLineScans, ASampleKeepsTheEndsOfTheLines) {
    LineSheetScan sheet;
    sheet.lines = 10;
    sheet.pointsPerLine = 50;
    const ScanCloud cloud = sheet.make();
    const std::string in = temp("sheet-border.ply"), sampled = temp("sheet-border-sampled.ply");
    writeCloud(in, cloud);
    const ProgramRun result =
        run({"run", "-e", "open " + in, "-e",
             "sample max_spacing=0.05 curvature=0 preserve_boundary=1", "-e", "save " + sampled});
    ASSERT_EQ(result.status, 0) << result.err;
    const ScanCloud kept = readCloud(sampled);
    ASSERT_LT(kept.size(), cloud.size() / 2);
    // Per line: its positions along the line that were kept.
    std::map<int, std::set<int>> keptOf;
    for (size_t i = 0; i < kept.size(); ++i)
        keptOf[kept.scanLines.records[3 * i + 1]].insert(kept.scanLines.records[3 * i + 2]);
    ASSERT_EQ(keptOf.size(), static_cast<size_t>(sheet.lines));
    for (const auto& [line, positions] : keptOf) {
        SCOPED_TRACE(line);
        EXPECT_EQ(*positions.begin(), 1);
        EXPECT_EQ(*positions.rbegin(), sheet.pointsPerLine);
    }
    EXPECT_LT(keptOf.begin()->second.size(), static_cast<size_t>(sheet.pointsPerLine / 2))
        << "the first line thinned";
    EXPECT_LT(keptOf.rbegin()->second.size(), static_cast<size_t>(sheet.pointsPerLine / 2))
        << "the last line thinned";
    std::remove(in.c_str());
    std::remove(sampled.c_str());
}

// A small line scan of two passes, moved by `offset`: pass 1 of seven
// lines of 30 points 0.5 mm apart along x, 1 mm apart in y, its fourth
// line scanning the third again 0.02 mm off; pass 2 of five lines, its
// second with a spike; every line wavy in z, seen along -z and starting
// at its own x (lines that end level would leave the meshes ties to break).
ScanCloud twoPassScan(const double* offset) {
    ScanCloud cloud;
    auto line = [&](int scan, int number, double y, double shift, int spike) {
        const double x0 = shift + 0.00011 * ((3 * number + scan) % 4);
        for (int k = 0; k < 30; ++k) {
            const double z = 0.0004 * std::sin(0.3 * k + 0.5 * number) + (k == spike ? 0.003 : 0);
            cloud.positions.insert(cloud.positions.end(),
                                   {offset[0] + x0 + 0.0005 * k, offset[1] + y, offset[2] + z});
            cloud.scanLines.records.insert(
                cloud.scanLines.records.end(),
                {static_cast<std::uint16_t>(scan), static_cast<std::uint16_t>(number),
                 static_cast<std::uint16_t>(k + 1)});
        }
        ScanLineDirection d;
        d.scan = static_cast<std::uint16_t>(scan);
        d.line = static_cast<std::uint16_t>(number);
        d.direction[2] = -1;
        cloud.scanLines.directions.push_back(d);
    };
    for (int l = 1; l <= 7; ++l)
        line(1, l, 0.001 * (l < 4 ? l - 1 : l - 2) + (l == 4 ? 0.00002 : 0), l == 4 ? 0.0001 : 0,
             -1);
    for (int l = 1; l <= 5; ++l)
        line(2, l, 0.0065 + 0.001 * (l - 1), 0, l == 2 ? 15 : -1);
    return cloud;
}

// The faces of a binary little-endian PLY file the program wrote (three
// corners each), after its vertices of three floats or doubles.
std::vector<std::int32_t> plyFaces(const std::string& path) {
    const std::string bytes = readFile(path);
    const size_t body = bytes.find("end_header\n") + 11;
    const long faces = plyFaceCount(path);
    if (body < 11 || faces <= 0) return {};
    const size_t vertices = std::stoul(bytes.substr(bytes.find("element vertex ") + 15));
    const size_t vertexSize = contains(bytes.substr(0, body), "property double x\n") ? 24 : 12;
    std::vector<std::int32_t> corners(3 * static_cast<size_t>(faces));
    const size_t at = body + vertices * vertexSize;
    for (size_t f = 0; f < static_cast<size_t>(faces) && at + 13 * (f + 1) <= bytes.size(); ++f)
        std::memcpy(&corners[3 * f], bytes.data() + at + 13 * f + 1, 12);
    return corners;
}

// Every line-scan command on the scan near zero and moved far from it (in
// survey coordinates, stored as doubles): after taking the offset away,
// the same points, normals and faces, each point within 1e-6 of the scan's
// size; the far results saved in doubles. Each command changes the scan.
TEST(RunLineScans, EveryLineCommandGivesTheSameResultFarFromZero) {
    struct Case {
        const char* line;
        int outputs;  // the objects saved after it
    };
    const Case cases[] = {
        {"dialog \"Clean Scanlines\"", 1},
        {"dialog \"Remove Outliers Scanlines\"", 1},
        {"dialog \"Shade Scanlines\"", 1},
        {"dialog \"Smooth Scanlines\" Smooth=3 Apply=press", 1},
        {"dialog \"Mesh Scan Lines\"", 1},
        {"dialog \"Split Scanlines\"", 2},
        {"dialog \"Order Scanlines\" Apply=press", 1},
        {"dialog \"Interpolate Points\" Spacing=0.0002 GapWidth=0.001", 1},
        {"interpolate_scanlines spacing=0.0004", 1},
    };
    const double zero[3] = {0, 0, 0}, far[3] = {6e6, 4e6, 100};
    const std::string nearIn = temp("lines-near.ply"), farIn = temp("lines-far.ply");
    writeCloud(nearIn, twoPassScan(zero));
    writeCloud(farIn, twoPassScan(far));
    const double size = 0.0146;  // the longest side of the scan's box
    // One case; a failed assertion ends only its own case.
    auto check = [&](const Case& c) {
        std::vector<ScanCloud> results[2];
        std::string farBytes;
        for (int side = 0; side < 2; ++side) {
            std::vector<std::string> saved;
            std::string save = "save";
            for (int k = 0; k < c.outputs; ++k) {
                saved.push_back(
                    temp("lines-out" + std::to_string(side) + std::to_string(k) + ".ply"));
                save += " " + saved.back();
            }
            const ProgramRun result =
                run({"run", "--quiet", "-e", "open " + (side ? farIn : nearIn), "-e", c.line, "-e",
                     save});
            ASSERT_EQ(result.status, 0) << result.err;
            for (const std::string& path : saved) {
                results[side].push_back(readCloud(path));
                results[side].back().faces = plyFaces(path);
                if (side == 1) farBytes += readFile(path).substr(0, 400);
                std::remove(path.c_str());
            }
        }
        EXPECT_TRUE(contains(farBytes, "property double x\n")) << "far results in doubles";
        double worst = 0, worstNormal = 0;
        for (int k = 0; k < c.outputs; ++k) {
            const ScanCloud& a = results[0][static_cast<size_t>(k)];
            const ScanCloud& b = results[1][static_cast<size_t>(k)];
            ASSERT_EQ(a.size(), b.size()) << k;
            ASSERT_GT(a.size(), 0u);
            ASSERT_EQ(a.normals.size(), b.normals.size());
            EXPECT_EQ(a.faces, b.faces);
            for (size_t i = 0; i < a.positions.size(); ++i)
                worst = std::max(worst, std::fabs(b.positions[i] - far[i % 3] - a.positions[i]));
            for (size_t i = 0; i < a.normals.size(); ++i)
                worstNormal = std::max(worstNormal, std::fabs(b.normals[i] - a.normals[i]));
        }
        EXPECT_LE(worst, 1e-6 * size);
        // Normals are held in codes of 2^-13 pi steps: at most one apart.
        EXPECT_LE(worstNormal, M_PI / 8192);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        check(c);
    }
    std::remove(nearIn.c_str());
    std::remove(farIn.c_str());
}

// The line commands that smooth (Smooth Scanlines, and Mesh Scan Lines and
// Order Scanlines, which smooth the lines they zip) move each point by its
// neighbours within a radius. A neighbour that lies within float rounding of
// the radius is taken on one side of the origin and left on the other, so
// far from zero a few points of the example scan (60,300 points, 3 m
// across) move differently; this measures how many and by how much (the
// figures the docs give), and every other point stays within 1e-6 of the
// scan's size.
TEST(RunLineScans, SmoothingFarFromZeroMovesFewPointsOfTheExampleDifferently) {
    struct Case {
        const char* line;
        int outputs;
        size_t differing;  // points beyond 1e-6 of the size, at most
        double worst;      // their largest difference (m), at most
    };
    const Case cases[] = {
        {"dialog \"Smooth Scanlines\" Apply=press", 1, 18, 0.00025},
        {"dialog \"Mesh Scan Lines\"", 1, 9, 0.00025},
        {"dialog \"Order Scanlines\" Apply=press", 2, 51, 0.00018},
    };
    const double far[3] = {6e6, 4e6, 100};
    const double size = 3.0;
    ScanCloud example = line_scan_example::makeLineScan();
    const std::string nearIn = temp("example-near.ply"), farIn = temp("example-far.ply");
    writeCloud(nearIn, example);
    for (size_t i = 0; i < example.positions.size(); ++i)
        example.positions[i] += far[i % 3];
    writeCloud(farIn, example);
    // One run per side: each command, its results saved, then undone.
    std::vector<ScanCloud> results[2];
    for (int side = 0; side < 2; ++side) {
        std::vector<std::string> arguments = {"run", "--quiet", "-e",
                                              "open " + (side ? farIn : nearIn)};
        std::vector<std::string> saved;
        for (const Case& c : cases) {
            std::string save = "save";
            for (int k = 0; k < c.outputs; ++k) {
                saved.push_back(temp("example-out" + std::to_string(saved.size()) + ".ply"));
                save += " " + saved.back();
            }
            arguments.insert(arguments.end(), {"-e", c.line, "-e", save, "-e", "undo"});
        }
        const ProgramRun result = run(arguments);
        ASSERT_EQ(result.status, 0) << result.err;
        for (const std::string& path : saved) {
            results[side].push_back(readCloud(path));
            std::remove(path.c_str());
        }
    }
    size_t output = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        size_t differing = 0;
        double worst = 0;
        for (int k = 0; k < c.outputs; ++k, ++output) {
            const ScanCloud& a = results[0][output];
            const ScanCloud& b = results[1][output];
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                double d = 0;
                for (int j = 0; j < 3; ++j)
                    d = std::max(
                        d, std::fabs(b.positions[3 * i + j] - far[j] - a.positions[3 * i + j]));
                differing += d > 1e-6 * size;
                worst = std::max(worst, d);
            }
        }
        EXPECT_LE(differing, c.differing) << "up to " << worst << " m";
        EXPECT_LE(worst, c.worst) << differing << " points";
    }
    std::remove(nearIn.c_str());
    std::remove(farIn.c_str());
}

// The lines of a run's standard output after its first line starting with
// `marker`, without the saves (they name the files): each step's line with
// its time left out and the names of the objects it made counted ("; new:
// 2 objects"), since those depend on what the document made before.
std::vector<std::string> stepLines(const std::string& out, const std::string& marker) {
    std::vector<std::string> lines;
    bool after = false;
    size_t from = 0;
    while (from < out.size()) {
        const size_t end = std::min(out.find('\n', from), out.size());
        std::string line = out.substr(from, end - from);
        from = end + 1;
        if (!after) {
            after = line.rfind(marker, 0) == 0;
            continue;
        }
        if (line.rfind("save ", 0) == 0) continue;
        const size_t time = line.find(" in ");
        if (time != std::string::npos) {
            const size_t unit = line.find(" s", time + 4);
            if (unit != std::string::npos) line.erase(time, unit + 2 - time);
        }
        const size_t made = line.find("; new: ");
        if (made != std::string::npos) {
            const std::string names = line.substr(made + 7);
            line = line.substr(0, made) +
                   "; new: " + std::to_string(std::count(names.begin(), names.end(), ',') + 1) +
                   " objects";
        }
        lines.push_back(line);
    }
    return lines;
}

// The README tour's line scan as the tour leaves it in memory (cleaned,
// shaded, smoothed, meshed and the mesh taken back, then evened out with
// interpolate_scanlines) and the same scan saved and opened again: every
// line step answers both alike, with the same counts, the same "nothing
// changed" and reason, and byte for byte the same files. The saved file
// leaves out what no step may depend on: the points deleted in memory (Clean
// Scanlines deletes whole lines, the even-out's sweep deletes points and
// keeps their places), the records of the lines left without a point, and
// how the normals are held (Shade Scanlines packs them into codes: the file
// keeps the codes' directions and says so).
TEST(RunLineScans, ASavedAndReopenedLineScanAnswersEveryStepAsInMemory) {
    struct Step {
        std::string line;
        int outputs;   // the objects saved after it (none: the scan as it was)
        bool changes;  // else "nothing changed" (and no undo after it)
    };
    const std::string clean = "dialog \"Clean Scanlines\"",
                      outliers = "dialog \"Remove Outliers Scanlines\"",
                      shade = "dialog \"Shade Scanlines\"",
                      smooth = "dialog \"Smooth Scanlines\" Smooth=3 Apply=press",
                      mesh = "dialog \"Mesh Scan Lines\"",
                      even = "interpolate_scanlines spacing=0.01";
    const std::vector<std::string> tour = {clean, outliers, shade, smooth, mesh, "undo", even};
    const std::vector<Step> steps = {
        {clean, 1, true},
        {outliers, 1, true},
        {shade, 1, true},
        {smooth, 1, true},
        {mesh, 1, true},
        {"dialog \"Split Scanlines\"", 3, true},  // two passes and the points between lines
        {"dialog \"Order Scanlines\" Apply=press", 2, true},
        {even, 1, true},
        {"dialog \"Interpolate Points\" Spacing=0.0001 GapWidth=0.001", 0, false},
    };
    TempFiles files;
    const std::string in = files("tour-lines.ply"), saved = files("tour-evened.ply");
    writeCloud(in, line_scan_example::makeLineScan());
    std::vector<std::string> outputs[2];
    ProgramRun runs[2];
    for (int side = 0; side < 2; ++side) {
        std::vector<std::string> arguments = {"run", "-e", "open " + (side ? saved : in)};
        for (const std::string& line : tour)
            if (side == 0) arguments.insert(arguments.end(), {"-e", line});
        if (side == 0) arguments.insert(arguments.end(), {"-e", "save " + saved});
        for (const Step& step : steps) {
            arguments.insert(arguments.end(), {"-e", step.line});
            std::string save = "save";
            for (int k = 0; k < step.outputs; ++k) {
                outputs[side].push_back(files("tour-out" + std::to_string(side) + "-" +
                                              std::to_string(outputs[side].size()) + ".ply"));
                save += " " + outputs[side].back();
            }
            if (step.outputs > 0) arguments.insert(arguments.end(), {"-e", save});
            if (step.changes) arguments.insert(arguments.end(), {"-e", "undo"});
        }
        runs[side] = run(arguments);
        ASSERT_EQ(runs[side].status, 0) << runs[side].err;
    }
    const std::vector<std::string> reopened = stepLines(runs[1].out, "open " + saved);
    EXPECT_EQ(stepLines(runs[0].out, "save " + saved), reopened);
    // Each step's line, and whether it changed the scan.
    size_t at = 0;
    for (const Step& step : steps) {
        ASSERT_LT(at, reopened.size());
        EXPECT_EQ(reopened[at].rfind(step.line + ": ", 0), 0u) << reopened[at];
        EXPECT_EQ(contains(reopened[at], "; nothing changed: "), !step.changes) << reopened[at];
        at += step.changes ? 2 : 1;  // and the undo's line
    }
    for (size_t k = 0; k < outputs[0].size(); ++k)
        EXPECT_TRUE(readFile(outputs[0][k]) == readFile(outputs[1][k]))
            << "output " << k << " differs";
}

}  // namespace
