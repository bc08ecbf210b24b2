#include "command_matrix_pair.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <regex>
#include <sstream>

#include "program_run.h"

namespace command_matrix {

namespace {

std::vector<double> doubles(const std::vector<uint64_t>& bits) {
    std::vector<double> values;
    values.reserve(bits.size());
    for (uint64_t b : bits)
        values.push_back(std::bit_cast<double>(b));
    return values;
}

template <class Bits>
std::vector<double> floats(const std::vector<Bits>& bits) {
    std::vector<double> values;
    values.reserve(bits.size());
    for (Bits b : bits)
        values.push_back(std::bit_cast<float>(static_cast<uint32_t>(b)));
    return values;
}

// The step of the float that holds `v`.
double floatStep(double v) {
    const float f = std::fabs(static_cast<float>(v));
    return std::nextafter(f, std::numeric_limits<float>::infinity()) - f;
}

double doubleStep(double v) {
    const double d = std::fabs(v);
    return std::nextafter(d, HUGE_VAL) - d;
}

// How an object's arrays are placed in the world: a placement (16 doubles
// as bits, row by row; none: the identity) and the offset its side's world
// has from the first side's.
struct Frame {
    std::vector<double> m;  // 16 values, or none
    const double* offset;

    // Point i of `p` (x, y, z each) in the first side's world.
    void position(const std::vector<double>& p, size_t i, double out[3]) const {
        for (int r = 0; r < 3; ++r) {
            double v = p[3 * i + r];
            if (m.size() == 16)
                v = m[4 * r] * p[3 * i] + m[4 * r + 1] * p[3 * i + 1] +
                    m[4 * r + 2] * p[3 * i + 2] + m[4 * r + 3];
            out[r] = v - offset[r];
        }
    }
    // Direction i of `d` turned as the placement turns it.
    void direction(const std::vector<double>& d, size_t i, double out[3]) const {
        for (int r = 0; r < 3; ++r)
            out[r] = m.size() == 16 ? m[4 * r] * d[3 * i] + m[4 * r + 1] * d[3 * i + 1] +
                                          m[4 * r + 2] * d[3 * i + 2]
                                    : d[3 * i + r];
    }
};

const double kNoOffset[3] = {0, 0, 0};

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

// The step of the codes that hold normals.
constexpr double kNormalStep = M_PI / 8192;
constexpr double kColourTolerance = 1e-4;

// Compares two runs part by part; collects what differs.
class Comparison {
public:
    Comparison(double size, const PairRules& tolerance) : size_(size), tolerance_(tolerance) {}

