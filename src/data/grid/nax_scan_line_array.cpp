/*
 * Keeps the points of a line scan in a paged store, and beside it direction records with an index
 * that leads from a line number to its first record. Both are counted from 1, so stores are sized
 * one element larger than their content. append, setPoint and read fill the points;
 * appendLineDirection fills the records, and lineDirection finds them through lineStart_. The line
 * count is a number of its own: setPoint raises it, append does not. write and read move the
 * points and the line count through a binary stream in fixed batches.
 */
#include "data/grid/nax_scan_line_array.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_array_gather.h"
#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/query_context.h"
#include "runtime/bit_vector.h"

namespace {

constexpr int kInitialElements = 21;
// Bounds the stack buffers of read and write whatever the point count is: 512 points make 1536
// 16-bit values, 3072 bytes.
constexpr int kBatch = 512;  // points per stream transfer

// Whether a stored 16-bit number equals an int argument (no wrap-around).
bool sameNumber(uint16_t stored, int argument) {
    // Widening the stored number means that 65537 or -1 matches nothing; narrowing the argument
    // instead would make them match 1 and 65535.
    return static_cast<int>(stored) == argument;
}

}  // namespace

NaxScanLineArray::NaxScanLineArray()
    : points_(kInitialElements, 1), lines_(kInitialElements, 1), lineStart_(10) {}

// The extra element is the unused element 0; a negative n counts as 0 and leaves room for that one
// alone.
NaxScanLineArray::NaxScanLineArray(int n)
    : points_(std::max(n, 0) + 1, 1), lines_(kInitialElements, 1), lineStart_(10) {}

NaxScanLineArray::NaxScanLineArray(const NaxScanLineArray& other)
    : INaxUnknown(),
      INaxScanLineArray(),
      lineCount_(other.lineCount_),
      points_(0, 1),
      count_(other.count_),
      lines_(0, 1),
      lineRecordCount_(other.lineRecordCount_),
      lineStart_(other.lineStart_) {
    // The length is count + 1 to cover element 0, at least 10, and capped at the source's size.
    // With 3 points in a store of 21 it is 10, with 100 points in a store of 150 it is 101.
    points_.copyFrom(other.points_, std::min(std::max(other.count_ + 1, 10), other.points_.size()));
    lines_.copyFrom(other.lines_,
                    std::min(std::max(other.lineRecordCount_ + 1, 10), other.lines_.size()));
}

NaxScanLineArray::NaxScanLineArray(const INaxGridArray& grid)
    : points_(grid.size() + 1, 1), lines_(kInitialElements, 1), lineStart_(10) {
    for (int i = 1; i <= grid.size(); ++i) {
        const NaxGridPoint cell = grid.at(i);
        append(1, static_cast<uint16_t>(cell.row), static_cast<uint16_t>(cell.col));
    }
}

NaxScanLineArray::NaxScanLineArray(const INaxScanLineArray& other)
    : points_(other.pointCount() + 1, 1), lines_(kInitialElements, 1), lineStart_(10) {
    for (int i = 1; i <= other.pointCount(); ++i) {
        int line = 0, position = 0, value = 0;
        other.getPoint(i, line, position, value);
        append(line, position, value);
    }
    // append leaves lineCount_ alone, so without this step the copy would stay at the initial
    // count of 1.
    lineCount_ = other.lineCount();
}

// The class name hands out `this`, the interface name its INaxScanLineArray part. As that base is
// virtual the two addresses may differ, so each name must keep its own pointer type.
bool NaxScanLineArray::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxScanLineArray*>(this),
                              INaxScanLineArray::kInterfaceName);
}

INaxScanLineArray* NaxScanLineArray::clone() const {
    return new NaxScanLineArray(*this);
}

void NaxScanLineArray::copyContents(const NaxScanLineArray& other) {
    lineCount_ = other.lineCount_;
    count_ = other.count_;
    lineRecordCount_ = other.lineRecordCount_;
    points_.copyFrom(other.points_, other.points_.size());
    lines_.copyFrom(other.lines_, other.lines_.size());
    lineStart_.assign(other.lineStart_);
}

