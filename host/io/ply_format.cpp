#include "host/io/ply_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/io/atomic_file.h"
#include "host/io/scan_input.h"
#include "host/io/scan_text.h"

const char kPlyOrientedNormalsComment[] = "normals oriented";

namespace {

// What a vertex property means to the reader.
enum Role : std::uint8_t { X, Y, Z, NX, NY, NZ, Red, Green, Blue, kRoles, Skip = kRoles };

constexpr const char* kRoleNames[kRoles] = {"x",  "y",   "z",     "nx",  "ny",
                                            "nz", "red", "green", "blue"};

struct VertexLayout {
    std::vector<Role> roles;  // per property of the vertex element
    bool normals = false;
    bool colours = false;
    bool floatColours = false;
};

// ---------------------------------------------------------------------------
// Binary scalars

template <typename U>
U byteSwap(U bits) {
    if constexpr (sizeof(U) == 2) return __builtin_bswap16(bits);
    if constexpr (sizeof(U) == 4) return __builtin_bswap32(bits);
    if constexpr (sizeof(U) == 8) return __builtin_bswap64(bits);
}

template <typename T, typename U>
T load(const unsigned char* p, bool swap) {
    U bits;
    std::memcpy(&bits, p, sizeof bits);
    if (swap) bits = byteSwap(bits);
    return std::bit_cast<T>(bits);
}

template <typename T, typename U>
unsigned char* store(unsigned char* p, T value, bool swap) {
    U bits = std::bit_cast<U>(value);
    if (swap) bits = byteSwap(bits);
    std::memcpy(p, &bits, sizeof bits);
    return p + sizeof bits;
}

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
    layout.roles.assign(vertex.properties.size(), Skip);
    int index[kRoles];
    for (int r = 0; r < kRoles; ++r) {
        index[r] = vertex.find(kRoleNames[r]);
        if (index[r] < 0) continue;
        const PlyProperty& p = vertex.properties[index[r]];
        if (p.isList) return atLine(p.line, "property " + p.name + " of element vertex is a list");
        layout.roles[index[r]] = static_cast<Role>(r);
    }
    for (int r = X; r <= Z; ++r) {
        if (index[r] < 0) {
            return atLine(vertex.line,
                          std::string("element vertex has no property ") + kRoleNames[r]);
        }
    }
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
    return true;
}