    void same(bool equal, const std::string& what) {
        if (!equal) add(what);
    }
    bool sameCount(size_t a, size_t b, const std::string& what) {
        if (a == b) return true;
        add(what + " (" + std::to_string(a) + " vs " + std::to_string(b) + ")");
        return false;
    }
    // Values within `within` of each other, as many in each.
    void near(const std::vector<double>& a, const std::vector<double>& b, double within,
              const std::string& what) {
        if (!sameCount(a.size(), b.size(), what)) return;
        Worst worst;
        for (size_t i = 0; i < a.size(); ++i)
            worst.add(a[i], b[i], within);
        report(worst, a.size(), "values", what);
    }
    // Positions (x, y, z each) as each frame places them, within the
    // tolerance's share of the size and, for an array held in floats
    // (`floatsA`, `floatsB`), the float steps of the values held.
    void positions(const std::vector<double>& a, const Frame& frameA, bool floatsA,
                   const std::vector<double>& b, const Frame& frameB, bool floatsB,
                   const std::string& what) {
        if (!sameCount(a.size(), b.size(), what)) return;
        Worst worst;
        for (size_t i = 0; 3 * i + 2 < a.size(); ++i) {
            double x[3], y[3];
            frameA.position(a, i, x);
            frameB.position(b, i, y);
            double held = 0;
            for (int k = 0; k < 3; ++k) {
                if (floatsA) held = std::max(held, floatStep(a[3 * i + k]));
                if (floatsB) held = std::max(held, floatStep(b[3 * i + k]));
            }
            for (int k = 0; k < 3; ++k)
                worst.add(x[k], y[k],
                          size_ * tolerance_.ofSize + tolerance_.floatSteps * held +
                              tolerance_.doubleSteps * doubleStep(y[k] + frameB.offset[k]));
        }
        report(worst, a.size() / 3, "points", what);
    }
    // Positions a file holds, within the rounding of how it holds them.
    void filePositions(const std::vector<double>& a, const std::vector<double>& b,
                       WrittenFile::Precision precision, const double offset[3],
                       const std::string& what) {
        if (!sameCount(a.size(), b.size(), what)) return;
        const auto rounding = [precision](double v) {
            switch (precision) {
                case WrittenFile::Precision::Doubles:
                    return 0.0;
                case WrittenFile::Precision::Floats:
                    return floatStep(v) / 2;
                case WrittenFile::Precision::MillimetreFloats:
                    return floatStep(v) / 2 + floatStep(1000 * v) / 2000;
            }
            return 0.0;
        };
        Worst worst;
        for (size_t i = 0; i < a.size(); ++i) {
            const double v = b[i];
            worst.add(a[i], v - offset[i % 3],
                      size_ * tolerance_.ofSize + rounding(a[i]) + rounding(v) +
                          tolerance_.doubleSteps * doubleStep(v));
        }
        report(worst, a.size() / 3, "points", what);
    }
    // Unit vectors (x, y, z each) as each frame turns them: on the same
    // side, and within an angle of each other.
    void directions(const std::vector<double>& a, const Frame& frameA, const std::vector<double>& b,
                    const Frame& frameB, const std::string& what) {
        if (!sameCount(a.size(), b.size(), what)) return;
        const double within = tolerance_.normalSteps * kNormalStep;
        int flipped = 0, turned = 0;
        double worst = 0;
        for (size_t i = 0; 3 * i + 2 < a.size(); ++i) {
            double x[3], y[3];
            frameA.direction(a, i, x);
            frameB.direction(b, i, y);
            const double dot = x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
            const double cross[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                     x[0] * y[1] - x[1] * y[0]};
            const double angle = std::atan2(
                std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]), dot);
            const bool zero[2] = {x[0] == 0 && x[1] == 0 && x[2] == 0,
                                  y[0] == 0 && y[1] == 0 && y[2] == 0};
            if (zero[0] && zero[1]) continue;
            if (zero[0] != zero[1]) {
                // A normal on one side only.
                ++turned;
                worst = std::max(worst, M_PI / 2);
                continue;
            }
            if (dot < 0)
                ++flipped;
            else if (!(angle <= within))
                ++turned;
            if (!(angle <= within)) worst = std::max(worst, std::isnan(angle) ? 7 : angle);
        }
        if (flipped + turned == 0) return;
        std::ostringstream text;
        text << what << " (of " << a.size() / 3 << ": " << flipped << " on the other side, "
             << turned << " turned; up to " << worst * 180 / M_PI << " degrees)";
        add(text.str());
    }
    const std::string& differences() const { return differences_; }
    const PairRules& tolerance() const { return tolerance_; }

private:
    struct Worst {
        int count = 0;
        double difference = 0;
        void add(double a, double b, double within) {
            const double d = std::fabs(a - b);
            if (d <= within || (std::isnan(a) && std::isnan(b)) || a == b) return;
            ++count;
            difference = std::max(difference, std::isnan(d) ? HUGE_VAL : d);
        }
    };
    void report(const Worst& worst, size_t of, const char* units, const std::string& what) {
        if (worst.count == 0) return;
        std::ostringstream text;
        text << what << " (" << worst.count << " values of " << of << " " << units << ", up to "
             << worst.difference << ")";
        add(text.str());
    }
    void add(const std::string& what) { differences_ += (differences_.empty() ? "" : ", ") + what; }

    double size_;
    const PairRules& tolerance_;
    std::string differences_;
};

