#include "host/io/xyz_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "host/io/atomic_file.h"
#include "host/io/scan_input.h"
#include "host/io/scan_text.h"

namespace {

// No data line of an XYZ file is longer; a longer one means a file of
// another kind.
constexpr std::size_t kMaxXyzLine = 4096;
constexpr int kMaxXyzValues = 9;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a data line into its values: runs of spaces and tabs separate, or
// else commas with optional spaces around them; one line does not mix the
// two (that would read "1,5 2,5 3,5" with decimal commas as six numbers).
// Keeps the first kMaxXyzValues values and counts all; false (with the reason)
// on an empty value or mixed separators.
bool splitValues(std::string_view line, std::string_view* values, int& count, std::string& reason) {
    count = 0;
    bool commas = false;
    bool spaces = false;
    std::size_t pos = 0;
    while (pos < line.size() && isSpace(line[pos]))
        ++pos;
    for (;;) {
        const std::size_t start = pos;
        while (pos < line.size() && !isSpace(line[pos]) && line[pos] != ',')
            ++pos;
        if (pos == start) {
            reason = "empty value before a comma";
            return false;
        }
        if (count < kMaxXyzValues) values[count] = line.substr(start, pos - start);
        ++count;
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos == line.size()) return true;
        if (line[pos] == ',') {
            commas = true;
            ++pos;
            while (pos < line.size() && isSpace(line[pos]))
                ++pos;
            if (pos == line.size()) {
                reason = "line ends with a comma";
                return false;
            }
        } else {
            spaces = true;
        }
        if (commas && spaces) {
            reason = "values separated partly by commas and partly by spaces (decimal commas?)";
            return false;
        }
    }
}

bool isSkipped(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && isSpace(line[pos]))
        ++pos;
    if (pos == line.size()) return true;
    return line[pos] == '#' || line.substr(pos, 2) == "//";
}

constexpr const char* kColumnNames[kMaxXyzValues] = {"x",  "y",   "z",     "nx",  "ny",
                                                     "nz", "red", "green", "blue"};

// A unit normal as a file gives it: its length within this of 1 (a normal
// written to two decimals or more, or kept as floats, is).
constexpr double kUnitLengthTolerance = 0.01;

// Whether the fourth to sixth numbers of a line are a unit normal as a file
// gives it, or 0 0 0 (no normal); else what breaks it ("'7 8 2.5' has length
// 10.9").
bool isFileNormal(const std::string_view* words, const double* values, std::string& problem) {
    const double length =
        std::sqrt(values[3] * values[3] + values[4] * values[4] + values[5] * values[5]);
    if (length == 0.0 || std::fabs(length - 1.0) <= kUnitLengthTolerance) return true;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.3g", length);
    problem =
        quoted(std::string(words[3]) + " " + std::string(words[4]) + " " + std::string(words[5])) +
        " has length " + shown;
    return false;
}

bool isColourByte(double value) {
    return value >= 0.0 && value <= 255.0 && value == std::floor(value);
}

// What the last three of six columns hold, decided over the whole file: unit
// normals when every line's three numbers have unit length within rounding
// (or are 0 0 0); else colours of 0..1 when every number is within 0..1;
// else colours 0..255 when every number is a whole number 0..255; else the
// file is refused at the line where the last of these readings fails. For
// each reading, the first line that breaks it.
struct SixColumnCheck {
    enum class Reading { Normals, UnitColours, ByteColours, Refused };

    struct Break {
        std::uint64_t line = 0;  // 0: no line breaks the reading
        std::string text;        // what breaks it, for the message
    };
    Break notUnit, notUnitRange, notByte;

    void take(std::uint64_t line, const std::string_view* words, const double* values) {
        std::string problem;
        if (notUnit.line == 0 && !isFileNormal(words, values, problem)) notUnit = {line, problem};
        for (int c = 3; c < 6; ++c) {
            if (notUnitRange.line == 0 && !(values[c] >= 0.0 && values[c] <= 1.0))
                notUnitRange = {line, quoted(words[c]) + " is outside 0..1"};
            if (notByte.line == 0 && !isColourByte(values[c]))
                notByte = {line, quoted(words[c]) + " is not a whole number 0..255"};
        }
    }
    Reading reading() const {
        if (notUnit.line == 0) return Reading::Normals;
        if (notUnitRange.line == 0) return Reading::UnitColours;
        if (notByte.line == 0) return Reading::ByteColours;
        return Reading::Refused;
    }
    // Refused: the line where the last reading fails, and why.
    std::uint64_t refusedLine() const {
        return std::max({notUnit.line, notUnitRange.line, notByte.line});
    }
    std::string reason() const {
        const auto at = [](const Break& b) {
            return "line " + std::to_string(b.line) + ": " + b.text;
        };
        return "the last three numbers are neither unit normals (" + at(notUnit) +
               ") nor colours of 0..1 (" + at(notUnitRange) + ") nor colours 0..255 (" +
               at(notByte) + ")";
    }
};

