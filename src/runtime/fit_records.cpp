/*
 * Validity test for a circle record, which accepts a radius of 0.
 */
#include "runtime/fit_records.h"

#include <cmath>

bool CircleRecord::isValid() const {
    return radius >= 0.0 && !std::isnan(normal.length());
}
