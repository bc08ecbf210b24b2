#pragma once
// CountedArray<T>: n plain values in one lumRealloc buffer, with the stream
// form of counted numbers (T = int, float, double): n as a 32-bit integer,
// then the n values big-endian.

#include <algorithm>
#include <type_traits>

#include "runtime/lum_alloc.h"

class BinInput;
class BinOutput;

template <class T>
class CountedArray {
    static_assert(std::is_trivially_copyable_v<T>, "CountedArray holds plain values");

public:
    CountedArray() = default;
    explicit CountedArray(int n) { resize(n); }
    CountedArray(const CountedArray&) = delete;
    CountedArray& operator=(const CountedArray&) = delete;
    ~CountedArray() { lumFree(data_); }

    // n values; kept values stay, added ones are zero.
    void resize(int n) {
        n = std::max(n, 0);
        if (n == n_) return;
        if (n_ == 0 || !data_) {
            lumFree(data_);
            data_ = nullptr;
            n_ = 0;
            if (n == 0) return;
            lumMallocT(data_, n);
            std::fill(data_, data_ + n, T{});
            n_ = n;
            return;
        }
        n_ = lumReallocT(data_, n_, n, n);
    }

    int size() const { return n_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }

    // Writes the stream form; the caller checks the output's good state.
    void write(BinOutput& out) const;
    // Reads the stream form. A count that cannot be read, is negative or
    // promises more values than the input holds fails with the buffer
    // unchanged; otherwise the buffer is resized to n and the answer is
    // whether all n values were read.
    bool read(BinInput& in);

private:
    int n_ = 0;
    T* data_ = nullptr;
};

template <>
void CountedArray<int>::write(BinOutput& out) const;
template <>
void CountedArray<float>::write(BinOutput& out) const;
template <>
void CountedArray<double>::write(BinOutput& out) const;
template <>
bool CountedArray<int>::read(BinInput& in);
template <>
bool CountedArray<float>::read(BinInput& in);
template <>
bool CountedArray<double>::read(BinInput& in);