bool heldInFloats(const std::string& positionsClass) {
    return positionsClass != "DoublePArray";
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

// Transforms (16 doubles as bits each, one after the other) that place the
// same thing on both sides: the same linear part, the translation (a
// position) less the offset.
void comparePlaces(Comparison& c, const std::vector<uint64_t>& a, const std::vector<uint64_t>& b,
                   const double offset[3], const std::string& what) {
    std::vector<double> x = doubles(a), y = doubles(b);
    if (!c.sameCount(x.size(), y.size(), what)) return;
    std::vector<double> origins[2];
    for (size_t k = 0; k + 15 < x.size(); k += 16)
        for (int r = 0; r < 3; ++r) {
            origins[0].push_back(x[k + 4 * r + 3]);
            origins[1].push_back(y[k + 4 * r + 3]);
            x[k + 4 * r + 3] = y[k + 4 * r + 3] = 0;
        }
    c.near(x, y, 1e-9, what + " axes");
    c.positions(origins[0], Frame{{}, kNoOffset}, false, origins[1], Frame{{}, offset}, false,
                what + " origins");
}

// The arrays a point object and a scan share: positions (as placed),
// colours and normals.
template <class Fingerprint>
void compareArrays(Comparison& c, const Fingerprint& x, const Fingerprint& y, const Frame& a,
                   const Frame& b) {
    const bool floatsA = heldInFloats(x.positionsClass);
    const bool floatsB = heldInFloats(y.positionsClass);
    // Floats hold the same world only where the placement holds what they
    // lack.
    if (c.tolerance().floatSteps == 0)
        c.same(x.positionsClass == y.positionsClass,
               "positions held as " + x.positionsClass + " vs " + y.positionsClass);
    c.positions(doubles(x.positions), a, floatsA, doubles(y.positions), b, floatsB, "positions");
    c.same(x.hasColours == y.hasColours, "colours");
    c.near(floats(x.colours), floats(y.colours), kColourTolerance, "colours");
    c.same(x.hasNormals == y.hasNormals, "normals");
    c.directions(doubles(x.normals), a, doubles(y.normals), b, "normals");
}

// What differs between the object of the first side and that of the second.
std::string objectDifference(const DocumentFingerprint::Object& a,
                             const DocumentFingerprint::Object& b, double size,
                             const PairRules& tolerance, const double offset[3]) {
    Comparison c(size, tolerance);
    c.same(a.name == b.name && a.type == b.type, "name or kind");
    c.same(a.visible == b.visible && a.active == b.active, "shown or active");
    c.same(a.live == b.live, std::to_string(a.live) + " vs " + std::to_string(b.live) + " live");
    c.same(a.selection == b.selection, "selection");
    c.same(a.hidden == b.hidden, "hidden points");
    bool sameSubObjects = a.subObjects.size() == b.subObjects.size();
    for (size_t k = 0; sameSubObjects && k < a.subObjects.size(); ++k)
        sameSubObjects = a.subObjects[k].size() == b.subObjects[k].size();
    c.same(sameSubObjects, "sub-objects");
    if (sameSubObjects)
        comparePlaces(c, a.subObjectPlaces, b.subObjectPlaces, offset, "sub-object");
    c.same(a.isPoints == b.isPoints && a.isScan == b.isScan && a.isMesh == b.isMesh, "model");
    const Frame frameA{doubles(a.placement), kNoOffset};
    const Frame frameB{doubles(b.placement), offset};
    if (a.isPoints && b.isPoints) {
        const PointFingerprint& x = a.points;
        const PointFingerprint& y = b.points;
        compareArrays(c, x, y, frameA, frameB);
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
            c.positions(doubles(x.centre), frameA, false, doubles(y.centre), frameB, false,
                        "scanner position");
        compareArrays(c, x, y, frameA, frameB);
        c.same(x.cells == y.cells, "cells");
        c.same(x.sets == y.sets, "point sets");
    } else if (a.isMesh && b.isMesh) {
        const auto x = meshParts(a.meshData), y = meshParts(b.meshData);
        c.same(x.size() == 3 && y.size() == 3, "mesh parts");
        if (x.size() == 3 && y.size() == 3) {
            c.positions(doubles(x[0]), frameA, false, doubles(y[0]), frameB, false, "vertices");
            c.directions(doubles(x[1]), frameA, doubles(y[1]), frameB, "vertex normals");
            c.near(floats(x[2]), floats(y[2]), kColourTolerance, "vertex colours");
        }
        c.same(a.meshFaces == b.meshFaces, "faces");
    }
    return c.differences();
}

// A figure a line printed: its value, the unit of its last printed digit,
// and whether it was printed as a whole number (no point, no exponent).
struct Figure {
    double value = 0;
    double unit = 1;
    bool whole = true;
};

// The text with each number in it as '#', and the numbers. A sign belongs to
// a number only where no letter or digit comes before it ("part-0001" is
// "part-#").
std::string figuresOf(const std::string& text, std::vector<Figure>& figures) {
    std::string shape;
    size_t i = 0;
    const auto digit = [&text](size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    while (i < text.size()) {
        const bool afterWord =
            i > 0 && (std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
        size_t at = i;
        if ((text[at] == '-' || text[at] == '+') && !afterWord) ++at;
        const bool starts = digit(at) || (text[at] == '.' && digit(at + 1));
        if (!starts) {
            shape += text[i++];
            continue;
        }
        size_t end = at;
        while (digit(end))
            ++end;
        int decimals = 0;
        bool whole = true;
        if (end < text.size() && text[end] == '.' && (digit(end + 1) || end > at)) {
            whole = false;
            ++end;
            while (digit(end)) {
                ++end;
                ++decimals;
            }
        }
        int exponent = 0;
        if (end + 1 < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            size_t e = end + 1;
            if (text[e] == '-' || text[e] == '+') ++e;
            if (digit(e)) {
                while (digit(e))
                    ++e;
                exponent = std::atoi(text.c_str() + end + 1);
                whole = false;
                end = e;
            }
        }
        Figure figure;
        figure.value = std::strtod(text.substr(i, end - i).c_str(), nullptr);
        figure.unit = std::pow(10.0, exponent - decimals);
        figure.whole = whole;
        figures.push_back(figure);
        shape += '#';
        i = end;
    }
    return shape;
}

// The first line where two texts differ, for messages.
std::string firstDifferingLines(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string p, q;
    while (true) {
        const bool more = static_cast<bool>(std::getline(x, p));
        const bool moreB = static_cast<bool>(std::getline(y, q));
        if (!more && !moreB) return "";
        if (!more) p.clear();
        if (!moreB) q.clear();
        if (p != q) return "'" + p + "' vs '" + q + "'";
    }
}

// What differs between the figures of two printed texts: the same words
// around them, and each figure within the rounding of its printed digits
// (the coarser of the two) and the tolerance's share of the size; a figure
// of the second side may be a position, less the offset of one axis.
std::string figuresDifference(const std::string& a, const std::string& b, double size,
                              const PairRules& tolerance, const double offset[3],
                              const std::string& what) {
    std::vector<Figure> x, y;
    const std::string shapeA = figuresOf(a, x), shapeB = figuresOf(b, y);
    if (shapeA != shapeB) return what + " differs: " + firstDifferingLines(a, b);
    std::string out;
    int differing = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double within = (x[i].whole && y[i].whole ? 0 : std::max(x[i].unit, y[i].unit)) +
                              size * tolerance.ofSize +
                              tolerance.doubleSteps * doubleStep(y[i].value);
        bool same = std::fabs(x[i].value - y[i].value) <= within || x[i].value == y[i].value ||
                    (std::isnan(x[i].value) && std::isnan(y[i].value));
        for (int k = 0; k < 3 && !same; ++k)
            same = offset[k] != 0 && std::fabs(x[i].value - (y[i].value - offset[k])) <= within;
        if (same) continue;
        if (++differing <= 3) {
            std::ostringstream text;
            text.precision(12);
            text << (out.empty() ? "" : ", ") << x[i].value << " vs " << y[i].value;
            out += text.str();
        }
    }
    if (differing == 0) return "";
    return what + ": " + std::to_string(differing) + " figures differ (" + out +
           (differing > 3 ? ", ..." : "") + "): " + firstDifferingLines(a, b);
}

// What differs between the files two runs wrote.
std::string filesDifference(const std::vector<WrittenFile>& a, const std::vector<WrittenFile>& b,
                            double size, const PairRules& tolerance, const double offset[3]) {
    std::string names[2];
    for (const WrittenFile& file : a)
        names[0] += " " + file.name;
    for (const WrittenFile& file : b)
        names[1] += " " + file.name;
    if (names[0] != names[1]) return "wrote" + names[0] + " vs" + names[1];
    std::string out;
    for (size_t k = 0; k < a.size(); ++k) {
        const WrittenFile& x = a[k];
        const WrittenFile& y = b[k];
        Comparison c(size, tolerance);
        c.same(x.error == y.error, "read as '" + x.error + "' vs '" + y.error + "'");
        c.same(x.precision == y.precision, "positions held otherwise");
        c.same(x.integers == y.integers, "counts, cells or records");
        c.filePositions(x.positions, y.positions, x.precision, offset, "positions");
        c.filePositions(x.places, y.places, WrittenFile::Precision::Doubles, offset, "places");
        const Frame unturned{{}, kNoOffset};
        c.directions(x.directions, unturned, y.directions, unturned, "normals or directions");
        c.near(x.colours, y.colours, kColourTolerance, "colours");
        std::string difference = c.differences();
        const std::string text =
            figuresDifference(x.text, y.text, size, tolerance, offset, "header");
        if (!text.empty()) difference += (difference.empty() ? "" : ", ") + text;
        if (!difference.empty()) out += (out.empty() ? "" : "; ") + x.name + ": " + difference;
    }
    return out;
}

// What a run printed as both sides can print it: every mention of `folder`
// as "<folder>", and without the times steps took (" in 0.04 s").
std::string comparable(std::string text, const std::string& folder) {
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "<folder>");
    static const std::regex took(R"( in [0-9]+\.[0-9]+ s\b)");
    return std::regex_replace(text, took, "");
}

// What the module prints to the standard output and error while `run`
// runs (its messages, the fits' figures, debug commands' frames), through a
// file at `path`.
template <class Run>
std::string printedDuring(const std::string& path, Run run) {
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    const int saved[2] = {dup(STDOUT_FILENO), dup(STDERR_FILENO)};
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saved[0] < 0 || saved[1] < 0 || file < 0) {
        for (int descriptor : {saved[0], saved[1], file})
            if (descriptor >= 0) close(descriptor);
        run();
        return "(the standard output could not be caught)";
    }
    dup2(file, STDOUT_FILENO);
    dup2(file, STDERR_FILENO);
    close(file);
    run();
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    dup2(saved[0], STDOUT_FILENO);
    dup2(saved[1], STDERR_FILENO);
    close(saved[0]);
    close(saved[1]);
    std::string text = program_test::readFile(path);
    std::remove(path.c_str());
    return text;
}

