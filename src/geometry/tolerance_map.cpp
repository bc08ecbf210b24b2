/*
 * Stores, checks and serialises the four doubles of a colour scale range. Storing and checking are
 * separate: set keeps badly ordered values too, and isValid tells whether the order holds. The
 * read method takes the fields in exactly the sequence write emits, so the two must change
 * together.
 */
#include "geometry/tolerance_map.h"

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "frame/host_hook.h"

namespace {
constexpr char kToleranceMapSource[] = "tolerancemap";
}

bool ToleranceMap::operator==(const ToleranceMap& o) const {
    return min_ == o.min_ && minZero_ == o.minZero_ && maxZero_ == o.maxZero_ && max_ == o.max_;
}

void ToleranceMap::set(double min, double minZero, double maxZero, double max, bool check) {
    if (check) {
        if (minZero < min) naxAssert("min <= minZero", kToleranceMapSource, 66);
        if (maxZero < minZero) naxAssert("minZero <= maxZero", kToleranceMapSource, 67);
        if (max < maxZero) naxAssert("maxZero <= max", kToleranceMapSource, 68);
    }
    min_ = min;
    minZero_ = minZero;
    maxZero_ = maxZero;
    max_ = max;
}

void ToleranceMap::get(double& min, double& minZero, double& maxZero, double& max) const {
    min = min_;
    minZero = minZero_;
    maxZero = maxZero_;
    max = max_;
}

bool ToleranceMap::isValid() const {
    // For the default map 1 >= 1 holds but 1 <= -1 fails; a NaN fails too.
    return minZero_ >= min_ && minZero_ <= maxZero_ && maxZero_ <= max_;
}

bool ToleranceMap::write(BinOutput& out) const {
    const int tag = kTag;
    bool ok = out.writeInts(&tag, 1);
    // The write stands left of && so that it runs even after an earlier one failed.
    ok = out.writeDoubles(&min_, 1) && ok;
    ok = out.writeDoubles(&minZero_, 1) && ok;
    ok = out.writeDoubles(&maxZero_, 1) && ok;
    ok = out.writeDoubles(&max_, 1) && ok;
    return ok && out.isGood();
}

bool ToleranceMap::read(BinInput& in) {
    int tag = 0;
    if (!in.readInts(&tag, 1)) return false;
    // The type sits above the low byte: 0x00A89101 passes the shift test and fails the version
    // test.
    if (tag < 0 || (tag >> 8) != (kTag >> 8) || (tag & 0xFF) > 0) return false;
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    bool ok = true;
    for (double& v : values)
        ok = in.readDoubles(&v, 1) && ok;
    if (!ok || !in.isGood()) return false;
    min_ = values[0];
    minZero_ = values[1];
    maxZero_ = values[2];
    max_ = values[3];
    return true;
}
