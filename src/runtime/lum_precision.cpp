/*
 * Keeps the largest magnitude and finest step of a set of numbers and turns them into decimal
 * digit counts. Constructors, the add functions, merge, scale and read all work on one pair,
 * maximum_ and resolution_; digits takes logarithms of it, unless fixed_ says that the stored
 * counts hold. An add function or scale that changes the pair clears fixed_, or digits would go on
 * answering old counts. The add functions leave empty_ as it is, so a constructor, assign, merge
 * or read has to fill the descriptor first.
 */
#include "runtime/lum_precision.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/points/ireal_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/decimal_exponents.h"
#include "geometry/nax_vector.h"

namespace {

constexpr const char kSource[] = "lumprecision";
constexpr unsigned char kMarker = 0xFF;

bool finitePositive(double v) {
    return std::isfinite(v) && v > 0.0;
}

// ceil of a logarithm, kept inside the int range.
int ceilToInt(double v) {
    // A NaN fails the first comparison too and answers -1000000000, so the cast never sees a value
    // outside int. The bounds also leave room for digits to compute 1 - pMax without overflow.
    const double c = std::ceil(v);
    if (!(c > -1e9)) return -1000000000;
    if (c > 1e9) return 1000000000;
    return static_cast<int>(c);
}

}  // namespace

LumPrecision::LumPrecision() = default;

LumPrecision::LumPrecision(double maximum, double resolution)
    : maximum_(maximum), resolution_(resolution), empty_(false) {}

LumPrecision::LumPrecision(int lMax, int pMax) : lMax_(lMax), pMax_(pMax), empty_(false) {
    // The sum here and the negation below are done in long long: two counts near 2^31, or the
    // negation of the smallest int, would overflow int.
    if (!(static_cast<long long>(lMax) + pMax >= 0)) naxAssert("lMax + pMax >= 0", kSource, 67);
    maximum_ = powerOfTen(lMax);
    resolution_ = powerOfTen(-static_cast<long long>(pMax));
    // Must be set before digits is called, which then hands back the stored counts. Derived ones
    // would differ: for lMax 3 the maximum is 1000, and its logarithm plus 1e-6 rounds up to 4.
    fixed_ = true;
    int lTmp = 0;
    int pTmp = 0;
    digits(lTmp, pTmp);
    if (!((lMax == lTmp) && (pMax == pTmp)))
        naxAssert("(lMax == lTmp) && (pMax == pTmp)", kSource, 76);
}

LumPrecision::LumPrecision(const IRealPArray& points, double resolution)
    : resolution_(resolution), empty_(false) {
    double lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    double hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    double largest = 0.0;
    const int n = points.size();
    for (int i = 1; i <= n; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        points.getDoubles(i, p);
        for (int k = 0; k < 3; ++k) {
            largest = std::max(largest, std::fabs(p[k]));
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    // Points with x from -3 to 4, and smaller y and z, have the largest coordinate 4 but the
    // extent 7, so the maximum becomes 7.
    for (int k = 0; k < 3; ++k)
        largest = std::max(largest, hi[k] - lo[k]);
    maximum_ = largest;
}

LumPrecision::LumPrecision(const LumPrecision& other)
    : INaxUnknown(),
      INaxPrecision(),
      maximum_(other.maximum_),
      resolution_(other.resolution_),
      lMax_(other.lMax_),
      pMax_(other.pMax_),
      empty_(other.empty_),
      fixed_(other.fixed_) {}

LumPrecision& LumPrecision::operator=(const LumPrecision& other) {
    maximum_ = other.maximum_;
    resolution_ = other.resolution_;
    lMax_ = other.lMax_;
    pMax_ = other.pMax_;
    empty_ = other.empty_;
    fixed_ = other.fixed_;
    return *this;
}

bool LumPrecision::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxPrecision*>(this),
                              INaxPrecision::kInterfaceName);
}

LumPrecision* LumPrecision::fromUnknown(INaxUnknown* other) {
    if (!other) return nullptr;
    void* found = nullptr;
    other->queryInterface("LumPrecision", &found, false);
    return static_cast<LumPrecision*>(found);
}

