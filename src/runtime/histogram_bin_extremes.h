#pragma once
// HistogramBinExtremes: the smallest and the largest value that fell into
// each bin of a histogram. A histogram's median is interpolated inside its
// bin, between the bin's limits; a bin may be far wider than the values it
// holds (two coincident clouds measure nothing but zeros, yet the median of
// their distances would come out at a quarter of the first bin's width).
// Interpolated between the bin's own extremes instead, the median always
// lies between the smallest and the largest value measured.
//
// It follows the bins of one histogram (not owned, alive as long as this)
// and takes the same values: hand every value to both (a
// DistributionInfoList holding the two).

#include <vector>

#include "runtime/histogram_info.h"
#include "runtime/idistribution_info.h"

class HistogramBinExtremes : public virtual IDistributionInfo {
public:
    static constexpr const char kClassName[] = "HistogramBinExtremes";

    // Over the bins `histogram` has now (its bin count and range).
    explicit HistogramBinExtremes(const HistogramInfo& histogram);
    HistogramBinExtremes(const HistogramBinExtremes&) = delete;
    HistogramBinExtremes& operator=(const HistogramBinExtremes&) = delete;
    ~HistogramBinExtremes() override;

    // Answers "HistogramBinExtremes", "INaxUnknown" and "IDistributionInfo".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Widens the extremes of the value's bin; a value outside the bins
    // (outside the range, NaN) changes nothing.
    void add(double value) override;
    // Forgets every value.
    void reset() override;
    // Takes in the other's extremes; false (nothing changed) unless both
    // follow histograms of the same bin count and range.
    bool merge(const HistogramBinExtremes& other);

    // Bin i's smallest and largest value; +inf and -inf for a bin without
    // a value (and outside the bins).
    double low(int i) const;
    double high(int i) const;

    // The followed histogram's median, interpolated inside its bin between
    // the bin's smallest and largest value rather than its limits (the
    // histogram's own answer where it interpolates nothing: empty, below or
    // above the range, at the start of an empty bin).
    double median() const;

private:
    const HistogramInfo& histogram_;
    int binCount_ = 0;
    double lo_ = 0.0;
    double hi_ = 0.0;
    std::vector<HistogramInfo::Interval> extremes_;  // per bin
};
