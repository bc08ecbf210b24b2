/*
 * Streams paged tables and paged float arrays as a count followed by the values. The PagedArray
 * overloads share writeTable and readTable, while the NaxMM::Array pair has its own loops built on
 * spans. Writers send whole pages or runs straight from storage. Readers go through a small stack
 * buffer and store value by value, so the page layout on the reading side need not match the one
 * that was written.
 */
#include "data/arrays/paged_number_io.h"

#include <algorithm>

#include "data/io/bin_values.h"

namespace {

constexpr unsigned kStep = 1024;  // values per read or write

template <class T>
void writeTable(BinOutput& out, const PagedArray<T>& table) {
    const int count = table.count();
    out.writeInts(&count, 1);
    // The reader expects exactly count values, so the slots of all pages together must add up to
    // count.
    for (int p = 0; p < table.pageCount(); ++p)
        writeBinValues(out, table.page(p), static_cast<unsigned>(table.pageSlots(p)));
}

template <class T>
bool readTable(BinInput& in, PagedArray<T>& table) {
    int count = 0;
    if (!in.readInts(&count, 1)) return false;
    if (!in.countFits(count, sizeof(T))) return false;
    // In an input of unknown size the table grows with the values read.
    if (in.hasSourceSize()) table.resize(count);
    T values[kStep];
    for (int done = 0; done < count;) {
        // The last step takes what is left: a count of 2500 is read as 1024, 1024 and 452 values.
        const unsigned n = std::min<unsigned>(kStep, static_cast<unsigned>(count - done));
        // A short stream fails here with the values of the earlier steps already stored in the
        // table.
        if (!readBinValues(in, values, n)) return false;
        for (unsigned k = 0; k < n; ++k)
            table.set(done + static_cast<int>(k), values[k]);
        done += static_cast<int>(n);
    }
    return true;
}

}  // namespace

void writePagedNumbers(BinOutput& out, const PagedArray<int>& table) {
    writeTable(out, table);
}
void writePagedNumbers(BinOutput& out, const PagedArray<float>& table) {
    writeTable(out, table);
}
void writePagedNumbers(BinOutput& out, const PagedArray<double>& table) {
    writeTable(out, table);
}
bool readPagedNumbers(BinInput& in, PagedArray<int>& table) {
    return readTable(in, table);
}
bool readPagedNumbers(BinInput& in, PagedArray<float>& table) {
    return readTable(in, table);
}
bool readPagedNumbers(BinInput& in, PagedArray<double>& table) {
    return readTable(in, table);
}

void writePagedNumbers(BinOutput& out, const NaxMM::Array<float, NaxMM::Splitter<float>>& array) {
    const int size = array.size();
    out.writeInts(&size, 1);
    // One block of zeros is enough to stand in for a null span, since a run stays inside one
    // block.
    static const float zeros[NaxMM::Array<float>::kElemsPerBlock] = {};
    for (int i = 0; i < size;) {
        int run = 0;
        const float* values = array.readSpan(i, &run);
        writeBinValues(out, values ? values : zeros, static_cast<unsigned>(run));
        i += run;
    }
}

bool readPagedNumbers(BinInput& in, NaxMM::Array<float, NaxMM::Splitter<float>>& array) {
    int size = 0;
    if (!in.readInts(&size, 1)) return false;
    if (!in.countFits(size, 4)) return false;
    // Sizing happens after the count check and before reading, so on a short stream the array
    // keeps its new size and the values stored so far.
    array.setSize(size, -1, true);
    float values[kStep];
    for (int done = 0; done < size;) {
        const unsigned n = std::min<unsigned>(kStep, static_cast<unsigned>(size - done));
        if (!readBinValues(in, values, n)) return false;
        for (unsigned k = 0; k < n; ++k) {
            const int i = done + static_cast<int>(k);
            if (i >= array.size()) array.ensure(i);
            array.set(i, values[k]);
        }
        done += static_cast<int>(n);
    }
    return true;
}
