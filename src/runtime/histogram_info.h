#pragma once
// HistogramInfo: counts values in equal bins over a range [lo, hi], with
// separate counts of the values below and above it. All counters are
// doubles, so a histogram can be scaled and normalised in place.

#include <cfloat>

#include "runtime/idistribution_info.h"

class HistogramInfo : public virtual IDistributionInfo {
public:
    static constexpr const char kClassName[] = "HistogramInfo";

    // No bins, range [0, 0].
    HistogramInfo() { reset(); }
    HistogramInfo(const HistogramInfo&) = delete;
    HistogramInfo& operator=(const HistogramInfo&) = delete;
    ~HistogramInfo() override;

    // Answers "HistogramInfo", "INaxUnknown" and "IDistributionInfo".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Below lo, above hi, or in bin trunc((x - lo) n / (hi - lo)) clamped to
    // the bins (bin 0 when hi <= lo); every value counts in total. Without
    // bins a value in the range counts in total only, and so does NaN.
    void add(double value) override;
    // Zeroes every counter; the bins and the range stay.
    void reset() override;

    // n bins (none for n <= 0) over [lo, hi], all counters zero.
    void setup(int n, double lo, double hi);
    // No bins, all counters zero.
    void clear();
    // Adds the other's counters; false (nothing changed) unless both have
    // the same bin count and range.
    bool merge(const HistogramInfo& other);

    int binCount() const { return binCount_; }
    double total() const { return total_; }
    // Bin i's counter; 0 outside the bins.
    double bin(int i) const { return i >= 0 && i < binCount_ ? bins_[i] : 0.0; }
    double above() const { return above_; }
    double below() const { return below_; }
    double lo() const { return lo_; }
    double hi() const { return hi_; }
    // (1 - i/n) lo + (i/n) hi; lo without bins.
    double binStart(int i) const;
    // Bin i's limits: from binStart(i) to binStart(i + 1).
    struct Interval {
        double low;
        double high;
    };
    Interval binLimits(int i) const { return Interval{binStart(i), binStart(i + 1)}; }

    // The bin a value counts in: -1 for a value outside the range, NaN, or
    // without bins.
    int binOf(double value) const;

    // The value with half the total below it, interpolated inside its bin:
    // 0 for an empty histogram, -DBL_MAX when it lies below the range,
    // +DBL_MAX above it, and the bin's start when that bin is empty.
    double median() const {
        return medianWithin([this](int i) { return binLimits(i); });
    }
    // The same, interpolated inside the median's bin (which then holds
    // values) between the two ends `ends(bin)` answers instead of the bin's
    // limits.
    template <class Ends>
    double medianWithin(Ends ends) const;
    // Divides every counter (total too) by f; nothing for f <= 0.
    void scaleDown(double f);
    // Fractions of all values: scaleDown(total).
    void normalize();
    // Divides every counter by the largest bin; nothing when it is <= 0.
    void normalizeToMax();
    // Scales to a total of n, rounds every counter to an integer and gives
    // the rounding difference to the largest bin (the first of equal ones).
    bool rescaleTo(int n);

private:
    void freeBins();

    int binCount_ = 0;
    double lo_ = 0.0;
    double hi_ = 0.0;
    double* bins_ = nullptr;
    double above_ = 0.0;
    double below_ = 0.0;
    double total_ = 0.0;
};

template <class Ends>
double HistogramInfo::medianWithin(Ends ends) const {
    if (total_ == 0) return 0.0;
    const double h = total_ / 2;
    if (h < below_) return -DBL_MAX;
    double b = below_;
    int i = 0;
    while (i < binCount_ && h > b + bins_[i]) {
        b += bins_[i];
        ++i;
    }
    if (i >= binCount_) return DBL_MAX;
    // The half lies at the very start of an empty bin.
    if (bins_[i] == 0) return binStart(i);
    const double t = (h - b) / bins_[i];
    const Interval bin = ends(i);
    return bin.low * (1 - t) + bin.high * t;
}
