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

std::vector<size_t> SweepVisitOrder::shareBounds(size_t n) {
    constexpr size_t kLeastShare = size_t{1} << 16;
    const size_t shares =
        std::clamp<size_t>(n / kLeastShare, 1, static_cast<size_t>(lumThreadCount()));
    std::vector<size_t> bounds(shares + 1);
    for (size_t s = 0; s <= shares; ++s)
        bounds[s] = n * s / shares;
    return bounds;
}

void SweepVisitOrder::runShares(const std::vector<size_t>& bounds,
                                const std::function<void(size_t from, size_t to)>& work) {
    runThreadShares(static_cast<int>(bounds.size()) - 1, [&](int s) {
        work(bounds[static_cast<size_t>(s)], bounds[static_cast<size_t>(s) + 1]);
    });
}

namespace {

// A point's sort key: its coordinate, then its number. No two keys are
// equal.
struct SweepKey {
    double coordinate;
    int point;
    bool operator<(const SweepKey& o) const {
        return coordinate < o.coordinate || (coordinate == o.coordinate && point < o.point);
    }
};

// Sorts the keys of every share of `bounds` ascending and writes their
// points, in that order, to `points`. The keys are unique, so any split of
// the work gives the one order: each share sorted on a thread of its own,
// then one merge of the shares that writes the points only (no second
// buffer of keys).
void sortKeys(SweepKey* keys, const std::vector<size_t>& bounds, int* points) {
    SweepVisitOrder::runShares(bounds,
                               [&](size_t from, size_t to) { std::sort(keys + from, keys + to); });
    // The runs' heads in a heap, the smallest key on top.
    std::vector<std::pair<size_t, size_t>> heads;  // (next, end) of each run
    for (size_t r = 0; r + 1 < bounds.size(); ++r)
        if (bounds[r] < bounds[r + 1]) heads.emplace_back(bounds[r], bounds[r + 1]);
    const auto later = [&](const std::pair<size_t, size_t>& a, const std::pair<size_t, size_t>& b) {
        return keys[b.first] < keys[a.first];
    };
    std::make_heap(heads.begin(), heads.end(), later);
    size_t out = 0;
    while (!heads.empty()) {
        std::pop_heap(heads.begin(), heads.end(), later);
        std::pair<size_t, size_t>& run = heads.back();
        // The run's keys below every other head go out in one stretch.
        const SweepKey* limit = heads.size() > 1 ? &keys[heads.front().first] : nullptr;
        do {
            points[out++] = keys[run.first].point;
            ++run.first;
        } while (run.first < run.second && (!limit || keys[run.first] < *limit));
        if (run.first < run.second)
            std::push_heap(heads.begin(), heads.end(), later);
        else
            heads.pop_back();
    }
}

}  // namespace

void SweepVisitOrder::sortBy(const std::function<double(int)>& coordinate) {
    // The keys are read on threads too: the coordinate only reads points.
    const size_t n = order_.size();
    const std::vector<size_t> bounds = shareBounds(n);
    // Every key is written before it is read: no buffer is cleared first.
    const auto keys = std::make_unique_for_overwrite<SweepKey[]>(n);
    runShares(bounds, [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            const double c = coordinate(order_[k]);
            keys[k] = {std::isnan(c) ? HUGE_VAL : c, order_[k]};
        }
    });
    sortKeys(keys.get(), bounds, order_.data());
    rebuildRanks(static_cast<int>(rank_.size()) - 1);
}

void SweepVisitOrder::rebuildRanks(int limit) {
    rank_.assign(static_cast<size_t>(std::max(limit, 0)) + 1, 0);
    for (size_t k = 0; k < order_.size(); ++k)
        rank_[static_cast<size_t>(order_[k])] = static_cast<int>(k) + 1;
}
