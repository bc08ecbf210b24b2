/*
 * Spreads a distance inwards from the boundary of a scan's valid region by a breadth-first walk.
 * compute() clears the attribute, marks and queues the end points of the boundary edges, then pops
 * points and gives each unreached neighbour a slightly larger value. The attribute itself records
 * which points were reached: 0 means not yet, so no separate visited set is kept.
 */
#include "data/grid/nax_grid_boundary_distance.h"

#include <algorithm>
#include <vector>

#include "frame/iptr.h"
#include "host_api/inax_grid_util.h"
#include "host_api/iscan.h"
#include "runtime/iter_stack.h"

namespace {

// Points reached between two questions to the stop test.
constexpr int kDistanceStopEvery = 1 << 16;

// A first-in first-out queue of point numbers in a ring that doubles when
// full (initial capacity 10).
class PointQueue {
public:
    bool isEmpty() const { return count_ == 0; }
    void push(int p) {
        // Growing before the write guarantees a free slot; in a full ring the computed index would
        // be head_ and overwrite the oldest entry.
        if (count_ == static_cast<int>(ring_.size())) grow();
        ring_[static_cast<size_t>((head_ + count_) % static_cast<int>(ring_.size()))] = p;
        ++count_;
    }
    // The queue must not be empty: there is no check, and count_ would become negative.
    int pop() {
        const int p = ring_[static_cast<size_t>(head_)];
        head_ = (head_ + 1) % static_cast<int>(ring_.size());
        --count_;
        return p;
    }

private:
    void grow() {
        std::vector<int> bigger(ring_.size() * 2);
        // Entries are copied in queue order, so a wrapped ring is straightened and head_ can
        // restart at 0.
        for (int k = 0; k < count_; ++k)
            bigger[static_cast<size_t>(k)] =
                ring_[static_cast<size_t>((head_ + k) % static_cast<int>(ring_.size()))];
        ring_.swap(bigger);
        head_ = 0;
    }

    std::vector<int> ring_ = std::vector<int>(10);
    int head_ = 0;
    int count_ = 0;
};

}  // namespace

NaxGridBoundaryDistance::NaxGridBoundaryDistance(IScan* scan)
    : NaxGridAttribute(scan, 0.0f, 1.0f) {}

bool NaxGridBoundaryDistance::compute(const std::function<bool()>& stop) {
    IScan* target = scan();
    if (!target) return false;
    SPtr<INaxGridUtil> util;
    if (!util || !util->bind(target, nullptr)) return false;
    // Done after the checks, so a failed call keeps the old values, and before the walk, which
    // relies on 0 for unreached points.
    fill(0.0f);

    IterStack<int> edges(20);
    util->boundaryEdges(edges, target->validPoints());
    PointQueue queue;
    while (!edges.isEmpty()) {
        int ends[2] = {0, 0};
        target->edgeEndPoints(edges.pop(), &ends[0], &ends[1]);
        for (int p : ends) {
            if (p < 1 || p > size()) continue;
            // Code 1 is the smallest value that differs from 0. A point shared by two edges is
            // queued twice, which is harmless: its second pop finds no neighbour still at 0.
            markPoint(p);
            queue.push(p);
        }
    }
    int reached = 0;
    while (!queue.isEmpty()) {
        if (stop && ++reached % kDistanceStopEvery == 0 && stop()) return false;
        const int p = queue.pop();
        for (int direction = 0; direction < 4; ++direction) {
            const int q = target->neighbour(p, direction, 0);
            if (q < 1 || q > size() || value(q) != 0.0f) continue;
            // 0.1 is 25.5 code steps, so the stored code cannot round back to 0; each point is
            // thus filled once and the walk ends.
            setValue(q, static_cast<float>(std::min(double(value(p)) + 0.1, 1.0)));
            queue.push(q);
        }
    }
    return true;
}
