#pragma once
// The points of a scan file in memory: what the scan-file readers fill and the
// writers save. The host's point objects load from and save to this record.
//
// Positions and normals are doubles, three per point, point after point.
// Colours are floats in 0..1, three per point (red, green, blue); the record
// remembers how the file stored them. Normals and colours are either absent
// (empty) or present for every point.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// How a scan file stored its colours.
enum class ScanColourType {
    None,   // no colours
    UChar,  // 0..255 per channel
    Float,  // 0..1 per channel
};

// The grid of an ordered scan, when the file holds one: every point sits in
// one cell of a grid of rows x columns, cell (r, c) numbered r * columns + c
// (both 0-based). Points come in grid order (row, then column). The scanner
// stood at its position (the origin when the file gives none), turned by
// its axes; or, for a scan seen along one direction (as the scans made of a
// line scan are), every point was seen along that direction and the scan
// has no scanner position.
struct ScanGrid {
    int rows = 0;  // 0: no grid
    int columns = 0;
    std::vector<std::uint32_t> cells;  // per point
    bool hasScanner = false;
    double scanner[3] = {0, 0, 0};
    // The viewing direction (from the scanner towards the surface, not
    // zero) of a scan seen along one direction; never with a scanner.
    bool hasViewDirection = false;
    double viewDirection[3] = {0, 0, 1};
    double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // X, Y, Z, three components each
    // Points the file held outside every cell, left out.
    std::size_t leftOut = 0;
};

// The scan lines of a line scan, when the file holds them: per point its
// scan (pass), its line within the scan and its position along the line;
// per line that has one, the scanner's viewing direction (unit length,
// pointing from the scanner towards the surface). Passes are held from 1:
// scan 0 marks a point on no line (record 0, 0, 0).
struct ScanLineDirection {
    std::uint16_t scan = 0;
    std::uint16_t line = 0;
    double direction[3] = {0, 0, 0};
};

struct ScanLineRecords {
    std::vector<std::uint16_t> records;         // scan, line, position per point; empty: none
    std::vector<ScanLineDirection> directions;  // in increasing (scan, line)
    // The file numbered its passes from 0: each is held one higher, and a
    // PLY file written from these records numbers them from 0 again, unless
    // some point lies on no line (scan 0 would then name a pass).
    bool passesFromZero = false;

    // The number of points on no line.
    std::size_t pointsOnNoLine() const;
    // What a PLY file writes for the pass held as 1: 0 when the passes came
    // numbered from 0 and every point lies on a line, else 1.
    int firstPassWritten() const { return passesFromZero && pointsOnNoLine() == 0 ? 0 : 1; }
};

struct ScanCloud {
    std::vector<double> positions;  // x, y, z per point
    std::vector<double> normals;    // nx, ny, nz per point, or empty
    std::vector<float> colours;     // red, green, blue per point in 0..1, or empty
    ScanColourType colourType = ScanColourType::None;
    // The normals are consistently oriented (PLY files say so in a header
    // comment; every other file loads them as unoriented).
    bool normalsOriented = false;
    // The point object saved held its normals as 32-bit codes (the module's
    // LumNormal4Array, data/points/lum_normal_codes.h), as the normals the
    // commands compute are held: the record holds each code's direction,
    // and an object read from it holds the codes again, so that a normal a
    // command writes into it is coded as it was in the object saved. PLY
    // files say so in a header comment.
    bool normalCodes = false;
    ScanGrid grid;
    // Triangles of a mesh: three 0-based point indices each, or empty.
    std::vector<std::int32_t> faces;
    ScanLineRecords scanLines;

    std::size_t size() const { return positions.size() / 3; }
    bool empty() const { return positions.empty(); }
    bool hasNormals() const { return !normals.empty(); }
    bool hasColours() const { return !colours.empty(); }
    bool hasGrid() const { return grid.rows > 0; }
    bool hasFaces() const { return !faces.empty(); }
    bool hasScanLines() const { return !scanLines.records.empty(); }

    // Removes every point, normal and colour.
    void clear();
    // True when the arrays hold whole points, the optional arrays match the
    // point count and the faces hold whole triangles of points it has.
    bool isConsistent() const;
};

// Says which points a writer saves (by index); an empty filter saves all.
using ScanPointFilter = std::function<bool(std::size_t)>;

// Asked while a file is written: true stops the write, which then leaves
// neither a partial file nor a changed one. Empty: never stops.
using ScanWriteCancel = std::function<bool()>;

// Files renamed into place together (host/io/atomic_file.h).
class AtomicFileGroup;

// A filter that keeps point i when mask[i] is true (points beyond the mask are
// not kept). The mask must outlive the filter.
ScanPointFilter keepMaskFilter(const std::vector<bool>& mask);

// A colour channel in 0..1 as a byte: rounded to nearest, clamped (NaN is 0).
unsigned char colourToByte(float channel);
