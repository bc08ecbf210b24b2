/*
 * Tests a number by trial division and searches upward for the next prime with that test.
 * nextPrime walks odd candidates through isPrime, and isPrime adds its work to two shared atomic
 * counters, which primeStatistics reads one after the other.
 */
#include "runtime/lum_primes.h"

#include <atomic>
#include <climits>

namespace {

std::atomic<int64_t> gCalls{0};
std::atomic<int64_t> gDivisions{0};

// Offsets from the wheel base c of the numbers in c .. c + 29 that are prime
// to 2, 3 and 5.
constexpr int kWheel[8] = {0, 4, 6, 10, 12, 16, 22, 24};

}  // namespace

bool isPrime(int n) {
    gCalls.fetch_add(1, std::memory_order_relaxed);
    if (n <= 2) return true;
    int64_t divisions = 1;
    bool prime = true;
    if (n % 2 == 0) {
        prime = false;
    } else if (n < 4) {
        prime = true;
    } else if (++divisions, n % 3 == 0) {
        prime = false;
    } else if (n < 6) {
        prime = true;
    } else if (++divisions, n % 5 == 0) {
        prime = false;
    } else if (n > 48) {
        // The divisors are 7, 11, 13, 17, 19, 23, 29 and 31, then the same plus 30, and so on. For
        // n = 53 one round is enough, since 37 * 37 exceeds it; the square is taken in int64_t
        // because it can pass the int range.
        for (int64_t c = 7;; c += 30) {
            bool divided = false;
            for (int offset : kWheel) {
                ++divisions;
                if (n % (c + offset) == 0) {
                    divided = true;
                    break;
                }
            }
            if (divided) {
                prime = false;
                break;
            }
            const int64_t next = c + 30;
            if (n < next * next) break;
        }
    }
    gDivisions.fetch_add(divisions, std::memory_order_relaxed);
    return prime;
}

int nextPrime(int n) {
    if (n < 2) return 2;
    if (n >= INT_MAX - 1) return INT_MAX;  // 2147483647 is prime
    for (int64_t candidate = (n % 2 == 0) ? int64_t(n) + 1 : int64_t(n) + 2; candidate < INT_MAX;
         candidate += 2)
        if (isPrime(static_cast<int>(candidate))) return static_cast<int>(candidate);
    return INT_MAX;
}

PrimeStatistics primeStatistics() {
    PrimeStatistics s;
    s.calls = gCalls.load(std::memory_order_relaxed);
    s.divisions = gDivisions.load(std::memory_order_relaxed);
    return s;
}
