#include "modifiers/sweep_visit_order.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/thread_shares.h"

void SweepVisitOrder::assign(const BitVector& visit, int limit) {
    order_.clear();
    order_.reserve(static_cast<size_t>(visit.getNumSet()));
    visit.forEachMember(0, [&](int i) {
        if (i > 0 && i <= limit) order_.push_back(i);
        return true;
    });
    rebuildRanks(limit);
}

void SweepVisitOrder::assignRange(int n) {
    order_.resize(static_cast<size_t>(std::max(n, 0)));
    for (size_t k = 0; k < order_.size(); ++k)
        order_[k] = static_cast<int>(k) + 1;
    rebuildRanks(n);
}

namespace {

// The fewest keys a thread reads or sorts.
constexpr size_t kLeastRun = size_t{1} << 16;

// A point's sort key: its coordinate, then its number. No two keys are
// equal.
struct SweepKey {
    double coordinate;
    int point;
    bool operator<(const SweepKey& o) const {
        return coordinate < o.coordinate || (coordinate == o.coordinate && point < o.point);
    }
};

// Runs work(s) for s in 0..shares-1, on threads when there are several.
void onShares(int shares, const std::function<void(int)>& work) {
    if (shares > 1)
        runThreadShares(shares, work);
    else
        work(0);
}

// Sorts keys[0..n) ascending. The keys are unique, so any split of the
// work gives the one order: runs sorted on threads of their own, then
// merged pairwise, each round's merges on threads too. Answers where the
// sorted keys are: `keys` or `spare`.
SweepKey* sortKeys(SweepKey* keys, SweepKey* spare, size_t n, int shares) {
    if (shares < 2) {
        std::sort(keys, keys + n);
        return keys;
    }
    std::vector<size_t> bounds(static_cast<size_t>(shares) + 1);
    for (int s = 0; s <= shares; ++s)
        bounds[static_cast<size_t>(s)] = n * static_cast<size_t>(s) / static_cast<size_t>(shares);
    onShares(shares, [&](int s) {
        std::sort(keys + bounds[static_cast<size_t>(s)], keys + bounds[static_cast<size_t>(s) + 1]);
    });
    while (bounds.size() > 2) {
        const size_t runs = bounds.size() - 1;
        onShares(static_cast<int>((runs + 1) / 2), [&](int k) {
            const size_t first = 2 * static_cast<size_t>(k);
            // A run left without a partner is copied as it is.
            if (first + 1 == runs)
                std::copy(keys + bounds[first], keys + bounds[first + 1], spare + bounds[first]);
            else
                std::merge(keys + bounds[first], keys + bounds[first + 1], keys + bounds[first + 1],
                           keys + bounds[first + 2], spare + bounds[first]);
        });
        std::swap(keys, spare);
        std::vector<size_t> next;
        for (size_t b = 0; b < bounds.size(); b += 2)
            next.push_back(bounds[b]);
        if (next.back() != n) next.push_back(n);
        bounds.swap(next);
    }
    return keys;
}

}  // namespace

void SweepVisitOrder::sortBy(const std::function<double(int)>& coordinate) {
    // The keys are read on threads too: the coordinate only reads points.
    const size_t n = order_.size();
    const int shares = static_cast<int>(
        std::clamp<size_t>(n / kLeastRun, 1, static_cast<size_t>(lumThreadCount())));
    // Every key is written before it is read: no buffer is cleared first.
    const auto keys = std::make_unique_for_overwrite<SweepKey[]>(n);
    const auto spare = std::make_unique_for_overwrite<SweepKey[]>(shares > 1 ? n : 0);
    onShares(shares, [&](int s) {
        const size_t from = n * static_cast<size_t>(s) / static_cast<size_t>(shares);
        const size_t to = n * static_cast<size_t>(s + 1) / static_cast<size_t>(shares);
        for (size_t k = from; k < to; ++k) {
            const double c = coordinate(order_[k]);
            keys[k] = {std::isnan(c) ? HUGE_VAL : c, order_[k]};
        }
    });
    const SweepKey* sorted = sortKeys(keys.get(), spare.get(), n, shares);
    for (size_t k = 0; k < n; ++k)
        order_[k] = sorted[k].point;
    rebuildRanks(static_cast<int>(rank_.size()) - 1);
}

void SweepVisitOrder::rebuildRanks(int limit) {
    rank_.assign(static_cast<size_t>(std::max(limit, 0)) + 1, 0);
    for (size_t k = 0; k < order_.size(); ++k)
        rank_[static_cast<size_t>(order_[k])] = static_cast<int>(k) + 1;
}
