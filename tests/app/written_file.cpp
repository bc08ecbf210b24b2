/*
 * Turns the files in a folder into WrittenFile values and removes each one once it has been read.
 * takeWrittenFiles picks a reader by the lower-cased extension: three readers decode a byte layout
 * themselves through Bytes, and other extensions go to readScanFile. A reader fills the
 * WrittenFile it is given and returns "" or a message, which becomes that entry's error. Values
 * appended before a failure stay in place, so look at the error before trusting the vectors.
 */
#include "written_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "host/io/scan_file.h"
#include "program_run.h"

namespace command_matrix {

namespace {

// Little-endian values out of a file's bytes; every read checks that the
// bytes are there.
class Bytes {
public:
    // Keeps a reference, not a copy: the string must outlive this object.
    explicit Bytes(const std::string& data) : data_(data) {}

    // Subtracts only after `at` is known to be within the data, so a huge count cannot wrap around
    // as `at + count` could.
    bool has(size_t at, size_t count) const {
        return at <= data_.size() && count <= data_.size() - at;
    }
    // Does not test the range itself, nor do the other reads: callers first establish it with
    // has() or by checking the whole file's size.
    uint32_t u32(size_t at) const {
        uint32_t v = 0;
        // Runs from the highest byte down, so the bytes 01 02 00 00 give 0x0201 = 513. The cast to
        // unsigned char keeps bytes from 0x80 up from being sign-extended.
        for (int k = 3; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(data_[at + k]);
        return v;
    }
    uint16_t u16(size_t at) const {
        return static_cast<uint16_t>(static_cast<unsigned char>(data_[at]) |
                                     static_cast<unsigned char>(data_[at + 1]) << 8);
    }
    int16_t i16(size_t at) const { return static_cast<int16_t>(u16(at)); }
    float f32(size_t at) const { return std::bit_cast<float>(u32(at)); }
    // The low word comes first, matching the byte order within each word.
    double f64(size_t at) const {
        return std::bit_cast<double>(uint64_t{u32(at + 4)} << 32 | u32(at));
    }
    unsigned char byte(size_t at) const { return static_cast<unsigned char>(data_[at]); }
    size_t size() const { return data_.size(); }
    const std::string& data() const { return data_; }

private:
    const std::string& data_;
};

std::string at(size_t offset, const std::string& why) {
    return "byte " + std::to_string(offset) + ": " + why;
}

// Three floats at `offset` appended to `values`.
void floats3(const Bytes& bytes, size_t offset, std::vector<double>& values, double scale = 1) {
    // The division happens in double, so with scale 1000 a stored 1500 becomes 1.5.
    for (int k = 0; k < 3; ++k)
        values.push_back(bytes.f32(offset + 4 * k) / scale);
}

// CWK: a 20-byte header, then per line a record: 3, 0, its length
// (13 n + 130), the identity as 16 doubles, n (as 16 bits), and n points of
// x, y, z as floats and a zero byte.
std::string readCwk(const Bytes& bytes, WrittenFile& file) {
    static const unsigned char kHeader[20] = {'C',  'W',  'K',  0x5F, 0x5F, 0x5F, 0x5F,
                                              0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F,
                                              0x5F, 0x5F, 0x00, 0xAF, 0x01, 0x00};
    if (!bytes.has(0, 20) ||
        bytes.data().compare(0, 20, reinterpret_cast<const char*>(kHeader), 20) != 0)
        return at(0, "not a CWK header");
    file.precision = WrittenFile::Precision::Floats;
    size_t offset = 20;
    // A file that ends right after its header is accepted as one without lines.
    while (offset < bytes.size()) {
        // 136 is the fixed part of a record: 2 marker bytes, 4 of length, 128 of matrix and 2 of
        // point count. Checking it here covers the reads up to the loop over the points.
        if (!bytes.has(offset, 136) || bytes.byte(offset) != 3 || bytes.byte(offset + 1) != 0)
            return at(offset, "not a line record");
        // Read as signed and widened, so a length with its top bit set turns negative and is
        // refused by the test against 130.
        const int64_t length = static_cast<int32_t>(bytes.u32(offset + 2));
        // Elements 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
        for (int k = 0; k < 16; ++k)
            if (bytes.f64(offset + 6 + 8 * k) != (k % 5 == 0 ? 1.0 : 0.0))
                return at(offset, "the line's matrix is not the identity");
        // The length counts from after its own field, hence offset + 6 below. A length of 156
        // gives n = 2; 157 also gives 2, but 13 * 2 + 130 is 156, so it is refused. The stored
        // count has only 16 bits and is compared with the low bits of n: a line of 65537 points
        // stores 1.
        const int64_t n = (length - 130) / 13;
        if (length < 130 || length != 13 * n + 130 || bytes.u16(offset + 134) != (n & 0xFFFF) ||
            !bytes.has(offset + 6, static_cast<size_t>(length)))
            return at(offset, "a line's length disagrees with its points");
        file.integers.push_back(n);
        for (int64_t j = 0; j < n; ++j) {
            const size_t point = offset + 136 + 13 * static_cast<size_t>(j);
            floats3(bytes, point, file.positions);
            if (bytes.byte(point + 12) != 0) return at(point + 12, "a point's flag is not zero");
        }
        // Moves on by at least 136 bytes, so the loop ends.
        offset += 6 + static_cast<size_t>(length);
    }
    return "";
}

// QPX: "QPX", 0, 1, 0, the count, the flags (colours, cells, normals), the
// unit's code, 18 zero bytes; per point x, y, z (floats), its colour (three
// floats), its cell (row, column as 16 bits) and its normal (three floats)
// when the flags say so.
std::string readQpx(const Bytes& bytes, WrittenFile& file) {
    // The explicit length 6 is needed because the literal contains zero bytes. The search from
    // byte 14 finds a non-zero byte below 32 only if the padding is not clear; when zeros run to
    // the end it gives npos, which passes.
    if (!bytes.has(0, 32) || bytes.data().compare(0, 6, std::string("QPX\0\1\0", 6)) != 0 ||
        bytes.data().find_first_not_of('\0', 14) < 32)
        return at(0, "not a QPX header");
    file.precision = WrittenFile::Precision::Floats;
    const int64_t count = static_cast<int32_t>(bytes.u32(6));
    const int colours = bytes.byte(10), cells = bytes.byte(11), normals = bytes.byte(12);
    // Flags must be 0 or 1 because the record size below multiplies by them.
    if (count < 0 || colours > 1 || cells > 1 || normals > 1) return at(6, "a bad count or flag");
    file.integers = {count, colours, cells, normals, bytes.byte(13)};
    // With all three flags set a point takes 12 + 12 + 4 + 12 = 40 bytes, so 10 points need a file
    // of 432 bytes. The exact match makes the reads in the loop fall within the data.
    const size_t size = 12 + 12 * colours + 4 * cells + 12 * normals;
    if (bytes.size() != 32 + static_cast<size_t>(count) * size)
        return at(bytes.size(), "the size disagrees with the count");
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        size_t offset = 32 + i * size;
        floats3(bytes, offset, file.positions);
        offset += 12;
        if (colours) {
            floats3(bytes, offset, file.colours);
            offset += 12;
        }
        // Row and column follow the five header values in `integers`, interleaved point by point,
        // and are signed here.
        if (cells) {
            file.integers.push_back(bytes.i16(offset));
            file.integers.push_back(bytes.i16(offset + 2));
            offset += 4;
        }
        if (normals) floats3(bytes, offset, file.directions);
    }
    return "";
}

// AC: header lines "KEY VALUE" ending in CR LF up to MAXIMUM_Z, then x, y, z
// in millimetres (floats) per point, the colours (three bytes per point)
// when the header names their table, and the pixel table (column, row as 16
// bits) per point.
std::string readAc(const Bytes& bytes, WrittenFile& file) {
    const std::string& data = bytes.data();
    const size_t last = data.find("MAXIMUM_Z ");
    // Stays npos when the last header key is missing; otherwise it is the position of that line's
    // CR.
    const size_t end = last == std::string::npos ? last : data.find("\r\n", last);
    if (data.compare(0, 4, "II\r\n") != 0 || end == std::string::npos)
        return at(0, "not an AC header");
    file.precision = WrittenFile::Precision::MillimetreFloats;
    std::map<std::string, std::string> keys;
    // Starts after "II" CR LF and includes the final CR LF, so the last line passes the CR test as
    // well.
    std::istringstream lines(data.substr(4, end + 2 - 4));
    double corners[2][3] = {{0, 0, 0}, {0, 0, 0}};
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.back() != '\r') return at(0, "a header line without CR LF");
        line.pop_back();
        const size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        keys[key] = value;
        if (key.rfind("MINIMUM_", 0) == 0 || key.rfind("MAXIMUM_", 0) == 0) {
            // The key's last letter gives the axis, X = 0 to Z = 2; another ending is refused
            // before it can index outside `corners`.
            const int axis = key.back() - 'X';
            if (axis < 0 || axis > 2) return at(0, "an unknown header line " + key);
            // The second letter tells MAXIMUM (row 1) from MINIMUM (row 0). Millimetres become
            // metres.
            corners[key[1] == 'A'][axis] = std::strtod(value.c_str(), nullptr) / 1000;
        } else if (key != "MODIFIED" && key.rfind("FIRST_", 0) != 0) {
            // The time, and where the sections start (which moves with the
            // header's length), say nothing of the data.
            file.text += line + "\n";
        }
    }
    for (const auto& corner : corners)
        file.places.insert(file.places.end(), corner, corner + 3);
    // A key that is absent reads as an empty string and converts to 0, so without FIRST_DATA_BYTE
    // the section check below fails.
    const long long n = std::atoll(keys["NUMBER_OF_POINTS"].c_str());
    const size_t first = std::strtoull(keys["FIRST_DATA_BYTE"].c_str(), nullptr, 10);
    const size_t pixels = std::strtoull(keys["FIRST_PIXEL_TABLE_BYTE"].c_str(), nullptr, 10);
    // Uses count(), since operator[] would insert the key.
    const bool colours = keys.count("FIRST_COLOR_TABLE_BYTE") > 0;
    const size_t count = static_cast<size_t>(n);
    // The sections must follow one another without gaps and fill the file. With data at 500 and 10
    // coloured points, the pixel table starts at 500 + 15 * 10 = 650 and the file ends at 690.
    if (n < 0 || first != end + 2 || pixels != first + (12 + 3 * colours) * count ||
        bytes.size() != pixels + 4 * count)
        return at(end + 2, "sections out of place");
    file.integers.push_back(n);
    for (size_t i = 0; i < count; ++i)
        floats3(bytes, first + 12 * i, file.positions, 1000);
    // The colour bytes lie between the points and the pixel table; 51 becomes 0.2 and 255 becomes
    // 1.
    for (size_t i = 0; colours && i < 3 * count; ++i)
        file.colours.push_back(bytes.byte(first + 12 * count + i) / 255.0);
    for (size_t i = 0; i < count; ++i) {
        file.integers.push_back(bytes.u16(pixels + 4 * i));
        file.integers.push_back(bytes.u16(pixels + 4 * i + 2));
    }
    return "";
}

