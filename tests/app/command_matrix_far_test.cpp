// The command matrix near and far from the origin: every command's
// typical lines (command_matrix_table.h) and the program's own smoothing
// and grid selections on one small object of each kind a command takes
// (command_matrix_kinds.h: movedKinds), run as the program runs a script,
// at the origin and moved by (6e6, 4e6, 100) with positions stored as
// doubles. The inputs are jittered, so no tie on an exact lattice decides
// a result. Far away a command must end with the same status and leave the
// same objects: the same names, counts, selections, deleted and hidden
// points, cells, line records and faces, and every position (as placed,
// the offset taken away; a frame the line prints too) within 1e-6 of the
// object's size, normals and colours as near. With CLOUDOPS_MATRIX_DUMP
// set it prints every run's status and keeps the generated files.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "command_matrix_kinds.h"
#include "command_matrix_run.h"
#include "command_matrix_table.h"
#include "program_run.h"

using namespace command_matrix;

namespace {

const double kOffset[3] = {6e6, 4e6, 100};
const double kZero[3] = {0, 0, 0};

// Commands whose result depends on where the data lie, by design.
const char* const kPlaceBound[] = {
    // Distances from an axis through the origin of the object's frame (or
    // of a coordinate system an object carries): far data lie 7e6 away.
    "filter_by_distance_ordered", "filter_by_distance_unordered", "Filter By Distance",
    // Offsets drawn from a generator seeded by the command object's
    // address: no two runs add the same noise, near or far.
    "Add Noise"};

// Whether the plan's line is one of the typical runs of its command.
bool isTypical(const MatrixCase& matrixCase) {
    for (const CommandValues& row : commandValues()) {
        if (row.command != matrixCase.command) continue;
        for (const std::string& arguments : row.typical) {
            const std::string tail = arguments.empty() ? "" : " " + arguments;
            for (const std::string& prefix : {row.command, "dialog \"" + row.command + "\""})
                if (matrixCase.line == prefix + tail) return true;
        }
    }
    return false;
}

// The line with the coordinates it names (a dialog's test point) moved by
// the offset.
std::string movedLine(const std::string& line, const double offset[3]) {
    std::istringstream words(line);
    std::ostringstream moved;
    moved.precision(17);
    std::string word;
    bool first = true;
    while (words >> word) {
        moved << (first ? "" : " ");
        first = false;
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals);
        if (equals != std::string::npos && key.rfind("TestCoordinate", 0) == 0) {
            const int axis = key.back() - '1';
            moved << key << '=' << std::stod(word.substr(equals + 1)) + offset[axis];
        } else {
            moved << word;
        }
    }
    return moved.str();
}

std::vector<double> doubles(const std::vector<uint64_t>& bits) {
    std::vector<double> values;
    values.reserve(bits.size());
    for (uint64_t b : bits)
        values.push_back(std::bit_cast<double>(b));
    return values;
}

// Positions (x, y, z per point) as placed by `placement` (16 doubles as
// bits, row by row; none: as held), the offset taken away.
std::vector<double> placed(const std::vector<double>& positions,
                           const std::vector<uint64_t>& placement, const double offset[3]) {
    const std::vector<double> m = doubles(placement);
    std::vector<double> out(positions.size());
    for (size_t i = 0; i + 2 < positions.size(); i += 3)
        for (int r = 0; r < 3; ++r) {
            double v = positions[i + r];
            if (m.size() == 16)
                v = m[4 * r] * positions[i] + m[4 * r + 1] * positions[i + 1] +
                    m[4 * r + 2] * positions[i + 2] + m[4 * r + 3];
            out[i + r] = v - offset[r];
        }
    return out;
}

// The longest side of the box of the objects' positions.
double sizeOf(const DocumentFingerprint& document) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const DocumentFingerprint::Object& object : document.objects) {
        const std::vector<double> p =
            doubles(object.isScan ? object.scan.positions : object.points.positions);
        for (size_t i = 0; i < p.size(); ++i) {
            low[i % 3] = std::min(low[i % 3], p[i]);
            high[i % 3] = std::max(high[i % 3], p[i]);
        }
    }
    double size = 0;
    for (int k = 0; k < 3; ++k)
        size = std::max(size, high[k] - low[k]);
    return size;
}