// The values of one vertex, by role, into the cloud; an empty answer when they
// are acceptable, else the reason (with the role that is wrong in `bad`).
std::string checkVertex(const double* values, const VertexLayout& layout, int& bad) {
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
            bad = r;
            if (layout.floatColours) {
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
    return {};
}

void appendVertex(const double* values, const VertexLayout& layout, ScanCloud& cloud) {
    cloud.positions.insert(cloud.positions.end(), values + X, values + Z + 1);
    if (layout.normals) cloud.normals.insert(cloud.normals.end(), values + NX, values + NZ + 1);
    if (layout.colours) {
        for (int r = Red; r <= Blue; ++r) {
            cloud.colours.push_back(layout.floatColours ? static_cast<float>(values[r])
                                                        : static_cast<float>(values[r] / 255.0));
        }
    }
}

// ---------------------------------------------------------------------------
// Reading

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The words of one ASCII line, one after the other.
class Words {
public:
    explicit Words(std::string_view line) : line_(line) {}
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

class PlyReader {
public:
    explicit PlyReader(const std::string& path) : path_(path) {}

    bool read(ScanCloud& cloud, std::string& error) {
        const bool ok = readAll(cloud);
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
        return element.name + " " + std::to_string(k + 1) + " of " + std::to_string(element.count);
    }
    // The body ends before record k is complete (or a read failed).
    bool failTruncated(const PlyElement& element, std::uint64_t k, std::uint64_t recordStart) {
        if (input_.ioFailed()) return fail(input_.error());
        const bool before = recordStart >= input_.size();
        return failAtByte(
            recordStart,
            std::string("file ends ") + (before ? "before " : "inside ") + recordName(element, k));
    }

    std::string path_;
    std::string error_;
    ScanInput input_;
    PlyHeader header_;
    bool swap_ = false;
};

bool PlyReader::readAll(ScanCloud& cloud) {
    if (!input_.open(path_)) return fail(input_.error());
    std::string reason;
    if (!readPlyHeader(input_, header_, reason)) return fail(reason);

    const PlyElement* vertex = nullptr;
    for (const PlyElement& e : header_.elements) {
        if (e.name == "vertex") vertex = &e;
    }
    if (vertex == nullptr) return fail("no vertex element");
    VertexLayout layout;
    if (!planVertex(*vertex, layout, reason)) return fail(reason);

    const bool binary = header_.encoding != PlyEncoding::Ascii;
    swap_ = (header_.encoding == PlyEncoding::BinaryLittleEndian) != hostIsLittleEndian();
    ScanCloud loaded;
    // Every element is read in full, those after the vertices too: a file
    // cut or corrupted anywhere is refused.
    for (const PlyElement& e : header_.elements) {
        const bool isVertex = &e == vertex;
        const bool ok =
            binary
                ? readBinaryElement(e, isVertex ? &layout : nullptr, isVertex ? &loaded : nullptr)
                : readAsciiElement(e, isVertex ? &layout : nullptr, isVertex ? &loaded : nullptr);
        if (!ok) return false;
    }
    if (!checkNothingFollows()) return false;

    if (layout.colours) {
        loaded.colourType = layout.floatColours ? ScanColourType::Float : ScanColourType::UChar;
    }
    for (const std::string& comment : header_.comments)
        if (layout.normals && comment == kPlyOrientedNormalsComment) loaded.normalsOriented = true;
    cloud = std::move(loaded);
    return true;
}

// An element of fixed-size records that nobody reads: its bytes are
// checked to be there, then passed over.
bool PlyReader::skipFixedBinaryElement(const PlyElement& element) {
    const std::uint64_t size = element.minBinarySize();
    const std::uint64_t start = input_.offset();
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
    if (minSize == 0) return true;  // records without properties take no bytes
    if (cloud == nullptr && !element.hasLists()) return skipFixedBinaryElement(element);
    if (cloud != nullptr) {
        // Never more than the bytes left can hold.
        const std::uint64_t room = std::min(element.count, input_.remaining() / minSize);
        const std::size_t n = static_cast<std::size_t>(room);
        cloud->positions.reserve(3 * n);
        if (layout->normals) cloud->normals.reserve(3 * n);
        if (layout->colours) cloud->colours.reserve(3 * n);
    }
    const std::vector<PlyProperty>& props = element.properties;
    double values[kRoles] = {};
    std::uint64_t valueOffsets[kRoles] = {};
    for (std::uint64_t k = 0; k < element.count; ++k) {
        const std::uint64_t recordStart = input_.offset();
        if (!input_.ensure(minSize)) return failTruncated(element, k, recordStart);
        for (std::size_t j = 0; j < props.size(); ++j) {
            const PlyProperty& p = props[j];
            if (!p.isList) {
                const std::size_t size = plyTypeSize(p.type);
                if (!input_.ensure(size)) return failTruncated(element, k, recordStart);
                if (layout != nullptr && layout->roles[j] != Skip) {
                    valueOffsets[layout->roles[j]] = input_.offset();
                    values[layout->roles[j]] = decodeScalar(input_.data(), p.type, swap_);
                }
                input_.consume(size);
                continue;
            }
            const std::size_t countSize = plyTypeSize(p.countType);
            if (!input_.ensure(countSize)) return failTruncated(element, k, recordStart);
            const double length = decodeScalar(input_.data(), p.countType, swap_);
            if (length < 0) {
                return failAtByte(input_.offset(), recordName(element, k) + ": list " + p.name +
                                                       " has negative length " +
                                                       numberText(length));
            }
            input_.consume(countSize);
            const std::uint64_t items = static_cast<std::uint64_t>(length);
            if (items > input_.remaining() / plyTypeSize(p.type) ||
                !input_.skip(items * plyTypeSize(p.type))) {
                return failTruncated(element, k, recordStart);
            }
        }
        if (cloud == nullptr) continue;
        int bad = 0;
        const std::string problem = checkVertex(values, *layout, bad);
        if (!problem.empty()) {
            return failAtByte(valueOffsets[bad], recordName(element, k) + ": " + problem);
        }
        appendVertex(values, *layout, *cloud);
    }
    return true;
}

bool PlyReader::readAsciiElement(const PlyElement& element, const VertexLayout* layout,
                                 ScanCloud* cloud) {
    const std::vector<PlyProperty>& props = element.properties;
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
        std::string_view line;
        do {
            if (!input_.nextLine(line)) {
                if (input_.ioFailed()) return fail(input_.error());
                if (input_.lineTooLong()) {
                    return failAtLine(input_.lineNumber() + 1, "line too long");
                }
                return failAtLine(input_.lineNumber() + 1,
                                  "file ends before " + recordName(element, k));
            }
        } while (isBlank(line));
        const std::uint64_t lineNumber = input_.lineNumber();
        Words words(line);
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
                if (!parseWhole(word, length) || static_cast<double>(length) > range.max) {
                    return failAtLine(lineNumber, recordName(element, k) + ": list length " +
                                                      quoted(word) + " of " + p.name +
                                                      " is not a whole number 0.." +
                                                      numberText(range.max));
                }
                for (std::uint64_t i = 0; i < length; ++i) {
                    if (!nextValue(p, p.type, false, value)) return false;
                }
                continue;
            }
            const Role role = layout == nullptr ? Skip : layout->roles[j];
            if (!nextValue(p, p.type, role >= Red && role <= Blue, value)) return false;
            if (role == Skip) continue;
            // A float property holds a float, as it would in a binary file.
            if (p.type == PlyType::Float32) value = static_cast<float>(value);
            values[role] = value;
        }
        std::string_view extra;
        if (words.next(extra)) return wrongCount();
        if (cloud == nullptr) continue;
        int bad = 0;
        const std::string problem = checkVertex(values, *layout, bad);
        if (!problem.empty())
            return failAtLine(lineNumber, recordName(element, k) + ": " + problem);
        appendVertex(values, *layout, *cloud);
    }
    return true;
}

