#pragma once
// The element types of the typed point arrays: three coordinates each, no
// other fields, so a block of points is a plain run of 3n values.
// - IntPoint: three 32-bit ints; doubles and floats are truncated toward
//   zero (saturated at the int range, NaN as 0);
// - FloatPoint: three floats; doubles are rounded to the nearest float;
// - DoublePoint: three doubles, stored unchanged.
// Reading gives doubles exactly; floats are rounded from doubles and from
// ints beyond 2^24.
//
// `compare` answers +1 when this point precedes the other (at the first
// coordinate that differs this one is smaller), -1 when it follows, 0 when
// all three are equal; `less` and `greater` follow it.

#include <cmath>
#include <cstdint>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/io/bin_values.h"
#include "geometry/nax_vector.h"

namespace point_types_detail {

inline int truncateToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

template <class P>
int comparePoints(const P& a, const P& b) {
    if (a.x != b.x) return a.x < b.x ? 1 : -1;
    if (a.y != b.y) return a.y < b.y ? 1 : -1;
    if (a.z != b.z) return a.z < b.z ? 1 : -1;
    return 0;
}

}  // namespace point_types_detail

// The members every element type shares, on top of its three coordinates.
template <class P, class S>
struct PointBase {
    using Scalar = S;

    void toDoubles(double* p) const {
        const P& self = static_cast<const P&>(*this);
        p[0] = static_cast<double>(self.x);
        p[1] = static_cast<double>(self.y);
        p[2] = static_cast<double>(self.z);
    }
    void toFloats(float* p) const {
        const P& self = static_cast<const P&>(*this);
        p[0] = static_cast<float>(self.x);
        p[1] = static_cast<float>(self.y);
        p[2] = static_cast<float>(self.z);
    }
    NaxVector toVector() const {
        const P& self = static_cast<const P&>(*this);
        return {static_cast<double>(self.x), static_cast<double>(self.y),
                static_cast<double>(self.z)};
    }

    int compare(const P& other) const {
        return point_types_detail::comparePoints(static_cast<const P&>(*this), other);
    }
    bool less(const P& other) const { return compare(other) > 0; }
    bool greater(const P& other) const { return compare(other) < 0; }
    // A friend of two P, so that C++20's reversed candidates are the same
    // function and no comparison is ambiguous.
    friend bool operator==(const P& a, const P& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    // One point, or n points, as 3 or 3n values of the element's type.
    bool write(BinOutput& out) const {
        const P& self = static_cast<const P&>(*this);
        const S v[3] = {self.x, self.y, self.z};
        return writeBinValues(out, v, 3);
    }
    bool read(BinInput& in) {
        P& self = static_cast<P&>(*this);
        S v[3] = {S(), S(), S()};
        const bool ok = readBinValues(in, v, 3);
        self.x = v[0];
        self.y = v[1];
        self.z = v[2];
        return ok;
    }
    static bool writeMany(BinOutput& out, const P* points, unsigned n) {
        return writeBinValues(out, reinterpret_cast<const S*>(points), 3 * n);
    }
    static bool readMany(BinInput& in, P* points, unsigned n) {
        return readBinValues(in, reinterpret_cast<S*>(points), 3 * n);
    }
};

struct IntPoint : PointBase<IntPoint, int> {
    int x = 0, y = 0, z = 0;

    IntPoint() = default;
    IntPoint(int ax, int ay, int az) : x(ax), y(ay), z(az) {}
    static IntPoint fromDoubles(const double* p) {
        using point_types_detail::truncateToInt;
        return {truncateToInt(p[0]), truncateToInt(p[1]), truncateToInt(p[2])};
    }
    static IntPoint fromFloats(const float* p) {
        using point_types_detail::truncateToInt;
        return {truncateToInt(p[0]), truncateToInt(p[1]), truncateToInt(p[2])};
    }
    // Three float64 of a stream, truncated; false for a short read.
    bool readDoubles(BinInput& in) {
        double v[3] = {0.0, 0.0, 0.0};
        const bool ok = in.readDoubles(v, 3);
        *this = fromDoubles(v);
        return ok;
    }
};

struct FloatPoint : PointBase<FloatPoint, float> {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    FloatPoint() = default;
    FloatPoint(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    static FloatPoint fromDoubles(const double* p) {
        return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
    }
    static FloatPoint fromFloats(const float* p) { return {p[0], p[1], p[2]}; }
};

struct DoublePoint : PointBase<DoublePoint, double> {
    double x = 0.0, y = 0.0, z = 0.0;

    DoublePoint() = default;
    DoublePoint(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    static DoublePoint fromDoubles(const double* p) { return {p[0], p[1], p[2]}; }
    static DoublePoint fromFloats(const float* p) { return {p[0], p[1], p[2]}; }
};

static_assert(sizeof(IntPoint) == 12 && sizeof(FloatPoint) == 12 && sizeof(DoublePoint) == 24,
              "point elements are three packed coordinates");

// NaxVector helpers of the element types.
inline NaxVector vectorFromFloats(const float* p) {
    return {p[0], p[1], p[2]};
}
// (0, 0, 0) for no point.
inline NaxVector vectorFromFloatPoint(const FloatPoint* p) {
    return p ? p->toVector() : NaxVector();
}
inline void copyVector(const NaxVector& from, NaxVector& to) {
    to = from;
}
inline void addToVector(NaxVector& v, const NaxVector& d) {
    v += d;
}
inline bool vectorsEqual(const NaxVector& a, const NaxVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline void scaleVectorBy(NaxVector& v, float s) {
    v.x *= s;
    v.y *= s;
    v.z *= s;
}
// Three float64 from a stream; false for a short read.
inline bool readVector(BinInput& in, NaxVector& v) {
    double p[3] = {0.0, 0.0, 0.0};
    const bool ok = in.readDoubles(p, 3);
    v.set(p[0], p[1], p[2]);
    return ok;
}