struct SideRun {
    CaseRun run;
    std::vector<WrittenFile> files;
    std::string printed;  // what the line printed and its error line, without the folder
};

// What differs between the two sides' runs ("" when nothing).
std::string runDifference(const MatrixCase& line, const SideRun& first, const SideRun& second,
                          const PairRules& rules, const double offset[3]) {
    const CaseRun& x = first.run;
    const CaseRun& y = second.run;
    if (x.setupFailed || y.setupFailed) return "the kind's setup failed: " + x.err + y.err;
    if (x.status != y.status)
        return "status " + std::to_string(x.status) + " vs " + std::to_string(y.status) + ": " +
               x.err + y.err;
    const DocumentFingerprint& a = x.after;
    const DocumentFingerprint& b = y.after;
    if (a.objects.size() != b.objects.size())
        return std::to_string(a.objects.size()) + " objects vs " + std::to_string(b.objects.size());
    // A run that leaves the data of one side as they were leaves the other
    // side's bit for bit too (a placed object as it was held).
    const bool bakes =
        std::find(rules.bakes.begin(), rules.bakes.end(), line.command) != rules.bakes.end();
    const bool changed[2] = {dataDiffers(x.before, a), dataDiffers(y.before, b)};
    if (changed[0] != changed[1] && !(bakes && changed[0])) {
        const bool firstChanged = changed[0];
        return std::string("the data changed on one side only: ") +
               fingerprintDifference(firstChanged ? x.before : y.before, firstChanged ? a : b);
    }
    // The setups may differ in steps (a turn made in the run, or opened).
    const int steps[2] = {a.undoSteps - x.before.undoSteps, b.undoSteps - y.before.undoSteps};
    if (steps[0] != steps[1] && !(bakes && steps[0] == steps[1] + 1))
        return std::to_string(steps[0]) + " vs " + std::to_string(steps[1]) + " undo steps";
    const double size = sizeOf(x.before);
    std::string out;
    const auto add = [&out](const std::string& difference) {
        if (!difference.empty()) out += (out.empty() ? "" : "; ") + difference;
    };
    for (size_t k = 0; k < a.objects.size(); ++k) {
        const std::string difference =
            objectDifference(a.objects[k], b.objects[k], size, rules, offset);
        if (!difference.empty()) add(a.objects[k].name + ": " + difference);
    }
    add(figuresDifference(first.printed, second.printed, size, rules, offset, "printed"));
    add(filesDifference(first.files, second.files, size, rules, offset));
    return out;
}

