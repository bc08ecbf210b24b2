#include "modifiers/sweep_input_common.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "geometry/box3.h"

void SweepInputCommon::bounds(Box3& box) {
    box = Box3();
    double p[3];
    for (int i : order_.order()) {
        point(p, i);
        box.extend(NaxVector(p[0], p[1], p[2]));
    }
}

bool SweepInputCommon::next(int* i) {
    *i = order_.next(*i);
    return *i > 0;
}

bool SweepInputCommon::advance() {
    cursor_ = order_.next(cursor_);
    if (cursor_ <= 0) {
        cursor_ = 0;
        return false;
    }
    point(current_, cursor_);
    if (hasColors()) color(currentColor_, cursor_);
    return true;
}

double SweepInputCommon::distance(const double* p, const double* q) {
    const double dx = p[0] - q[0];
    const double dy = p[1] - q[1];
    const double dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void SweepInputCommon::setSweepAxis(int axis) {
    if (axis < 0 || axis > 2) return;
    order_.sortBy([&](int i) {
        double p[3];
        point(p, i);
        return p[axis];
    });
    // The positions in visit order as floats, read on the module's threads
    // (point only reads); none at all when a coordinate is no float. A
    // first pass asks whether every coordinate is one (it stops at the
    // first that is not), so that no buffer is made for nothing.
    const std::vector<int>& order = order_.order();
    const size_t n = order.size();
    const std::vector<size_t> bounds = SweepVisitOrder::shareBounds(n);
    std::atomic<bool> exact = true;
    SweepVisitOrder::runShares(bounds, [&](size_t from, size_t to) {
        for (size_t k = from; k < to && exact.load(std::memory_order_relaxed); ++k) {
            double p[3];
            point(p, order[k]);
            for (int c = 0; c < 3; ++c)
                if (static_cast<double>(static_cast<float>(p[c])) != p[c])
                    exact.store(false, std::memory_order_relaxed);
        }
    });
    sorted_.clear();
    if (!exact) {
        sorted_.shrink_to_fit();
        return;
    }
    sorted_.resize(n * 3);
    SweepVisitOrder::runShares(bounds, [&](size_t from, size_t to) {
        for (size_t k = from; k < to; ++k) {
            double p[3];
            point(p, order[k]);
            for (int c = 0; c < 3; ++c)
                sorted_[3 * k + static_cast<size_t>(c)] = static_cast<float>(p[c]);
        }
    });
}