// A scan file through the stand-in's reader.
std::string readScan(const std::string& path, WrittenFile& file) {
    ScanCloud cloud;
    std::string error;
    if (!readScanFile(path, cloud, error)) return error;
    // Only the first 2000 characters are searched for the float declaration; without it the
    // precision stays Doubles.
    const std::string head = program_test::readFile(path).substr(0, 2000);
    if (head.find("property float x") != std::string::npos)
        file.precision = WrittenFile::Precision::Floats;
    file.positions = cloud.positions;
    file.directions = cloud.normals;
    file.colours.assign(cloud.colours.begin(), cloud.colours.end());
    const ScanGrid& grid = cloud.grid;
    // The order matters to whoever compares: these seven values, then cells, faces and line
    // records, then a scan and line pair per direction.
    file.integers = {static_cast<long long>(cloud.size()),
                     cloud.normalsOriented,
                     grid.rows,
                     grid.columns,
                     grid.hasScanner,
                     grid.hasViewDirection,
                     static_cast<long long>(grid.leftOut)};
    file.integers.insert(file.integers.end(), grid.cells.begin(), grid.cells.end());
    file.integers.insert(file.integers.end(), cloud.faces.begin(), cloud.faces.end());
    file.integers.insert(file.integers.end(), cloud.scanLines.records.begin(),
                         cloud.scanLines.records.end());
    if (grid.hasScanner) file.places.assign(grid.scanner, grid.scanner + 3);
    // Appended rather than assigned, because `directions` already holds the normals.
    if (grid.hasViewDirection)
        file.directions.insert(file.directions.end(), grid.viewDirection, grid.viewDirection + 3);
    for (const ScanLineDirection& direction : cloud.scanLines.directions) {
        file.integers.push_back(direction.scan);
        file.integers.push_back(direction.line);
        file.directions.insert(file.directions.end(), direction.direction, direction.direction + 3);
    }
    return "";
}

}  // namespace

