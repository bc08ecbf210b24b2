#pragma once
// The stand-in host's neighbourhood search over a fixed set of points: radius
// and k-nearest queries, nearest-point look-ups and a radius estimate for a
// neighbour count. The host's point-set, octree, locator and distance-tree
// objects answer their queries through it.
//
// Points are numbered 1..n as the module numbers them; point i is at
// xyz[3 (i - 1)], xyz[3 (i - 1) + 1], xyz[3 (i - 1) + 2]. The index is built
// once over all points or over a subset ("members"); a point with a
// non-finite coordinate is never a member. The index keeps its own copy of the
// member positions, so the caller's array may change or go after `build`.
//
// Distances are Euclidean; a squared distance is computed exactly as
// dx * dx + dy * dy + dz * dz (d = p - q per axis, in double precision), so
// that equal inputs give equal distances everywhere.
//
// Rules every query follows (callers rely on them):
// - Inclusive radius: a member at distance d from the query is found when
//   d * d <= r * r (both squared as doubles). A negative or NaN radius finds
//   nothing, not even the centre; radius 0 finds the members at the query's
//   very position.
// - Order: entries are in ascending squared distance; members at the same
//   squared distance are in ascending point number.
// - Queries around a point (by number): the point itself, the centre, is the
//   first entry (squared distance 0) and counts as nearer than every other
//   member, even one at the same position; the others follow in the order
//   above. A query around a number that is not a member finds nothing and
//   returns false; to search around such a point, query its position.
// - k-nearest around a point: k counts the centre, so the list holds the
//   centre and the k - 1 members that come first in the order above.
//   k-nearest around a position: the first k members in that order. Fewer
//   than k members: all of them. k <= 0: nothing.
//
// Thread safety: after `build` every query is const and keeps no state in the
// index, so any number of threads may query one index at once, each with its
// own NeighbourList. `build` itself must not run concurrently with queries.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// One entry of a neighbour list.
struct Neighbour {
    double squaredDistance;  // to the query point or centre
    int id;                  // point number, 1..n
    int slot;                // the member's place in the index (see PointIndex::positionAt)
};

// The result of one query, kept by the caller and reused from query to query
// (its storage grows to the largest result and stays). Each thread needs its
// own. Entries are 0-based here; the host's 1-based `member` (j) is entry j - 1.
//
// A radius query may leave its entries in search order (see
// PointIndex::findWithin): the same entries, the centre still first, the
// others in the order the search met them, which depends only on the index
// and the query. sortEntries puts them in the order of the rules.
class NeighbourList {
public:
    int size() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    const Neighbour& operator[](int j) const { return entries_[static_cast<std::size_t>(j)]; }
    const Neighbour* begin() const { return entries_.data(); }
    const Neighbour* end() const { return entries_.data() + entries_.size(); }
    // The point number the last query centred on; 0 after a query at a
    // position or a failed one.
    int centre() const { return centre_; }

    void clear() {
        entries_.clear();
        centre_ = 0;
        sorted_ = true;
    }
    // Whether the entries are in the order of the rules.
    bool sorted() const { return sorted_; }
    // Puts the entries in the order of the rules (nothing when they are).
    void sortEntries();
    // Keeps the first k entries in the order of the rules, sorted (all when
    // k >= size, none when k <= 0); from search order it selects them
    // without sorting the rest.
    void keepFirst(int k);
    // Brings the entries that come first in the order of the rules to the
    // front (the centre stays first), in an order that depends only on the
    // entries as they stand; nothing when they are sorted or k >= size.
    // The entries stay the same; the list counts as unsorted.
    void bringFirst(int k);
    // Removes the entries for which drop(entry) is true; the others keep
    // their order.
    template <class Predicate>
    void removeIf(Predicate drop) {
        std::size_t kept = 0;
        for (std::size_t j = 0; j < entries_.size(); ++j) {
            if (!drop(static_cast<const Neighbour&>(entries_[j]))) entries_[kept++] = entries_[j];
        }
        entries_.resize(kept);
    }

private:
    friend class PointIndex;
    std::vector<Neighbour> entries_;
    std::vector<Neighbour> scratch_;  // the sort's second buffer
    int centre_ = 0;
    bool sorted_ = true;
};