class XyzReader {
public:
    explicit XyzReader(const std::string& path) : path_(path) {}
    // Reads the bytes given, named `name` in messages.
    XyzReader(const std::string& name, std::vector<unsigned char> bytes)
        : path_(name), bytes_(std::move(bytes)), inMemory_(true) {}

    bool read(ScanCloud& cloud, std::string& error) {
        const bool ok = readAll(cloud);
        if (!ok) error = error_;
        return ok;
    }

private:
    bool readAll(ScanCloud& cloud);
    bool fail(const std::string& reason) {
        error_ = path_ + ": " + reason;
        return false;
    }
    bool failAtLine(std::uint64_t line, const std::string& reason) {
        return fail("line " + std::to_string(line) + ": " + reason);
    }

    std::string path_;
    std::string error_;
    std::vector<unsigned char> bytes_;
    bool inMemory_ = false;
    ScanInput input_;
};

bool XyzReader::readAll(ScanCloud& cloud) {
    if (inMemory_)
        input_.openBytes(std::move(bytes_));
    else if (!input_.open(path_))
        return fail(input_.error());
    ScanCloud loaded;
    int columns = 0;
    std::uint64_t firstDataLine = 0;
    bool anyNormal = false;
    SixColumnCheck sixColumns;
    std::string_view line;
    std::string_view words[kMaxXyzValues];
    double values[kMaxXyzValues];
    std::string reason;
    while (input_.nextLine(line, kMaxXyzLine)) {
        if (input_.stopRequested()) return fail(input_.error());
        if (isSkipped(line)) continue;
        const std::uint64_t lineNumber = input_.lineNumber();
        int count = 0;
        if (!splitValues(line, words, count, reason)) return failAtLine(lineNumber, reason);
        if (columns == 0) {
            if (count != 3 && count != 6 && count != 9) {
                return failAtLine(lineNumber,
                                  "expected 3, 6 or 9 numbers, found " + std::to_string(count));
            }
            columns = count;
            firstDataLine = lineNumber;
        } else if (count != columns) {
            return failAtLine(lineNumber, "expected " + std::to_string(columns) +
                                              " numbers (as on line " +
                                              std::to_string(firstDataLine) + "), found " +
                                              std::to_string(count));
        }
        for (int c = 0; c < count; ++c) {
            if (const char* problem = numberProblem(words[c], values[c])) {
                return failAtLine(lineNumber, std::string(kColumnNames[c]) + ": " +
                                                  quoted(words[c]) + " is " + problem);
            }
            if (c < 6 && !std::isfinite(values[c])) {
                return failAtLine(lineNumber, std::string(c < 3 ? "coordinate " : "normal ") +
                                                  kColumnNames[c] + " is " + numberText(values[c]));
            }
            // Normals are kept as floats.
            if (c >= 3 && c < 6 && !fitsFloat(values[c])) {
                return failAtLine(lineNumber, std::string(kColumnNames[c]) + ": " +
                                                  quoted(words[c]) + " does not fit a float");
            }
            if (c >= 6 &&
                (!(values[c] >= 0.0 && values[c] <= 255.0) || values[c] != std::floor(values[c]))) {
                return failAtLine(lineNumber, std::string("colour ") + kColumnNames[c] + " " +
                                                  quoted(words[c]) +
                                                  " is not a whole number 0..255");
            }
        }
        if (columns == 6) sixColumns.take(lineNumber, words, values);
        // Nine numbers leave no other reading of the middle three: a normal,
        // held to the rule of six.
        if (columns == 9 && !isFileNormal(words, values, reason)) {
            return failAtLine(lineNumber, "the normal " + reason +
                                              "; a normal has unit length (within 0.01) or is "
                                              "0 0 0");
        }
        loaded.positions.insert(loaded.positions.end(), values, values + 3);
        if (columns >= 6) {
            loaded.normals.insert(loaded.normals.end(), values + 3, values + 6);
            anyNormal = anyNormal || values[3] != 0.0 || values[4] != 0.0 || values[5] != 0.0;
        }
        if (columns == 9) {
            for (int c = 6; c < 9; ++c) {
                loaded.colours.push_back(static_cast<float>(values[c] / 255.0));
            }
        }
    }
    if (input_.ioFailed()) return fail(input_.error());
    if (input_.lineTooLong()) {
        return failAtLine(input_.lineNumber() + 1,
                          "line longer than " + std::to_string(kMaxXyzLine) + " bytes");
    }
    switch (sixColumns.reading()) {
        case SixColumnCheck::Reading::Refused:
            return failAtLine(sixColumns.refusedLine(), sixColumns.reason());
        case SixColumnCheck::Reading::UnitColours:
        case SixColumnCheck::Reading::ByteColours: {
            // x y z r g b, with channels of 0..1 or of 0..255: colours of
            // 1/255 steps either way, as the files the writers make hold.
            const bool unitChannels = sixColumns.reading() == SixColumnCheck::Reading::UnitColours;
            loaded.colours.reserve(loaded.normals.size());
            for (double value : loaded.normals) {
                const double byte = unitChannels ? colourToByte(static_cast<float>(value)) : value;
                loaded.colours.push_back(static_cast<float>(byte / 255.0));
            }
            loaded.normals.clear();
            anyNormal = false;
            break;
        }
        case SixColumnCheck::Reading::Normals:
            break;
    }
    if (!anyNormal) loaded.normals.clear();
    if (loaded.hasColours()) loaded.colourType = ScanColourType::UChar;
    cloud = std::move(loaded);
    return true;
}

}  // namespace

