#pragma once
// ScanHandler::LineBuffer: one scan line of the scan-line kernel, a plain
// record exchanged whole between owners (the field order is fixed): points
// in use, capacity, positions and (optionally) normals of three floats each,
// the scanner's viewing direction, the line direction, the point spacing and
// the scan plane, and the local origin the positions are held relative to
// (kept in double, so that floats keep the data's precision wherever the
// data sit; zero until set). Whoever holds the record owns both arrays. A
// zero normal means "none"; the spacing is FLT_MAX until computed;
// directions and plane are zero until set. Every stage works on the
// positions as held: lines that meet in one stage share their origin.
//
// CornerCode names a point of one of two lines (index · 2 + slot), the
// corners of the line zipper's triangles.

#include <cfloat>
#include <memory>

#include "grid/scan_line_fits.h"

namespace ScanHandler {

class LineBuffer {
public:
    LineBuffer() : LineBuffer(0, false) {}
    // count points (count = capacity), normals only when asked.
    LineBuffer(int count, bool withNormals);
    LineBuffer(const LineBuffer& other);
    LineBuffer& operator=(const LineBuffer&) = delete;
    ~LineBuffer();

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    // Grows both arrays to exactly n points when n exceeds the capacity (the
    // contents kept); then count = n.
    void resize(int n);
    void clear() { count_ = 0; }

    // A zeroed normal array for the capacity when there is none.
    void ensureNormals();
    void freeNormals();
    bool hasNormals() const { return normals_ != nullptr; }

    float* point(int i) { return points_.get() + 3 * i; }
    const float* point(int i) const { return points_.get() + 3 * i; }
    float* normal(int i) { return normals_.get() + 3 * i; }
    const float* normal(int i) const { return normals_.get() + 3 * i; }
    float* points() { return points_.get(); }
    const float* points() const { return points_.get(); }
    // Copies point a (and its normal) over point b.
    void copyPoint(int a, int b);

    // The origin of the positions (set before they are filled), and point i
    // as a position in the data's coordinates (origin + point) and back.
    void setOrigin(const double* origin);
    const double* origin() const { return origin_; }
    void absolutePoint(int i, double* p) const;
    void setAbsolutePoint(int i, const double* p);
    float squaredDistance(int a, int b) const { return distanceSquared3(point(a), point(b)); }
    // (b - a) · direction with a direction, else |b - a|.
    float distance(int a, int b, const float* direction) const;

    // Stored normalised (a zero vector stays zero).
    void setViewDirection(const float* v);
    const float* viewDirection() const { return viewDirection_; }
    bool hasValidViewDirection() const { return isUnitVector(viewDirection_); }

    // The plane through the chord (first to last point) containing the view
    // direction; false with fewer than 2 points or no valid view direction.
    bool computeScanPlane();
    void setPlane(const LinePlane& plane) { plane_ = plane; }
    const LinePlane& plane() const { return plane_; }
    void flipPlane() { plane_.negate(); }
    bool hasValidPlane() const { return isUnitVector(plane_.normal); }

    // The chord direction without its view-direction part, normalised; zero
    // and false without a valid plane or with fewer than 2 points.
    bool computeLineDirection();
    const float* lineDirection() const { return lineDirection_; }
    bool hasLineDirection() const { return lengthSquared3(lineDirection_) != 0; }

    // The square root of the lower median of the squared distances of
    // consecutive points; false with fewer than 2 points.
    bool computeSpacing();
    float spacing() const { return spacing_; }
    void setSpacing(float s) { spacing_ = s; }
    bool hasSpacing() const { return spacing_ != FLT_MAX; }

    // Signed distances of the other line's points from this line's plane:
    // minimum, mean, maximum. False without a valid plane or other points.
    bool planeDistances(const LineBuffer& other, float& min, float& mean, float& max) const;

    // Keeps the points whose flag is non-zero, in order (their normals with
    // them); count = their number.
    void compact(const unsigned char* keep);

    void swap(LineBuffer& other);

private:
    int count_ = 0;
    int capacity_ = 0;
    std::unique_ptr<float[]> points_;
    std::unique_ptr<float[]> normals_;
    float viewDirection_[3] = {0, 0, 0};
    float lineDirection_[3] = {0, 0, 0};
    float spacing_ = FLT_MAX;
    LinePlane plane_;
    double origin_[3] = {0, 0, 0};
};

// A point of one of two lines: index · 2 + slot.
class CornerCode {
public:
    CornerCode() = default;
    explicit CornerCode(int code) : code_(code) {}
    static CornerCode make(int index, int slot) { return CornerCode(index * 2 + slot); }
    int code() const { return code_; }
    int index() const { return code_ >> 1; }
    int slot() const { return code_ & 1; }
    CornerCode previous() const { return CornerCode(code_ - 2); }
    CornerCode next() const { return CornerCode(code_ + 2); }
    bool operator==(const CornerCode& o) const { return code_ == o.code_; }

private:
    int code_ = 0;
};

}  // namespace ScanHandler
