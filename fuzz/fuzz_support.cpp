/*
 * Checks every malloc on the current thread against tLimit, which an AllocationLimit sets on
 * creation and clears on destruction. A larger request prints both sizes and aborts, so the fuzzer
 * keeps the input.
 */
#include "fuzz_support.h"

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "data/io/bin_input.h"

namespace {

// 0 while no input is being processed.
thread_local size_t tLimit = 0;

void onMalloc(const volatile void*, size_t size) {
    if (tLimit == 0 || size <= tLimit) return;
    const size_t limit = tLimit;
    // Zero first, or an allocation inside snprintf could enter this hook again.
    tLimit = 0;  // the report below may allocate
    char text[160];
    const int n =
        std::snprintf(text, sizeof text,
                      "allocation of %zu bytes beyond the input's bound of %zu\n", size, limit);
    if (n > 0) (void)!::write(2, text, static_cast<size_t>(n));
    std::abort();
}

void onFree(const volatile void*) {}

const bool kHooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;

}  // namespace

AllocationLimit::AllocationLimit(size_t inputSize) {
    (void)kHooked;
    // 1000 input bytes allow 67536 per allocation. The fixed part keeps an empty input's bound
    // above 0, which would mean no check.
    tLimit = 2 * inputSize + 65536;
}

AllocationLimit::~AllocationLimit() {
    tLimit = 0;
}

void chooseLengthWidth(BinInput& in, uint8_t selector) {
    switch (selector % 3) {
        case 1:
            in.setNarrowLengths();
            break;
        case 2:
            in.setWideLengths();
            break;
        default:
            break;  // decided by a file header, if any
    }
}
