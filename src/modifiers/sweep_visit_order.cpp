#include "modifiers/sweep_visit_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/bit_vector.h"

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

void SweepVisitOrder::sortBy(const std::function<double(int)>& coordinate) {
    std::vector<std::pair<double, int>> keyed(order_.size());
    for (size_t k = 0; k < order_.size(); ++k) {
        const double c = coordinate(order_[k]);
        keyed[k] = {std::isnan(c) ? HUGE_VAL : c, order_[k]};
    }
    std::sort(keyed.begin(), keyed.end());
    for (size_t k = 0; k < keyed.size(); ++k)
        order_[k] = keyed[k].second;
    rebuildRanks(static_cast<int>(rank_.size()) - 1);
}

void SweepVisitOrder::rebuildRanks(int limit) {
    rank_.assign(static_cast<size_t>(std::max(limit, 0)) + 1, 0);
    for (size_t k = 0; k < order_.size(); ++k)
        rank_[static_cast<size_t>(order_[k])] = static_cast<int>(k) + 1;
}
