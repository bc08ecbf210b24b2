#pragma once
// Block-wise stream transfer of the codes first..last of a normal array's
// paged code storage, big-endian 16- or 32-bit: each transfer moves the
// codes from the current index to the end of its storage block (the last one
// ends at `last`). A block counter starts at first / B + 1 (B codes per
// block) and grows after each transfer; whenever it is a multiple of
// k = max(1, (last / B - first / B) / 50), the fraction done is reported
// through the progress object, and a false answer ends the transfer with
// false. A short read or a failed write ends it with false as well.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/progress_callback_base.h"
#include "runtime/nax_mm_array.h"

namespace lum_normal_blocks {

template <class Code, class Move>
bool transfer(int first, int last, ProgressCallbackBase* progress, Move move) {
    constexpr int kBlock = NaxMM::Array<Code>::kElemsPerBlock;
    if (first < 0 || last < first) return true;
    const int64_t total = int64_t(last) - first + 1;
    const int k = std::max(1, (last / kBlock - first / kBlock) / 50);
    int counter = first / kBlock + 1;
    for (int64_t i = first; i <= last;) {
        const int64_t blockEnd = (i / kBlock + 1) * kBlock;
        const int run = static_cast<int>(std::min<int64_t>(blockEnd, int64_t(last) + 1) - i);
        if (!move(static_cast<int>(i), run)) return false;
        i += run;
        ++counter;
        if (progress && counter % k == 0 &&
            !progress->reportFraction(static_cast<float>(double(i - first) / double(total))))
            return false;
    }
    return true;
}

inline bool writeCodes(BinOutput& out, const uint16_t* codes, int n) {
    return out.writeUShorts(codes, static_cast<unsigned>(n));
}
inline bool writeCodes(BinOutput& out, const uint32_t* codes, int n) {
    return out.writeUInts(codes, static_cast<unsigned>(n));
}
inline bool readCodes(BinInput& in, uint16_t* codes, int n) {
    return in.readUShorts(codes, static_cast<unsigned>(n));
}
inline bool readCodes(BinInput& in, uint32_t* codes, int n) {
    return in.readUInts(codes, static_cast<unsigned>(n));
}

// Writes codes first..last; missing blocks go out as zeros.
template <class Code>
bool writeBlocks(BinOutput& out, const NaxMM::Array<Code>& codes, int first, int last,
                 ProgressCallbackBase* progress) {
    static const Code zeros[NaxMM::Array<Code>::kElemsPerBlock] = {};
    return transfer<Code>(first, last, progress, [&](int start, int run) {
        int available = 0;
        const Code* values = codes.readSpan(start, &available);
        const int present = values ? std::min(available, run) : 0;
        return (present == 0 || writeCodes(out, values, present)) &&
               (present == run || writeCodes(out, zeros, run - present));
    });
}

// Reads codes first..last into storage that already holds `last`.
template <class Code>
bool readBlocks(BinInput& in, NaxMM::Array<Code>& codes, int first, int last,
                ProgressCallbackBase* progress) {
    return transfer<Code>(first, last, progress, [&](int start, int run) {
        int room = 0;
        Code* target = codes.writeSpan(start, &room);
        return target && room >= run && readCodes(in, target, run);
    });
}

}  // namespace lum_normal_blocks