// The nearest member to a position: id 0 when there is none (empty index, or
// none within the limit).
struct NearestPoint {
    int id = 0;
    double squaredDistance = 0.0;
    bool found() const { return id != 0; }
};

// The point numbers that an index over `xyz` (n points) holds: those of
// `liveIds` (all of 1..n when it is null) that are in 1..n and have finite
// coordinates, each once, in ascending order.
std::vector<int> indexablePointIds(const double* xyz, int n, const std::span<const int>* liveIds);

class PointIndex {
public:
    PointIndex();
    ~PointIndex();
    PointIndex(PointIndex&&) noexcept;
    PointIndex& operator=(PointIndex&&) noexcept;
    PointIndex(const PointIndex&) = delete;
    PointIndex& operator=(const PointIndex&) = delete;

    // Indexes points 1..n of `xyz` (3 n doubles), or only those numbers in
    // `liveIds` (any order; numbers outside 1..n and repeats are ignored).
    // Replaces an earlier build. n <= 0 or a null array gives an empty index.
    void build(const double* xyz, int n);
    void build(const double* xyz, int n, std::span<const int> liveIds);
    // The same, asking `stop` between the stages of the build (from the
    // calling thread and from the threads that build the parts, a few
    // dozen times for millions of points): once it answers true the build
    // ends with an empty index and answers false (the user cancelled).
    bool build(const double* xyz, int n, std::span<const int> liveIds,
               const std::function<bool()>& stop);
    // All of points 1..n, asking `stop` as above.
    bool build(const double* xyz, int n, const std::function<bool()>& stop);

    // The number range 1..idRange() the index was built for (n).
    int idRange() const;
    // The number of members.
    int size() const;
    bool contains(int id) const;
    // The stored position of member `id` (three doubles), null for a number
    // that is not a member.
    const double* position(int id) const;
    // The position of the member in `slot` (0..size() - 1), as a Neighbour
    // names it; and that member's number. Inline: fits read every entry's
    // position through it.
    const double* positionAt(int slot) const {
        return positions_ + 3 * static_cast<std::size_t>(slot);
    }
    int idAt(int slot) const;

    // Members within `radius` of member `id`, the centre first. False (empty
    // list) when `id` is not a member or the radius is negative or NaN. With
    // `sort` false the other entries stay in search order (the list says it
    // is not sorted), for callers that sort only when they need the order.
    bool findWithin(int id, double radius, NeighbourList& out, bool sort = true) const;
    // Members within `radius` of a position.
    void findWithinAt(const double* point, double radius, NeighbourList& out) const;
    // The centre and its k - 1 nearest other members. False (empty list) when
    // `id` is not a member or k <= 0.
    bool findNearest(int id, int k, NeighbourList& out) const;
    // The k nearest members to a position.
    void findNearestAt(const double* point, int k, NeighbourList& out) const;

    // The nearest member to a position (ties: the lowest number).
    NearestPoint nearest(const double* point) const;
    // The same among the members within distance `limit` (inclusive).
    NearestPoint nearestWithin(const double* point, double limit) const;

    // A radius (model units) holding about k members around a member, the
    // member itself counted: the median over a fixed sample of members of the
    // distance from each to its k-th entry of findNearest (id, k). The sample
    // is min(samples, size()) members taken at a fixed stride through the
    // index's storage order, which follows space, so the sample spreads over
    // the whole cloud; the same index gives the same answer every time. Of an
    // even number of sampled distances the lower median is taken. Each
    // distance is the least double whose square (as a query squares a
    // radius) is not below the entry's squared distance, so a query at the
    // radius finds the entry it came from, wherever the points lie. With fewer
    // than k members each sample uses its farthest member. 0 when the index
    // is empty, k <= 1 or samples <= 0.
    double radiusForCount(int k, int samples = 500) const;
    // The same with the sample drawn from `centreIds` (in the given order;
    // numbers that are not members are skipped) instead of all members.
    double radiusForCount(int k, int samples, std::span<const int> centreIds) const;

    // Bytes held by the index (positions, numbers and tree).
    std::size_t memoryBytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    const double* positions_ = nullptr;  // the members' positions in slot order
};