// The parts of a mesh's data: positions, normals, colours (as double or
// float bits), split where the fingerprint marks their ends.
std::vector<std::vector<uint64_t>> meshParts(const std::vector<uint64_t>& data) {
    std::vector<std::vector<uint64_t>> parts(1);
    for (uint64_t v : data) {
        if (v == ~uint64_t{0})
            parts.emplace_back();
        else
            parts.back().push_back(v);
    }
    return parts;
}

std::vector<double> floats(const std::vector<uint64_t>& bits) {
    std::vector<double> values;
    for (uint64_t b : bits)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(b)));
    return values;
}

std::vector<double> floats(const std::vector<uint32_t>& bits) {
    return floats(std::vector<uint64_t>(bits.begin(), bits.end()));
}

// Compares two runs' objects part by part; collects what differs.
class Comparison {
public:
    explicit Comparison(double tolerance) : tolerance_(tolerance) {}

    void same(bool equal, const std::string& what) {
        if (!equal) add(what);
    }
    // Values within `tolerance` of each other, as many in each.
    void near(const std::vector<double>& a, const std::vector<double>& b, double tolerance,
              const std::string& what) {
        if (a.size() != b.size())
            return add(what + " (" + std::to_string(a.size()) + " vs " + std::to_string(b.size()) +
                       ")");
        double worst = 0;
        int count = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const double d = std::fabs(a[i] - b[i]);
            if (!(d <= tolerance) && !(std::isnan(a[i]) && std::isnan(b[i]))) {
                ++count;
                worst = std::max(worst, d);
            }
        }
        if (count > 0) {
            std::ostringstream text;
            text << what << " (" << count << " of " << a.size() << " values, up to " << worst
                 << ")";
            add(text.str());
        }
    }
    void positions(const std::vector<double>& a, const std::vector<double>& b,
                   const std::string& what) {
        near(a, b, tolerance_, what);
    }
    const std::string& differences() const { return differences_; }

private:
    void add(const std::string& what) { differences_ += (differences_.empty() ? "" : ", ") + what; }

    double tolerance_;
    std::string differences_;
};

// Normals and colours: normals held in codes of 2^-13 pi steps are at most
// one code apart.
constexpr double kNormalTolerance = M_PI / 8192;
constexpr double kColourTolerance = 1e-4;

// Transforms (16 doubles as bits each, one after the other) that place the
// same thing near and far: the same linear part, the translation with the
// offset taken away.
void comparePlaces(Comparison& c, const std::vector<uint64_t>& a, const std::vector<uint64_t>& b,
                   const std::string& what) {
    std::vector<double> x = doubles(a), y = doubles(b);
    if (x.size() != y.size()) return c.same(false, what);
    std::vector<double> xt, yt;
    for (size_t k = 0; k + 15 < x.size(); k += 16)
        for (int r = 0; r < 3; ++r) {
            xt.push_back(x[k + 4 * r + 3]);
            yt.push_back(y[k + 4 * r + 3] - kOffset[r]);
            x[k + 4 * r + 3] = y[k + 4 * r + 3] = 0;
        }
    c.near(x, y, 1e-9, what + " axes");
    c.positions(xt, yt, what + " origins");
}

// The arrays a point object and a scan share: positions (as placed),
// colours and normals.
template <class Fingerprint>
void compareArrays(Comparison& c, const Fingerprint& x, const Fingerprint& y,
                   const std::vector<uint64_t>& xPlacement,
                   const std::vector<uint64_t>& yPlacement) {
    c.same(x.positionsClass == y.positionsClass,
           "positions held as " + x.positionsClass + " vs " + y.positionsClass);
    c.positions(placed(doubles(x.positions), xPlacement, kZero),
                placed(doubles(y.positions), yPlacement, kOffset), "positions");
    c.same(x.hasColours == y.hasColours, "colours");
    c.near(floats(x.colours), floats(y.colours), kColourTolerance, "colours");
    c.same(x.hasNormals == y.hasNormals, "normals");
    c.near(doubles(x.normals), doubles(y.normals), kNormalTolerance, "normals");
}

