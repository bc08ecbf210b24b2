/*
 * Rewrites the set values of an attribute according to how they are distributed. Clamping copies
 * the values out, picks two by rank and pulls the outliers to these; equalisation maps values
 * through the cumulative levels of a histogram; linearisation sorts point indices and hands out
 * evenly spaced values. Indices run from 1 to size(), unset points keep their state, and a null
 * attribute is ignored.
 */
#include "data/attributes/lum_attribute_rank_filters.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "data/attributes/inax_attribute.h"

namespace {

using FloatArray = NaxMM::Array<float, NaxMM::Splitter<float>>;

// The 0-based rank of a fraction of m - 1, limited to 0..m - 1 (NaN gives 0).
int rankOf(double fraction, int m) {
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. With m = 5, a fraction of 0.25 gives rank 1 and 0.8 gives trunc(3.2) = 3.
    const double r = std::trunc((m - 1) * fraction);
    if (!(r > 0)) return 0;
    if (r >= m - 1) return m - 1;
    return static_cast<int>(r);
}

float minOf(const FloatArray& v, int m) {
    float best = v.get(1);
    for (int i = 2; i <= m; ++i)
        best = std::min(best, v.get(i));
    return best;
}

float maxOf(const FloatArray& v, int m) {
    float best = v.get(1);
    for (int i = 2; i <= m; ++i)
        best = std::max(best, v.get(i));
    return best;
}

// The value of 0-based rank k among v[1..m]; may reorder v.
float selectRank(FloatArray& v, int m, int k) {
    if (m == 1) return v.get(1);
    if (m == 2) return k <= 0 ? std::min(v.get(1), v.get(2)) : std::max(v.get(1), v.get(2));
    if (m == 3) {
        const float a = v.get(1), b = v.get(2), c = v.get(3);
        if (k <= 0) return std::min({a, b, c});
        if (k >= 2) return std::max({a, b, c});
        return std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
    if (k <= 0) return minOf(v, m);
    if (k >= m - 1) return maxOf(v, m);
    // Quickselect with a Hoare partition around the middle value.
    const int target = k + 1;
    int lo = 1;
    int hi = m;
    while (lo < hi) {
        const float pivot = v.get(lo + (hi - lo) / 2);
        int i = lo;
        int j = hi;
        while (i <= j) {
            // The strict comparisons stop at values equal to the pivot, so the pivot itself keeps
            // the first scans inside lo..hi.
            while (v.get(i) < pivot)
                ++i;
            while (v.get(j) > pivot)
                --j;
            if (i <= j) {
                const float t = v.get(i);
                v.set(i, v.get(j));
                v.set(j, t);
                ++i;
                --j;
            }
        }
        // Here j < i, v[lo..j] is at most the pivot, v[i..hi] at least the pivot, and anything
        // between equals it. The search goes on in the side that holds target; a target in the gap
        // is already in place.
        if (target <= j)
            hi = j;
        else if (target >= i)
            lo = i;
        else
            break;
    }
    return v.get(target);
}

}  // namespace

void LumAttributeClamper::apply(INaxAttribute* attribute) {
    if (!attribute) return;
    const int n = attribute->size();
    FloatArray values(n + 1);
    int m = 0;
    for (int i = 1; i <= n; ++i)
        if (attribute->isSet(i)) values.set(++m, attribute->value(i));
    if (m == 0) return;
    const float lowValue = selectRank(values, m, rankOf(lowFraction_, m));
    // The first call may have reordered values, which changes no rank. For 1, 2, 3, 4, 100 and
    // both fractions 0.25 the ranks are 1 and 3, so 1 becomes 2 and 100 becomes 4.
    const float highValue = selectRank(values, m, rankOf(1.0 - highFraction_, m));
    for (int i = 1; i <= n; ++i) {
        if (!attribute->isSet(i)) continue;
        const float v = attribute->value(i);
        if (v < lowValue)
            attribute->setValue(i, lowValue);
        else if (v > highValue)
            attribute->setValue(i, highValue);
    }
}

void LumAttributeEqualizer::apply(INaxAttribute* attribute) {
    if (!attribute) return;
    const int n = attribute->size();
    const int bins = binCount_;
    double min = DBL_MAX;
    double max = -DBL_MAX;
    int total = 0;
    for (int i = 1; i <= n; ++i) {
        if (!attribute->isSet(i)) continue;
        const double v = attribute->value(i);
        min = std::min(min, v);
        max = std::max(max, v);
        ++total;
    }
    if (total == 0) return;
    // The lower limit keeps the divisions below defined when all values are equal; they then fall
    // in bin 0 with t = 0 and stay at min.
    const double range = std::max(max - min, 1e-10);
    auto binOf = [&](double v) {
        const double b = std::floor(bins * (v - min) / range);
        if (!(b > 0)) return 0;
        return b >= bins ? bins - 1 : static_cast<int>(b);
    };
    // Counts of bins 1..N and the levels 1..N + 1 (index 0 unused).
    std::vector<int> count(static_cast<size_t>(bins) + 1, 0);
    for (int i = 1; i <= n; ++i)
        if (attribute->isSet(i)) ++count[static_cast<size_t>(binOf(attribute->value(i))) + 1];
    std::vector<double> level(static_cast<size_t>(bins) + 2, 0.0);
    level[1] = min;
    // Each bin gets a share of the range in proportion to its count. For 0, 1, 2, 10 in 2 bins the
    // counts are 3 and 1, the levels 0, 7.5 and 10, and the value 2 (t = 0.4) becomes 3.
    for (int j = 2; j <= bins + 1; ++j)
        level[static_cast<size_t>(j)] =
            level[static_cast<size_t>(j) - 1] + range * count[static_cast<size_t>(j) - 1] / total;
    const double width = range / bins;
    for (int i = 1; i <= n; ++i) {
        if (!attribute->isSet(i)) continue;
        const double v = attribute->value(i);
        const int b = binOf(v);
        const double t = (v - min - b * width) / width;
        const double lo = level[static_cast<size_t>(b) + 1];
        const double hi = level[static_cast<size_t>(b) + 2];
        attribute->setValue(i, static_cast<float>(lo + t * (hi - lo)));
    }
}

int LumAttributeLinearizer::Compare::compare(int a, int b) {
    const float d =
        static_cast<float>(static_cast<double>(attribute_->value(a)) - attribute_->value(b));
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

LumAttributeLinearizer::~LumAttributeLinearizer() {
    delete order_;
}

void LumAttributeLinearizer::apply(INaxAttribute* attribute) {
    if (!attribute) return;
    const int n = attribute->size();
    int m = 0;
    for (int i = 1; i <= n; ++i)
        if (attribute->isSet(i)) ++m;
    order_ = new NaxMM::IntArray(m + 2);
    for (int i = 1, j = 0; i <= n; ++i)
        if (attribute->isSet(i)) order_->set(++j, i);
    Compare compare(attribute);
    quickSort(*order_, m, compare);
    // The max avoids a division by zero for a single value. Values 10, 30, 20 mapped onto 0..1
    // give a step of 0.5 and become 0, 1, 0.5; equal values still take separate steps.
    const float step = static_cast<float>((high_ - low_) / std::max(m - 1, 1));
    for (int j = 1; j <= m; ++j)
        attribute->setValue(order_->get(j), static_cast<float>(low_ + (j - 1) * step));
    delete order_;
    order_ = nullptr;
}