bool readXyz(const std::string& path, ScanCloud& cloud, std::string& error) {
    XyzReader reader(path);
    return reader.read(cloud, error);
}

bool readXyzBytes(const std::string& name, std::vector<unsigned char> bytes, ScanCloud& cloud,
                  std::string& error) {
    XyzReader reader(name, std::move(bytes));
    return reader.read(cloud, error);
}

bool writeXyz(const std::string& path, const ScanCloud& cloud, const XyzWriteOptions& options,
              std::string& error) {
    if (!cloud.isConsistent()) {
        error = path + ": the points to write are inconsistent (" +
                std::to_string(cloud.positions.size()) + " coordinates, " +
                std::to_string(cloud.normals.size()) + " normal components, " +
                std::to_string(cloud.colours.size()) + " colour channels)";
        return false;
    }
    const bool normals = cloud.hasNormals();
    const bool colours = cloud.hasColours();
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        if (options.keep && !options.keep(i)) continue;
        for (int c = 0; c < 3; ++c) {
            const bool badPosition = !std::isfinite(cloud.positions[3 * i + c]);
            if (badPosition || (normals && !std::isfinite(cloud.normals[3 * i + c]))) {
                error = path + ": point " + std::to_string(i + 1) + " has a " +
                        (badPosition ? "coordinate" : "normal") + " that is not finite";
                return false;
            }
        }
    }
    AtomicFile file(path);
    file.setCancelCheck(options.cancelled);
    file.setGroup(options.group);
    if (!file.open()) {
        error = file.error();
        return false;
    }
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        if (options.keep && !options.keep(i)) continue;
        char line[256];
        char* p = line;
        for (int c = 0; c < 3; ++c) {
            p = formatNumber(p, cloud.positions[3 * i + c]);
            *p++ = ' ';
        }
        if (normals) {
            for (int c = 0; c < 3; ++c) {
                p = formatNumber(p, cloud.normals[3 * i + c]);
                *p++ = ' ';
            }
        } else if (colours) {
            // Colours need the normal columns: zeros say "no normal".
            for (int c = 0; c < 3; ++c) {
                *p++ = '0';
                *p++ = ' ';
            }
        }
        if (colours) {
            for (int c = 0; c < 3; ++c) {
                p = formatWhole(p, colourToByte(cloud.colours[3 * i + c]));
                *p++ = ' ';
            }
        }
        p[-1] = '\n';
        if (!file.write(line, static_cast<std::size_t>(p - line))) break;
    }
    if (!file.commit()) {
        error = file.error();
        return false;
    }
    return true;
}