// What differs between the object made near and the one made far.
std::string objectDifference(const DocumentFingerprint::Object& a,
                             const DocumentFingerprint::Object& b, double size) {
    Comparison c(1e-6 * size);
    c.same(a.name == b.name && a.type == b.type, "name or kind");
    c.same(a.visible == b.visible && a.active == b.active, "shown or active");
    c.same(a.live == b.live, std::to_string(a.live) + " vs " + std::to_string(b.live) + " live");
    c.same(a.selection == b.selection, "selection");
    c.same(a.hidden == b.hidden, "hidden points");
    bool sameSubObjects = a.subObjects.size() == b.subObjects.size();
    for (size_t k = 0; sameSubObjects && k < a.subObjects.size(); ++k)
        sameSubObjects = a.subObjects[k].size() == b.subObjects[k].size();
    c.same(sameSubObjects, "sub-objects");
    if (sameSubObjects) comparePlaces(c, a.subObjectPlaces, b.subObjectPlaces, "sub-object");
    c.same(a.isPoints == b.isPoints && a.isScan == b.isScan && a.isMesh == b.isMesh, "model");
    if (a.isPoints && b.isPoints) {
        const PointFingerprint& x = a.points;
        const PointFingerprint& y = b.points;
        compareArrays(c, x, y, a.placement, b.placement);
        c.same(x.normalsUsable == y.normalsUsable, "usable normals");
        c.same(x.deleted == y.deleted, "deleted points");
        c.same(x.seedsA == y.seedsA && x.seedsB == y.seedsB, "seeds");
        c.same(x.hasScanLines == y.hasScanLines && x.scanLineCount == y.scanLineCount &&
                   x.scanLines == y.scanLines,
               "line records");
        c.same(x.hasGroups == y.hasGroups && x.groups == y.groups, "groups");
        c.same(x.hasExtra == y.hasExtra, "extra values");
        c.near(doubles(x.extra), doubles(y.extra), 1e-6, "extra values");
        c.same(x.stateValue == y.stateValue && x.sampleRatio == y.sampleRatio, "state");
    } else if (a.isScan && b.isScan) {
        const ScanFingerprint& x = a.scan;
        const ScanFingerprint& y = b.scan;
        c.same(x.scanType == y.scanType, "scan type");
        // A scan seen along one direction has no scanner position (zero).
        const bool seenAlong =
            doubles(x.centre) == std::vector<double>(3, 0.0) && x.centre == y.centre;
        if (!seenAlong)
            c.positions(placed(doubles(x.centre), {}, kZero),
                        placed(doubles(y.centre), {}, kOffset), "scanner position");
        compareArrays(c, x, y, a.placement, b.placement);
        c.same(x.cells == y.cells, "cells");
        c.same(x.sets == y.sets, "point sets");
    } else if (a.isMesh && b.isMesh) {
        const auto x = meshParts(a.meshData), y = meshParts(b.meshData);
        c.same(x.size() == 3 && y.size() == 3, "mesh parts");
        if (x.size() == 3 && y.size() == 3) {
            c.positions(placed(doubles(x[0]), a.placement, kZero),
                        placed(doubles(y[0]), b.placement, kOffset), "vertices");
            c.near(doubles(x[1]), doubles(y[1]), kNormalTolerance, "vertex normals");
            c.near(floats(x[2]), floats(y[2]), kColourTolerance, "vertex colours");
        }
        c.same(a.meshFaces == b.meshFaces, "faces");
    }
    return c.differences();
}

