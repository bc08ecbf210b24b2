#pragma once
// Seeded random draws shared by the whole module. The generator keeps the C
// library's contract (srand/rand with 15-bit results, seed 1 until seeded) but
// is our own, so a seed gives the same sequence on every platform. Its state
// is process-wide and guarded by a lock.

// Remembers the seed and restarts the generator from it.
void setRandomSeed(int seed);
// The last seed given to setRandomSeed (0 before the first call).
int randomSeed();
// One draw of the generator: 0 to 32767.
int random15();
// (first draw << 15 | second draw) & 0x3FFFFFFF: a 30-bit value.
int random30();
// r n / 2^30 truncated towards zero: in [0, n) for n > 0.
int randomBelow(int n);
// a + trunc(r (b - a) / 2^30): in [a, b) for a < b. b - a is formed in 64
// bits, so the whole int range works.
int randomInRange(int a, int b);
// r x / (2^30 - 1): in [0, x], both ends reachable.
double randomScaled(double x);
// lo + r (hi - lo) / (2^30 - 1): in [lo, hi].
double randomBetween(double lo, double hi);
