#pragma once
// The point numbers a host search indexes: 1..n without the excluded points
// and, when a selection is given, only its members; ascending.

#include <vector>

class BitVector;

std::vector<int> livePointIds(int n, const BitVector* exclusion, const BitVector* selection);
