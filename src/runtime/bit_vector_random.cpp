// Random thinning of a bit vector by selection sampling.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/iptr.h"
#include "host_api/inax_random.h"
#include "runtime/bit_vector.h"
#include "runtime/bit_vector_words.h"

namespace {

constexpr int kSeedBase = 412;

}  // namespace

int BitVector::keepRandomFraction(double fraction, INaxRandom* generator) {
    const int count = getNumSet();
    IPtr<INaxRandom> fromHost;
    if (!generator) {
        fromHost = SPtr<INaxRandom>();
        if (!fromHost) return count;  // no generator: nothing changes
        fromHost->seed(int(int64_t(count) * 2 + kSeedBase));
        generator = fromHost.get();
    }
    const double wanted = std::trunc(double(count) * fraction + 0.5);
    long long toKeep = wanted <= 0 ? 0 : wanted >= count ? count : (long long)wanted;
    const long long keep = toKeep;
    // Walking the members in order with r still to visit, a member is kept
    // when a draw in [0, r) falls below the number still to keep: every
    // subset of that size is equally likely.
    long long remaining = count;
    bitwords::transform(*this, 0, wordCount(), [&](int, uint32_t old) {
        uint32_t kept = 0;
        for (uint32_t x = old; x; x &= x - 1) {
            const uint32_t bit = x & (0u - x);
            const int draw = generator->nextInt(int(remaining));
            if (draw < toKeep) {
                kept |= bit;
                --toKeep;
            }
            --remaining;
        }
        return kept;
    });
    numSet_ = int(keep - toKeep);
    return numSet_;
}
