// HistogramInfo, HistogramBinExtremes and DistributionInfoList.

#include "runtime/histogram_info.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "frame/iptr.h"
#include "runtime/distance_info.h"
#include "runtime/distribution_info_list.h"
#include "runtime/histogram_bin_extremes.h"

namespace {

// Copies the bins out through the public accessors, so that a test can compare all of them in one
// expectation and see the whole row when it fails.
std::vector<double> binsOf(const HistogramInfo& h) {
    std::vector<double> bins;
    for (int i = 0; i < h.binCount(); ++i)
        bins.push_back(h.bin(i));
    return bins;
}

// A histogram over [lo, hi] with the given bin counts (each value at the bin's middle).
void fill(HistogramInfo& h, double lo, double hi, const std::vector<int>& counts, int below = 0,
          int above = 0) {
    // The number of bins is taken from counts, so setup gives h the bins that the loops below then
    // fill.
    const int n = static_cast<int>(counts.size());
    h.setup(n, lo, hi);
    // The half-bin offset keeps each value clear of the bin limits, where rounding could move it
    // to a neighbour. With lo 0, hi 2 and counts {1, 3} the values are 0.5 once and 1.5 three
    // times.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < counts[i]; ++k)
            h.add(lo + (i + 0.5) * (hi - lo) / n);
    for (int k = 0; k < below; ++k)
        h.add(lo - 1);
    for (int k = 0; k < above; ++k)
        h.add(hi + 1);
}

TEST(HistogramInfoTest, ValuesFallIntoBinsOrBeside) {
    IPtr<HistogramInfo> h(new HistogramInfo);
    h->setup(10, 0, 1);
    // The upper limit belongs to the range: 1.0 joins 0.999 in the last bin, while 1.5 counts as
    // above and -0.1 as below. 0.55 goes to bin 5.
    for (double v : {1.0, 1.5, -0.1, 0.0, 0.55, 0.999})
        h->add(v);
    EXPECT_EQ(binsOf(*h), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(h->above(), 1);
    EXPECT_EQ(h->below(), 1);
    EXPECT_EQ(h->total(), 6);
    EXPECT_EQ(h->binStart(5), 0.5);
    // An index outside the bins answers 0 at either end.
    EXPECT_EQ(h->bin(10), 0);
    EXPECT_EQ(h->bin(-1), 0);

    // An empty range puts everything in it into bin 0.
    h->setup(3, 1, 1);
    // The second setup has also dropped the six earlier values, or bin 0 would hold more than this
    // one.
    h->add(1);
    EXPECT_EQ(binsOf(*h), (std::vector<double>{1, 0, 0}));
}

TEST(HistogramInfoTest, NoBinsAndNaNCountOnlyInTheTotals) {
    // A negative bin count is taken as none. The value inside the range then shows up in the total
    // alone, while the two outside it still count as above and below.
    for (int n : {0, -3}) {
        HistogramInfo h;
        h.setup(n, 0, 1);
        EXPECT_EQ(h.binCount(), 0);
        h.add(0.5);
        h.add(2);
        h.add(-2);
        EXPECT_EQ(h.total(), 3);
        EXPECT_EQ(h.above(), 1);
        EXPECT_EQ(h.below(), 1);
        EXPECT_EQ(h.binStart(1), 0);
    }
    HistogramInfo fresh;  // constructed without bins
    fresh.add(0);
    EXPECT_EQ(fresh.total(), 1);

    HistogramInfo h;
    h.setup(4, 0, 1);
    // NaN compares false with both limits, so it is neither below nor above, and no bin may take
    // it either.
    h.add(NAN);
    EXPECT_EQ(h.total(), 1);
    EXPECT_EQ(h.above() + h.below(), 0);
    EXPECT_EQ(binsOf(h), (std::vector<double>{0, 0, 0, 0}));

    // An infinite range: values in it land in a bin, never outside the array.
    h.setup(4, 0, INFINITY);
    // Dividing infinity by an infinite width gives NaN, which has no valid conversion to an index.
    // The bin that takes the value is left open here; the total is what must hold.
    h.add(INFINITY);
    h.add(1);
    EXPECT_EQ(h.total(), 2);
    // clear removes the bins themselves along with the counts.
    h.clear();
    EXPECT_EQ(h.binCount(), 0);
    EXPECT_EQ(h.total(), 0);
}

TEST(HistogramInfoTest, Median) {
    HistogramInfo h;
    EXPECT_EQ(h.median(), 0);  // empty
    fill(h, 0, 2, {1, 3});
    // Half of the 4 values is 2. Bin 0 supplies 1, so 1 of the 3 in bin 1 is still needed, a third
    // of the way from 1 to 2.
    EXPECT_DOUBLE_EQ(h.median(), 1 + 1.0 / 3);
    fill(h, 0, 2, {2, 2});
    EXPECT_DOUBLE_EQ(h.median(), 1);
    // When the half falls among the values beside the range there is no position to interpolate,
    // and the answer is the extreme double on that side.
    fill(h, 0, 1, {0, 0}, 3);
    EXPECT_EQ(h.median(), -DBL_MAX);
    fill(h, 0, 1, {0, 0}, 0, 3);
    EXPECT_EQ(h.median(), DBL_MAX);
    // The half ends exactly where an empty bin starts: its start, no 0/0.
    fill(h, 0, 2, {0, 2}, 2);
    EXPECT_EQ(h.median(), 0);
    // Bin 0 uses up the half of 4 exactly, so the answer is 1, where the empty bin 1 starts, and
    // not a point further on towards bin 2.
    fill(h, 0, 3, {2, 0, 2});
    EXPECT_EQ(h.median(), 1);
}

TEST(HistogramInfoTest, ScalingAndRescaling) {
    HistogramInfo h;
    fill(h, 0, 1, {1, 3}, 2, 2);
    // The total of 8 includes the 2 below and the 2 above, so the bins become 1/8 and 3/8 and add
    // up to 0.5, not to 1.
    h.normalize();
    EXPECT_EQ(binsOf(h), (std::vector<double>{0.125, 0.375}));
    EXPECT_EQ(h.total(), 1);
    EXPECT_EQ(h.below(), 0.25);
    // Here the divisor is the largest bin, 0.375, so that bin becomes 1.
    h.normalizeToMax();
    EXPECT_EQ(binsOf(h), (std::vector<double>{1.0 / 3, 1}));
    // A divisor of zero or less leaves the bins as they are.
    h.scaleDown(0);
    h.scaleDown(-1);
    EXPECT_EQ(binsOf(h), (std::vector<double>{1.0 / 3, 1}));

    fill(h, 0, 1, {1, 3});
    EXPECT_TRUE(h.rescaleTo(8));
    EXPECT_EQ(binsOf(h), (std::vector<double>{2, 6}));
    EXPECT_EQ(h.total(), 8);
    fill(h, 0, 1, {1, 1, 1});
    // An even share would be 4/3 for each bin. The counts stay whole instead, and the one left
    // over goes to bin 0, so that they add up to exactly 4.
    EXPECT_TRUE(h.rescaleTo(4));
    EXPECT_EQ(binsOf(h), (std::vector<double>{2, 1, 1}));
    EXPECT_EQ(h.total(), 4);
    EXPECT_TRUE(h.rescaleTo(4));  // already there
    EXPECT_EQ(binsOf(h), (std::vector<double>{2, 1, 1}));
}

TEST(HistogramInfoTest, MergeNeedsTheSameBins) {
    HistogramInfo a, b, c;
    fill(a, 0, 1, {1, 2}, 1);
    fill(b, 0, 1, {3, 4}, 0, 1);
    // The same number of bins as a, but over a wider range: merging by index would mix different
    // intervals, so it is refused.
    fill(c, 0, 2, {3, 4});
    EXPECT_TRUE(a.merge(b));
    EXPECT_EQ(binsOf(a), (std::vector<double>{4, 6}));
    EXPECT_EQ(a.total(), 12);
    EXPECT_EQ(a.above(), 1);
    EXPECT_FALSE(a.merge(c));
    EXPECT_TRUE(a.merge(a));
    EXPECT_EQ(binsOf(a), (std::vector<double>{8, 12}));
}

// The median interpolated between the values its bin holds: within the
// smallest and largest value, where the bin's limits would put it outside
// them; the histogram's own answer where nothing is interpolated.
TEST(HistogramInfoTest, MedianWithinTheExtremesOfItsBin) {
    struct Case {
        const char* what;
        std::vector<double> values;
        double median;
    };
    const Case cases[] = {
        {"all zero: not a quarter of the first bin", {0, 0, 0, 0}, 0},
        {"all alike inside a bin", {0.3, 0.3, 0.3}, 0.3},
        // Bin [0.25, 0.5) holds 0.3 and 0.4; the half of 3 lies three
        // quarters into it.
        {"between the bin's extremes", {0.3, 0.4, 0.9}, 0.375},
        {"the half at the end of a bin", {0.1, 0.1, 0.9, 0.9}, 0.1},
        {"the half at the start of the range", {-1, -1, 0.9, 0.9}, 0},
        {"empty", {}, 0},
        {"beyond the range", {2, 3, 0.5}, DBL_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HistogramInfo h;
        h.setup(4, 0, 1);
        // The extremes take their bins from h, so h must be set up first. The list then feeds both
        // the same values, which keeps the counts and the extremes in step.
        HistogramBinExtremes extremes(h);
        DistributionInfoList list;
        list.append(&h);
        list.append(&extremes);
        for (double v : c.values)
            list.add(v);
        EXPECT_DOUBLE_EQ(extremes.median(), c.median);
    }
    // Each bin's extremes; values outside the bins change none.
    HistogramInfo h;
    h.setup(2, 0, 2);
    HistogramBinExtremes a(h);
    // Just the extremes are fed here, not h. The values -1.0, 3.0 and NaN belong to no bin and
    // must leave no trace.
    for (double v : {0.5, 0.25, 1.5, -1.0, 3.0, std::nan("")})
        a.add(v);
    EXPECT_EQ(a.low(0), 0.25);
    EXPECT_EQ(a.high(0), 0.5);
    EXPECT_EQ(a.low(1), 1.5);
    EXPECT_EQ(a.high(1), 1.5);
    // There is no bin 2; the answer is the same as for a bin without values.
    EXPECT_EQ(a.low(2), INFINITY);
    // Merged: the extremes of both; other bins are refused.
    HistogramBinExtremes b(h);
    b.add(0.1);
    b.add(1.9);
    EXPECT_TRUE(a.merge(b));
    EXPECT_EQ(a.low(0), 0.1);
    EXPECT_EQ(a.high(1), 1.9);
    HistogramInfo other;
    other.setup(2, 0, 3);
    EXPECT_FALSE(a.merge(HistogramBinExtremes(other)));
    a.reset();
    // An empty bin has its low at +infinity and its high at -infinity, so the first value added
    // replaces both.
    EXPECT_EQ(a.low(0), INFINITY);
    EXPECT_EQ(a.high(0), -INFINITY);
}

TEST(DistributionInfoListTest, FeedsEveryItemInOrder) {
    IPtr<DistributionInfoList> list(new DistributionInfoList);
    IPtr<DistanceInfo> distances(new DistanceInfo);
    IPtr<HistogramInfo> histogram(new HistogramInfo);
    histogram->setup(2, 0, 2);
    list->append(distances.get());
    list->append(histogram.get());
    // A null item is skipped, which leaves the count at 2.
    list->append(nullptr);
    EXPECT_EQ(list->count(), 2);
    for (double v : {0.5, 1.5, 1.7})
        list->add(v);
    EXPECT_EQ(distances->count(), 3);
    EXPECT_EQ(binsOf(*histogram), (std::vector<double>{1, 2}));
    list->reset();
    EXPECT_EQ(distances->count(), 0);
    EXPECT_EQ(histogram->total(), 0);
    // Whoever appends an item must therefore keep it alive for as long as the list is used, as the
    // IPtr variables do here.
    EXPECT_EQ(distances->refCount(), 1);  // the list holds no references

    void* found = nullptr;
    EXPECT_TRUE(list->queryInterface("IDistributionInfoList", &found, false));
    EXPECT_TRUE(list->queryInterface("IDistributionInfo", &found, false));
    EXPECT_TRUE(histogram->queryInterface("IDistributionInfo", &found, false));
    EXPECT_FALSE(histogram->queryInterface("IDistanceInfo", &found, false));
}

}  // namespace
