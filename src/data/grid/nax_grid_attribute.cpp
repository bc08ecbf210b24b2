/*
 * Keeps one byte code per scan point and does arithmetic on the decoded floats. The bulk
 * operations read a point with value(), compute, and store through setValue(), which goes through
 * quantise() and setCode(); each result is therefore rounded to one of 256 levels and held within
 * the range. Points count from 1 to count_.
 */
#include "data/grid/nax_grid_attribute.h"

#include <algorithm>
#include <cmath>

#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"

NaxGridAttribute::NaxGridAttribute() : codes_(129, 1) {}

// codes_ is declared before count_ and so is initialised first, which is why its size comes from a
// second pointCountOf() call and not from count_.
NaxGridAttribute::NaxGridAttribute(IScan* scan, float min, float max)
    : scan_(scan), codes_(pointCountOf(scan) + 2, 1), count_(pointCountOf(scan)) {
    setRange(min, max);
}

NaxGridAttribute::NaxGridAttribute(const NaxGridAttribute& other)
    : INaxUnknown(),
      INaxGridAttribute(),
      scan_(other.scan_),
      codes_(other.codes_),
      count_(other.count_),
      min_(other.min_),
      max_(other.max_),
      step_(other.step_) {}

bool NaxGridAttribute::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridAttribute*>(this),
                              INaxGridAttribute::kInterfaceName);
}

int NaxGridAttribute::pointCountOf(IScan* scan) {
    IRealPArray* points = scan ? scan->points() : nullptr;
    return points ? std::max(points->size(), 0) : 0;
}

void NaxGridAttribute::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    step_ = (max - min) / 255.0f;
}

bool NaxGridAttribute::init(IScan* scan, float min, float max) {
    // An attribute takes a scan once; a second init() is refused and leaves the codes and range as
    // they were.
    if (scan_ || !scan) return false;
    scan_ = scan;
    count_ = pointCountOf(scan);
    codes_.setSize(count_ + 1, -1, true);
    setRange(min, max);
    return true;
}

uint8_t NaxGridAttribute::quantise(float v) const {
    // These two tests also cover min_ == max_, where step_ is 0: every number meets one of them,
    // so the division below is not reached.
    if (std::isnan(v) || v <= min_) return 0;
    if (v >= max_) return 255;
    // Adding 0.5 makes the cast round to nearest. In the range 0 to 1, 0.25 gives 63.75 + 0.5 =
    // 64.25, so code 64, which reads back as about 0.251.
    const float level = (v - min_) / step_ + 0.5f;
    return static_cast<uint8_t>(std::clamp(static_cast<int>(level), 0, 255));
}

void NaxGridAttribute::setValue(int i, float v) {
    setCode(i, quantise(v));
}

bool NaxGridAttribute::add(const INaxGridAttribute& other) {
    // The sum is taken on decoded values, so the two ranges may differ; in a range of 0 to 1, 0.75
    // + 0.5 is stored as 1.
    if (other.size() != count_) return false;
    for (int i = 1; i <= count_; ++i)
        setValue(i, value(i) + other.value(i));
    return true;
}

void NaxGridAttribute::scale(float factor) {
    for (int i = 1; i <= count_; ++i)
        setValue(i, value(i) * factor);
}

bool NaxGridAttribute::multiply(const INaxGridAttribute& other) {
    if (other.size() != count_) return false;
    for (int i = 1; i <= count_; ++i)
        setValue(i, value(i) * other.value(i));
    return true;
}

void NaxGridAttribute::clamp(float lo, float hi) {
    for (int i = 1; i <= count_; ++i) {
        const float v = value(i);
        // lo is tested first, so if lo > hi, values below lo become lo and the others hi.
        setValue(i, lo > v ? lo : std::min(v, hi));
    }
}

void NaxGridAttribute::fill(float v) {
    const uint8_t c = quantise(v);
    for (int i = 1; i <= count_; ++i)
        setCode(i, c);
}
