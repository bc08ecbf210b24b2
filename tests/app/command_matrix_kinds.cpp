#include "command_matrix_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "program_run.h"
#include "support/line_sheet_scan.h"
#include "support/normal_shapes.h"
#include "support/spherical_ptx.h"

namespace command_matrix {

namespace {

// The surface z = 0.05 sin(3x) cos(2y) over [0, 1] x [0, 1].
double bump(double x, double y) {
    return 0.05 * std::sin(3 * x) * std::cos(2 * y);
}

// n x n points of the surface, each moved off its lattice place by a fixed
// pattern (so that no two rows line up exactly); with the surface's upward
// normals and colours when asked, and one point far above the middle.
ScanCloud bumpyCloud(int n, bool normals, bool outlier) {
    ScanCloud cloud;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = (i + 0.3 * std::sin(7.0 * j + i)) / (n - 1);
            const double y = (j + 0.3 * std::cos(5.0 * i + 2 * j)) / (n - 1);
            cloud.positions.insert(cloud.positions.end(), {x, y, bump(x, y)});
            if (!normals) continue;
            const double dx = 0.15 * std::cos(3 * x) * std::cos(2 * y);
            const double dy = -0.1 * std::sin(3 * x) * std::sin(2 * y);
            const double length = std::sqrt(dx * dx + dy * dy + 1);
            cloud.normals.insert(cloud.normals.end(), {-dx / length, -dy / length, 1 / length});
            cloud.colours.insert(cloud.colours.end(),
                                 {static_cast<float>(x), static_cast<float>(y), 0.5f});
        }
    if (outlier) cloud.positions.insert(cloud.positions.end(), {0.5, 0.5, 1.0});
    if (normals) {
        cloud.normalsOriented = true;
        cloud.colourType = ScanColourType::UChar;
    }
    return cloud;
}

// An ordered scan of rows x columns cells 0.1 apart on the surface lifted
// to z = 2, seen by a scanner at the origin; the cells of `hole` (a square
// of holeSize cells from row and column holeAt) hold no point.
ScanCloud gridScan(int rows, int columns, int holeAt = -1, int holeSize = 0) {
    ScanCloud cloud;
    cloud.grid.rows = rows;
    cloud.grid.columns = columns;
    cloud.grid.hasScanner = true;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const bool inHole =
                r >= holeAt && r < holeAt + holeSize && c >= holeAt && c < holeAt + holeSize;
            if (inHole) continue;
            const double x = 0.1 * c, y = 0.1 * r;
            cloud.positions.insert(cloud.positions.end(), {x, y, 2.0 + bump(x, y)});
            cloud.grid.cells.push_back(static_cast<uint32_t>(r * columns + c));
        }
    return cloud;
}

void writeText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A small line scan as another program writes one: four passes of a single
// line each, no viewing directions, lines 0.01 mm apart with points 0.01 mm
// apart along them, and a few points on no line (the records 0 0 0)
// between them. The line tools make no ordered scan and no mesh of it (a
// line is zipped only with one before it in its pass).
std::string smallLineScan() {
    std::ostringstream body;
    int count = 0;
    for (int pass = 1; pass <= 4; ++pass) {
        for (int k = 1; k <= 30; ++k) {
            const double x = 1e-5 * k, y = 1e-5 * pass;
            body << x << ' ' << y << ' ' << 1e-6 * std::sin(k * 0.3) << ' ' << pass << " 1 " << k
                 << '\n';
            ++count;
        }
        if (pass % 2 == 0) {
            body << 1e-5 * 15 << ' ' << 1e-5 * (pass + 0.5) << " 0 0 0 0\n";
            ++count;
        }
    }
    std::ostringstream text;
    text << "ply\nformat ascii 1.0\nelement vertex " << count
         << "\nproperty double x\nproperty double y\nproperty double z\n"
            "property ushort scan\nproperty ushort line\nproperty ushort line_order\n"
            "end_header\n"
         << body.str();
    return text.str();
}