// What differs between the run near and the run far ("" when nothing).
std::string runDifference(const CaseRun& near, const CaseRun& far) {
    if (near.setupFailed || far.setupFailed)
        return "the kind's setup failed: " + near.err + far.err;
    if (near.status != far.status)
        return "status " + std::to_string(near.status) + " near, " + std::to_string(far.status) +
               " far: " + near.err + far.err;
    const DocumentFingerprint& a = near.after;
    const DocumentFingerprint& b = far.after;
    if (a.objects.size() != b.objects.size())
        return std::to_string(a.objects.size()) + " objects near, " +
               std::to_string(b.objects.size()) + " far";
    if (a.undoSteps != b.undoSteps) return "undo steps differ";
    const double size = sizeOf(near.before);
    std::string out;
    // A frame the line printed: its origin is a position too.
    double origin[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int read[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        const std::string& text = side ? far.out : near.out;
        const size_t at = text.find("; frame at (");
        if (at != std::string::npos)
            read[side] = std::sscanf(text.c_str() + at, "; frame at (%lf, %lf, %lf)",
                                     &origin[side][0], &origin[side][1], &origin[side][2]);
    }
    if (read[0] != read[1]) return "a frame printed on one side only";
    for (int k = 0; k < read[0]; ++k)
        if (!(std::fabs(origin[1][k] - kOffset[k] - origin[0][k]) <= 1e-6 * size))
            return "the frame printed at " + std::to_string(origin[0][k]) + " near, " +
                   std::to_string(origin[1][k]) + " far";
    for (size_t k = 0; k < a.objects.size(); ++k) {
        const std::string difference = objectDifference(a.objects[k], b.objects[k], size);
        if (!difference.empty())
            out += (out.empty() ? "" : "; ") + a.objects[k].name + ": " + difference;
    }
    return out;
}

}  // namespace

TEST(CommandMatrix, EveryCommandGivesTheSameResultFarFromTheOrigin) {
    const std::string folder = program_test::temp("command_matrix_far");
    std::filesystem::remove_all(folder);
    const std::string sides[2] = {folder + "/near", folder + "/far"};
    for (int side = 0; side < 2; ++side) {
        std::filesystem::create_directories(sides[side] + "/saved");
        writeMovedKindFiles(sides[side], side ? kOffset : kZero);
    }
    MatrixProgram program;
    std::string error;
    ASSERT_TRUE(program.load(error)) << error;
    // Files the commands write land in the scratch folder.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    const MatrixPlan plan = planMatrix(program.catalog());
    const std::vector<ObjectKind> kinds[2] = {movedKinds(sides[0], kZero),
                                              movedKinds(sides[1], kOffset)};
    int runs = 0, changes = 0;
    const bool dump = std::getenv("CLOUDOPS_MATRIX_DUMP") != nullptr;
    std::ostringstream faults;
    // The module's commands, then the program's own steps on the objects.
    std::vector<MatrixCase> lines = plan.lines;
    for (const char* step : {"smooth level=2 type=1", "smooth level=1 memory=100000",
                             "select slivers 0.15", "select boundary all"})
        lines.push_back({"(program)", step, Effect::Changes, -1});
    for (const MatrixCase& line : lines) {
        const auto listed = [&line](const auto& list) {
            return std::find(std::begin(list), std::end(list), line.command) != std::end(list);
        };
        if ((line.command != "(program)" && !isTypical(line)) || listed(kPlaceBound)) continue;
        MatrixCase moved = line;
        moved.line = movedLine(line.line, kOffset);
        for (size_t k = 0; k < kinds[0].size(); ++k) {
            const CaseRun near = program.run(kinds[0][k].setup, line, sides[0] + "/saved");
            const CaseRun far = program.run(kinds[1][k].setup, moved, sides[1] + "/saved");
            ++runs;
            const bool changed = near.status == 0 && dataDiffers(near.before, near.after);
            changes += changed;
            if (dump)
                std::cout << near.status << (changed ? "c" : "u") << "\t" << kinds[0][k].name
                          << "\t" << line.line << std::endl;
            const std::string difference = runDifference(near, far);
            if (!difference.empty())
                faults << line.line << " [on " << kinds[0][k].name << "]: " << difference << "\n";
        }
    }
    std::filesystem::current_path(workingFolder);
    std::cout << "near and far: " << runs << " runs, " << changes
              << " of them changed their objects" << std::endl;
    EXPECT_GT(runs, 100);
    EXPECT_EQ(faults.str(), "");
    // CLOUDOPS_MATRIX_DUMP keeps the generated files, as for the matrix.
    if (!dump)
        std::filesystem::remove_all(folder);
    else
        std::cout << "kept " << folder << std::endl;
}
