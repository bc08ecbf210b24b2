#pragma once
// RealPArrayPlain<T>: a point array over a caller's plain buffer of T triples
// (x, y, z per point, point i at buffer + 3 (i - 1)) with a fixed point
// count. It does not own the buffer; points are read and written in place.
// It cannot grow: clear, reserve, setSize and keep are the RealPArray
// defaults, so reserve and setSize report the base's assertion. It answers
// queries as a RealPArray.

#include "data/points/real_p_array.h"

template <class T>
class RealPArrayPlain : public RealPArray {
public:
    RealPArrayPlain(T* buffer, int count) : buffer_(buffer), count_(buffer ? count : 0) {}

    int size() const override { return count_; }
    // False (outputs untouched) outside 1..n.
    bool getDoubles(int i, double* p) const override {
        if (!inside(i)) return false;
        const T* q = buffer_ + 3 * static_cast<long long>(i - 1);
        p[0] = static_cast<double>(q[0]);
        p[1] = static_cast<double>(q[1]);
        p[2] = static_cast<double>(q[2]);
        return true;
    }
    bool getFloats(int i, float* p) const override {
        if (!inside(i)) return false;
        const T* q = buffer_ + 3 * static_cast<long long>(i - 1);
        p[0] = static_cast<float>(q[0]);
        p[1] = static_cast<float>(q[1]);
        p[2] = static_cast<float>(q[2]);
        return true;
    }
    // The point's values converted to T; false outside 1..n.
    bool setDoubles(int i, const double* p) override {
        if (!inside(i) || !p) return false;
        notifyChanging(i);
        T* q = buffer_ + 3 * static_cast<long long>(i - 1);
        q[0] = static_cast<T>(p[0]);
        q[1] = static_cast<T>(p[1]);
        q[2] = static_cast<T>(p[2]);
        return true;
    }
    bool setFloats(int i, const float* p) override {
        if (!inside(i) || !p) return false;
        notifyChanging(i);
        T* q = buffer_ + 3 * static_cast<long long>(i - 1);
        q[0] = static_cast<T>(p[0]);
        q[1] = static_cast<T>(p[1]);
        q[2] = static_cast<T>(p[2]);
        return true;
    }
    int capacity() const override { return count_ + 1; }

    T* buffer() const { return buffer_; }

private:
    bool inside(int i) const { return i >= 1 && i <= count_; }

    T* buffer_;
    int count_;
};