// A line scan of two passes of six lines each, 40 points a line 0.5 mm
// apart (dense lines, as the line-scan commands expect), every third line
// with a gap.
ScanCloud twoPassLines() {
    LineSheetScan lines;
    lines.lines = 12;
    lines.pointsPerLine = 40;
    lines.gapEvery = 3;
    lines.spacing = 0.0005;
    ScanCloud twoPasses = lines.make();
    for (size_t i = 0; i < twoPasses.scanLines.records.size(); i += 3)
        if (twoPasses.scanLines.records[i + 1] > 6) {
            twoPasses.scanLines.records[i] = 2;
            twoPasses.scanLines.records[i + 1] -= 6;
        }
    for (ScanLineDirection& direction : twoPasses.scanLines.directions)
        if (direction.line > 6) {
            direction.scan = 2;
            direction.line -= 6;
        }
    return twoPasses;
}

// Every coordinate moved by up to `amount` either way (a fixed
// pseudo-random draw per coordinate, from `seed`: files of one kind draw
// from seeds of their own, so their points do not coincide), rounded to a
// multiple of `lattice` when one is given, then moved by `offset`; a
// scanner position moves with the points.
ScanCloud jitteredAndMoved(ScanCloud cloud, double amount, std::uint32_t seed,
                           const double offset[3], double lattice = 0) {
    std::uint32_t state = 2463534242u ^ (seed * 2654435761u);
    for (size_t i = 0; i < cloud.positions.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double draw = static_cast<double>(state) / 4294967295.0 * 2 - 1;
        double& v = cloud.positions[i];
        v += amount * draw;
        if (lattice > 0) v = std::round(v / lattice) * lattice;
        v += offset[i % 3];
    }
    for (int k = 0; k < 3; ++k)
        cloud.grid.scanner[k] += offset[k];
    return cloud;
}

}  // namespace

void writeKindFiles(const std::string& folder) {
    using program_test::writeCloud;
    writeCloud(folder + "/cloud.ply", bumpyCloud(15, false, true));
    writeCloud(folder + "/normals.ply", bumpyCloud(14, true, false));
    ScanCloud sphere;
    sphere.positions = sphereShape(300, 0.5, 0, 0, 0, 0.001, 3).xyz;
    writeCloud(folder + "/sphere.xyz", sphere);
    writeCloud(folder + "/scan.ply", gridScan(12, 16, 5, 2));
    writeCloud(folder + "/grid.ply", gridScan(6, 8));
    SphericalPtx first, second;
    second.rows = 10;
    second.azimuth0 = 0.05;
    writeText(folder + "/two.ptx", first.text() + second.text());
    writeCloud(folder + "/lines.ply", twoPassLines());
    writeText(folder + "/fewlines.ply", smallLineScan());
    ScanCloud collinear;
    for (int i = 0; i < 50; ++i)
        collinear.positions.insert(collinear.positions.end(), {0.02 * i, 0.01 * i, 0.5});
    writeCloud(folder + "/collinear.xyz", collinear);
    writeCloud(folder + "/one.ply", gridScan(1, 1));
    ScanCloud emptyGrid;
    emptyGrid.grid.rows = 3;
    emptyGrid.grid.columns = 3;
    writeCloud(folder + "/emptygrid.ply", emptyGrid);
    writeCloud(folder + "/empty.xyz", ScanCloud());
}