// Must ask by kClassName: a void* carries no type, so the static_cast is right only for a pointer
// that was stored as a NaxScanLineArray*, as queryInterface passes for that name.
NaxScanLineArray* NaxScanLineArray::queryFrom(INaxUnknown* object) {
    if (!object) return nullptr;
    void* found = nullptr;
    object->queryInterface(kClassName, &found, false);
    return static_cast<NaxScanLineArray*>(found);
}

// A null source, an object of another class and the array itself all leave this array unchanged.
void NaxScanLineArray::copyFrom(INaxUnknown* source) {
    NaxScanLineArray* other = queryFrom(source);
    if (other && other != this) copyContents(*other);
}

// Keeps the low 16 bits of each number, so 65536 is stored as 0; callers that need a range check
// make it themselves.
NaxScanLineArray::Point NaxScanLineArray::makePoint(int line, int position, int value) {
    return Point{static_cast<uint16_t>(line), static_cast<uint16_t>(position),
                 static_cast<uint16_t>(value)};
}

// Makes room for index i before writing, but leaves count_ to the caller. Taking the larger of the
// suggested capacity and i + 1 ensures that element i exists whatever the growth helper proposes:
// i = 21 in a store of 21 needs at least 22 elements.
void NaxScanLineArray::storePoint(int i, const Point& p) {
    if (i >= points_.size()) {
        int capacity = points_.size();
        lumGrowCapacity(i, &capacity, static_cast<int>(sizeof(Point)));
        points_.setSize(std::max(capacity, i + 1), -1, true);
    }
    points_.set(i, p);
}

// Compacts in place. A kept point never moves to a higher index, so no point is overwritten before
// it has been read. Members {2, 5} of five points move point 2 to 1 and point 5 to 2, leaving a
// count of 2 and a store of 3. Members beyond the count are ignored, and the line count stays.
int NaxScanLineArray::keep(const BitVector& members) {
    int kept = 0;
    for (int j = members.nextSet(0); j > 0 && j <= count_; j = members.nextSet(j))
        points_.set(++kept, points_.get(j));
    count_ = kept;
    points_.setSize(kept + 1, -1, true);
    return kept;
}

// Only the points move. Line records and lineStart_ are keyed by line number, not by point index,
// so they need no update.
void NaxScanLineArray::permute(const IndexArray& perm) {
    gatherCycles<Point>(
        count_, perm, [this](int i) { return points_.get(i); },
        [this](int i, const Point& p) { points_.set(i, p); });
}

// Changes the count alone, without growing the store or setting points, so n must already fit in
// it; resize(n) makes that room.
int NaxScanLineArray::setPointCount(int n) {
    count_ = n;
    return n;
}

void NaxScanLineArray::selectLine(BitVector& out, int line) const {
    out.clearAll();
    for (int i = 1; i <= count_; ++i)
        if (sameNumber(point(i).line, line)) out.set(i);
}

void NaxScanLineArray::selectKeyPair(BitVector& out, int line, int position) const {
    out.clearAll();
    for (int i = 1; i <= count_; ++i) {
        const Point p = point(i);
        if (sameNumber(p.line, line) && sameNumber(p.position, position)) out.set(i);
    }
}

// Overwrites a point or extends the array. The line count only rises here: replacing the sole
// point of the highest line does not lower it.
void NaxScanLineArray::setPoint(int i, int line, int position, int value) {
    if (i < 1) return;  // element 0 is never a point
    // Fills the gap so that every index up to the count holds a defined point: with 2 points,
    // setting point 5 first appends zero points 3 and 4.
    while (count_ < i - 1)
        appendZero();
    lineCount_ = std::max(lineCount_, line);
    storePoint(i, makePoint(line, position, value));
    count_ = std::max(count_, i);
}

int NaxScanLineArray::getPoint(int i, int* line, int* position, int* value) const {
    const Point p = point(i);
    if (line) *line = p.line;
    if (position) *position = p.position;
    if (value) *value = p.value;
    return p.value;
}

void NaxScanLineArray::getPoint(int i, int& line, int& position, int& value) const {
    getPoint(i, &line, &position, &value);
}

void NaxScanLineArray::append(int line, int position, int value) {
    storePoint(count_ + 1, makePoint(line, position, value));
    ++count_;
}

// On an empty array this answers element 0 and the count stays 0. The store keeps its size.
NaxScanLineArray::Point NaxScanLineArray::removeLast() {
    const Point removed = point(count_);
    if (count_ > 0) --count_;
    return removed;
}

