/*
 * Streams a CountedArray as its count followed by its values. The specializations for int, float
 * and double forward to two shared templates, so the form is the same for all three. The reader
 * checks the count against the input before it touches the array, then alternates between growing
 * the buffer and filling it.
 */
#include "data/arrays/counted_array.h"

#include <climits>

#include "data/io/bin_values.h"

namespace {

template <class T>
void writeCounted(BinOutput& out, int n, const T* data) {
    out.writeInts(&n, 1);
    if (n > 0) writeBinValues(out, data, static_cast<unsigned>(n));
}

// Reads n values into `array`, growing it in steps ahead of the data in an
// input whose size is unknown.
template <class T>
bool readCounted(BinInput& in, CountedArray<T>& array) {
    int n = 0;
    if (!in.readInts(&n, 1)) return false;
    if (!in.countFits(n, sizeof(T))) return false;
    // This may also shorten an array that held more than the first step; the loop then grows it
    // again as needed.
    array.resize(static_cast<int>(in.readStep(n, sizeof(T))));
    for (int done = 0; done < n;) {
        const int step = static_cast<int>(in.readStep(n - done, sizeof(T)));
        if (array.size() < done + step) array.resize(done + step);
        // data() is asked for again after each resize, because reallocation may move the buffer.
        if (!readBinValues(in, array.data() + done, static_cast<unsigned>(step))) return false;
        done += step;
    }
    return true;
}

}  // namespace

template <>
void CountedArray<int>::write(BinOutput& out) const {
    writeCounted(out, n_, data_);
}
template <>
void CountedArray<float>::write(BinOutput& out) const {
    writeCounted(out, n_, data_);
}
template <>
void CountedArray<double>::write(BinOutput& out) const {
    writeCounted(out, n_, data_);
}
template <>
bool CountedArray<int>::read(BinInput& in) {
    return readCounted(in, *this);
}
template <>
bool CountedArray<float>::read(BinInput& in) {
    return readCounted(in, *this);
}
template <>
bool CountedArray<double>::read(BinInput& in) {
    return readCounted(in, *this);
}