std::vector<ObjectKind> objectKinds(const std::string& folder) {
    const auto open = [&folder](const std::string& files) {
        std::string line = "open";
        size_t from = 0;
        while (from < files.size()) {
            const size_t to = std::min(files.find(' ', from), files.size());
            line += " \"" + folder + "/" + files.substr(from, to - from) + "\"";
            from = to + 1;
        }
        return line;
    };
    return {
        {"cloud", {open("cloud.ply")}},
        {"normals", {open("normals.ply"), "select box -1 -1 -1 0.5 2 2"}},
        {"xyz", {open("sphere.xyz"), "select all"}},
        // With a second scan in the document (a target to align to).
        {"scan", {open("grid.ply"), open("scan.ply"), "select box -1 -1 0 0.7 2 3"}},
        {"ptx2", {open("two.ptx")}},
        {"lines", {open("lines.ply")}},
        {"fewlines", {open("fewlines.ply")}},
        // The passes of a line scan as objects of their own, named
        // "lines.ply/1" and "lines.ply/2".
        {"passes", {open("lines.ply"), "dialog \"Split Scanlines\""}},
        {"mesh", {open("grid.ply"), "grid_envel"}},
        {"mix",
         {open("grid.ply"), "grid_envel", open("normals.ply scan.ply"),
          "activate normals.ply scan.ply grid.ply"}},
        {"pair", {open("cloud.ply normals.ply")}},
        {"collinear", {open("collinear.xyz"), "select all"}},
        {"1x1", {open("one.ply")}},
        {"emptygrid", {open("emptygrid.ply")}},
        {"emptycloud", {open("empty.xyz")}},
    };
}

void writeMovedKindFiles(const std::string& folder, const double offset[3]) {
    using program_test::writeCloud;
    // Each jitter is a fiftieth of the kind's spacing.
    // The cloud's points from the largest x down: the orienters start from
    // the point with the smallest x, which far from zero only positions
    // read in doubles tell apart from its neighbours.
    ScanCloud cloud = bumpyCloud(15, false, true);
    std::vector<double> reversed;
    for (size_t i = cloud.positions.size(); i >= 3; i -= 3)
        reversed.insert(reversed.end(), cloud.positions.begin() + i - 3,
                        cloud.positions.begin() + i);
    cloud.positions = reversed;
    writeCloud(folder + "/cloud.ply", jitteredAndMoved(cloud, 0.0015, 1, offset));
    writeCloud(folder + "/normals.ply",
               jitteredAndMoved(bumpyCloud(14, true, false), 0.0015, 2, offset));
    writeCloud(folder + "/scan.ply", jitteredAndMoved(gridScan(12, 16, 5, 2), 0.002, 3, offset));
    writeCloud(folder + "/grid.ply", jitteredAndMoved(gridScan(6, 8), 0.002, 4, offset));
    writeCloud(folder + "/lines.ply", jitteredAndMoved(twoPassLines(), 0.00001, 5, offset));
}

std::vector<ObjectKind> movedKinds(const std::string& folder, const double offset[3]) {
    const auto open = [&folder](const std::string& file) {
        return "open \"" + folder + "/" + file + "\"";
    };
    // "select box" with the corners moved by the offset.
    const auto box = [offset](std::vector<double> corners) {
        std::ostringstream line;
        line.precision(17);
        line << "select box";
        for (size_t k = 0; k < corners.size(); ++k)
            line << ' ' << corners[k] + offset[k % 3];
        return line.str();
    };
    return {
        {"cloud", {open("cloud.ply")}},
        {"normals", {open("normals.ply"), box({-1, -1, -1, 0.5, 2, 2})}},
        {"scan", {open("grid.ply"), open("scan.ply"), box({-1, -1, 0, 0.7, 2, 3})}},
        {"lines", {open("lines.ply")}},
        // Two of a kind, both active (overlaps, distances, best data).
        {"pair", {open("cloud.ply") + " \"" + folder + "/normals.ply\""}},
        {"scans", {open("grid.ply") + " \"" + folder + "/scan.ply\""}},
    };
}

namespace {

const double kPlacedOffset[3] = {6e6, 4e6, 100};
// A lattice of 2^-20 m: positions within a few metres of any centre of
// theirs differ from it by multiples of 2^-21 m, which floats hold exactly.
const double kLattice = 1.0 / (1 << 20);

}  // namespace

