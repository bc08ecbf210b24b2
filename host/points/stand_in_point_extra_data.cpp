/*
 * Holds one double per point in a vector indexed from 0 behind point numbers that start at 1;
 * reads outside the range give 0, while writes past the end grow the vector with zeros.
 */
#include "host/points/stand_in_point_extra_data.h"

#include <algorithm>

#include "frame/query_context.h"
#include "runtime/bit_vector.h"

bool StandInPointExtraData::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxPointExtraData*>(this),
                              INaxPointExtraData::kInterfaceName);
}

void StandInPointExtraData::resize(int n) {
    values_.resize(static_cast<size_t>(std::max(n, 0)));
}

double StandInPointExtraData::value(int i) const {
    return i >= 1 && i <= pointCount() ? values_[i - 1] : 0.0;
}

void StandInPointExtraData::setValue(int i, double v) {
    if (i < 1) return;
    if (i > pointCount()) values_.resize(static_cast<size_t>(i));
    values_[i - 1] = v;
}

void StandInPointExtraData::keep(const BitVector& kept) {
    size_t w = 0;
    // Compacts in place, since w never passes i - 1: values 5, 6, 7 with points 1 and 3 kept
    // become 5, 7.
    for (int i = 1; i <= pointCount(); ++i)
        if (kept.isSet(i)) values_[w++] = values_[i - 1];
    values_.resize(w);
}
