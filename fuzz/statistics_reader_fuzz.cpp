// Arbitrary bytes as stored statistics: DistanceInfo's binary form and
// DeviationInfo's chunk, read in turn until one fails. The first byte
// chooses the length width and which reader starts.

#include <cstddef>
#include <cstdint>

#include "data/io/bin_memory_input.h"
#include "frame/iptr.h"
#include "fuzz_support.h"
#include "runtime/deviation_info.h"
#include "runtime/distance_info.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    AllocationLimit limit(size);
    BinMemoryInput in(data + 1, static_cast<int64_t>(size - 1));
    chooseLengthWidth(in, data[0]);
    IPtr<DistanceInfo> distances(new DistanceInfo);
    IPtr<DeviationInfo> deviations(new DeviationInfo);
    const int first = data[0] >> 2;
    for (int i = 0;; ++i) {
        const int64_t before = in.tell();
        bool ok = false;
        if ((first + i) % 2 == 0) {
            ok = distances->read(in);
            (void)distances->stdDev();
        } else {
            ok = deviations->read(in);
            (void)deviations->stdDev();
            if (!ok) check(deviations->count() == 0);  // reset, nothing half read
        }
        if (!ok) break;
        check(in.tell() > before);
    }
    return 0;
}
