/*
 * Reads point clouds from PLY files and writes them, in text or in either binary byte order.
 * Reading parses the header, plans what the vertex properties and an optional range_grid mean,
 * then takes the elements in file order into a private cloud that is handed over once the whole
 * body has passed its checks; other elements, faces among them, are checked and passed over.
 * Writing checks the points first, then sends header, vertices, faces and grid through one
 * AtomicFile. Header and body must agree in property order and in counts, so the keep filter has
 * to answer the same for a point each time.
 */
#include "host/io/ply_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "data/grid/nax_scan_line_array.h"
#include "host/io/atomic_file.h"
#include "host/io/scan_input.h"
#include "host/io/scan_text.h"

// Both texts are part of the format: headerText writes them as comment lines and readAll compares
// whole comments with them. With a changed text, files written earlier would still open but lose
// the flag about their normals.
const char kPlyOrientedNormalsComment[] = "normals oriented";
const char kPlyNormalCodesComment[] = "normals packed in 32-bit codes";

namespace {

// What a vertex property means to the reader.
enum Role : std::uint8_t {
    // The order counts. Loops run over stretches such as X..NZ, Red..Blue, Scan..LineOrder and
    // ViewX..ViewZ, and appendVertex copies X..Z and NX..NZ as ranges, so a new role must not be
    // put inside one of these groups.
    X,
    Y,
    Z,
    NX,
    NY,
    NZ,
    Red,
    Green,
    Blue,
    Scan,
    Line,
    LineOrder,
    ViewX,
    ViewY,
    ViewZ,
    kRoles,
    // Equal to kRoles, one past the last slot of the per-role arrays, so a role has to be compared
    // with Skip before it is used as an index.
    Skip = kRoles
};

// In the order of Role, since planVertex looks up the name at r and stores r as the role. These
// are the spellings matched in a header, and the messages use them too.
constexpr const char* kRoleNames[kRoles] = {"x",    "y",          "z",      "nx",     "ny",
                                            "nz",   "red",        "green",  "blue",   "scan",
                                            "line", "line_order", "view_x", "view_y", "view_z"};

// The header's answers, settled once by planVertex so that the code run per vertex tests flags
// instead of names and types. A set flag for normals, colours or views stands for all three
// components; a partial group has been refused by then.
struct VertexLayout {
    // Parallel to the element's properties, so the file may list them in any order. Properties
    // with unknown names stay Skip: their values are stepped over, and in a text file still
    // checked against their type.
    std::vector<Role> roles;  // per property of the vertex element
    bool normals = false;
    bool colours = false;
    bool floatColours = false;
    bool scanLines = false;  // scan and line
    bool lineOrder = false;
    bool views = false;
};

// The scan lines while the vertices are read: per (scan, line) the sum of
// its points' view vectors and its number of points.
struct LineSum {
    // Summed in doubles as the vertices come in, whether or not the points of a line stand
    // together in the file; finishLineDirections divides once at the end.
    double view[3] = {0, 0, 0};
    // At least 1 for an entry in the map, because appendVertex creates the entry and counts its
    // point together. The division by it in finishLineDirections relies on this.
    std::uint32_t count = 0;
};
using LineSums = std::unordered_map<std::uint32_t, LineSum>;

// What the vertices read so far say of the passes' numbering: the first
// vertex (from 1; 0 for none) that names pass 0 and the first of pass
// 65535. A record of scan, line and line_order 0 marks a point on no line
// (as files written here mark them), unless another record names pass 0.
struct PassNumbering {
    std::uint64_t zeroPass = 0;
    std::uint64_t lastPass = 0;
};

std::uint32_t lineKey(double scan, double line) {
    return static_cast<std::uint32_t>(scan) << 16 | static_cast<std::uint32_t>(line);
}

// ---------------------------------------------------------------------------
// Binary scalars

template <typename U>
U byteSwap(U bits) {
    // U has to be an unsigned type of 2, 4 or 8 bytes. One-byte values have no byte order, and
    // decodeScalar reads them without coming here.
    if constexpr (sizeof(U) == 2) return __builtin_bswap16(bits);
    if constexpr (sizeof(U) == 4) return __builtin_bswap32(bits);
    if constexpr (sizeof(U) == 8) return __builtin_bswap64(bits);
}

// T is the type wanted and U the unsigned integer of the same size. The bytes are swapped as an
// integer and turned into T afterwards, so a float with its bytes in the wrong order never exists
// as a float, where copying it could alter its bits.
template <typename T, typename U>
T load(const unsigned char* p, bool swap) {
    U bits;
    // Copied rather than read through a cast pointer, because a value can start at any address:
    // after one uchar property, the float behind it is not aligned.
    std::memcpy(&bits, p, sizeof bits);
    if (swap) bits = byteSwap(bits);
    return std::bit_cast<T>(bits);
}

// The reverse of load. It returns the position after the value, so that calls can be chained along
// a record; the caller provides the room, as nothing here knows where the buffer ends.
template <typename T, typename U>
unsigned char* store(unsigned char* p, T value, bool swap) {
    U bits = std::bit_cast<U>(value);
    if (swap) bits = byteSwap(bits);
    std::memcpy(p, &bits, sizeof bits);
    return p + sizeof bits;
}

// One value of any PLY type as a double, which holds all integers of up to 32 bits and all floats
// exactly, so the checks that follow work on the true value. The caller must have ensured
// plyTypeSize(type) bytes at p.
double decodeScalar(const unsigned char* p, PlyType type, bool swap) {
    switch (type) {
        case PlyType::Int8:
            return static_cast<std::int8_t>(p[0]);
        case PlyType::UInt8:
            return p[0];
        case PlyType::Int16:
            return load<std::int16_t, std::uint16_t>(p, swap);
        case PlyType::UInt16:
            return load<std::uint16_t, std::uint16_t>(p, swap);
        case PlyType::Int32:
            return load<std::int32_t, std::uint32_t>(p, swap);
        case PlyType::UInt32:
            return load<std::uint32_t, std::uint32_t>(p, swap);
        case PlyType::Float32:
            return load<float, std::uint32_t>(p, swap);
        case PlyType::Float64:
            return load<double, std::uint64_t>(p, swap);
    }
    return 0.0;
}

// The values of an integer type.
struct IntegerRange {
    double min;
    double max;
};

// The limits are inclusive and exact as doubles. A float type falls to the default and gets 0..0,
// so callers ask this for integer types, or deal with the float types first as typeProblem does.
IntegerRange integerRange(PlyType type) {
    switch (type) {
        case PlyType::Int8:
            return {-128, 127};
        case PlyType::UInt8:
            return {0, 255};
        case PlyType::Int16:
            return {-32768, 32767};
        case PlyType::UInt16:
            return {0, 65535};
        case PlyType::Int32:
            return {-2147483648.0, 2147483647.0};
        case PlyType::UInt32:
            return {0, 4294967295.0};
        default:
            return {0, 0};
    }
}

// Why a value read from text is not a value of its declared type; empty
// when it is one. Text makes no promise a binary file's bytes do: an
// integer property holds a whole number in its type's range, a float
// property a number that does not overflow a float.
std::string typeProblem(double value, PlyType type) {
    if (type == PlyType::Float64) return {};
    if (type == PlyType::Float32) return fitsFloat(value) ? std::string() : "does not fit a float";
    const IntegerRange range = integerRange(type);
    // Written so that a NaN is refused, since it fails the comparisons. For a uchar, 255 passes,
    // 256 is out of range, and 3.5 is in range but differs from its floor of 3.
    if (value >= range.min && value <= range.max && value == std::floor(value)) return {};
    return std::string("is not a whole number ") + numberText(range.min) + ".." +
           numberText(range.max) + " (" + plyTypeName(type) + ")";
}

bool hostIsLittleEndian() {
    return std::endian::native == std::endian::little;
}

// ---------------------------------------------------------------------------
// The vertex element

bool planVertex(const PlyElement& vertex, VertexLayout& layout, std::string& error) {
    auto atLine = [&](std::uint64_t line, const std::string& reason) {
        error = "line " + std::to_string(line) + ": " + reason;
        return false;
    };
    // Everything starts as Skip, and the loop below marks the properties it knows by name.
    layout.roles.assign(vertex.properties.size(), Skip);
    int index[kRoles];
    for (int r = 0; r < kRoles; ++r) {
        index[r] = vertex.find(kRoleNames[r]);
        if (index[r] < 0) continue;
        const PlyProperty& p = vertex.properties[index[r]];
        // Refused for a property with a known name only; a list under another name stays Skip and
        // is stepped over by its length.
        if (p.isList) return atLine(p.line, "property " + p.name + " of element vertex is a list");
        layout.roles[index[r]] = static_cast<Role>(r);
    }
    for (int r = X; r <= Z; ++r) {
        if (index[r] < 0) {
            return atLine(vertex.line,
                          std::string("element vertex has no property ") + kRoleNames[r]);
        }
    }
    // Each comparison counts as 0 or 1, so the sum tells none (0) and complete (3) from a partial
    // group. The same count serves colours and views.
    const int normals = (index[NX] >= 0) + (index[NY] >= 0) + (index[NZ] >= 0);
    if (normals != 0 && normals != 3) {
        return atLine(vertex.line, "element vertex has only some of nx, ny, nz");
    }
    layout.normals = normals == 3;
    const int colours = (index[Red] >= 0) + (index[Green] >= 0) + (index[Blue] >= 0);
    if (colours != 0 && colours != 3) {
        return atLine(vertex.line, "element vertex has only some of red, green, blue");
    }
    layout.colours = colours == 3;
    if (layout.colours) {
        // Colours are either all uchar or all of a float type, because one flag decides for the
        // three channels whether they are scaled by 255. Float and double may be mixed: red float
        // with green and blue double still counts 3.
        int floats = 0;
        for (int r = Red; r <= Blue; ++r) {
            const PlyProperty& p = vertex.properties[index[r]];
            if (p.type == PlyType::Float32 || p.type == PlyType::Float64) {
                ++floats;
            } else if (p.type != PlyType::UInt8) {
                return atLine(p.line, "colour property " + p.name + " has type " +
                                          plyTypeName(p.type) + " (uchar, float or double read)");
            }
        }
        if (floats != 0 && floats != 3) {
            return atLine(vertex.line, "colour properties mix uchar and float types");
        }
        layout.floatColours = floats == 3;
    }
    // True when exactly one of the two is present. A line number means nothing without its scan,
    // as both together make the key of a line.
    if ((index[Scan] >= 0) != (index[Line] >= 0))
        return atLine(vertex.line, "element vertex has only one of scan, line");
    layout.scanLines = index[Scan] >= 0;
    layout.lineOrder = index[LineOrder] >= 0;
    if (layout.lineOrder && !layout.scanLines)
        return atLine(vertex.line, "element vertex has line_order without scan and line");
    // Integer types only, so the later casts to 16 bits drop no fraction; the range 0..65535 is
    // left to checkVertex, since an int property can exceed it.
    for (int r = Scan; r <= LineOrder; ++r) {
        if (index[r] < 0) continue;
        const PlyProperty& p = vertex.properties[index[r]];
        if (!plyTypeIsInteger(p.type))
            return atLine(p.line, "scan-line property " + p.name + " has type " +
                                      plyTypeName(p.type) + " (an integer type read)");
    }
    const int views = (index[ViewX] >= 0) + (index[ViewY] >= 0) + (index[ViewZ] >= 0);
    if (views != 0 && views != 3)
        return atLine(vertex.line, "element vertex has only some of view_x, view_y, view_z");
    layout.views = views == 3;
    if (layout.views && !layout.scanLines)
        return atLine(vertex.line, "element vertex has view_x, view_y, view_z without scan lines");
    for (int r = ViewX; r <= ViewZ && layout.views; ++r) {
        const PlyProperty& p = vertex.properties[index[r]];
        if (p.type != PlyType::Float32 && p.type != PlyType::Float64)
            return atLine(p.line, "view property " + p.name + " has type " + plyTypeName(p.type) +
                                      " (float or double read)");
    }
    return true;
}

// The values of one vertex, by role, into the cloud; an empty answer when they
// are acceptable, else the reason (with the role that is wrong in `bad`).
std::string checkVertex(const double* values, const VertexLayout& layout, int& bad) {
    // Coordinates and normals are neighbours in Role, so one loop covers X..Z or X..NZ. Runs
    // before appendVertex, whose narrowing casts depend on the ranges tested here.
    for (int r = X; r <= (layout.normals ? NZ : Z); ++r) {
        if (!std::isfinite(values[r])) {
            bad = r;
            return std::string(r <= Z ? "coordinate " : "normal ") + kRoleNames[r] + " is " +
                   numberText(values[r]);
        }
        // Normals are kept as floats.
        if (r >= NX && !fitsFloat(values[r])) {
            bad = r;
            return std::string("normal ") + kRoleNames[r] + " " + numberText(values[r]) +
                   " does not fit a float";
        }
    }
    if (layout.colours) {
        for (int r = Red; r <= Blue; ++r) {
            const double v = values[r];
            // Set before the tests, so both returns below report the right channel. When the loop
            // ends without a fault the value left here is not used, as the empty answer says there
            // is none.
            bad = r;
            if (layout.floatColours) {
                // The negated form also catches a NaN, which a test for v < 0 or v > 1 would let
                // through.
                if (!(v >= 0.0 && v <= 1.0)) {
                    return std::string("colour ") + kRoleNames[r] + " " + numberText(v) +
                           " is outside 0..1";
                }
            } else if (!(v >= 0.0 && v <= 255.0) || v != std::floor(v)) {
                return std::string("colour ") + kRoleNames[r] + " " + numberText(v) +
                       " is not a whole number 0..255";
            }
        }
    }
    for (int r = Scan; r <= LineOrder && layout.scanLines; ++r) {
        // Without line_order its slot holds the initial 0 and not something from the file;
        // appendVertex makes up the position itself.
        if (r == LineOrder && !layout.lineOrder) continue;
        const double v = values[r];
        if (!(v >= 0.0 && v <= 65535.0)) {
            bad = r;
            return std::string(kRoleNames[r]) + " " + numberText(v) + " is outside 0..65535";
        }
    }
    for (int r = ViewX; r <= ViewZ && layout.views; ++r) {
        if (!std::isfinite(values[r])) {
            bad = r;
            return std::string("view ") + kRoleNames[r] + " is " + numberText(values[r]);
        }
    }
    return {};
}

// Notes how vertex `vertex` (from 1) numbers its pass; an empty answer,
// else why the passes cannot all be held from 1 to 65535.
std::string notePass(const double* values, const VertexLayout& layout, std::uint64_t vertex,
                     PassNumbering& passes) {
    // Without a line_order property no record can mark a point on no line, so there a scan of 0
    // names pass 0 outright.
    const bool onNoLine = layout.lineOrder && values[Line] == 0 && values[LineOrder] == 0;
    // Only the first vertex of pass 0 is noted, and likewise of pass 65535 below. If both turn up,
    // in either order, the second one reports the first: scan 65535 at vertex 10 and scan 0 at
    // vertex 25 fails at vertex 25 and names vertex 10.
    if (values[Scan] == 0 && !onNoLine && passes.zeroPass == 0) {
        passes.zeroPass = vertex;
        if (passes.lastPass != 0) {
            return "scan 0 and the scan 65535 of vertex " + std::to_string(passes.lastPass) +
                   " make 65536 passes (at most 65535 are held)";
        }
    }
    if (values[Scan] == 65535 && passes.lastPass == 0) {
        passes.lastPass = vertex;
        if (passes.zeroPass != 0) {
            return "scan 65535 and the scan 0 of vertex " + std::to_string(passes.zeroPass) +
                   " make 65536 passes (at most 65535 are held)";
        }
    }
    return {};
}

// A file that numbers its passes from 0: every pass is held one higher.
void numberPassesFromOne(ScanLineRecords& lines) {
    // Records are triples of scan, line and position, so a step of 3 touches the scans alone. The
    // increment cannot wrap: notePass has refused a file with both pass 0 and pass 65535, which
    // leaves 65534 as the highest scan here. Records of zeros are raised as well, since in such a
    // file they belong to pass 0.
    for (std::size_t i = 0; i < lines.records.size(); i += 3)
        ++lines.records[i];
    for (ScanLineDirection& d : lines.directions)
        ++d.scan;
    lines.passesFromZero = true;
}

// Appends the vertex; an empty answer, else why its line cannot take it.
std::string appendVertex(const double* values, const VertexLayout& layout, ScanCloud& cloud,
                         LineSums& lines) {
    cloud.positions.insert(cloud.positions.end(), values + X, values + Z + 1);
    if (layout.normals) cloud.normals.insert(cloud.normals.end(), values + NX, values + NZ + 1);
    if (layout.colours) {
        for (int r = Red; r <= Blue; ++r) {
            // Colours are held in 0..1: a uchar 51 becomes 51 / 255 = 0.2, and a float colour is
            // kept as it is.
            cloud.colours.push_back(layout.floatColours ? static_cast<float>(values[r])
                                                        : static_cast<float>(values[r] / 255.0));
        }
    }
    if (!layout.scanLines) return {};
    // The first point of a line creates its entry with zero sums. The count is raised at once, so
    // it includes this point and ranks start from 1.
    LineSum& sum = lines[lineKey(values[Scan], values[Line])];
    ++sum.count;
    // Without line_order a point's position is its rank in its line.
    const double position = layout.lineOrder ? values[LineOrder] : sum.count;
    // Only a rank can get here, as a line_order above 65535 has been refused already. The 65536th
    // point of one line fails, because positions are held in 16 bits.
    if (position > 65535.0) {
        return "line " + numberText(values[Line]) + " of scan " + numberText(values[Scan]) +
               " has more than 65535 points";
    }
    for (int r : {Scan, Line})
        cloud.scanLines.records.push_back(static_cast<std::uint16_t>(values[r]));
    cloud.scanLines.records.push_back(static_cast<std::uint16_t>(position));
    // The components are added as they come, without making each vector unit length first, so
    // longer view vectors weigh more in the mean.
    if (layout.views)
        for (int c = 0; c < 3; ++c)
            sum.view[c] += values[ViewX + c];
    return {};
}

// Every line's direction: the mean of its points' view vectors as a line
// record holds it (NaxScanLineArray::heldDirection: of unit length, in
// floats), so that a direction written for every point of its line comes
// back as it was held; none when that mean is zero.
void finishLineDirections(const LineSums& lines, ScanCloud& cloud) {
    std::vector<std::uint32_t> keys;
    keys.reserve(lines.size());
    for (const auto& entry : lines)
        keys.push_back(entry.first);
    // An unordered_map gives its entries in no fixed order; sorting makes the directions come out
    // by scan and line, the same for the same file.
    std::sort(keys.begin(), keys.end());
    for (std::uint32_t key : keys) {
        const LineSum& sum = lines.at(key);
        const NaxVector mean = NaxVector(sum.view[0], sum.view[1], sum.view[2]) / sum.count;
        // Also passes over a mean that is not a number. Points written without a direction carry
        // zeros, so their line ends up here and gets none.
        if (!(mean.length() > 0)) continue;
        const NaxVector held = NaxScanLineArray::heldDirection(mean);
        ScanLineDirection d;
        d.scan = static_cast<std::uint16_t>(key >> 16);
        d.line = static_cast<std::uint16_t>(key & 0xffff);
        d.direction[0] = held.x;
        d.direction[1] = held.y;
        d.direction[2] = held.z;
        cloud.scanLines.directions.push_back(d);
    }
}

// ---------------------------------------------------------------------------
// Reading

bool isBlank(std::string_view line) {
    // A carriage return counts as blank too, so an empty line with a Windows line end is not taken
    // for data.
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The words of one ASCII line, one after the other.
class Words {
public:
    explicit Words(std::string_view line) : line_(line) {}
    // Gives the next stretch between spaces and tabs, or false at the end of the line with `word`
    // unchanged. The word is a view into the line and lasts no longer than the text behind it.
    bool next(std::string_view& word) {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t'))
            ++pos_;
        if (pos_ == line_.size()) return false;
        const std::size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t')
            ++pos_;
        word = line_.substr(start, pos_ - start);
        return true;
    }
    std::size_t count() const {
        // Counts from the start of the line with a second walker, so words already taken are
        // included and the position of this one does not move. That makes it usable in a message
        // about a half-read line.
        Words all(line_);
        std::string_view w;
        std::size_t n = 0;
        while (all.next(w))
            ++n;
        return n;
    }

private:
    std::string_view line_;
    std::size_t pos_ = 0;
};

// The rest of an obj_info line after its key as `n` finite numbers (`count`
// names n in the message): the reason when it holds fewer, others or more.
std::string finiteNumbers(Words& words, std::string_view key, double* out, int n,
                          const char* count) {
    std::string_view word;
    for (int k = 0; k < n; ++k) {
        // A failure can leave some of out[] already overwritten, so callers must give up on any
        // message; planGrid does, as it reads straight into the reader's fields.
        if (!words.next(word) || numberProblem(word, out[k]) || !std::isfinite(out[k]))
            return "obj_info " + std::string(key) + ": expected " + count + " finite numbers";
    }
    if (words.next(word))
        return "obj_info " + std::string(key) + ": more than " + count + " numbers";
    return {};
}

// One pass over one file. readAll sets up the plan, the element readers consume the input strictly
// forwards, and the fields below carry what one element needs from another, such as the grid's
// cells and the line sums. A false from any step means error_ already holds the message. An object
// serves a single read, since its input, bytes and sums are used up.
class PlyReader {
public:
    explicit PlyReader(const std::string& path) : path_(path) {}
    // Reads the bytes given, named `name` in messages.
    PlyReader(const std::string& name, std::vector<unsigned char> bytes)
        : path_(name), bytes_(std::move(bytes)), inMemory_(true) {}

    bool read(ScanCloud& cloud, std::string& error) {
        const bool ok = readAll(cloud);
        // The caller's error text changes on failure only; after a success it still holds what it
        // held before.
        if (!ok) error = error_;
        return ok;
    }

private:
    bool readAll(ScanCloud& cloud);
    // Reads every record of an element; the vertex element (with `layout`
    // and `cloud`) into the cloud, any other only checked.
    bool readBinaryElement(const PlyElement& element, const VertexLayout* layout, ScanCloud* cloud);
    bool skipFixedBinaryElement(const PlyElement& element);
    bool readAsciiElement(const PlyElement& element, const VertexLayout* layout, ScanCloud* cloud);
    // The grid of an ordered scan: its size and its scanner position or
    // viewing direction from the obj_info lines, its cells from the
    // range_grid element.
    bool planGrid(const PlyElement& rangeGrid, const PlyElement& vertex);
    // Room for the cells and the vertex marks, once the file is known to be
    // long enough for them.
    bool prepareGrid(const PlyElement& rangeGrid, const PlyElement& vertex, bool vertexRead);
    // Takes vertex `index` into cell k: false, with the reason, when it is
    // out of range or in a cell already.
    std::string placeVertex(std::uint64_t k, double index);
    bool readBinaryRangeGrid(const PlyElement& element);
    bool readAsciiRangeGrid(const PlyElement& element);
    // Puts the vertices in grid order, leaving out those no cell names.
    void arrangeGrid(ScanCloud& cloud);
    std::string cellName(std::uint64_t k) const {
        // Cells run row after row and are counted from 0: with 4 columns, cell 9 is row 9 / 4 = 2,
        // column 9 % 4 = 1. Needs columns_ from planGrid.
        return "cell (row " + std::to_string(k / columns_) + ", column " +
               std::to_string(k % columns_) + ")";
    }
    // After the last element the file ends.
    bool checkNothingFollows();
    std::string announcedCounts() const;

    bool fail(const std::string& reason) {
        error_ = path_ + ": " + reason;
        return false;
    }
    bool failAtByte(std::uint64_t offset, const std::string& reason) {
        return fail("byte " + std::to_string(offset) + ": " + reason);
    }
    bool failAtLine(std::uint64_t line, const std::string& reason) {
        return fail("line " + std::to_string(line) + ": " + reason);
    }
    static std::string recordName(const PlyElement& element, std::uint64_t k) {
        // Records are counted from 0 in the code and from 1 in messages, so k = 0 of three
        // vertices reads "vertex 1 of 3".
        return element.name + " " + std::to_string(k + 1) + " of " + std::to_string(element.count);
    }
    // The body ends before record k is complete (or a read failed).
    bool failTruncated(const PlyElement& element, std::uint64_t k, std::uint64_t recordStart) {
        if (input_.ioFailed()) return fail(input_.error());
        // A record that would start at the very end of the input is missing altogether; one that
        // starts earlier is there in part. A failed read is reported first, as it would otherwise
        // look like a short file.
        const bool before = recordStart >= input_.size();
        return failAtByte(
            recordStart,
            std::string("file ends ") + (before ? "before " : "inside ") + recordName(element, k));
    }

    std::string path_;
    std::vector<unsigned char> bytes_;
    bool inMemory_ = false;
    std::string error_;
    ScanInput input_;
    PlyHeader header_;
    // True when the body's byte order is not the host's. It has no meaning for a text file, where
    // nothing looks at it.
    bool swap_ = false;
    // The grid: rows x columns, the vertex of every cell (-1: none) and
    // which vertices a cell holds.
    int rows_ = 0;
    int columns_ = 0;
    bool hasScanner_ = false;
    double scanner_[3] = {0, 0, 0};
    bool hasViewDirection_ = false;
    double viewDirection_[3] = {0, 0, 1};
    double axes_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // the scanner's X, Y, Z
    // The number the header gives, not the number read so far, because a range_grid may stand
    // before the vertices it points to.
    std::uint64_t vertexCount_ = 0;
    // Indexed by cell, row after row. placeVertex fills it, and arrangeGrid later walks it to find
    // the order of the points.
    std::vector<std::int32_t> cellVertex_;
    std::vector<bool> vertexTaken_;
    // Filled by appendVertex through both element readers, and turned into directions after the
    // last element.
    LineSums lineSums_;
    PassNumbering passes_;
};

// The order of the steps matters: the header decides the plan, the plan is checked before any of
// the body is read, and the points are rearranged and renumbered only after the end of the file
// has been found where it should be.
bool PlyReader::readAll(ScanCloud& cloud) {
    if (inMemory_)
        input_.openBytes(std::move(bytes_));
    else if (!input_.open(path_))
        return fail(input_.error());
    std::string reason;
    if (!readPlyHeader(input_, header_, reason)) return fail(reason);

    const PlyElement* vertex = nullptr;
    const PlyElement* rangeGrid = nullptr;
    for (const PlyElement& e : header_.elements) {
        if (e.name == "vertex") vertex = &e;
        if (e.name == "range_grid") rangeGrid = &e;
    }
    if (vertex == nullptr) return fail("no vertex element");
    VertexLayout layout;
    if (!planVertex(*vertex, layout, reason)) return fail(reason);
    // The two cannot be combined here: arrangeGrid reorders positions, normals and colours, but
    // not the scan-line records, which would then belong to other points.
    if (rangeGrid && layout.scanLines) return fail("a range grid and scan lines in one file");
    if (rangeGrid && !planGrid(*rangeGrid, *vertex)) return false;

    const bool binary = header_.encoding != PlyEncoding::Ascii;
    // On a little-endian host a little-endian file gives true != true, no swap, and a big-endian
    // file false != true, a swap; a big-endian host gets the reverse.
    swap_ = (header_.encoding == PlyEncoding::BinaryLittleEndian) != hostIsLittleEndian();
    // Everything is gathered here and moved to the caller at the end, so a failed read leaves the
    // caller's cloud as it was.
    ScanCloud loaded;
    // Every element is read in full, those after the vertices too: a file
    // cut or corrupted anywhere is refused.
    bool vertexRead = false;
    for (const PlyElement& e : header_.elements) {
        const bool isVertex = &e == vertex;
        bool ok;
        if (&e == rangeGrid) {
            // Prepared only when its turn comes, because the size check depends on how many bytes
            // are left and on whether the vertices have already been read.
            ok = prepareGrid(e, *vertex, vertexRead) &&
                 (binary ? readBinaryRangeGrid(e) : readAsciiRangeGrid(e));
        } else {
            ok = binary ? readBinaryElement(e, isVertex ? &layout : nullptr,
                                            isVertex ? &loaded : nullptr)
                        : readAsciiElement(e, isVertex ? &layout : nullptr,
                                           isVertex ? &loaded : nullptr);
        }
        if (!ok) return false;
        if (isVertex) vertexRead = true;
    }
    if (!checkNothingFollows()) return false;
    // These steps need all elements: the grid may come before or after the vertices, and the line
    // directions need the last point of each line. Renumbering comes last so that records and
    // directions are raised together and still match.
    if (rangeGrid) arrangeGrid(loaded);
    if (layout.scanLines) finishLineDirections(lineSums_, loaded);
    if (passes_.zeroPass != 0) numberPassesFromOne(loaded.scanLines);

    if (layout.colours) {
        loaded.colourType = layout.floatColours ? ScanColourType::Float : ScanColourType::UChar;
    }
    for (const std::string& comment : header_.comments) {
        // Both flags speak of normals, so the comments count for nothing in a file without them.
        if (!layout.normals) break;
        if (comment == kPlyOrientedNormalsComment) loaded.normalsOriented = true;
        if (comment == kPlyNormalCodesComment) loaded.normalCodes = true;
    }
    cloud = std::move(loaded);
    return true;
}

// An element of fixed-size records that nobody reads: its bytes are
// checked to be there, then passed over.
bool PlyReader::skipFixedBinaryElement(const PlyElement& element) {
    const std::uint64_t size = element.minBinarySize();
    const std::uint64_t start = input_.offset();
    // Dividing the bytes left avoids multiplying a count from the header, which could overflow.
    // With 30 bytes left and records of 12, two are whole; a count of 3 fails at start + 24,
    // inside the third record. With 24 left the message says before it instead.
    const std::uint64_t whole = input_.remaining() / size;
    if (element.count > whole) return failTruncated(element, whole, start + whole * size);
    if (!input_.skip(element.count * size)) {
        // The file shrank while it was read.
        return failTruncated(element, input_.remaining() / size,
                             start + input_.remaining() / size * size);
    }
    return true;
}

bool PlyReader::readBinaryElement(const PlyElement& element, const VertexLayout* layout,
                                  ScanCloud* cloud) {
    const std::size_t minSize = element.minBinarySize();
    // This also keeps zero out of the divisions by the record size below and in
    // skipFixedBinaryElement.
    if (minSize == 0) return true;  // records without properties take no bytes
    // Without lists the whole size is known in advance, so the element is passed over in one step;
    // with lists each record has to be walked to find its length.
    if (cloud == nullptr && !element.hasLists()) return skipFixedBinaryElement(element);
    if (cloud != nullptr) {
        // Never more than the bytes left can hold.
        const std::uint64_t room = std::min(element.count, input_.remaining() / minSize);
        const std::size_t n = static_cast<std::size_t>(room);
        cloud->positions.reserve(3 * n);
        if (layout->normals) cloud->normals.reserve(3 * n);
        if (layout->colours) cloud->colours.reserve(3 * n);
        if (layout->scanLines) cloud->scanLines.records.reserve(3 * n);
    }
    const std::vector<PlyProperty>& props = element.properties;
    double values[kRoles] = {};
    // Where each value of the current vertex began, so that a wrong coordinate is reported at its
    // own byte and not at the start of its record.
    std::uint64_t valueOffsets[kRoles] = {};
    for (std::uint64_t k = 0; k < element.count; ++k) {
        // Asked once per record, so a long element can be interrupted; the message then comes from
        // the input.
        if (input_.stopRequested()) return fail(input_.error());
        const std::uint64_t recordStart = input_.offset();
        // Asks for the fixed part in advance. The properties still ask for themselves below,
        // because the contents of a list can take up any number of bytes in between.
        if (!input_.ensure(minSize)) return failTruncated(element, k, recordStart);
        for (std::size_t j = 0; j < props.size(); ++j) {
            const PlyProperty& p = props[j];
            if (!p.isList) {
                const std::size_t size = plyTypeSize(p.type);
                if (!input_.ensure(size)) return failTruncated(element, k, recordStart);
                if (layout != nullptr && layout->roles[j] != Skip) {
                    // Offset and value are taken before consume moves the input on. Slots of roles
                    // the file lacks keep their 0, and the others are overwritten by each record,
                    // so nothing of the previous vertex remains.
                    valueOffsets[layout->roles[j]] = input_.offset();
                    values[layout->roles[j]] = decodeScalar(input_.data(), p.type, swap_);
                }
                input_.consume(size);
                continue;
            }
            const std::size_t countSize = plyTypeSize(p.countType);
            if (!input_.ensure(countSize)) return failTruncated(element, k, recordStart);
            const double length = decodeScalar(input_.data(), p.countType, swap_);
            // Only a signed count type can give this. It must be caught before the cast to an
            // unsigned number, where a negative length would be meaningless.
            if (length < 0) {
                return failAtByte(input_.offset(), recordName(element, k) + ": list " + p.name +
                                                       " has negative length " +
                                                       numberText(length));
            }
            input_.consume(countSize);
            const std::uint64_t items = static_cast<std::uint64_t>(length);
            // The division comes first, so the product in skip cannot overflow: it is at most the
            // number of bytes left. The items themselves are not looked at.
            if (items > input_.remaining() / plyTypeSize(p.type) ||
                !input_.skip(items * plyTypeSize(p.type))) {
                return failTruncated(element, k, recordStart);
            }
        }
        // Records of other elements end here: they were walked only to find where the next one
        // starts and to see that they are complete.
        if (cloud == nullptr) continue;
        int bad = 0;
        const std::string problem = checkVertex(values, *layout, bad);
        if (!problem.empty()) {
            return failAtByte(valueOffsets[bad], recordName(element, k) + ": " + problem);
        }
        // Checked first, appended second, and the pass numbering noted last, with vertices counted
        // from 1 because 0 means none in PassNumbering.
        std::string lineProblem = appendVertex(values, *layout, *cloud, lineSums_);
        if (lineProblem.empty() && layout->scanLines)
            lineProblem = notePass(values, *layout, k + 1, passes_);
        if (!lineProblem.empty())
            return failAtByte(recordStart, recordName(element, k) + ": " + lineProblem);
    }
    return true;
}

bool PlyReader::readAsciiElement(const PlyElement& element, const VertexLayout* layout,
                                 ScanCloud* cloud) {
    const std::vector<PlyProperty>& props = element.properties;
    // An element without properties has no lines in the body either, so none may be consumed for
    // it.
    if (props.empty()) return true;
    if (cloud != nullptr) {
        // Each value takes at least two bytes: a digit and a separator.
        const std::uint64_t room = std::min(element.count, input_.remaining() / (2 * props.size()));
        const std::size_t n = static_cast<std::size_t>(room);
        cloud->positions.reserve(3 * n);
        if (layout->normals) cloud->normals.reserve(3 * n);
        if (layout->colours) cloud->colours.reserve(3 * n);
    }
    const bool fixedCount = !element.hasLists();
    double values[kRoles] = {};
    for (std::uint64_t k = 0; k < element.count; ++k) {
        // The text form of the loop in readBinaryElement: one record is one line, blank lines
        // between records are passed over, and errors name lines instead of bytes.
        if (input_.stopRequested()) return fail(input_.error());
        std::string_view line;
        do {
            if (!input_.nextLine(line)) {
                if (input_.ioFailed()) return fail(input_.error());
                if (input_.lineTooLong()) {
                    // The line that failed was not counted, so it is the one after the last line
                    // read.
                    return failAtLine(input_.lineNumber() + 1, "line too long");
                }
                return failAtLine(input_.lineNumber() + 1,
                                  "file ends before " + recordName(element, k));
            }
        } while (isBlank(line));
        const std::uint64_t lineNumber = input_.lineNumber();
        Words words(line);
        // Always returns false, so a caller can return its result directly. Without lists the
        // expected number is known and named; with lists it depends on the lengths in the line, so
        // only the number found is given.
        auto wrongCount = [&]() {
            const std::string found = std::to_string(words.count());
            if (fixedCount) {
                return failAtLine(lineNumber, recordName(element, k) + ": expected " +
                                                  std::to_string(props.size()) + " values, found " +
                                                  found);
            }
            return failAtLine(lineNumber, recordName(element, k) + ": " + found +
                                              " values do not match its properties and list "
                                              "lengths");
        };
        // The next word as a value of `type` (colours are checked with the
        // vertex, by the colour rules).
        auto nextValue = [&](const PlyProperty& p, PlyType type, bool colour, double& value) {
            std::string_view word;
            if (!words.next(word)) return wrongCount();
            std::string problem;
            if (const char* syntax = numberProblem(word, value)) {
                problem = syntax;
                // numberProblem's phrase lacks its verb, while those of typeProblem begin with
                // their own, so the word is put in for this case alone.
                problem.insert(0, "is ");
            } else if (!colour) {
                problem = typeProblem(value, type);
            }
            if (problem.empty()) return true;
            return failAtLine(lineNumber, recordName(element, k) + ": " + p.name + ": " +
                                              quoted(word) + " " + problem);
        };
        for (std::size_t j = 0; j < props.size(); ++j) {
            const PlyProperty& p = props[j];
            double value;
            if (p.isList) {
                std::string_view word;
                if (!words.next(word)) return wrongCount();
                std::uint64_t length = 0;
                const IntegerRange range = integerRange(p.countType);
                // The length must be a value of the declared count type, just as in a binary file:
                // for a uchar count, 255 is accepted and 256 is not.
                if (!parseWhole(word, length) || static_cast<double>(length) > range.max) {
                    return failAtLine(lineNumber, recordName(element, k) + ": list length " +
                                                      quoted(word) + " of " + p.name +
                                                      " is not a whole number 0.." +
                                                      numberText(range.max));
                }
                for (std::uint64_t i = 0; i < length; ++i) {
                    // List items are checked against the item type and then dropped; `value`
                    // serves only as a place to put them.
                    if (!nextValue(p, p.type, false, value)) return false;
                }
                continue;
            }
            const Role role = layout == nullptr ? Skip : layout->roles[j];
            // Skip lies above Blue, so an unread property is not mistaken for a colour and gets
            // the ordinary type check.
            if (!nextValue(p, p.type, role >= Red && role <= Blue, value)) return false;
            if (role == Skip) continue;
            // A float property holds a float, as it would in a binary file.
            if (p.type == PlyType::Float32) value = static_cast<float>(value);
            values[role] = value;
        }
        std::string_view extra;
        // A word left over means the line holds more than its properties and lists call for.
        if (words.next(extra)) return wrongCount();
        if (cloud == nullptr) continue;
        int bad = 0;
        const std::string problem = checkVertex(values, *layout, bad);
        if (!problem.empty())
            return failAtLine(lineNumber, recordName(element, k) + ": " + problem);
        std::string lineProblem = appendVertex(values, *layout, *cloud, lineSums_);
        if (lineProblem.empty() && layout->scanLines)
            lineProblem = notePass(values, *layout, k + 1, passes_);
        if (!lineProblem.empty())
            return failAtLine(lineNumber, recordName(element, k) + ": " + lineProblem);
    }
    return true;
}

// Settles the grid from the header alone, before any of the body is read: it checks the shape of
// the range_grid element, gathers the obj_info lines, and keeps the sizes that cellName,
// prepareGrid and placeVertex work with. Keys it does not know are passed over; of a repeated key
// the last line counts.
bool PlyReader::planGrid(const PlyElement& rangeGrid, const PlyElement& vertex) {
    // Null when the element has another number of properties than one, so that the test below
    // refuses this in the same breath as a wrong type.
    const PlyProperty* list = rangeGrid.properties.size() == 1 ? &rangeGrid.properties[0] : nullptr;
    if (!list || !list->isList || !plyTypeIsInteger(list->type)) {
        return failAtLine(rangeGrid.line,
                          "element range_grid must hold one list of integer vertex indices");
    }
    std::uint64_t rows = 0, columns = 0;
    for (const PlyHeader::Info& info : header_.objInfo) {
        Words words(info.text);
        std::string_view key, word;
        if (!words.next(key)) continue;
        if (key == "num_cols" || key == "num_rows") {
            std::uint64_t value = 0;
            // The last test succeeds when a further word follows, so "640 480" after num_cols is
            // refused. The limit keeps the number of cells at 32767 * 32767 = 1073676289 or less,
            // which fits a 32-bit integer.
            if (!words.next(word) || !parseWhole(word, value) || value < 1 || value > 32767 ||
                words.next(word)) {
                return failAtLine(info.line, "obj_info " + std::string(key) +
                                                 ": expected a whole number 1..32767 (a grid "
                                                 "holds at most 32767 rows and columns)");
            }
            (key == "num_cols" ? columns : rows) = value;
        } else if (key == "scanner_position") {
            const std::string problem = finiteNumbers(words, key, scanner_, 3, "three");
            if (!problem.empty()) return failAtLine(info.line, problem);
            hasScanner_ = true;
        } else if (key == "scanner_axes") {
            const std::string problem = finiteNumbers(words, key, axes_, 9, "nine");
            if (!problem.empty()) return failAtLine(info.line, problem);
            // X, Y and Z must span space: the scanner's directions are
            // measured in them.
            const double* a = axes_;
            // The determinant of the three axes. The world's axes give 1; two equal axes, or three
            // in one plane, give 0 and are refused, and so is a product that overflows. Rounding
            // can leave a tiny value for nearly flat axes, which passes.
            const double volume = a[0] * (a[4] * a[8] - a[5] * a[7]) -
                                  a[1] * (a[3] * a[8] - a[5] * a[6]) +
                                  a[2] * (a[3] * a[7] - a[4] * a[6]);
            if (!(std::fabs(volume) > 0.0) || !std::isfinite(volume))
                return failAtLine(info.line,
                                  "obj_info scanner_axes: the three axes do not span space");
        } else if (key == "view_direction") {
            const std::string problem = finiteNumbers(words, key, viewDirection_, 3, "three");
            if (!problem.empty()) return failAtLine(info.line, problem);
            double* v = viewDirection_;
            const double largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
            // Tested on the largest component instead of the length, because the squares of a
            // small but usable direction can vanish: 1e-200 squared is 0 in doubles.
            if (!(largest > 0.0))
                return failAtLine(info.line, "obj_info view_direction: the direction is zero");
            // Kept as written, unless its length would overflow or vanish
            // in doubles: then scaled to a largest component of 1.
            const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // For example (3e200, 4e200, 0) has squares beyond the range of a double and becomes
            // (0.75, 1, 0), while (0, 3, 4) has length 5 and stays as written.
            if (!(length > 0.0) || !std::isfinite(length)) {
                for (int k = 0; k < 3; ++k)
                    v[k] /= largest;
            }
            hasViewDirection_ = true;
        }
    }
    // A scan is seen either from one point or along one direction.
    if (hasScanner_ && hasViewDirection_) {
        return failAtLine(rangeGrid.line,
                          "a scan cannot have both 'obj_info scanner_position' and 'obj_info "
                          "view_direction'");
    }
    // Zero can only mean that the line was missing, since a written size below 1 has been refused
    // above.
    if (rows == 0 || columns == 0) {
        return failAtLine(rangeGrid.line,
                          "element range_grid needs the grid's size in 'obj_info num_cols N' and "
                          "'obj_info num_rows M'");
    }
    // The product is formed in 64 bits from two numbers of at most 32767, so it cannot overflow.
    // Cell numbers below it are then good indices for the array prepareGrid makes.
    if (rows * columns != rangeGrid.count) {
        return failAtLine(rangeGrid.line, "element range_grid has " +
                                              std::to_string(rangeGrid.count) + " cells, not " +
                                              std::to_string(rows) + " rows x " +
                                              std::to_string(columns) + " columns");
    }
    rows_ = static_cast<int>(rows);
    columns_ = static_cast<int>(columns);
    vertexCount_ = vertex.count;
    return true;
}

bool PlyReader::prepareGrid(const PlyElement& rangeGrid, const PlyElement& vertex,
                            bool vertexRead) {
    // Nothing is allocated for more cells or vertices than the bytes left
    // can hold: a binary cell takes at least its list count, a text cell two
    // bytes, a vertex its fixed part or two bytes a value.
    const bool binary = header_.encoding != PlyEncoding::Ascii;
    const std::uint64_t left = input_.remaining();
    const std::uint64_t cellBytes = binary ? rangeGrid.minBinarySize() : 2;
    const std::uint64_t vertexBytes =
        binary ? vertex.minBinarySize() : 2 * vertex.properties.size();
    std::uint64_t need = rangeGrid.count;
    // With one byte for each cell, 6 cells announced and 5 bytes left, the error names cell 6, the
    // first that cannot be there.
    if (need > left / cellBytes) return failTruncated(rangeGrid, left / cellBytes, input_.size());
    // The subtraction cannot go below zero after the test above. If the vertices have been read
    // already, their count is known to be real and asks for nothing more; if not, the bytes left
    // have to hold both elements.
    if (!vertexRead && vertex.count > (left - need * cellBytes) / vertexBytes)
        return failTruncated(vertex, 0, input_.size());
    // Cells begin as empty and vertices as free. A cell whose list is empty is never written again
    // and keeps its -1.
    cellVertex_.assign(static_cast<std::size_t>(rangeGrid.count), -1);
    vertexTaken_.assign(static_cast<std::size_t>(vertex.count), false);
    return true;
}

// Empty when the vertex was placed. The index must be a whole number, which the integer item type
// gives in a binary file and the text reader checks. Since no vertex is taken twice, arrangeGrid
// can count filled cells as distinct points.
std::string PlyReader::placeVertex(std::uint64_t k, double index) {
    if (!(index >= 0) || index >= static_cast<double>(vertexCount_)) {
        return cellName(k) + ": vertex index " + numberText(index) + " is outside the " +
               std::to_string(vertexCount_) + " vertices";
    }
    const auto v = static_cast<std::size_t>(index);
    if (vertexTaken_[v]) return cellName(k) + ": vertex " + numberText(index) + " is in two cells";
    // Marked only after both checks, as the mark is what makes a second cell with the same vertex
    // fail.
    vertexTaken_[v] = true;
    cellVertex_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(v);
    return {};
}

// The record's length depends on its own count: with a uchar count and an int index an empty cell
// takes 1 byte and a filled one 5. The count is left unconsumed until the whole cell is known to
// be there.
bool PlyReader::readBinaryRangeGrid(const PlyElement& element) {
    const PlyProperty& list = element.properties[0];
    const std::size_t countSize = plyTypeSize(list.countType);
    const std::size_t itemSize = plyTypeSize(list.type);
    for (std::uint64_t k = 0; k < element.count; ++k) {
        if (input_.stopRequested()) return fail(input_.error());
        const std::uint64_t recordStart = input_.offset();
        if (!input_.ensure(countSize)) return failTruncated(element, k, recordStart);
        const double length = decodeScalar(input_.data(), list.countType, swap_);
        if (length == 0) {
            input_.consume(countSize);
            continue;
        }
        if (length != 1) {
            return failAtByte(recordStart, recordName(element, k) + ": " + cellName(k) + " lists " +
                                               numberText(length) +
                                               " vertices (a cell holds one at most)");
        }
        // Asks for count and index together, since the count is still in front; the index
        // therefore begins countSize bytes into the data.
        if (!input_.ensure(countSize + itemSize)) return failTruncated(element, k, recordStart);
        const double index = decodeScalar(input_.data() + countSize, list.type, swap_);
        const std::string problem = placeVertex(k, index);
        if (!problem.empty())
            return failAtByte(recordStart + countSize, recordName(element, k) + ": " + problem);
        input_.consume(countSize + itemSize);
    }
    return true;
}

// Each cell is one line, "0" for an empty one or "1" and a vertex index. It has to accept and
// refuse what readBinaryRangeGrid does, with the added checks that text needs for numbers and for
// surplus words.
bool PlyReader::readAsciiRangeGrid(const PlyElement& element) {
    const PlyProperty& list = element.properties[0];
    const IntegerRange itemRange = integerRange(list.type);
    for (std::uint64_t k = 0; k < element.count; ++k) {
        if (input_.stopRequested()) return fail(input_.error());
        std::string_view line;
        do {
            if (!input_.nextLine(line)) {
                if (input_.ioFailed()) return fail(input_.error());
                if (input_.lineTooLong())
                    return failAtLine(input_.lineNumber() + 1, "line too long");
                return failAtLine(input_.lineNumber() + 1,
                                  "file ends before " + recordName(element, k));
            }
        } while (isBlank(line));
        const std::uint64_t lineNumber = input_.lineNumber();
        const std::string record = recordName(element, k) + ": ";
        Words words(line);
        std::string_view word;
        std::uint64_t length = 0;
        if (!words.next(word) || !parseWhole(word, length) ||
            static_cast<double>(length) > integerRange(list.countType).max) {
            return failAtLine(lineNumber,
                              record + "list length " + quoted(word) + " is not a whole number");
        }
        if (length > 1) {
            return failAtLine(lineNumber, record + cellName(k) + " lists " +
                                              std::to_string(length) +
                                              " vertices (a cell holds one at most)");
        }
        if (length == 1) {
            double index = 0;
            if (!words.next(word)) {
                return failAtLine(lineNumber, record + "1 value does not match its list length");
            }
            // The order matters: if the word is not a number, the tests behind it are not
            // evaluated and `index` is not relied on. A whole number outside the item type is
            // refused here, before placeVertex compares it with the number of vertices.
            if (numberProblem(word, index) || index != std::floor(index) || index < itemRange.min ||
                index > itemRange.max) {
                return failAtLine(lineNumber, record + quoted(word) + " is not a whole number " +
                                                  numberText(itemRange.min) + ".." +
                                                  numberText(itemRange.max) + " (" +
                                                  plyTypeName(list.type) + ")");
            }
            const std::string problem = placeVertex(k, index);
            if (!problem.empty()) return failAtLine(lineNumber, record + problem);
        }
        if (words.next(word)) {
            // count() starts at the beginning of the line, so "1 5 7" is reported as 3 values, the
            // list length included.
            return failAtLine(lineNumber, record + std::to_string(words.count()) +
                                              " values do not match its list length");
        }
    }
    return true;
}

// Needs all vertices and all cells. Cells [-1, 0, 2, 3] over four vertices keep vertices 0, 2 and
// 3 as points 0, 1 and 2, store the cells 1, 2 and 3 beside them, and count one vertex as left
// out.
void PlyReader::arrangeGrid(ScanCloud& cloud) {
    ScanGrid& grid = cloud.grid;
    grid.rows = rows_;
    grid.columns = columns_;
    grid.hasScanner = hasScanner_;
    std::copy(scanner_, scanner_ + 3, grid.scanner);
    grid.hasViewDirection = hasViewDirection_;
    std::copy(viewDirection_, viewDirection_ + 3, grid.viewDirection);
    std::copy(axes_, axes_ + 9, grid.axes);
    std::size_t kept = 0;
    bool increasing = true;
    std::int64_t previous = -1;
    for (std::int32_t v : cellVertex_) {
        if (v < 0) continue;
        // Once a vertex comes after a higher one, the flag stays false; it decides between the two
        // ways of moving the points below.
        increasing = increasing && v > previous;
        previous = v;
        ++kept;
    }
    // Cannot go below zero: each filled cell names a different vertex of the element, and all of
    // them have been read.
    grid.leftOut = cloud.size() - kept;
    grid.cells.reserve(kept);
    // Vertices in grid order already (the usual file) are moved down in
    // place; others go through new arrays.
    ScanCloud arranged;
    // Moving in place works because rising vertex numbers mean that the k-th one kept is number k
    // or higher, so a point moves down or stays and overwrites nothing still to be read. Cells
    // naming vertices 2, 0 would overwrite vertex 0 before it was copied, hence the new arrays.
    ScanCloud& target = increasing ? cloud : arranged;
    if (!increasing) {
        arranged.positions.resize(3 * kept);
        if (cloud.hasNormals()) arranged.normals.resize(3 * kept);
        if (cloud.hasColours()) arranged.colours.resize(3 * kept);
    }
    std::size_t k = 0;
    for (std::size_t cell = 0; cell < cellVertex_.size(); ++cell) {
        const std::int32_t v = cellVertex_[cell];
        if (v < 0) continue;
        const auto from = 3 * static_cast<std::size_t>(v);
        const auto to = 3 * k;
        // In place, points before the first gap are where they belong and are not copied. In new
        // arrays each point has to be copied, even to the same index.
        if (from != to || !increasing) {
            std::copy_n(cloud.positions.begin() + static_cast<long>(from), 3,
                        target.positions.begin() + static_cast<long>(to));
            if (cloud.hasNormals())
                std::copy_n(cloud.normals.begin() + static_cast<long>(from), 3,
                            target.normals.begin() + static_cast<long>(to));
            if (cloud.hasColours())
                std::copy_n(cloud.colours.begin() + static_cast<long>(from), 3,
                            target.colours.begin() + static_cast<long>(to));
        }
        // Pushed for each point kept, in the same order as the points, so cells[i] is the cell of
        // point i.
        grid.cells.push_back(static_cast<std::uint32_t>(cell));
        ++k;
    }
    if (increasing) {
        // The tail still holds old copies of points already moved and vertices left out, and is
        // cut off here.
        cloud.positions.resize(3 * kept);
        if (cloud.hasNormals()) cloud.normals.resize(3 * kept);
        if (cloud.hasColours()) cloud.colours.resize(3 * kept);
        cloud.positions.shrink_to_fit();
        return;
    }
    cloud.positions.swap(arranged.positions);
    cloud.normals.swap(arranged.normals);
    cloud.colours.swap(arranged.colours);
}

// "the header announces 3 vertices" or "... 1 vertex, 2 faces": what the
// body should have held, for a message about surplus data.
std::string PlyReader::announcedCounts() const {
    // A header can declare many elements; the message names the first four and lets \"...\" stand
    // for the rest.
    constexpr std::size_t kNamed = 4;
    std::string text = "the header announces ";
    const std::vector<PlyElement>& elements = header_.elements;
    for (std::size_t i = 0; i < elements.size() && i < kNamed; ++i) {
        const PlyElement& e = elements[i];
        if (i > 0) text += ", ";
        text += std::to_string(e.count) + " ";
        if (e.count == 1) {
            text += e.name;
        } else {
            text += e.name == "vertex" ? std::string("vertices") : e.name + "s";
        }
    }
    if (elements.size() > kNamed) text += ", ...";
    return text;
}

bool PlyReader::checkNothingFollows() {
    // There is at least one element, because readAll has refused a header without vertices before
    // it gets here.
    const PlyElement& last = header_.elements.back();
    const std::string after =
        last.count > 0 ? "after the last " + last.name : std::string("after the body");
    const std::string announced = " (" + announcedCounts() + ")";
    if (header_.encoding != PlyEncoding::Ascii) {
        // In a binary body a single further byte is an error, even a line end; in text, blank
        // lines may follow.
        const std::uint64_t extra = input_.remaining();
        if (extra == 0) return true;
        return failAtByte(input_.offset(), std::to_string(extra) +
                                               (extra == 1 ? " more byte " : " more bytes ") +
                                               after + announced);
    }
    std::string_view line;
    while (input_.nextLine(line)) {
        if (!isBlank(line)) return failAtLine(input_.lineNumber(), "data " + after + announced);
    }
    // nextLine also gives false for a failed read and for a line too long to hold, so both are
    // told apart from a proper end. A line that long can only be data.
    if (input_.ioFailed()) return fail(input_.error());
    if (input_.lineTooLong())
        return failAtLine(input_.lineNumber() + 1, "data " + after + announced);
    return true;
}

// ---------------------------------------------------------------------------
// Writing

// The header line "obj_info KEY" with n numbers, each written exactly.
std::string objInfoNumbers(const char* key, const double* values, int n) {
    std::string line = "obj_info " + std::string(key);
    for (int k = 0; k < n; ++k) {
        char number[32];
        // formatNumber returns the end of what it wrote, and the string is built from that range,
        // with no terminating zero needed.
        line += " " + std::string(number, formatNumber(number, values[k]));
    }
    return line + "\n";
}

// Describes the body that writePly is about to send: the properties stand in the order its loop
// writes them, and then come the faces and the grid. A change to the order or a type here needs
// the same change there and in both encodings. `count` and `faces` are the numbers after
// filtering.
std::string headerText(const ScanCloud& cloud, std::uint64_t count, std::uint64_t faces,
                       const PlyWriteOptions& options) {
    std::string text = "ply\nformat ";
    switch (options.encoding) {
        case PlyEncoding::Ascii:
            text += "ascii";
            break;
        case PlyEncoding::BinaryLittleEndian:
            text += "binary_little_endian";
            break;
        case PlyEncoding::BinaryBigEndian:
            text += "binary_big_endian";
            break;
    }
    text += " 1.0\ncomment written by cloudops\n";
    if (cloud.hasNormals() && cloud.normalsOriented)
        text += "comment " + std::string(kPlyOrientedNormalsComment) + "\n";
    if (cloud.hasNormals() && cloud.normalCodes)
        text += "comment " + std::string(kPlyNormalCodesComment) + "\n";
    if (cloud.hasGrid()) {
        text += "obj_info num_cols " + std::to_string(cloud.grid.columns) + "\n";
        text += "obj_info num_rows " + std::to_string(cloud.grid.rows) + "\n";
        if (cloud.grid.hasScanner) {
            text += objInfoNumbers("scanner_position", cloud.grid.scanner, 3);
            // The scanner's axes, unless they are the world's.
            static const double kWorldAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            // Leaving them out loses nothing, since the reader starts from these same axes when
            // the line is missing.
            if (!std::equal(cloud.grid.axes, cloud.grid.axes + 9, kWorldAxes))
                text += objInfoNumbers("scanner_axes", cloud.grid.axes, 9);
        }
        if (cloud.grid.hasViewDirection)
            text += objInfoNumbers("view_direction", cloud.grid.viewDirection, 3);
    }
    text += "element vertex " + std::to_string(count) + "\n";
    // One choice for coordinates and normals together; colours, scan-line records and views have
    // fixed types.
    const std::string real = options.floatPositions ? "float" : "double";
    for (const char* name : {"x", "y", "z"})
        text += "property " + real + " " + name + "\n";
    if (cloud.hasNormals()) {
        for (const char* name : {"nx", "ny", "nz"})
            text += "property " + real + " " + name + "\n";
    }
    if (cloud.hasColours()) {
        for (const char* name : {"red", "green", "blue"})
            text += "property uchar " + std::string(name) + "\n";
    }
    if (cloud.hasScanLines()) {
        for (const char* name : {"scan", "line", "line_order"})
            text += "property ushort " + std::string(name) + "\n";
        // The views are declared for all points as soon as one line has a direction; points of the
        // other lines then carry zeros.
        if (!cloud.scanLines.directions.empty()) {
            for (const char* name : {"view_x", "view_y", "view_z"})
                text += "property float " + std::string(name) + "\n";
        }
    }
    if (cloud.hasFaces())
        text +=
            "element face " + std::to_string(faces) + "\nproperty list uchar int vertex_indices\n";
    if (cloud.hasGrid()) {
        // Counts all cells, empty ones included, because each has a record of its own. The
        // conversion to 64 bits comes before the multiplication.
        text += "element range_grid " +
                std::to_string(std::uint64_t(cloud.grid.rows) * std::uint64_t(cloud.grid.columns)) +
                "\nproperty list uchar int vertex_indices\n";
    }
    return text + "end_header\n";
}

// The range_grid element's body: per cell its list of at most one point.
// The triangles whose points are all written (`written`: the index each
// point is written under, -1 for none), as lists of three indices.
bool writeFaces(AtomicFile& file, const ScanCloud& cloud, const std::vector<std::int32_t>& written,
                PlyEncoding encoding, bool swap) {
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<unsigned char> out;
    // The buffer is emptied once it reaches 64 KB, so it grows past that by one record at most;
    // the 64 spare bytes take that record without a new allocation.
    out.reserve(kChunk + 64);
    for (std::size_t f = 0; f + 2 < cloud.faces.size(); f += 3) {
        std::int32_t v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = written[static_cast<std::size_t>(cloud.faces[f + k])];
        // A triangle with a corner left out is dropped whole. writePly counts the faces for the
        // header by this same rule; if the two differed, the header would announce a wrong number.
        if (v[0] < 0 || v[1] < 0 || v[2] < 0) continue;
        if (encoding == PlyEncoding::Ascii) {
            char line[64] = "3";
            char* end = line + 1;
            for (std::int32_t index : v) {
                *end++ = ' ';
                end = formatWhole(end, static_cast<std::uint64_t>(index));
            }
            *end++ = '\n';
            out.insert(out.end(), line, end);
        } else {
            // One byte for the list length of 3 and three indices of 4 bytes each, 13 in all, as
            // the header's uchar and int declare.
            unsigned char record[13] = {3};
            for (int k = 0; k < 3; ++k)
                store<std::int32_t, std::uint32_t>(record + 1 + 4 * k, v[k], swap);
            out.insert(out.end(), record, record + 13);
        }
        if (out.size() >= kChunk) {
            if (!file.write(out.data(), out.size())) return false;
            out.clear();
        }
    }
    // Sends what is left below the chunk size; with nothing left there is nothing to write and the
    // answer is true.
    return out.empty() || file.write(out.data(), out.size());
}

bool writeRangeGrid(AtomicFile& file, const std::vector<std::int32_t>& cellPoint,
                    PlyEncoding encoding, bool swap) {
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<unsigned char> out;
    out.reserve(kChunk + 32);
    for (std::int32_t point : cellPoint) {
        if (encoding == PlyEncoding::Ascii) {
            if (point < 0) {
                out.insert(out.end(), {'0', '\n'});
            } else {
                // The list length of 1 and its separator are in place already, so the index goes
                // in from the third character.
                char line[32] = "1 ";
                char* end = formatWhole(line + 2, static_cast<std::uint64_t>(point));
                *end++ = '\n';
                out.insert(out.end(), line, end);
            }
        } else if (point < 0) {
            out.push_back(0);
        } else {
            // A filled cell is the byte 1 and a 4-byte index, 5 bytes; an empty one is the single
            // byte 0. The reader finds the next cell by that first byte.
            unsigned char record[5] = {1};
            store<std::int32_t, std::uint32_t>(record + 1, point, swap);
            out.insert(out.end(), record, record + 5);
        }
        if (out.size() >= kChunk) {
            if (!file.write(out.data(), out.size())) return false;
            out.clear();
        }
    }
    return out.empty() || file.write(out.data(), out.size());
}

// Checks the points to write; the number kept, or an error.
bool countPointsToWrite(const ScanCloud& cloud, const PlyWriteOptions& options,
                        std::uint64_t& count, std::string& reason) {
    count = 0;
    const double floatMax = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        if (options.keep && !options.keep(i)) continue;
        for (int c = 0; c < 3; ++c) {
            const double p = cloud.positions[3 * i + c];
            const double n = cloud.hasNormals() ? cloud.normals[3 * i + c] : 0.0;
            if (!std::isfinite(p) || !std::isfinite(n)) {
                reason = "point " + std::to_string(i + 1) + " has a " +
                         (std::isfinite(p) ? "normal" : "coordinate") + " that is not finite";
                return false;
            }
            // A finite double such as 1e39 would be infinite as a float, and the reader refuses
            // infinite coordinates.
            if (options.floatPositions && (std::fabs(p) > floatMax || std::fabs(n) > floatMax)) {
                reason = "point " + std::to_string(i + 1) + " does not fit float coordinates";
                return false;
            }
        }
        ++count;
    }
    return true;
}

}  // namespace