void LumPrecision::makeEmpty() {
    *this = LumPrecision();
}

void LumPrecision::assertNotEmpty(int line) {
    if (empty_) naxAssert("!empty_", kSource, line);
}

// Negative exponents divide instead of multiplying by 0.1, because 10 and 1e8 are exact in binary
// and 0.1 is not. For n = -10 the first loop divides once by 1e8 and the second twice by 10,
// giving 1e-10.
double LumPrecision::powerOfTen(long long n) {
    n = std::clamp<long long>(n, kMinPowerExponent, kMaxPowerExponent);
    const bool divide = n < 0;
    long long left = divide ? -n : n;
    long double value = 1.0L;
    while (left >= 8) {
        value = divide ? value / 1e8L : value * 1e8L;
        left -= 8;
    }
    while (left-- > 0)
        value = divide ? value / 10.0L : value * 10.0L;
    return static_cast<double>(value);
}

void LumPrecision::digits(int& lMax, int& pMax) {
    assertNotEmpty(182);
    if (fixed_) {
        lMax = lMax_;
        pMax = pMax_;
        return;
    }
    // A resolution or maximum that is not a positive finite number has no
    // logarithm: no digits after the point, and no digits before it (the
    // largest double's count for an infinite maximum).
    pMax = finitePositive(resolution_) ? ceilToInt(-std::log10(resolution_) - 1e-6) : 0;
    if (finitePositive(maximum_))
        lMax = ceilToInt(std::log10(maximum_) + 1e-6);
    else
        lMax = std::isinf(maximum_) && maximum_ > 0 ? kMaxPowerExponent + 1 : -100;
    // Keeps at least one digit in total. A maximum of 0 with resolution 0.01 starts as lMax -100
    // and pMax 2, and lMax becomes -1.
    if (static_cast<long long>(lMax) + pMax <= 0) lMax = 1 - pMax;
}

INaxPrecision* LumPrecision::assign(INaxUnknown* other) {
    if (LumPrecision* source = fromUnknown(other)) {
        if (source != this) *this = *source;
    }
    return this;
}

bool LumPrecision::equals(INaxUnknown* other) {
    LumPrecision* o = fromUnknown(other);
    if (!o) return false;
    if (maximum_ != o->maximum_ || resolution_ != o->resolution_ || empty_ != o->empty_ ||
        fixed_ != o->fixed_)
        return false;
    return !fixed_ || (lMax_ == o->lMax_ && pMax_ == o->pMax_);
}

int LumPrecision::lMax() {
    assertNotEmpty(202);
    int l = 0;
    int p = 0;
    digits(l, p);
    return l;
}

int LumPrecision::pMax() {
    assertNotEmpty(211);
    int l = 0;
    int p = 0;
    digits(l, p);
    return p;
}

double LumPrecision::resolution() {
    assertNotEmpty(220);
    return resolution_;
}

double LumPrecision::maximum() {
    assertNotEmpty(227);
    return maximum_;
}

double LumPrecision::range() {
    assertNotEmpty(234);
    return maximum_ / resolution_;
}

void LumPrecision::addResolutionOf(const NaxVector& v) {
    addResolutionOf(v.x);
    addResolutionOf(v.y);
    addResolutionOf(v.z);
}

// Goes through text so that decimal digits, not binary ones, set the step. %g keeps six
// significant digits: 0.12345678 is scanned as 0.123457.
void LumPrecision::addResolutionOf(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", x);
    addResolutionText(text);
}

void LumPrecision::addResolutionText(const char* text) {
    assertNotEmpty(241);
    int high = 0;
    int low = 0;
    int zero = 0;
    if (!text || !scanDecimalExponents(text, &high, &low, &zero) || zero) return;
    const double step = powerOfTen(low);
    if (step < resolution_) {
        resolution_ = step;
        fixed_ = false;
    }
}

void LumPrecision::addMaximum(double m) {
    assertNotEmpty(272);
    if (m > maximum_) {
        maximum_ = m;
        fixed_ = false;
    }
}

