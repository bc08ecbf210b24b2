#pragma once
// Prime sizes for the module's open-addressing hash tables: nextPrime picks
// the table size, isPrime tests a candidate by trial division (2, 3, 5, then
// a wheel of 30). isPrime keeps module-wide statistics of its work, read by
// primeStatistics.

#include <cstdint>

// The number of isPrime calls and of trial divisions made so far by all
// threads together.
struct PrimeStatistics {
    int64_t calls = 0;
    int64_t divisions = 0;
};

// 2 for n < 2; otherwise the smallest prime above n, searched among the odd
// numbers from the first odd number above n. There is no int prime above
// 2147483647: n at or beyond it answers 2147483647.
int nextPrime(int n);

// True for every n <= 2 (0, 1 and negative numbers included) and for the
// primes above 2. Counts the call and every divisor tried (the test for
// evenness included).
bool isPrime(int n);

PrimeStatistics primeStatistics();
