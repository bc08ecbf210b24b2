#pragma once
// SweepVisitOrder: the order in which a sweep-sampler input visits its
// points: a list of point indices (1-based) with each point's position in
// it, so that the point after any visited point is found at once. Ascending
// point number until sorted along an axis; then ascending coordinate on that
// axis, ties by point number (a large list is sorted on the module's
// threads, in runs then merged: the keys are unique, so the order is the
// same on any number of threads).

#include <functional>
#include <vector>

class BitVector;

class SweepVisitOrder {
public:
    // The members of `visit` in ascending order; `limit` is the largest
    // index that may be asked about.
    void assign(const BitVector& visit, int limit);
    // The points 1..n in ascending order.
    void assignRange(int n);
    // Sorts the list by coordinate(i), ties by point number. Coordinates
    // that are not numbers go last.
    void sortBy(const std::function<double(int)>& coordinate);

    // The visited point after `i` (0: the first); 0 when there is none or
    // `i` is not visited.
    int next(int i) const {
        size_t at = 0;
        if (i > 0) {
            if (static_cast<size_t>(i) >= rank_.size() || rank_[static_cast<size_t>(i)] == 0)
                return 0;
            at = static_cast<size_t>(rank_[static_cast<size_t>(i)]);
        }
        return at < order_.size() ? order_[at] : 0;
    }
    int size() const { return static_cast<int>(order_.size()); }
    // The 0-based position of visited point i in the order; -1 when it is
    // not visited.
    int position(int i) const {
        if (i <= 0 || static_cast<size_t>(i) >= rank_.size()) return -1;
        return rank_[static_cast<size_t>(i)] - 1;
    }
    const std::vector<int>& order() const { return order_; }

    // Items 0..n-1 split for the module's threads: share s is
    // [bounds[s], bounds[s + 1]), at least 65,536 items a share (one share
    // for fewer), at most one share a thread.
    static std::vector<size_t> shareBounds(size_t n);
    // Runs work(from, to) for every share of `bounds`, each on a thread of
    // its own (the first on the calling thread).
    static void runShares(const std::vector<size_t>& bounds,
                          const std::function<void(size_t from, size_t to)>& work);

private:
    void rebuildRanks(int limit);

    std::vector<int> order_;  // point indices in visit order
    std::vector<int> rank_;   // rank_[i]: i's position in order_ plus 1; 0 when not visited
};