void LumPrecision::addValues(const NaxVector& v) {
    addValue(v.x);
    addValue(v.y);
    addValue(v.z);
}

void LumPrecision::addValue(double x) {
    if (0.0 < x && x < resolution_) {
        resolution_ = x;
        fixed_ = false;
    }
    if (std::fabs(x) > maximum_) {
        maximum_ = std::fabs(x);
        fixed_ = false;
    }
}

void LumPrecision::addText(const char* text) {
    assertNotEmpty(282);
    int high = 0;
    int low = 0;
    int zero = 0;
    if (!text || !scanDecimalExponents(text, &high, &low, &zero) || zero) return;
    const double step = powerOfTen(low);
    if (step < resolution_) {
        resolution_ = step;
        fixed_ = false;
    }
    // The power above the high exponent becomes the bound: a high of 2 gives 1000. The exponent is
    // widened before adding 1, so the sum cannot overflow.
    const double top = powerOfTen(static_cast<long long>(high) + 1);
    if (top > maximum_) {
        maximum_ = top;
        fixed_ = false;
    }
}

void LumPrecision::scale(double k) {
    if (empty_) return;
    if (!(k > 0)) naxAssert("k > 0", kSource, 328);
    maximum_ *= k;
    resolution_ *= k;
    fixed_ = false;
}

void LumPrecision::merge(INaxUnknown* other) {
    LumPrecision* o = fromUnknown(other);
    if (!o || o == this) return;
    if (empty_) {
        *this = *o;
        return;
    }
    if (o->empty_) return;
    resolution_ = std::min(resolution_, o->resolution_);
    maximum_ = std::max(maximum_, o->maximum_);
    lMax_ = std::max(lMax_, o->lMax_);
    pMax_ = std::max(pMax_, o->pMax_);
    // Two fixed descriptors stay fixed because the larger counts match the merged pair: (3, 2) and
    // (1, 5) give (3, 5), with 10^3 and 10^-5. With one unfixed, digits goes back to logarithms.
    fixed_ = fixed_ && o->fixed_;
}

bool LumPrecision::read(BinInput& in) {
    if (in.peekInt() < 0) {
        // The whole form is 1 + 8 + 8 + 1 = 18 bytes, and its presence is checked before reading
        // starts. Each failure path empties the descriptor, so no earlier values survive a false
        // answer.
        if (!in.countFits(18, 1)) {
            makeEmpty();
            return false;
        }
        unsigned char marker = 0;
        double values[2] = {0.0, 0.0};
        unsigned char emptyByte = 0;
        if (!in.readUChars(&marker, 1) || !in.readDoubles(values, 2) ||
            !in.readUChars(&emptyByte, 1)) {
            makeEmpty();
            return false;
        }
        // A magnitude below zero or a step that is not a positive number would
        // make every digit count meaningless: such a form is refused.
        if (!std::isfinite(values[0]) || values[0] < 0.0 || !finitePositive(values[1])) {
            makeEmpty();
            return false;
        }
        maximum_ = values[0];
        resolution_ = values[1];
        empty_ = emptyByte != 0;
        fixed_ = false;
        return true;
    }
    int counts[2] = {0, 0};
    if (!in.readInts(counts, 2)) {
        makeEmpty();
        return false;
    }
    lMax_ = counts[0];
    pMax_ = counts[1];
    fixed_ = true;
    if (!(static_cast<long long>(lMax_) + pMax_ >= 0))
        naxAssert("lMax_ + pMax_ >= 0", kSource, 375);
    maximum_ = powerOfTen(lMax_);
    resolution_ = powerOfTen(-static_cast<long long>(pMax_));
    empty_ = false;
    return true;
}

// Digit counts are not written, so a fixed descriptor comes back unfixed, with counts derived from
// the pair.
bool LumPrecision::write(BinOutput& out) {
    const unsigned char marker = kMarker;
    const double values[2] = {maximum_, resolution_};
    const unsigned char emptyByte = empty_ ? 1 : 0;
    out.writeUChars(&marker, 1);
    out.writeDoubles(values, 2);
    out.writeUChars(&emptyByte, 1);
    return out.isGood();
}
