#include "host/io/ptx_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "host/io/scan_input.h"
#include "host/io/scan_text.h"

namespace {

// No PTX line is longer; a longer one means a file of another kind.
constexpr std::size_t kMaxLine = 4096;
constexpr int kMaxValues = 8;

class PtxReader {
public:
    explicit PtxReader(const std::string& path) : path_(path) {}
    // Reads the bytes given, named `name` in messages.
    PtxReader(const std::string& name, std::vector<unsigned char> bytes)
        : path_(name), bytes_(std::move(bytes)), inMemory_(true) {}

    bool read(std::vector<ScanCloud>& scans, std::string& error) {
        std::vector<ScanCloud> read;
        const bool ok = readAll(read);
        if (ok)
            scans = std::move(read);
        else
            error = error_;
        return ok;
    }

private:
    bool readAll(std::vector<ScanCloud>& scans);
    bool readScan(ScanCloud& scan, int number);
    // The next line's values (at most kMaxValues kept, all counted); false
    // at the end of the file (end_ true) or on a failure (error_ set).
    bool nextValues();
    // The next line as exactly `n` finite numbers into `out`.
    bool expectNumbers(int n, double* out, const char* what);

    bool fail(const std::string& reason) {
        error_ = path_ + ": " + reason;
        return false;
    }
    bool failAtLine(const std::string& reason) {
        return fail("line " + std::to_string(input_.lineNumber()) + ": " + reason);
    }

    std::string path_;
    std::vector<unsigned char> bytes_;
    bool inMemory_ = false;
    std::string error_;
    ScanInput input_;
    bool end_ = false;
    double values_[kMaxValues] = {};
    int count_ = 0;
};

bool PtxReader::nextValues() {
    std::string_view line;
    if (!input_.nextLine(line, kMaxLine)) {
        if (input_.ioFailed()) return fail(input_.error());
        if (input_.lineTooLong())
            return fail("line " + std::to_string(input_.lineNumber() + 1) +
                        ": line too long (not a PTX file?)");
        end_ = true;
        return false;
    }
    count_ = 0;
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r'))
            ++pos;
        if (pos == line.size()) break;
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r')
            ++pos;
        const std::string_view word = line.substr(start, pos - start);
        double value = 0;
        if (const char* problem = numberProblem(word, value))
            return failAtLine(quoted(word) + " is " + problem);
        if (!std::isfinite(value)) return failAtLine("value " + quoted(word) + " is not finite");
        if (count_ < kMaxValues) values_[count_] = value;
        ++count_;
    }
    return true;
}

bool PtxReader::expectNumbers(int n, double* out, const char* what) {
    if (!nextValues()) {
        if (end_) return fail("file ends before " + std::string(what));
        return false;
    }
    if (count_ != n)
        return failAtLine(std::string(what) + ": expected " + std::to_string(n) +
                          (n == 1 ? " value" : " values") + ", found " + std::to_string(count_));
    std::copy(values_, values_ + n, out);
    return true;
}

bool PtxReader::readAll(std::vector<ScanCloud>& scans) {
    if (inMemory_)
        input_.openBytes(std::move(bytes_));
    else if (!input_.open(path_))
        return fail(input_.error());
    for (int number = 1;; ++number) {
        // A scan starts at the next line that is not blank (blank lines may
        // end the file).
        do {
            if (!nextValues()) {
                if (!end_) return false;
                if (scans.empty()) return fail("no scan (an empty PTX file)");
                return true;
            }
        } while (count_ == 0);
        ScanCloud scan;
        if (!readScan(scan, number)) return false;
        scans.push_back(std::move(scan));
    }
}

