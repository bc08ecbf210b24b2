#pragma once
// Table primes: 32 primes, entry k the smallest prime above 2^k, used to size
// hash tables.

// The first table prime strictly above n; the last entry (2147483659) for n
// at or above 1073741827.
unsigned nextTablePrime(unsigned n);
