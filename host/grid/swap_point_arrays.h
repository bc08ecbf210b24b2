#pragma once
// Exchanges the contents of two point arrays held by two owners, each array
// object staying with its owner: points, count and colour store move, so a
// pointer to either array stays good. Arrays of different kinds (or a null
// one) are exchanged as objects instead.

#include "data/points/real_p_array.h"
#include "frame/iptr.h"

void swapPointArrays(IPtr<RealPArray>& a, IPtr<RealPArray>& b);