bool NaxScanLineArray::appendLineDirection(int line, int position, const NaxVector& direction) {
    // Refused rather than cut to 16 bits, because a wrapped number would break the rising order
    // that lineDirection relies on.
    if (line < 0 || line > 0xFFFF || position < 0 || position > 0xFFFF) return false;
    if (lineRecordCount_ > 0) {
        const Line last = lines_.get(lineRecordCount_);
        if (line < last.line || (line == last.line && position <= last.position)) return false;
    }
    if (lineStart_.count() < line + 1) {
        while (lineStart_.count() < line)
            lineStart_.push(0);
        lineStart_.push(lineRecordCount_ + 1);
    }
    Line record;
    record.line = static_cast<uint16_t>(line);
    record.position = static_cast<uint16_t>(position);
    record.direction = heldDirection(direction);
    const int k = lineRecordCount_ + 1;
    if (k >= lines_.size()) {
        int capacity = lines_.size();
        lumGrowCapacity(k, &capacity, static_cast<int>(sizeof(Line)));
        lines_.setSize(std::max(capacity, k + 1), -1, true);
    }
    lines_.set(k, record);
    lineRecordCount_ = k;
    return true;
}

namespace {

// v rounded to a float. Through a volatile float: GCC 12.2 at -O2 drops the
// rounding of two such conversions side by side (its SLP vectoriser turns
// double -> float -> double into nothing), which would keep the doubles.
double roundedToFloat(double v) {
    volatile float rounded = static_cast<float>(v);
    return rounded;
}

}  // namespace

NaxVector NaxScanLineArray::heldDirection(const NaxVector& direction) {
    const double length = direction.length();
    // Rounding to float shifts the length by about 6e-8 at most, well inside the tolerance, so a
    // direction already held is not normalised again and keeps its exact value.
    const NaxVector unit =
        std::fabs(length - 1.0) <= kUnitTolerance ? direction : direction.normalized();
    return NaxVector(roundedToFloat(unit.x), roundedToFloat(unit.y), roundedToFloat(unit.z));
}

NaxVector NaxScanLineArray::lineDirection(int line, int position) const {
    if (line < 0 || lineStart_.count() < line + 1) return NaxVector();
    const int start = lineStartEntry(line + 1);
    if (start == 0 || position < 0) return NaxVector();
    // Positions rise strictly within a line, so the record of position p lies
    // at most p places after the line's first record. Records of later lines
    // in that window are not taken.
    const int from = static_cast<int>(
        std::min<long long>(static_cast<long long>(start) + position, lineRecordCount_));
    for (int k = from; k >= start; --k) {
        const Line record = lines_.get(k);
        if (sameNumber(record.position, position) && sameNumber(record.line, line))
            return record.direction;
    }
    return NaxVector();
}

// Sizes the store without touching the count. The answer includes element 0, so it is a number of
// elements, not of points.
int NaxScanLineArray::resize(int n) {
    points_.setSize(std::max(n, 0) + 1, -1, true);
    return points_.size();
}

void NaxScanLineArray::clear() {
    lineCount_ = 1;
    count_ = 0;
}

// Line counts and direction records take no part, so arrays that differ only in those are equal.
bool NaxScanLineArray::operator==(const NaxScanLineArray& other) const {
    if (count_ != other.count_) return false;
    for (int i = 1; i <= count_; ++i)
        if (!(point(i) == other.point(i))) return false;
    return true;
}

