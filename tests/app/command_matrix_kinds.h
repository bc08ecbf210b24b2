#pragma once
// The kinds of object the command matrix runs every command on, each made
// from small generated files by a few script lines: point clouds with and
// without normals, an XYZ file, a range-grid PLY scan, a PTX file of two
// scans, line scans (one of two passes with viewing directions, its passes
// split into objects named with a "/", a small one of single-line passes
// with points on no line), a mesh made by grid_envel, several kinds
// together,
// and degenerate ones (collinear points, a 1 x 1 grid, a grid without a
// point, a cloud without a point).

#include <string>
#include <vector>

namespace command_matrix {

struct ObjectKind {
    std::string name;
    // The script lines that open (and prepare) the objects; the active
    // objects afterwards are the ones the command runs on.
    std::vector<std::string> setup;
};

// Writes the files the kinds open into `folder` (which exists).
void writeKindFiles(const std::string& folder);

// The kinds, opening the files of `folder`.
std::vector<ObjectKind> objectKinds(const std::string& folder);

// One small object of each kind a command takes (a cloud, its points from
// the largest x down, so that the point with the smallest x, where the
// orienters start, is not the first; a cloud with normals; an ordered scan
// with a second scan beside it; a line scan of two passes; and two clouds
// and two scans active together), every point moved off its lattice place
// by a fixed jitter (so that no tie on an exact lattice decides a result),
// then by `offset`, positions stored as doubles; the setup lines select
// what the matrix's kinds select, moved by the offset too.
void writeMovedKindFiles(const std::string& folder, const double offset[3]);
std::vector<ObjectKind> movedKinds(const std::string& folder, const double offset[3]);

// Objects held relative to a placement, each beside the same points in
// doubles: two clouds with normals and colours (on a lattice of 2^-20 m, so
// that floats relative to their centre hold them exactly) merged far from
// the origin in floats (placed at their local origin) or in doubles; and
// objects turned by Perturb, beside the same objects saved as placed and
// opened again. Every file lies at (6e6, 4e6, 100).
struct PlacedKind {
    ObjectKind placed;
    ObjectKind doubles;
    // A line that, after the placed kind's setup, writes the files the
    // doubles open ("" when they open the placed kind's own).
    std::string saveLine;
};

void writePlacedKindFiles(const std::string& folder);
// The kinds, opening the files of `folder`; the saved ones go to its
// subfolder "turned" (which must exist).
std::vector<PlacedKind> placedKinds(const std::string& folder);

}  // namespace command_matrix
