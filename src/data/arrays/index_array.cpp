/*
 * Inverts, remaps, compares and streams index arrays, in which 0 means no entry. The bulk loops
 * work through readSpan and writeSpan, one contiguous run at a time, and treat a null read span as
 * a run of zeros. Inverting and remapping write to positions taken from the data, so they first
 * enlarge the destination through growToHold. The block functions at the end carry the actual
 * integers for the counted reader and writer.
 */
#include "data/arrays/index_array.h"

#include <algorithm>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

namespace {

// Grows `array` so that entry i exists, by the capacity growth rule.
void growToHold(IndexArray& array, int i) {
    if (i < array.size()) return;
    int capacity = array.size();
    lumGrowCapacity(i, &capacity, 4);
    array.setSize(capacity, -1, true);
}

}  // namespace

int indexAt(const IndexArray& array, int i) {
    return array.get(i);
}

bool invertIndexArray(const IndexArray& in, IndexArray& out) {
    const int size = in.size();
    for (int i = 0; i < size;) {
        int run = 0;
        // A null span has nothing to invert, but run is still needed to step past it.
        const int* values = in.readSpan(i, &run);
        if (values) {
            for (int k = 0; k < run; ++k) {
                const int a = values[k];
                if (a == 0) continue;
                if (a < 0) continue;  // names no point
                growToHold(out, a);
                // When several entries name the same a, the last one wins: in[2] = 5 and in[7] = 5
                // leave out[5] = 7.
                out.set(a, i + k);
            }
        }
        i += run;
    }
    return true;
}

bool remapIndexArray(IndexArray& array, const IndexArray& map) {
    const int mapSize = map.size();
    // The old entries, so that no entry is overwritten before it has moved.
    const IndexArray old(array);
    array.clearRange(0, std::min(mapSize, array.size()));
    int lastTarget = -1;
    for (int i = 0; i < mapSize; ++i) {
        const int target = map.get(i);
        // The map may be longer than the array; positions past the old size read as 0 and are
        // skipped.
        const int value = old.get(i);
        if (value == 0 || target == 0) continue;
        if (target < 0) continue;  // no position to move to
        growToHold(array, target);
        array.set(target, value);
        lastTarget = target;
    }
    // The size follows the last move made, not the largest target: moves to 9 and then to 4 leave
    // 5 entries.
    array.resize(lastTarget + 1 > 0 ? lastTarget + 1 : 1, false);
    return true;
}

bool indexArraysEqual(const IndexArray& a, const IndexArray& b) {
    const int longer = std::max(a.size(), b.size());
    for (int i = 0; i < longer; ++i)
        if (a.get(i) != b.get(i)) return false;
    return true;
}

bool writeIndexArray(const IndexArray& array, BinOutput& out) {
    static const int zeros[IndexArray::kElemsPerBlock] = {};
    const int n = array.size();
    bool ok = out.writeInts(&n, 1);
    for (int i = 0; i < n;) {
        int run = 0;
        const int* values = array.readSpan(i, &run);
        // The block is written before ok is tested, so a failed block does not stop the later ones
        // from being attempted, and the failure is still kept in the answer.
        ok = writeIndexBlock(out, values ? values : zeros, run) && ok;
        i += run;
    }
    return ok;
}

bool readIndexArray(IndexArray& array, BinInput& in) {
    int n = 0;
    if (!in.readInts(&n, 1)) return false;
    if (!in.countFits(n, 4)) return false;
    array.setSize(n, -1, true);
    for (int i = 0; i < n;) {
        int room = 0;
        int* target = array.writeSpan(i, &room);
        if (!target) return false;
        // The span may reach past entry n - 1, so the read is cut to what the stream still owes.
        const int run = std::min(room, n - i);
        if (!readIndexBlock(in, target, run)) return false;
        i += run;
    }
    return true;
}

bool writeIndexBlock(BinOutput& out, const int* values, int n) {
    return n <= 0 || out.writeInts(values, static_cast<unsigned>(n));
}

bool readIndexBlock(BinInput& in, int* values, int n) {
    return n <= 0 || in.readInts(values, static_cast<unsigned>(n));
}