// A success that changed the objects (their data, or what is selected or
// hidden), wrote a file, reported without saying that nothing changed, or
// printed what it measured (lines after the step's line).
bool didItsWork(const SideRun& side) {
    if (side.run.status != 0) return false;
    if (side.run.before.objects != side.run.after.objects || !side.files.empty()) return true;
    static const std::regex stepLine(R"(: (cancelled, )?\d+ -> \d+ points?)");
    std::istringstream lines(side.run.out);
    std::string line;
    while (std::getline(lines, line) && !std::regex_search(line, stepLine)) {
    }
    if (line.find("; nothing changed") == std::string::npos) return true;
    while (std::getline(lines, line))
        if (!line.empty()) return true;
    return false;
}

}  // namespace

PairMatrixResult runPairMatrix(MatrixProgram& program, const std::vector<MatrixCase>& lines,
                               const MatrixSide& first, const MatrixSide& second,
                               const PairRules& rules) {
    PairMatrixResult result;
    const MatrixSide* sides[2] = {&first, &second};
    const size_t kinds = std::min(first.kinds.size(), second.kinds.size());
    // The active objects of each kind, as the runs find them (a "save" line
    // names a file for each).
    std::vector<int> active(kinds, 1);
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    std::ostringstream faults, dump;
    for (const MatrixCase& line : lines) {
        bool lineWorked = false;
        for (size_t k = 0; k < kinds; ++k) {
            SideRun runs[2];
            for (int s = 0; s < 2; ++s) {
                const MatrixSide& side = *sides[s];
                MatrixCase run = line;
                if (run.line == "save")
                    for (int n = 1; n <= active[k]; ++n)
                        run.line += " saved_" + std::to_string(n) + ".ply";
                if (side.moveLine) run.line = side.moveLine(run.line, side.offset);
                // Files the commands write land in the side's save folder.
                std::filesystem::current_path(side.saveFolder);
                const std::string sideFolder =
                    std::filesystem::path(side.saveFolder).parent_path().string();
                const std::string module = printedDuring(sideFolder + "/stdout.txt", [&] {
                    runs[s].run = program.run(side.kinds[k].setup, run, side.saveFolder);
                });
                runs[s].files = takeWrittenFiles(side.saveFolder);
                runs[s].printed =
                    comparable(module + runs[s].run.out + runs[s].run.err, sideFolder);
            }
            const DocumentFingerprint& before = runs[0].run.before;
            active[k] = static_cast<int>(std::count_if(
                before.objects.begin(), before.objects.end(),
                [](const DocumentFingerprint::Object& object) { return object.active; }));
            ++result.runs;
            const bool worked = didItsWork(runs[0]) && didItsWork(runs[1]);
            result.worked += worked;
            lineWorked = lineWorked || worked;
            dump << runs[0].run.status << (worked ? "w" : "u") << "\t" << first.kinds[k].name
                 << "\t" << line.line;
            for (const WrittenFile& file : runs[0].files)
                dump << "\t" << file.name << " (" << file.positions.size() / 3 << " points)";
            dump << "\n";
            const std::string difference =
                runDifference(line, runs[0], runs[1], rules, second.offset);
            if (!difference.empty())
                faults << line.line << " [on " << first.kinds[k].name << ", " << first.name
                       << " vs " << second.name << "]: " << difference << "\n";
        }
        if (!lineWorked) result.idle.push_back(line.line);
    }
    std::filesystem::current_path(workingFolder);
    result.faults = faults.str();
    result.dump = dump.str();
    return result;
}

std::string idleBeyond(const PairMatrixResult& result, const std::vector<std::string>& expected) {
    std::string out;
    for (const std::string& line : result.idle)
        if (std::none_of(expected.begin(), expected.end(),
                         [&line](const std::string& start) { return line.rfind(start, 0) == 0; }))
            out += line + "\n";
    return out;
}

MatrixFolder::MatrixFolder(const std::string& path) : path_(path) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

MatrixFolder::~MatrixFolder() {
    if (std::getenv("CLOUDOPS_MATRIX_DUMP")) {
        std::cout << "kept " << path_ << std::endl;
        return;
    }
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

}  // namespace command_matrix