bool PtxReader::readScan(ScanCloud& scan, int number) {
    const std::string which = "scan " + std::to_string(number);
    // The first line (the columns) is read already.
    if (count_ != 1)
        return failAtLine(which + " columns: expected 1 value, found " + std::to_string(count_));
    double size[2] = {values_[0], 0};
    const std::uint64_t columnsLine = input_.lineNumber();
    if (!expectNumbers(1, &size[1], (which + " rows").c_str())) return false;
    for (int k = 0; k < 2; ++k) {
        if (size[k] < 1 || size[k] > 32767 || size[k] != std::floor(size[k])) {
            return fail("line " + std::to_string(columnsLine + k) + ": " + which +
                        (k == 0 ? " columns" : " rows") + " " + numberText(size[k]) +
                        " is not a whole number 1..32767");
        }
    }
    const int columns = static_cast<int>(size[0]);
    const int rows = static_cast<int>(size[1]);
    ScanGrid& grid = scan.grid;
    grid.rows = rows;
    grid.columns = columns;
    grid.hasScanner = true;
    if (!expectNumbers(3, grid.scanner, (which + " scanner position").c_str())) return false;
    for (int axis = 0; axis < 3; ++axis) {
        const std::string what = which + " scanner " + "XYZ"[axis] + " axis";
        if (!expectNumbers(3, grid.axes + 3 * axis, what.c_str())) return false;
    }
    double transform[16];
    for (int row = 0; row < 4; ++row)
        if (!expectNumbers(4, transform + 4 * row, (which + " transform").c_str())) return false;

    // Every point line takes at least eight bytes ("0 0 0 0\n"): nothing is
    // allocated for more cells than the rest of the file can hold.
    const std::uint64_t cells = std::uint64_t(rows) * std::uint64_t(columns);
    if (cells > input_.remaining() / 8 + 1) {
        return fail(which + ": " + std::to_string(cells) +
                    " points announced, more than the rest of the file can hold (a scan cut "
                    "short)");
    }
    // Left unfilled: only the cells with a return are written and read, so
    // the pages are touched as the lines come, where the user's stop is
    // asked, not all at once before the first line (a large scan's arrays
    // take a good part of a second to clear).
    const std::unique_ptr<double[]> xyz(new double[3 * cells]);
    const std::unique_ptr<float[]> rgb(new float[3 * cells]);
    std::vector<bool> returned(cells, false);
    int kind = 0;  // 4 or 7 values once a line decides
    for (std::uint64_t k = 0; k < cells; ++k) {
        if (input_.stopRequested()) return fail(input_.error());
        if (!nextValues()) {
            if (!end_) return false;
            return fail(which + ": the file ends after " + std::to_string(k) + " of its " +
                        std::to_string(cells) + " points");
        }
        const bool empty = count_ >= 3 && values_[0] == 0 && values_[1] == 0 && values_[2] == 0;
        if (count_ != 4 && count_ != 7)
            return failAtLine(which +
                              ": expected 4 values (x y z intensity) or 7 (with r g b), "
                              "found " +
                              std::to_string(count_));
        if (kind == 0 && !(empty && count_ == 4)) kind = count_;
        if (kind != 0 && count_ != kind && !(empty && count_ == 4)) {
            return failAtLine(which + ": " + std::to_string(count_) +
                              " values where the scan's lines hold " + std::to_string(kind));
        }
        // Line k: row k mod rows, column k / rows.
        const std::uint64_t cell = (k % rows) * columns + k / rows;
        if (empty) continue;
        returned[cell] = true;
        const double* v = values_;
        for (int j = 0; j < 3; ++j)
            xyz[3 * cell + j] = v[0] * transform[j] + v[1] * transform[4 + j] +
                                v[2] * transform[8 + j] + transform[12 + j];
        if (count_ == 7) {
            for (int j = 0; j < 3; ++j) {
                if (!(v[4 + j] >= 0 && v[4 + j] <= 255))
                    return failAtLine(which + ": colour " + numberText(v[4 + j]) +
                                      " is outside 0..255");
                rgb[3 * cell + j] = static_cast<float>(v[4 + j] / 255.0);
            }
        } else {
            const float grey = static_cast<float>(std::clamp(v[3], 0.0, 1.0));
            rgb[3 * cell] = rgb[3 * cell + 1] = rgb[3 * cell + 2] = grey;
        }
    }
    const std::size_t points =
        static_cast<std::size_t>(std::count(returned.begin(), returned.end(), true));
    scan.positions.reserve(3 * points);
    scan.colours.reserve(3 * points);
    grid.cells.reserve(points);
    // The returns gathered in grid order: a pass as long as a large scan's
    // reading, which the user's stop ends as it ends the reading.
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
        if (input_.stopRequested()) return fail(input_.error());
        if (!returned[cell]) continue;
        scan.positions.insert(scan.positions.end(), &xyz[3 * cell], &xyz[3 * cell] + 3);
        scan.colours.insert(scan.colours.end(), &rgb[3 * cell], &rgb[3 * cell] + 3);
        grid.cells.push_back(static_cast<std::uint32_t>(cell));
    }
    scan.colourType = kind == 7 ? ScanColourType::UChar : ScanColourType::Float;
    return true;
}

}  // namespace

bool readPtx(const std::string& path, std::vector<ScanCloud>& scans, std::string& error) {
    PtxReader reader(path);
    return reader.read(scans, error);
}

bool readPtxBytes(const std::string& name, std::vector<unsigned char> bytes,
                  std::vector<ScanCloud>& scans, std::string& error) {
    PtxReader reader(name, std::move(bytes));
    return reader.read(scans, error);
}
