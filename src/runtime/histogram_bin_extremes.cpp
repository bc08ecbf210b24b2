/*
 * Tracks the smallest and largest value per histogram bin and uses them to narrow the histogram's
 * median. The bin count and range are copied at construction, while add and median consult the
 * live histogram, so setting that up again leaves the two out of step.
 */
#include "runtime/histogram_bin_extremes.h"

#include <algorithm>
#include <limits>

#include "frame/query_context.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Inverted limits: the first value replaces both through min and max, and low > high marks a bin
// without values.
constexpr HistogramInfo::Interval kNoValue{kInfinity, -kInfinity};

}  // namespace

// extremes_ is sized from binCount_, so binCount_ must stay declared before it in the class.
HistogramBinExtremes::HistogramBinExtremes(const HistogramInfo& histogram)
    : histogram_(histogram),
      binCount_(histogram.binCount()),
      lo_(histogram.lo()),
      hi_(histogram.hi()),
      extremes_(static_cast<size_t>(std::max(binCount_, 0)), kNoValue) {}

HistogramBinExtremes::~HistogramBinExtremes() = default;

bool HistogramBinExtremes::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IDistributionInfo*>(this),
                              IDistributionInfo::kInterfaceName);
}

void HistogramBinExtremes::add(double value) {
    const int i = histogram_.binOf(value);
    // The upper test matters when the histogram has since been set up with more bins.
    if (i < 0 || i >= binCount_) return;
    HistogramInfo::Interval& bin = extremes_[static_cast<size_t>(i)];
    bin.low = std::min(bin.low, value);
    bin.high = std::max(bin.high, value);
}

void HistogramBinExtremes::reset() {
    std::fill(extremes_.begin(), extremes_.end(), kNoValue);
}

bool HistogramBinExtremes::merge(const HistogramBinExtremes& other) {
    if (other.binCount_ != binCount_ || other.lo_ != lo_ || other.hi_ != hi_) return false;
    for (size_t i = 0; i < extremes_.size(); ++i) {
        // An empty bin's infinities never win these comparisons, so it changes nothing.
        extremes_[i].low = std::min(extremes_[i].low, other.extremes_[i].low);
        extremes_[i].high = std::max(extremes_[i].high, other.extremes_[i].high);
    }
    return true;
}

double HistogramBinExtremes::low(int i) const {
    return i >= 0 && i < binCount_ ? extremes_[static_cast<size_t>(i)].low : kInfinity;
}

double HistogramBinExtremes::high(int i) const {
    return i >= 0 && i < binCount_ ? extremes_[static_cast<size_t>(i)].high : -kInfinity;
}

double HistogramBinExtremes::median() const {
    return histogram_.medianWithin([this](int i) {
        // A bin the median falls in holds values; one that does not (the
        // histogram was set up again or counted values this did not see)
        // keeps its limits.
        const HistogramInfo::Interval bin =
            i < binCount_ ? extremes_[static_cast<size_t>(i)] : kNoValue;
        // With only 2 and 4 in a bin from 0 to 10, the half lies at t = 0.5 and the median is 3;
        // the bin's limits would give 5.
        return bin.low <= bin.high ? bin : histogram_.binLimits(i);
    });
}
