/*
 * Counts values in equal bins and rescales the counters in place. binOf alone decides the bin,
 * both for add and for outside callers. setup replaces the bin array and the range together, and
 * the loops over the bins rely on binCount_ matching that array, being 0 when there is none.
 */
#include "runtime/histogram_info.h"

#include <cmath>

#include "frame/query_context.h"

HistogramInfo::~HistogramInfo() {
    freeBins();
}

bool HistogramInfo::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IDistributionInfo*>(this),
                              IDistributionInfo::kInterfaceName);
}

void HistogramInfo::freeBins() {
    delete[] bins_;
    bins_ = nullptr;
    binCount_ = 0;
}

void HistogramInfo::add(double value) {
    total_ += 1;
    if (std::isnan(value)) return;
    if (value < lo_) {
        below_ += 1;
    } else if (value > hi_) {
        above_ += 1;
    } else if (const int i = binOf(value); i >= 0) {
        bins_[i] += 1;
    }
}

int HistogramInfo::binOf(double value) const {
    // Written as a negated test so that NaN, which fails both comparisons, is turned away too.
    if (binCount_ <= 0 || !(value >= lo_ && value <= hi_)) return -1;
    if (!(hi_ > lo_)) return 0;
    // With 5 bins over 0 to 10, the value 7 gives t = 3.5 and bin 3, while 10 gives t = 5 and is
    // clamped to bin 4.
    const double t = (value - lo_) * binCount_ / (hi_ - lo_);
    // Compared as doubles: t may be huge or NaN for an infinite range.
    if (t >= binCount_) return binCount_ - 1;
    if (t > 0) return static_cast<int>(t);
    return 0;
}

void HistogramInfo::reset() {
    above_ = below_ = total_ = 0.0;
    for (int i = 0; i < binCount_; ++i)
        bins_[i] = 0.0;
}

void HistogramInfo::setup(int n, double lo, double hi) {
    freeBins();
    if (n > 0) {
        // The new elements are uninitialised until reset below. binCount_ is raised only after the
        // allocation, so a throwing new leaves a histogram without bins.
        bins_ = new double[static_cast<size_t>(n)];
        binCount_ = n;
    }
    lo_ = lo;
    hi_ = hi;
    reset();
}

// The range stays as it was.
void HistogramInfo::clear() {
    freeBins();
    reset();
}

bool HistogramInfo::merge(const HistogramInfo& other) {
    if (other.binCount_ != binCount_ || other.lo_ != lo_ || other.hi_ != hi_) return false;
    if (&other == this) {
        scaleDown(0.5);  // adding itself doubles every counter
        return true;
    }
    total_ += other.total_;
    above_ += other.above_;
    below_ += other.below_;
    for (int i = 0; i < binCount_; ++i)
        bins_[i] += other.bins_[i];
    return true;
}

double HistogramInfo::binStart(int i) const {
    if (binCount_ <= 0) return lo_;
    const double f = double(i) / binCount_;
    // This weighting makes the end of the last bin exactly hi for a finite range, since f is then
    // 1.
    return (1.0 - f) * lo_ + f * hi_;
}

void HistogramInfo::scaleDown(double f) {
    // The negated test also refuses NaN.
    if (!(f > 0)) return;
    above_ /= f;
    below_ /= f;
    for (int i = 0; i < binCount_; ++i)
        bins_[i] /= f;
    total_ /= f;
}

void HistogramInfo::normalize() {
    // total_ is passed by value, so the divisor holds still while total_ itself is divided and
    // becomes 1. An empty histogram stays as it is.
    scaleDown(total_);
}

void HistogramInfo::normalizeToMax() {
    double m = 0;
    for (int i = 0; i < binCount_; ++i)
        if (bins_[i] > m) m = bins_[i];
    if (m <= 0) return;
    above_ /= m;
    below_ /= m;
    for (int i = 0; i < binCount_; ++i)
        bins_[i] /= m;
    total_ /= m;
}

// Three bins of 1 scaled to n = 10 are divided by 0.3 and round to 3 each; the total of 9 lacks 1,
// which goes to the first bin: 4, 3, 3.
bool HistogramInfo::rescaleTo(int n) {
    if (total_ == n) return true;
    scaleDown(total_ / n);
    const auto round = [](double x) { return std::trunc(x + 0.5); };
    above_ = round(above_);
    below_ = round(below_);
    // Rebuilt from the rounded counters, so NaN values, which add counts in the total only, drop
    // out here.
    total_ = above_ + below_;
    int largest = -1;
    for (int i = 0; i < binCount_; ++i) {
        bins_[i] = round(bins_[i]);
        total_ += bins_[i];
        if (largest < 0 || bins_[i] > bins_[largest]) largest = i;
    }
    if (total_ != n && largest >= 0) {
        bins_[largest] += n - total_;
        total_ = n;
    }
    return true;
}
