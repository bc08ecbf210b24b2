/*
 * Moves a range of a paged int array to or from a stream, one block at a time. The writer and the
 * reader each pass transfer a small function that handles one run; transfer does the splitting,
 * the progress reports and the early stop. Since a run never crosses a block boundary, one span is
 * enough for it.
 */
#include "data/arrays/int_blocks.h"

#include <algorithm>
#include <cstdint>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/progress_callback_base.h"

namespace {

using IntArray = NaxMM::Array<int, NaxMM::Splitter<int>>;
constexpr int kBlock = IntArray::kElemsPerBlock;

// Runs `move` (start, count) -> bool once per block of first..last and
// reports progress as described in the header.
template <class Move>
bool transfer(int first, int last, ProgressCallbackBase* progress, Move move) {
    if (first < 0 || last < first) return true;
    // The sum is done in 64 bits because a range from 0 to the largest int has one element more
    // than an int can count.
    const int64_t total = int64_t(last) - first + 1;
    // Spaces the reports out on long ranges: 200 blocks between first and last give k = 4, a
    // report every fourth block.
    const int k = std::max(1, (last / kBlock - first / kBlock) / 50);
    int counter = first / kBlock + 1;
    for (int64_t i = first; i <= last;) {
        // With blocks of 2048, the range 2000..5000 moves as runs of 48, 2048 and 905 elements.
        const int64_t blockEnd = (i / kBlock + 1) * kBlock;
        const int run = static_cast<int>(std::min<int64_t>(blockEnd, int64_t(last) + 1) - i);
        if (!move(static_cast<int>(i), run)) return false;
        i += run;
        if (progress && counter % k == 0 &&
            !progress->reportFraction(static_cast<float>(double(i - first) / double(total))))
            return false;
        ++counter;
    }
    return true;
}

}  // namespace

bool writeIntBlocks(BinOutput& out, const IntArray& array, int first, int last,
                    ProgressCallbackBase* progress) {
    static const unsigned zeros[kBlock] = {};
    return transfer(first, last, progress, [&](int start, int run) {
        int available = 0;
        const int* values = array.readSpan(start, &available);
        const unsigned* source = values ? reinterpret_cast<const unsigned*>(values) : zeros;
        return out.writeUInts(source, static_cast<unsigned>(run));
    });
}

bool readIntBlocks(BinInput& in, IntArray& array, int first, int last,
                   ProgressCallbackBase* progress) {
    if (first < 0 || last < first) return true;
    // This must come before ensure, so that a range the input cannot fill does not enlarge the
    // array.
    if (!in.countFits(int64_t(last) - first + 1, 4)) return false;
    array.ensure(last);
    return transfer(first, last, progress, [&](int start, int run) {
        int room = 0;
        int* target = array.writeSpan(start, &room);
        return target &&
               in.readUInts(reinterpret_cast<unsigned*>(target), static_cast<unsigned>(run));
    });
}