void NaxScanLineArray::appendArray(const NaxScanLineArray& other) {
    // The loops below run to other.count_, which would grow with every append if both were the
    // same object, and never end.
    if (&other == this) {
        const NaxScanLineArray copy(other);
        appendArray(copy);
        return;
    }
    // Both offsets are taken before the loops, as the second loop advances lineRecordCount_.
    const int lineOffset = lineCount_;
    const int recordOffset = lineRecordCount_;
    for (int i = 1; i <= other.count_; ++i) {
        const Point p = other.point(i);
        append(p.line + lineOffset, p.position, p.value);
    }
    for (int k = 1; k <= other.lineRecordCount_; ++k) {
        Line record = other.lines_.get(k);
        record.line = static_cast<uint16_t>(record.line + lineOffset);
        const int target = lineRecordCount_ + 1;
        if (target >= lines_.size()) lines_.setSize(target + 1, 0, true);
        lines_.set(target, record);
        lineRecordCount_ = target;
    }
    // Entry L + 1 of the other index belongs to line L + lineOffset here;
    // lines without records keep 0.
    for (int k = 1; k <= other.lineStart_.count(); ++k) {
        const int entry = other.lineStart_.item(k);
        const int target = k + lineOffset;
        while (lineStart_.count() < target)
            lineStart_.push(0);
        // A 0 means no records and must not be shifted, or it would name a real record. With line
        // offset 3 and record offset 5, entry 2 holding 1 becomes entry 5 holding 6.
        if (entry != 0) lineStart_.set(target, entry + recordOffset);
    }
    lineCount_ = lineOffset + other.lineCount_;
}

bool NaxScanLineArray::write(BinOutput& out, const BitVector* skip) const {
    // The header precedes the points, so the unskipped ones are counted in a pass of their own.
    int n = 0;
    for (int i = 1; i <= count_; ++i)
        if (!skip || !skip->isSet(i)) ++n;
    const int header[3] = {kMagicType << 8 | kVersion, lineCount_, n};
    out.writeInts(header, 3);
    unsigned short values[3 * kBatch];
    int buffered = 0;
    for (int i = 1; i <= count_; ++i) {
        if (skip && skip->isSet(i)) continue;
        const Point p = point(i);
        values[3 * buffered] = p.line;
        values[3 * buffered + 1] = p.position;
        values[3 * buffered + 2] = p.value;
        if (++buffered == kBatch) {
            out.writeUShorts(values, 3 * kBatch);
            buffered = 0;
        }
    }
    // Sends the last, partly filled batch: 1000 points go out as 512 and then 488, the latter as
    // 1464 values.
    if (buffered > 0) out.writeUShorts(values, static_cast<unsigned>(3 * buffered));
    return out.isGood();
}

bool NaxScanLineArray::read(BinInput& in) {
    int header[3];
    if (!in.readInts(header, 1)) return false;
    const uint32_t word = static_cast<uint32_t>(header[0]);
    const int version = static_cast<int>(word & 0xFF);
    if (!isScanLineArrayTag(word) || version > kVersion) return false;
    if (!in.readInts(header + 1, 2)) return false;
    const int n = header[2];
    // Checked before allocating, so a damaged count cannot demand a huge store. INT_MAX is refused
    // because n + 1 would overflow. A point takes 4 bytes in version 0 and 6 in version 1.
    if (n < 0 || n == INT_MAX || !in.countFits(n, version == 0 ? 4 : 6)) return false;

    // Read into a fresh store, so that a failure leaves this array as it was.
    PointStore fresh(n + 1, 1);
    if (version == 0) {
        int words[kBatch];
        // Kept outside the batch loop so that a run continues across batches. Positions 7, 7, 7, 9
        // yield the values 0, 1, 2, 0; -1 equals no 16-bit position, so the first point starts at
        // 0.
        int previous = -1, run = 0;
        for (int done = 0; done < n;) {
            const int batch = std::min(kBatch, n - done);
            if (!in.readInts(words, static_cast<unsigned>(batch))) return false;
            for (int k = 0; k < batch; ++k) {
                const uint32_t w = static_cast<uint32_t>(words[k]);
                const int position = static_cast<int>(w & 0xFFFFu);
                run = position == previous ? run + 1 : 0;
                previous = position;
                fresh.set(done + k + 1, makePoint(static_cast<int>(w >> 16), position, run));
            }
            done += batch;
        }
    } else {
        unsigned short values[3 * kBatch];
        for (int done = 0; done < n;) {
            const int batch = std::min(kBatch, n - done);
            if (!in.readUShorts(values, static_cast<unsigned>(3 * batch))) return false;
            for (int k = 0; k < batch; ++k)
                fresh.set(done + k + 1, Point{values[3 * k], values[3 * k + 1], values[3 * k + 2]});
            done += batch;
        }
    }
    // Reached only once all n points have arrived; the former store goes away with `fresh`.
    points_.swap(fresh);
    lineCount_ = header[1];
    count_ = n;
    return in.isGood();
}