std::vector<WrittenFile> takeWrittenFiles(const std::string& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // Gathers the paths before any removal, so the folder does not change during the walk. A
    // folder that cannot be opened gives an empty result instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        paths.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(paths.begin(), paths.end());
    std::vector<WrittenFile> files;
    for (const std::filesystem::path& path : paths) {
        WrittenFile file;
        file.name = path.filename().string();
        std::string extension = path.extension().string();
        // The parameter is unsigned char because tolower is undefined for negative values other
        // than EOF.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A subfolder still gets an entry, marked with an error, and is removed below with its
        // contents.
        if (!std::filesystem::is_regular_file(path)) {
            file.error = "not a file";
        } else if (extension == ".cwk" || extension == ".qpx" || extension == ".ac") {
            // A named string, because `bytes` refers to it while the reader runs.
            const std::string data = program_test::readFile(path.string());
            const Bytes bytes(data);
            file.error = extension == ".cwk"   ? readCwk(bytes, file)
                         : extension == ".qpx" ? readQpx(bytes, file)
                                               : readAc(bytes, file);
        } else {
            file.error = readScan(path.string(), file);
        }
        // Errors name the file, not the folder it lies in.
        for (size_t at = file.error.find(path.string()); at != std::string::npos;
             at = file.error.find(path.string(), at))
            file.error.replace(at, path.string().size(), file.name);
        files.push_back(std::move(file));
        std::filesystem::remove_all(path, error);
    }
    return files;
}

}  // namespace command_matrix
