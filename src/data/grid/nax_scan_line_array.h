#pragma once
// NaxScanLineArray: the line topology of one line scan (INaxScanLineArray,
// whose header says what the three numbers of a point mean: the scan in the
// line field, the line within the scan in the position field and the
// position along the line in the value field).
// Points 1..count live in a paged array (element 0 stays empty, 4096 points
// per 24576-byte block); the line records 1..lineRecordCount in another (768
// per block), appended in strictly increasing (line, position) order;
// lineStart_ entry L + 1 holds the first record of line L, 0 for a line
// without records.
//
// Binary form (big-endian): magic word 0xD8A69 << 8 | version (1 written;
// 0 accepted), the line count, the number n of points, then per point its
// line, position and value as 16-bit values. In version 0 each point is one
// 32-bit word (line in the high half, position in the low half) and its
// value is its running index within the run of consecutive points with
// equal position. Line records are not stored.

#include <cstdint>

#include "data/grid/inax_scan_line_array.h"
#include "runtime/iter_stack.h"

class BinInput;
class BinOutput;
class INaxGridArray;

class NaxScanLineArray : public virtual INaxScanLineArray {
public:
    static constexpr const char kClassName[] = "NaxScanLineArray";
    static constexpr int kMagicType = 0xD8A69;
    static constexpr int kVersion = 1;

    // A line record.
    struct Line {
        uint16_t line = 0;
        uint16_t position = 0;
        NaxVector direction;
    };

    // Room for 21 points and 21 records, line count 1.
    NaxScanLineArray();
    // Room for n + 1 points.
    explicit NaxScanLineArray(int n);
    // Points, records and the line index of the other array.
    NaxScanLineArray(const NaxScanLineArray& other);
    // One point (1, row, column) per cell of the grid; no records.
    explicit NaxScanLineArray(const INaxGridArray& grid);
    // The points of another scan-line array and its line count; no records.
    explicit NaxScanLineArray(const INaxScanLineArray& other);
    NaxScanLineArray& operator=(const NaxScanLineArray&) = delete;
    ~NaxScanLineArray() override = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxScanLineArray* clone() const override;
    void copyFrom(INaxUnknown* source) override;
    int keep(const BitVector& members) override;
    void permute(const IndexArray& perm) override;
    int pointCount() const override { return count_; }
    int setPointCount(int n) override;
    int pointPosition(int i) const override { return point(i).position; }
    void selectLine(BitVector& out, int line) const override;
    int pointLine(int i) const override { return point(i).line; }
    int pointValue(int i) const override { return point(i).value; }
    void setPoint(int i, int line, int position, int value) override;
    int getPoint(int i, int* line, int* position, int* value) const override;
    void getPoint(int i, int& line, int& position, int& value) const override;
    void append(int line, int position, int value) override;
    void appendZero() override { append(0, 0, 0); }
    Point removeLast() override;
    int lineCount() const override { return count_ == 0 ? 0 : lineCount_; }
    void selectKeyPair(BitVector& out, int line, int position) const override;
    bool appendLineDirection(int line, int position, const NaxVector& direction) override;
    NaxVector lineDirection(int line, int position) const override;
    int resize(int n) override;
    void clear() override;
    bool isEmpty() const override { return count_ == 0; }
    bool pageIn() override { return points_.load(); }
    int releasePages() override { return points_.release() ? 1 : 0; }
    bool isResident() const override { return points_.isLoaded(); }

    Point point(int i) const { return points_.get(i); }
    int lineRecordCount() const { return lineRecordCount_; }
    Line lineRecord(int k) const { return lines_.get(k); }

    // Same count and every point 1..count equal.
    bool operator==(const NaxScanLineArray& other) const;
    bool operator!=(const NaxScanLineArray& other) const { return !(*this == other); }

    // Appends the other array: its points and line records with their line
    // numbers raised by this array's line count, its line index behind this
    // one's; the line count becomes the sum of both.
    void appendArray(const NaxScanLineArray& other);

    // The binary form without the points that are members of `skip` (may be
    // null); the output's isGood.
    bool write(BinOutput& out, const BitVector* skip) const;
    // Refuses (false, nothing changed) another type, a version above 1, a
    // negative count, a count the input cannot hold and a short read.
    bool read(BinInput& in);

    // The object's NaxScanLineArray part when it is one (asked for by the
    // class name; no reference added), else null.
    static NaxScanLineArray* queryFrom(INaxUnknown* object);

    // A direction as a line record holds it: of length 1 (normalised unless
    // it is within kUnitTolerance of that already), each component rounded
    // to a float, as the scan-line kernel takes it and a PLY file stores it.
    // A held direction is held as it is, so one saved and read back (the
    // mean of its points' copies) is the same direction again.
    static NaxVector heldDirection(const NaxVector& direction);
    static constexpr double kUnitTolerance = 1e-6;

    // Whether the top 24 bits of a word are the scan-line array's magic type.
    static bool isScanLineArrayTag(uint32_t word) { return (word >> 8) == kMagicType; }

private:
    using PointStore = NaxMM::Array<Point, NaxMM::Splitter<Point>>;
    using LineStore = NaxMM::Array<Line, NaxMM::Splitter<Line>>;

    static Point makePoint(int line, int position, int value);
    void storePoint(int i, const Point& p);
    void copyContents(const NaxScanLineArray& other);
    // Entry k (1-based) of the line index, 0 beyond it.
    int lineStartEntry(int k) const {
        return k >= 1 && k <= lineStart_.count() ? lineStart_.item(k) : 0;
    }

    int lineCount_ = 1;
    PointStore points_;
    int count_ = 0;
    LineStore lines_;
    int lineRecordCount_ = 0;
    IterStack<int> lineStart_;
};

static_assert(sizeof(INaxScanLineArray::Point) == 6, "a scan-line point is 6 bytes");
static_assert(sizeof(NaxScanLineArray::Line) == 32, "a line record is 32 bytes");