// "the header announces 3 vertices" or "... 1 vertex, 2 faces": what the
// body should have held, for a message about surplus data.
std::string PlyReader::announcedCounts() const {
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
    const PlyElement& last = header_.elements.back();
    const std::string after =
        last.count > 0 ? "after the last " + last.name : std::string("after the body");
    const std::string announced = " (" + announcedCounts() + ")";
    if (header_.encoding != PlyEncoding::Ascii) {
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
    if (input_.ioFailed()) return fail(input_.error());
    if (input_.lineTooLong())
        return failAtLine(input_.lineNumber() + 1, "data " + after + announced);
    return true;
}

// ---------------------------------------------------------------------------
// Writing

std::string headerText(const ScanCloud& cloud, std::uint64_t count,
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
    text += "element vertex " + std::to_string(count) + "\n";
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
    return text + "end_header\n";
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
    AtomicFile file(path);
    file.setCancelCheck(options.cancelled);
    if (!file.open() || !file.write(headerText(cloud, count, options))) {
        error = file.error();
        return false;
    }
    const bool normals = cloud.hasNormals();
    const bool colours = cloud.hasColours();
    const bool asFloat = options.floatPositions;
    const bool swap = (options.encoding == PlyEncoding::BinaryLittleEndian) != hostIsLittleEndian();
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        if (options.keep && !options.keep(i)) continue;
        if (options.encoding == PlyEncoding::Ascii) {
            char line[256];
            char* p = line;
            auto put = [&](double v) {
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
            p[-1] = '\n';
            if (!file.write(line, static_cast<std::size_t>(p - line))) break;
            continue;
        }
        unsigned char record[64];
        unsigned char* p = record;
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
        if (!file.write(record, static_cast<std::size_t>(p - record))) break;
    }
    if (!file.commit()) {
        error = file.error();
        return false;
    }
    return true;
}
