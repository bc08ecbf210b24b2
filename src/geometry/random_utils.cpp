/*
 * Draws pseudo-random numbers from one generator that all callers share. The integer and
 * floating-point ranges are scaled from a single random30 value, which itself uses two steps of
 * the generator. Any draw therefore moves the sequence on for every other caller, and a repeatable
 * run needs the same calls in the same order after seeding.
 */
#include "geometry/random_utils.h"

#include <cstdint>
#include <mutex>

namespace {

// The linear congruential generator of the classic C library: state times
// 214013 plus 2531011 (mod 2^32), result bits 16 to 30.
struct Generator {
    std::mutex mutex;
    uint32_t state = 1;
    int lastSeed = 0;

    int next() {
        // Unsigned arithmetic supplies the mod 2^32 wrap. From state 1 the new state is 2745024,
        // and the result is 41.
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFFu);
    }
};

Generator& generator() {
    static Generator g;
    return g;
}

constexpr double kMax30 = 1073741823.0;  // 2^30 - 1

}  // namespace

void setRandomSeed(int seed) {
    Generator& g = generator();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.lastSeed = seed;
    g.state = static_cast<uint32_t>(seed);
}

int randomSeed() {
    Generator& g = generator();
    std::lock_guard<std::mutex> lock(g.mutex);
    return g.lastSeed;
}

int random15() {
    Generator& g = generator();
    std::lock_guard<std::mutex> lock(g.mutex);
    return g.next();
}

int random30() {
    // One lock covers both steps, so another thread cannot draw between the halves. It calls next
    // and not random15, which would lock the same non-recursive mutex again.
    Generator& g = generator();
    std::lock_guard<std::mutex> lock(g.mutex);
    int high = g.next();
    int low = g.next();
    return ((high << 15) | low) & 0x3FFFFFFF;
}

int randomBelow(int n) {
    // Exact in 64 bits: |r n| < 2^61; division truncates towards zero.
    int64_t product = static_cast<int64_t>(random30()) * n;
    return static_cast<int>(product / (int64_t{1} << 30));
}

int randomInRange(int a, int b) {
    // With a = 5 and b = 2 the span is -3 and truncation towards zero gives 3, 4 or 5: a can
    // occur, b cannot.
    int64_t span = static_cast<int64_t>(b) - a;
    int64_t product = static_cast<int64_t>(random30()) * span;
    return static_cast<int>(a + product / (int64_t{1} << 30));
}

double randomScaled(double x) {
    return random30() * x / kMax30;
}

double randomBetween(double lo, double hi) {
    return lo + random30() * (hi - lo) / kMax30;
}