bool readPly(const std::string& path, ScanCloud& cloud, std::string& error) {
    PlyReader reader(path);
    return reader.read(cloud, error);
}

bool readPlyBytes(const std::string& name, std::vector<unsigned char> bytes, ScanCloud& cloud,
                  std::string& error) {
    PlyReader reader(name, std::move(bytes));
    return reader.read(cloud, error);
}

// Checks first, then writes: consistency, values and grid cells are settled before AtomicFile
// opens anything. Where it returns early after that, the file's destructor drops the uncommitted
// temporary file.
bool writePly(const std::string& path, const ScanCloud& cloud, const PlyWriteOptions& options,
              std::string& error) {
    if (!cloud.isConsistent()) {
        error = path + ": the points to write are inconsistent (" +
                std::to_string(cloud.positions.size()) + " coordinates, " +
                std::to_string(cloud.normals.size()) + " normal components, " +
                std::to_string(cloud.colours.size()) + " colour channels)";
        return false;
    }
    std::uint64_t count = 0;
    std::string reason;
    if (!countPointsToWrite(cloud, options, count, reason)) {
        error = path + ": " + reason;
        return false;
    }
    // The written point of every cell (-1: none).
    std::vector<std::int32_t> cellPoint;
    if (cloud.hasGrid()) {
        cellPoint.assign(std::size_t(cloud.grid.rows) * std::size_t(cloud.grid.columns), -1);
        // Numbers the points as they will stand in the file, so the grid refers to written
        // vertices and not to places in the cloud. The messages use these numbers too, counted
        // from 1.
        std::int32_t written = 0;
        for (std::size_t i = 0; i < cloud.size(); ++i) {
            if (options.keep && !options.keep(i)) continue;
            std::int32_t& slot = cellPoint[cloud.grid.cells[i]];
            // A cell's list holds one point at most, so a second point for the same cell cannot be
            // expressed and is refused.
            if (slot >= 0) {
                error = path + ": points " + std::to_string(slot + 1) + " and " +
                        std::to_string(written + 1) + " are in one grid cell";
                return false;
            }
            slot = written++;
        }
    }
    // The index every point is written under, and the faces kept, for a
    // cloud with faces.
    std::vector<std::int32_t> writtenIndex;
    std::uint64_t faceCount = 0;
    if (cloud.hasFaces()) {
        // Keeping points 0, 2 and 3 of four gives 0, -1, 1, 2. The triangle (0, 2, 3) is then
        // written as (0, 1, 2), while (0, 1, 2) is dropped because point 1 is missing.
        writtenIndex.assign(cloud.size(), -1);
        std::int32_t written = 0;
        for (std::size_t i = 0; i < cloud.size(); ++i)
            if (!options.keep || options.keep(i)) writtenIndex[i] = written++;
        for (std::size_t f = 0; f + 2 < cloud.faces.size(); f += 3) {
            bool kept = true;
            for (int k = 0; k < 3; ++k)
                kept = kept && writtenIndex[static_cast<std::size_t>(cloud.faces[f + k])] >= 0;
            // Adds 1 for a triangle kept and 0 for one dropped.
            faceCount += kept;
        }
    }
    AtomicFile file(path);
    // Check and group must be set before open and commit make use of them: open may wait on a
    // stream and ask the check, and commit decides by the group whether to rename at once.
    file.setCancelCheck(options.cancelled);
    file.setGroup(options.group);
    if (!file.open() || !file.write(headerText(cloud, count, faceCount, options))) {
        error = file.error();
        return false;
    }
    const bool normals = cloud.hasNormals();
    const bool colours = cloud.hasColours();
    const bool asFloat = options.floatPositions;
    const bool swap = (options.encoding == PlyEncoding::BinaryLittleEndian) != hostIsLittleEndian();
    const bool lines = cloud.hasScanLines();
    const bool views = lines && !cloud.scanLines.directions.empty();
    // Passes held from 1 go back to the numbering they came with.
    const std::uint16_t passShift =
        lines ? static_cast<std::uint16_t>(1 - cloud.scanLines.firstPassWritten()) : 0;
    // Component 0 of a record is its scan, the only one that shifts; line and position are written
    // as held.
    auto recordValue = [&](std::size_t i, int c) -> std::uint16_t {
        const std::uint16_t value = cloud.scanLines.records[3 * i + c];
        return c == 0 ? static_cast<std::uint16_t>(value - passShift) : value;
    };
    // Each point carries its line's direction (zero when its line has none).
    std::unordered_map<std::uint32_t, const double*> lineViews;
    // Keeps pointers to the directions in the cloud, which this function does not change, so they
    // stay good through the loop. A later entry for the same line replaces an earlier one.
    for (const ScanLineDirection& d : cloud.scanLines.directions)
        lineViews[lineKey(d.scan, d.line)] = d.direction;
    const double zeroView[3] = {0, 0, 0};
    auto viewOf = [&](std::size_t i) {
        const std::uint16_t* r = &cloud.scanLines.records[3 * i];
        // Looks up by the scan number as held, not as written, because the map was filled from the
        // held directions.
        const auto found = lineViews.find(lineKey(r[0], r[1]));
        return found == lineViews.end() ? zeroView : found->second;
    };
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        if (options.keep && !options.keep(i)) continue;
        if (options.encoding == PlyEncoding::Ascii) {
            char line[256];
            char* p = line;
            auto put = [&](double v) {
                // The value is narrowed before it is formatted, so the text shows what a float
                // property holds and not digits that would be lost on reading.
                p = asFloat ? formatNumber(p, static_cast<float>(v)) : formatNumber(p, v);
                *p++ = ' ';
            };
            for (int c = 0; c < 3; ++c)
                put(cloud.positions[3 * i + c]);
            if (normals) {
                for (int c = 0; c < 3; ++c)
                    put(cloud.normals[3 * i + c]);
            }
            if (colours) {
                for (int c = 0; c < 3; ++c) {
                    p = formatWhole(p, colourToByte(cloud.colours[3 * i + c]));
                    *p++ = ' ';
                }
            }
            if (lines) {
                for (int c = 0; c < 3; ++c) {
                    p = formatWhole(p, recordValue(i, c));
                    *p++ = ' ';
                }
            }
            if (views) {
                const double* view = viewOf(i);
                for (int c = 0; c < 3; ++c) {
                    p = formatNumber(p, static_cast<float>(view[c]));
                    *p++ = ' ';
                }
            }
            // Each value put a space behind it, and the last of these becomes the line end. There
            // is always one, as the coordinates are written for each point.
            p[-1] = '\n';
            // No error is fetched here: after a failure the file refuses further writes and commit
            // fails with the first error, so the steps after the loop report it.
            if (!file.write(line, static_cast<std::size_t>(p - line))) break;
            continue;
        }
        // Large enough for the longest record: six doubles (48 bytes), three colours (3), three
        // 16-bit numbers (6) and three floats (12) make 69 bytes.
        unsigned char record[128];
        unsigned char* p = record;
        // Used for coordinates and normals, the values whose type floatPositions decides. The
        // other parts below choose their types themselves, as the header does.
        auto put = [&](double v) {
            p = asFloat ? store<float, std::uint32_t>(p, static_cast<float>(v), swap)
                        : store<double, std::uint64_t>(p, v, swap);
        };
        for (int c = 0; c < 3; ++c)
            put(cloud.positions[3 * i + c]);
        if (normals) {
            for (int c = 0; c < 3; ++c)
                put(cloud.normals[3 * i + c]);
        }
        if (colours) {
            for (int c = 0; c < 3; ++c)
                *p++ = colourToByte(cloud.colours[3 * i + c]);
        }
        if (lines) {
            for (int c = 0; c < 3; ++c)
                p = store<std::uint16_t, std::uint16_t>(p, recordValue(i, c), swap);
        }
        if (views) {
            const double* view = viewOf(i);
            // Floats even when the coordinates are doubles, as the header declares view_x, view_y
            // and view_z.
            for (int c = 0; c < 3; ++c)
                p = store<float, std::uint32_t>(p, static_cast<float>(view[c]), swap);
        }
        if (!file.write(record, static_cast<std::size_t>(p - record))) break;
    }
    if (cloud.hasFaces() && !writeFaces(file, cloud, writtenIndex, options.encoding, swap)) {
        error = file.error();
        return false;
    }
    // Called without asking for a grid: cellPoint is empty then, and nothing is written. The order
    // of faces and grid is that of their elements in the header.
    if (!writeRangeGrid(file, cellPoint, options.encoding, swap)) {
        error = file.error();
        return false;
    }
    // Until this succeeds, a regular target file is as it was. With a group set, success means
    // that the finished temporary file waits for the group's own commit.
    if (!file.commit()) {
        error = file.error();
        return false;
    }
    return true;
}