void writePlacedKindFiles(const std::string& folder) {
    using program_test::writeCloud;
    writeCloud(folder + "/cloud.ply",
               jitteredAndMoved(bumpyCloud(15, false, true), 0.0015, 1, kPlacedOffset, kLattice));
    const ScanCloud normals =
        jitteredAndMoved(bumpyCloud(14, true, false), 0.0015, 2, kPlacedOffset, kLattice);
    writeCloud(folder + "/normals.ply", normals);
    // A copy of the first source, to open beside the merge.
    writeCloud(folder + "/copy.ply", normals);
    writeCloud(folder + "/normals2.ply",
               jitteredAndMoved(bumpyCloud(13, true, false), 0.0015, 6, kPlacedOffset, kLattice));
    writeCloud(folder + "/scan.ply",
               jitteredAndMoved(gridScan(12, 16, 5, 2), 0.002, 3, kPlacedOffset, kLattice));
    writeCloud(folder + "/grid.ply",
               jitteredAndMoved(gridScan(6, 8), 0.002, 4, kPlacedOffset, kLattice));
    writeCloud(folder + "/lines.ply",
               jitteredAndMoved(twoPassLines(), 0.00001, 5, kPlacedOffset, kLattice));
}

std::vector<PlacedKind> placedKinds(const std::string& folder) {
    const auto open = [&folder](const std::string& files, const std::string& under = "") {
        std::string line = "open";
        std::istringstream names(files);
        for (std::string name; names >> name;)
            line += " \"" + folder + under + "/" + name + "\"";
        return line;
    };
    const auto box = [](std::vector<double> corners) {
        std::ostringstream line;
        line.precision(17);
        line << "select box";
        for (size_t k = 0; k < corners.size(); ++k)
            line << ' ' << corners[k] + kPlacedOffset[k % 3];
        return line.str();
    };
    const auto merge = [](int doubles) {
        return "merge_point_objects name=M create_clusters=0 double_precision=" +
               std::to_string(doubles);
    };
    const std::string perturb = "dialog \"Perturb\" Angle=10";
    const std::string half = box({-1, -1, -1, 0.5, 2, 2});
    const std::string part = box({-1, -1, 0, 0.7, 2, 3});
    // The turned objects saved as placed, for the doubles to open.
    const auto save = [&folder](const std::string& files) {
        std::string line = "save";
        std::istringstream names(files);
        for (std::string name; names >> name;)
            line += " \"" + folder + "/turned/" + name + "\"";
        return line;
    };
    return {
        {{"merged", {open("normals.ply normals2.ply"), merge(0), half}},
         {"merged", {open("normals.ply normals2.ply"), merge(1), half}},
         ""},
        // With a copy of one source beside it (distances, overlaps).
        {{"merged+copy",
          {open("normals.ply normals2.ply"), merge(0), open("copy.ply"), "activate M copy.ply"}},
         {"merged+copy",
          {open("normals.ply normals2.ply"), merge(1), open("copy.ply"), "activate M copy.ply"}},
         ""},
        {{"turned", {open("normals.ply"), perturb, half}},
         {"turned", {open("normals.ply", "/turned"), half}},
         save("normals.ply")},
        {{"turned cloud", {open("cloud.ply"), perturb}},
         {"turned cloud", {open("cloud.ply", "/turned")}},
         save("cloud.ply")},
        {{"turned scans", {open("grid.ply scan.ply"), perturb}},
         {"turned scans", {open("grid.ply scan.ply", "/turned")}},
         save("grid.ply scan.ply")},
        // One of them active (the other a scan to align to).
        {{"turned scan", {open("grid.ply scan.ply"), perturb, "activate scan.ply", part}},
         {"turned scan", {open("grid.ply scan.ply", "/turned"), "activate scan.ply", part}},
         ""},
        {{"turned lines", {open("lines.ply"), perturb}},
         {"turned lines", {open("lines.ply", "/turned")}},
         save("lines.ply")},
    };
}

}  // namespace command_matrix
