#pragma once
// Reading and writing PLY scan files (format 1.0: ascii, binary_little_endian,
// binary_big_endian).
//
// Read: the "vertex" element's x, y, z (any scalar type, as double), the
// optional nx, ny, nz (all three or none; a header comment "normals
// oriented" says they are oriented, "normals packed in 32-bit codes" that
// they were held so) and the optional
// red, green, blue (all three or none; uchar 0..255, or float/double 0..1).
// Line scans: the optional scan and line (any integer type, values
// 0..65535; both or neither), line_order (the same; when absent, a point's
// rank among the points of its line in file order, from 1) and view_x,
// view_y, view_z (float or double, all three or none; finite): a point's
// scan, line and position along the line, and a line's viewing direction,
// the mean of its points' view vectors as a line record holds it
// (NaxScanLineArray::heldDirection: normalised unless of length 1 within
// 1e-6, in floats; none when that mean is zero), so that the direction
// written for every point of a line reads back as it was held. A file with
// scan lines and a range grid is refused.
// alpha and every other vertex property are skipped. Every other element,
// before or after the vertices, is read in full and checked against its
// declaration (list properties included), then dropped. An ASCII body holds
// one record per line, ended by LF or CRLF.
//
// Ordered scans: an element "range_grid" of one integer list makes the file
// a scan on a grid of N columns and M rows, given by the header lines
// "obj_info num_cols N" and "obj_info num_rows M" (other obj_info lines are
// ignored, but "obj_info scanner_position X Y Z", which places the scanner,
// "obj_info scanner_axes" with its X, Y and Z axes, nine numbers that span
// space, and "obj_info view_direction X Y Z").
// Record k is cell (row k / N, column k mod N); it lists the 0-based vertex
// in that cell, or nothing for an empty cell. Vertices come in any order,
// the grid before or after them; the cloud gets the vertices in grid order
// with their cells (ScanCloud::grid), those no cell names left out (and
// counted). Refused besides: no obj_info size, N x M not the element's
// count, N or M outside 1..32767, an index outside the vertices, a vertex
// in two cells, a cell listing more than one vertex.
//
// Refused, with nothing loaded: a header that is not PLY 1.0, a missing x, y
// or z, a body shorter or longer than the header announces, a record with
// too few or too many values, a value that is not a number of its declared
// type (in text: not a decimal number, a fraction or out-of-range number in
// an integer property, a number that overflows a float in a float
// property), a coordinate or normal that is not finite, a normal that does
// not fit a float, a colour outside its range. Errors read
// "<file>: line N: reason" (header and ASCII body), "<file>: byte N: reason"
// (binary body) or "<file>: reason".
//
// Write: x, y, z (double by default, float on request), nx, ny, nz when the
// record has normals (same type as the positions), red, green, blue as uchar
// when it has colours; scan, line, line_order as ushort when it has scan
// lines, and view_x, view_y, view_z as float per point (its line's
// direction, zero where its line has none) when a line has a direction;
// for a cloud with a grid the obj_info lines of its
// size (and scanner, when it has one, with its axes unless they are the
// world's; or view direction) and the range_grid element (list uchar
// int), two points in one cell refused; for a cloud with faces the element
// "face" (list uchar int vertex_indices, the triangles whose three points
// are written, renumbered like them); binary_little_endian unless asked
// otherwise. The file is written through a temporary file renamed into
// place.

#include <string>
#include <vector>

#include "host/io/ply_header.h"
#include "host/io/scan_cloud.h"

// Reads `path` into `cloud`. On failure `cloud` is left as it was and `error`
// says why.
bool readPly(const std::string& path, ScanCloud& cloud, std::string& error);
// The same from the bytes of a file already in memory, named `name` in
// messages.
bool readPlyBytes(const std::string& name, std::vector<unsigned char> bytes, ScanCloud& cloud,
                  std::string& error);

// The header comment that says the file's normals are consistently
// oriented: written with oriented normals, read back into
// ScanCloud::normalsOriented.
extern const char kPlyOrientedNormalsComment[];
// The header comment that says the object saved held its normals as codes
// (ScanCloud::normalCodes): written so, read back.
extern const char kPlyNormalCodesComment[];

struct PlyWriteOptions {
    PlyEncoding encoding = PlyEncoding::BinaryLittleEndian;
    // Positions and normals as float instead of double. Double keeps every
    // coordinate exactly; float halves the size and rounds.
    bool floatPositions = false;
    // Which points to write (asked twice per point: counting, then writing;
    // it must answer the same both times). Empty: all.
    ScanPointFilter keep;
    // Stops the write (see AtomicFile::setCancelCheck).
    ScanWriteCancel cancelled;
    // With a group the file waits in it for its rename (AtomicFileGroup).
    AtomicFileGroup* group = nullptr;
};

// Writes the points of `cloud` that `options.keep` selects. Refused when the
// record is inconsistent or a written coordinate or normal is not finite (or
// does not fit a float when floats are asked for).
bool writePly(const std::string& path, const ScanCloud& cloud, const PlyWriteOptions& options,
              std::string& error);
