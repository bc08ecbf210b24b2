/*
 * Holds one scan line as flat float triples and derives its geometry from them. Positions are
 * relative to a double origin, which must be set before absolute points are written. The derived
 * values build on each other: the scan plane needs a valid view direction, and the line direction
 * needs a valid plane. Nothing is recomputed when points change, so callers repeat those steps
 * after editing the line.
 */
#include "grid/line_buffer.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace ScanHandler {

namespace {

std::unique_ptr<float[]> copyFloats(const float* source, int points) {
    if (!source) return nullptr;
    std::unique_ptr<float[]> copy(new float[3 * static_cast<size_t>(points)]);
    if (points > 0)
        std::memcpy(copy.get(), source, sizeof(float) * 3 * static_cast<size_t>(points));
    return copy;
}

}  // namespace

// The capacity is initialised from the already clamped count, so a negative count gives an empty
// line.
LineBuffer::LineBuffer(int count, bool withNormals)
    : count_(count < 0 ? 0 : count),
      capacity_(count_),
      points_(new float[3 * static_cast<size_t>(capacity_)]()) {
    if (withNormals) ensureNormals();
}

// Copies the full capacity, not just the points in use, so both lines can later grow alike.
LineBuffer::LineBuffer(const LineBuffer& other)
    : count_(other.count_),
      capacity_(other.capacity_),
      points_(copyFloats(other.points_.get(), other.capacity_)),
      normals_(copyFloats(other.normals_.get(), other.capacity_)),
      spacing_(other.spacing_),
      plane_(other.plane_) {
    copy3(viewDirection_, other.viewDirection_);
    copy3(lineDirection_, other.lineDirection_);
    setOrigin(other.origin_);
}

LineBuffer::~LineBuffer() {
    normals_.reset();
    points_.reset();
}

void LineBuffer::resize(int n) {
    if (n < 0) n = 0;
    // Shrinking keeps the memory, so growing again within the capacity brings back old values, not
    // zeros.
    if (n > capacity_) {
        auto grow = [&](std::unique_ptr<float[]>& array) {
            std::unique_ptr<float[]> bigger(new float[3 * static_cast<size_t>(n)]());
            if (array && count_ > 0)
                std::memcpy(bigger.get(), array.get(),
                            sizeof(float) * 3 * static_cast<size_t>(capacity_));
            array = std::move(bigger);
        };
        grow(points_);
        if (normals_) grow(normals_);
        // Updated only after both arrays have grown, because the copy above reads the old capacity
        // as its length.
        capacity_ = n;
    }
    count_ = n;
}

void LineBuffer::ensureNormals() {
    if (!normals_) normals_.reset(new float[3 * static_cast<size_t>(capacity_)]());
}

void LineBuffer::freeNormals() {
    normals_.reset();
}

void LineBuffer::copyPoint(int a, int b) {
    copy3(point(b), point(a));
    if (normals_) copy3(normal(b), normal(a));
}

// Stored points are not shifted, so a new origin moves every absolute position.
void LineBuffer::setOrigin(const double* origin) {
    for (int k = 0; k < 3; ++k)
        origin_[k] = origin[k];
}

void LineBuffer::absolutePoint(int i, double* p) const {
    const float* q = point(i);
    for (int k = 0; k < 3; ++k)
        p[k] = origin_[k] + static_cast<double>(q[k]);
}

void LineBuffer::setAbsolutePoint(int i, const double* p) {
    float* q = point(i);
    // Subtracts in double before narrowing, so large coordinates lose little precision.
    for (int k = 0; k < 3; ++k)
        q[k] = static_cast<float>(p[k] - origin_[k]);
}

float LineBuffer::distance(int a, int b, const float* direction) const {
    float d[3];
    subtract3(d, point(b), point(a));
    return direction ? dot3(d, direction) : std::sqrt(lengthSquared3(d));
}

void LineBuffer::setViewDirection(const float* v) {
    copy3(viewDirection_, v);
    normalize3(viewDirection_);
}

bool LineBuffer::computeScanPlane() {
    if (count_ < 2 || !hasValidViewDirection()) return false;
    const float* first = point(0);
    const float* last = point(count_ - 1);
    float chord[3], n[3];
    subtract3(chord, last, first);
    cross3(n, chord, viewDirection_);
    normalize3(n);
    // Both end points should give the same offset; the mean evens out float rounding.
    plane_.set(n, (dot3(n, last) + dot3(n, first)) / 2);
    return true;
}

bool LineBuffer::computeLineDirection() {
    // Cleared first, so a failed call leaves no stale direction.
    lineDirection_[0] = lineDirection_[1] = lineDirection_[2] = 0;
    if (!hasValidPlane() || count_ < 2) return false;
    float t[3], along[3];
    subtract3(t, point(count_ - 1), point(0));
    normalize3(t);
    // With view (0, 0, 1) and t (0.6, 0, 0.8), along is (0, 0, 0.8) and the result becomes (1, 0,
    // 0).
    scale3(along, viewDirection_, dot3(t, viewDirection_));
    subtract3(t, t, along);
    normalize3(t);
    copy3(lineDirection_, t);
    return true;
}

bool LineBuffer::computeSpacing() {
    if (count_ < 2) return false;
    std::vector<float> squares(static_cast<size_t>(count_ - 1));
    for (int i = 0; i + 1 < count_; ++i)
        squares[static_cast<size_t>(i)] = squaredDistance(i, i + 1);
    // Square roots keep order, so one root after the median suffices: squares 1, 4, 9, 100 give
    // spacing 2, untouched by the outlier.
    spacing_ = std::sqrt(lowerMedian(squares.data(), count_ - 1));
    return true;
}

bool LineBuffer::planeDistances(const LineBuffer& other, float& min, float& mean,
                                float& max) const {
    // On failure the three outputs stay unwritten.
    if (!hasValidPlane() || other.count_ == 0) return false;
    min = FLT_MAX;
    max = -FLT_MAX;
    double sum = 0;
    for (int i = 0; i < other.count_; ++i) {
        const float d = plane_.signedDistance(other.point(i));
        min = minFloat(min, d);
        max = maxFloat(max, d);
        sum += d;
    }
    mean = static_cast<float>(sum / other.count_);
    return true;
}

void LineBuffer::compact(const unsigned char* keep) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (!keep[i]) continue;
        // The target never passes the source, so no unread point is overwritten: flags 1, 0, 1, 1
        // move point 2 to 1, then 3 to 2.
        if (kept != i) copyPoint(i, kept);
        ++kept;
    }
    count_ = kept;
}

void LineBuffer::swap(LineBuffer& other) {
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(points_, other.points_);
    std::swap(normals_, other.normals_);
    swap3(viewDirection_, other.viewDirection_);
    swap3(lineDirection_, other.lineDirection_);
    std::swap(spacing_, other.spacing_);
    std::swap(plane_, other.plane_);
    // The origin must travel with the points, which are relative to it.
    for (int k = 0; k < 3; ++k)
        std::swap(origin_[k], other.origin_[k]);
}

}  // namespace ScanHandler
