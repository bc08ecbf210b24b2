#include "host/search/point_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "host/search/kd_tree.h"
#include "runtime/thread_shares.h"

namespace {

// Points per leaf of the k-d tree. Measured with bench/point_index_bench.cpp:
// 8, 16 and 32 query alike (within noise); 32 builds fastest and holds the
// fewest nodes.
constexpr std::size_t kLeafSize = 32;

inline bool isFinitePoint(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The tree prunes with bounds it updates incrementally, which can exceed a
// true squared distance by a few rounding errors. The result sets below hand
// the tree a slightly larger bound than the one they test, so no member at
// exactly the bound is pruned; each candidate is then tested exactly.
// (At least the smallest normal double, so that a bound of 0 still lets the
// members at distance 0 through the tree's strict test.)
inline double widen(double bound) {
    return std::max(bound + bound * 1e-12, std::numeric_limits<double>::min());
}

// The radius that reaches a member at squared distance d2: its distance,
// one step longer when that distance squared rounds below d2, so that a
// query at the radius (which squares it) finds the member.
double radiusReaching(double d2) {
    double r = std::sqrt(d2);
    while (r * r < d2)
        r = std::nextafter(r, std::numeric_limits<double>::infinity());
    return r;
}

// Strict order of entries: squared distance, then point number.
struct ComesBefore {
    bool operator()(const Neighbour& a, const Neighbour& b) const {
        return a.squaredDistance < b.squaredDistance ||
               (a.squaredDistance == b.squaredDistance && a.id < b.id);
    }
};
constexpr ComesBefore comesBefore;

// Collects every member within the squared radius, except the one in `skip`.
class WithinSet {
public:
    WithinSet(double r2, const int* ids, std::int64_t skip, std::vector<Neighbour>& out)
        : r2_(r2), bound_(widen(r2)), ids_(ids), skip_(skip), out_(out) {}

    bool full() const { return true; }
    double worstDist() const { return bound_; }
    bool addPoint(double d2, std::uint32_t slot) {
        if (d2 <= r2_ && slot != skip_) {
            out_.push_back({d2, ids_[slot], static_cast<int>(slot)});
        }
        return true;
    }

private:
    double r2_;
    double bound_;
    const int* ids_;
    std::int64_t skip_;
    std::vector<Neighbour>& out_;
};

// Keeps the k entries that come first (squared distance, then number) among
// the members within the squared limit, except the one in `skip`, in
// out[first] on. Up to kInsertionLimit entries stay in order by insertion
// from the back (most candidates arrive while the list fills, so this is the
// fastest for the usual small k); above it they form a heap with the entry
// that comes last on top, put in order by `finish`.
class NearestSet {
public:
    static constexpr std::size_t kInsertionLimit = 64;

    NearestSet(std::size_t k, double limit2, const int* ids, std::int64_t skip,
               std::vector<Neighbour>& out)
        : k_(k),
          limit2_(limit2),
          bound_(widen(limit2)),
          ids_(ids),
          skip_(skip),
          out_(out),
          first_(out.size()) {}

    bool full() const { return out_.size() - first_ == k_; }
    double worstDist() const { return bound_; }
    bool addPoint(double d2, std::uint32_t slot) {
        if (d2 > limit2_ || slot == skip_) return true;
        const Neighbour entry{d2, ids_[slot], static_cast<int>(slot)};
        if (k_ <= kInsertionLimit) {
            insert(entry);
        } else {
            push(entry);
        }
        return true;
    }
    void finish() {
        if (k_ > kInsertionLimit) std::sort(heap(), out_.end(), comesBefore);
    }

private:
    void insert(const Neighbour& entry) {
        std::size_t at = out_.size();
        if (!full()) {
            out_.push_back(entry);
        } else if (comesBefore(entry, out_.back())) {
            --at;
        } else {
            return;
        }
        while (at > first_ && comesBefore(entry, out_[at - 1])) {
            out_[at] = out_[at - 1];
            --at;
        }
        out_[at] = entry;
        if (full()) bound_ = std::min(bound_, widen(out_.back().squaredDistance));
    }

    void push(const Neighbour& entry) {
        if (!full()) {
            out_.push_back(entry);
            std::push_heap(heap(), out_.end(), comesBefore);
        } else if (comesBefore(entry, *heap())) {
            std::pop_heap(heap(), out_.end(), comesBefore);
            out_.back() = entry;
            std::push_heap(heap(), out_.end(), comesBefore);
        } else {
            return;
        }
        if (full()) bound_ = std::min(bound_, widen(heap()->squaredDistance));
    }

    std::vector<Neighbour>::iterator heap() {
        return out_.begin() + static_cast<std::ptrdiff_t>(first_);
    }

    std::size_t k_;
    double limit2_;
    double bound_;
    const int* ids_;
    std::int64_t skip_;
    std::vector<Neighbour>& out_;
    std::size_t first_;
};

// The entry that comes first among the members within the squared limit.
class NearestOneSet {
public:
    NearestOneSet(double limit2, const int* ids)
        : limit2_(limit2), bound_(widen(limit2)), ids_(ids) {}

    bool full() const { return found_; }
    double worstDist() const { return bound_; }
    bool addPoint(double d2, std::uint32_t slot) {
        if (d2 > limit2_) return true;
        const Neighbour entry{d2, ids_[slot], static_cast<int>(slot)};
        if (!found_ || comesBefore(entry, best_)) {
            best_ = entry;
            found_ = true;
            bound_ = std::min(bound_, widen(d2));
        }
        return true;
    }
    NearestPoint answer() const {
        NearestPoint a;
        if (found_) {
            a.id = best_.id;
            a.squaredDistance = best_.squaredDistance;
        }
        return a;
    }

private:
    double limit2_;
    double bound_;
    const int* ids_;
    Neighbour best_{0.0, 0, 0};
    bool found_ = false;
};

// Below this many entries a comparison sort is as quick as the radix sort.
constexpr std::size_t kRadixMinimum = 64;

// Puts entries in the order of the rules (squared distance, then number).
// Large lists, as the neighbourhoods grown to many times their usual size
// give, go through a radix sort: a squared distance is never negative, so
// its bits order as an unsigned integer does; a least-significant-byte
// sort over the eight bytes (skipping a byte every entry shares) is stable,
// and runs of equal distances are then put in number order. The order is a
// strict total one, so the result is the one a comparison sort gives.
void sortByRules(Neighbour* first, Neighbour* last, std::vector<Neighbour>& scratch) {
    const auto n = static_cast<std::size_t>(last - first);
    if (n < kRadixMinimum) {
        std::sort(first, last, comesBefore);
        return;
    }
    const auto keyOf = [](const Neighbour& entry) {
        return std::bit_cast<std::uint64_t>(entry.squaredDistance);
    };
    std::uint32_t counts[8][256] = {};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t key = keyOf(first[i]);
        for (int b = 0; b < 8; ++b)
            ++counts[b][(key >> (8 * b)) & 255];
    }
    scratch.resize(n);
    Neighbour* from = first;
    Neighbour* to = scratch.data();
    for (int b = 0; b < 8; ++b) {
        std::uint32_t* count = counts[b];
        if (count[(keyOf(*from) >> (8 * b)) & 255] == n) continue;
        std::uint32_t start = 0;
        for (int v = 0; v < 256; ++v) {
            const std::uint32_t c = count[v];
            count[v] = start;
            start += c;
        }
        for (std::size_t i = 0; i < n; ++i)
            to[count[(keyOf(from[i]) >> (8 * b)) & 255]++] = from[i];
        std::swap(from, to);
    }
    if (from != first) std::copy(from, from + n, first);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && first[j].squaredDistance == first[i].squaredDistance)
            ++j;
        if (j - i > 1) std::sort(first + i, first + j, comesBefore);
        i = j;
    }
}

// The lower median of the values (reordered), 0 for none.
double lowerMedian(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

void NeighbourList::sortEntries() {
    if (sorted_) return;
    // A centred list keeps its centre first.
    const std::size_t from = centre_ != 0 && !entries_.empty() ? 1 : 0;
    sortByRules(entries_.data() + from, entries_.data() + entries_.size(), scratch_);
    sorted_ = true;
}

void NeighbourList::keepFirst(int k) {
    if (k <= 0) {
        entries_.clear();
        sorted_ = true;
        return;
    }
    const auto kept = static_cast<std::size_t>(k);
    if (!sorted_ && kept < entries_.size()) {
        // The k that come first, then only those in order: the order is a
        // strict total one, so this is the sorted list's first k.
        const auto from = entries_.begin() + (centre_ != 0 ? 1 : 0);
        const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(kept);
        if (from < end) std::nth_element(from, end - 1, entries_.end(), comesBefore);
        entries_.resize(kept);
        sorted_ = false;
    }
    sortEntries();
    if (kept < entries_.size()) entries_.resize(kept);
}

void NeighbourList::bringFirst(int k) {
    const auto kept = static_cast<std::size_t>(k > 0 ? k : 0);
    if (sorted_ || kept >= entries_.size() || kept == 0) return;
    const auto from = entries_.begin() + (centre_ != 0 ? 1 : 0);
    const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(kept);
    if (from < end) std::nth_element(from, end - 1, entries_.end(), comesBefore);
}

std::vector<int> indexablePointIds(const double* xyz, int n, const std::span<const int>* liveIds) {
    std::vector<int> ids;
    if (xyz == nullptr || n <= 0) return ids;
    if (liveIds == nullptr) {
        ids.reserve(static_cast<std::size_t>(n));
        for (int id = 1; id <= n; ++id) {
            if (isFinitePoint(xyz + 3 * static_cast<std::size_t>(id - 1))) ids.push_back(id);
        }
        return ids;
    }
    std::vector<bool> chosen(static_cast<std::size_t>(n) + 1, false);
    std::size_t count = 0;
    for (int id : *liveIds) {
        if (id < 1 || id > n || chosen[static_cast<std::size_t>(id)]) continue;
        if (!isFinitePoint(xyz + 3 * static_cast<std::size_t>(id - 1))) continue;
        chosen[static_cast<std::size_t>(id)] = true;
        ++count;
    }
    ids.reserve(count);
    for (int id = 1; id <= n; ++id) {
        if (chosen[static_cast<std::size_t>(id)]) ids.push_back(id);
    }
    return ids;
}

// The index is a small forest: above kSplitMinimum members the points are
// split at the median of the widest axis, kSplitLevels times, into parts
// of nearly equal size with tight bounds, and each part gets a k-d tree of
// its own, the trees built on threads at once. Every query searches the
// parts its bound reaches, nearest first, through one result set, so its
// answer follows the rules above whatever the split. The split depends only
// on the points, never on the number of threads.
constexpr std::size_t kSplitMinimum = 65536;
constexpr int kSplitLevels = 3;

struct PointIndex::Impl {
    struct Part {
        std::size_t first = 0;  // slots first..first + count - 1
        std::size_t count = 0;
        double lo[3] = {0.0, 0.0, 0.0};
        double hi[3] = {0.0, 0.0, 0.0};
        std::unique_ptr<KdTree> tree;

        // The squared distance from a position to the part's bounds.
        double distanceTo(const double* p) const {
            double d2 = 0.0;
            for (int a = 0; a < 3; ++a) {
                const double d = p[a] < lo[a] ? lo[a] - p[a] : p[a] > hi[a] ? p[a] - hi[a] : 0.0;
                d2 += d * d;
            }
            return d2;
        }
    };

    int idRange = 0;
    std::vector<double> xyz;  // three per member, in slot order
    std::vector<int> ids;     // the point number in each slot
    std::vector<int> slotOf;  // per number 0..idRange: its slot, or -1
    std::vector<Part> parts;

    // Answers false, the index empty, when `stop` (may be null) answered
    // true on the way.
    bool build(const double* source, int n, const std::span<const int>* liveIds,
               const std::function<bool()>* stop);
    // Whether the build is to end: `stop` answered true (now or before).
    bool stopped();
    const std::function<bool()>* stop_ = nullptr;
    std::atomic<bool> stopped_{false};
    int slotFor(int id) const {
        if (id < 1 || id > idRange) return -1;
        return slotOf[static_cast<std::size_t>(id)];
    }
    // The slots split into parts (a permutation of 0..count - 1, part after
    // part) and each part's extent in it; slot s's position is the source's
    // point ids[s].
    void split(const double* source, std::vector<std::uint32_t>& order, std::size_t begin,
               std::size_t end, int level);
    // Moves the members into `order` (slot s takes the member of slot
    // order[s]); `order` becomes the identity.
    void permute(std::size_t first, std::vector<std::uint32_t>& order);
    // Builds the part's tree over its slots and moves them into the tree's
    // order.
    void buildPart(Part& part);
    // Calls f(part) for every part, each on a thread of its own when there
    // are several (runThreadShares: a part whose thread cannot start is
    // built on the calling thread).
    template <class F>
    void forEachPart(F f) {
        if (parts.size() == 1) {
            f(parts[0]);
            return;
        }
        runThreadShares(static_cast<int>(parts.size()),
                        [&](int k) { f(parts[static_cast<std::size_t>(k)]); });
    }

    // Offers `set` every part that its bound reaches, nearest first.
    template <class Set>
    void search(Set& set, const double* point) const {
        if (parts.size() == 1) {
            parts[0].tree->search(set, point);
            return;
        }
        std::pair<double, std::size_t> near[1 << kSplitLevels];
        std::size_t m = 0;
        for (std::size_t k = 0; k < parts.size(); ++k)
            near[m++] = {parts[k].distanceTo(point), k};
        std::sort(near, near + m);
        for (std::size_t j = 0; j < m; ++j) {
            if (near[j].first > set.worstDist()) break;
            parts[near[j].second].tree->search(set, point);
        }
    }
};

bool PointIndex::Impl::stopped() {
    if (!stopped_.load(std::memory_order_relaxed) && stop_ && (*stop_)())
        stopped_.store(true, std::memory_order_relaxed);
    return stopped_.load(std::memory_order_relaxed);
}

void PointIndex::Impl::split(const double* source, std::vector<std::uint32_t>& order,
                             std::size_t begin, std::size_t end, int level) {
    if (stopped()) return;
    const auto position = [&](std::uint32_t slot) {
        return source + 3 * static_cast<std::size_t>(ids[slot] - 1);
    };
    Part part;
    part.first = begin;
    part.count = end - begin;
    for (int a = 0; a < 3; ++a) {
        part.lo[a] = std::numeric_limits<double>::infinity();
        part.hi[a] = -part.lo[a];
    }
    for (std::size_t j = begin; j < end; ++j) {
        const double* p = position(order[j]);
        for (int a = 0; a < 3; ++a) {
            part.lo[a] = std::min(part.lo[a], p[a]);
            part.hi[a] = std::max(part.hi[a], p[a]);
        }
    }
    if (level == kSplitLevels) {
        parts.push_back(std::move(part));
        return;
    }
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (part.hi[a] - part.lo[a] > part.hi[axis] - part.lo[axis]) axis = a;
    // Ties broken by slot: the halves do not depend on how nth_element works.
    const std::size_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(begin),
                     order.begin() + static_cast<std::ptrdiff_t>(middle),
                     order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](std::uint32_t a, std::uint32_t b) {
                         const double pa = position(a)[axis];
                         const double pb = position(b)[axis];
                         return pa < pb || (pa == pb && a < b);
                     });
    split(source, order, begin, middle, level + 1);
    split(source, order, middle, end, level + 1);
}

void PointIndex::Impl::permute(std::size_t first, std::vector<std::uint32_t>& order) {
    // In place, cycle by cycle, marking each slot done by making it its own
    // entry. (Three plain copies per point: a call to memmove for 24 bytes
    // would cost more than the move.)
    double* const base = xyz.data() + 3 * first;
    int* const number = ids.data() + first;
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        const double held[3] = {base[3 * start], base[3 * start + 1], base[3 * start + 2]};
        const int heldId = number[start];
        std::size_t to = start;
        for (;;) {
            const std::size_t from = order[to];
            order[to] = static_cast<std::uint32_t>(to);
            double* target = base + 3 * to;
            const double* source = from == start ? held : base + 3 * from;
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            if (from == start) {
                number[to] = heldId;
                break;
            }
            number[to] = number[from];
            to = from;
        }
    }
}

void PointIndex::Impl::buildPart(Part& part) {
    part.tree = std::make_unique<KdTree>(xyz.data() + 3 * part.first, part.count, kLeafSize,
                                         static_cast<std::uint32_t>(part.first));
    // Store the members in the tree's own order, so that each leaf reads one
    // contiguous run of positions; the tree's permutation becomes the
    // identity (its nodes hold split values, not slots).
    permute(part.first, part.tree->order());
}

bool PointIndex::Impl::build(const double* source, int n, const std::span<const int>* liveIds,
                             const std::function<bool()>* stop) {
    stop_ = stop;
    stopped_.store(false);
    parts.clear();
    idRange = (source != nullptr && n > 0) ? n : 0;
    ids = indexablePointIds(source, idRange, liveIds);
    const std::size_t count = ids.size();
    xyz = std::vector<double>();  // releases an earlier build's storage
    if (count > 0 && !stopped()) {
        std::vector<std::uint32_t> order(count);
        for (std::size_t slot = 0; slot < count; ++slot)
            order[slot] = static_cast<std::uint32_t>(slot);
        split(source, order, 0, count, count >= kSplitMinimum ? 0 : kSplitLevels);
        if (!stopped()) {
            // The members copied in part order, each part by a thread of
            // its own.
            xyz.resize(3 * count);
            std::vector<int> numbers(count);
            const auto gather = [&](const Part& part) {
                for (std::size_t j = part.first; j < part.first + part.count; ++j) {
                    const int id = ids[order[j]];
                    numbers[j] = id;
                    const double* p = source + 3 * static_cast<std::size_t>(id - 1);
                    xyz[3 * j] = p[0];
                    xyz[3 * j + 1] = p[1];
                    xyz[3 * j + 2] = p[2];
                }
            };
            forEachPart(gather);
            ids = std::move(numbers);
            forEachPart([this](Part& part) {
                if (!stopped()) buildPart(part);
            });
        }
    }
    const bool built = !stopped();
    if (!built) {
        // Stopped: the index holds nothing.
        parts.clear();
        ids.clear();
        xyz = std::vector<double>();
    }
    stop_ = nullptr;
    slotOf = std::vector<int>(static_cast<std::size_t>(idRange) + 1, -1);
    for (std::size_t slot = 0; slot < ids.size(); ++slot) {
        slotOf[static_cast<std::size_t>(ids[slot])] = static_cast<int>(slot);
    }
    return built;
}

PointIndex::PointIndex() : impl_(std::make_unique<Impl>()) {}
PointIndex::~PointIndex() = default;
PointIndex::PointIndex(PointIndex&&) noexcept = default;
PointIndex& PointIndex::operator=(PointIndex&&) noexcept = default;

void PointIndex::build(const double* xyz, int n) {
    impl_->build(xyz, n, nullptr, nullptr);
    positions_ = impl_->xyz.data();
}

void PointIndex::build(const double* xyz, int n, std::span<const int> liveIds) {
    impl_->build(xyz, n, &liveIds, nullptr);
    positions_ = impl_->xyz.data();
}

bool PointIndex::build(const double* xyz, int n, std::span<const int> liveIds,
                       const std::function<bool()>& stop) {
    const bool built = impl_->build(xyz, n, &liveIds, &stop);
    positions_ = impl_->xyz.data();
    return built;
}

bool PointIndex::build(const double* xyz, int n, const std::function<bool()>& stop) {
    const bool built = impl_->build(xyz, n, nullptr, &stop);
    positions_ = impl_->xyz.data();
    return built;
}

int PointIndex::idRange() const {
    return impl_->idRange;
}
int PointIndex::size() const {
    return static_cast<int>(impl_->ids.size());
}
bool PointIndex::contains(int id) const {
    return impl_->slotFor(id) >= 0;
}

const double* PointIndex::position(int id) const {
    const int slot = impl_->slotFor(id);
    return slot < 0 ? nullptr : positionAt(slot);
}

int PointIndex::idAt(int slot) const {
    return impl_->ids[static_cast<std::size_t>(slot)];
}

bool PointIndex::findWithin(int id, double radius, NeighbourList& out, bool sort) const {
    out.clear();
    const int slot = impl_->slotFor(id);
    if (slot < 0 || !(radius >= 0.0)) return false;
    const double r2 = radius * radius;
    out.centre_ = id;
    out.entries_.push_back({0.0, id, slot});
    WithinSet found(r2, impl_->ids.data(), slot, out.entries_);
    impl_->search(found, positionAt(slot));
    out.sorted_ = out.entries_.size() <= 2;
    if (sort) out.sortEntries();
    return true;
}

void PointIndex::findWithinAt(const double* point, double radius, NeighbourList& out) const {
    out.clear();
    if (impl_->parts.empty() || !(radius >= 0.0) || !isFinitePoint(point)) return;
    WithinSet found(radius * radius, impl_->ids.data(), -1, out.entries_);
    impl_->search(found, point);
    sortByRules(out.entries_.data(), out.entries_.data() + out.entries_.size(), out.scratch_);
}

bool PointIndex::findNearest(int id, int k, NeighbourList& out) const {
    out.clear();
    const int slot = impl_->slotFor(id);
    if (slot < 0 || k <= 0) return false;
    out.centre_ = id;
    out.entries_.push_back({0.0, id, slot});
    if (k > 1) {
        NearestSet found(static_cast<std::size_t>(k - 1), std::numeric_limits<double>::infinity(),
                         impl_->ids.data(), slot, out.entries_);
        impl_->search(found, positionAt(slot));
        found.finish();
    }
    return true;
}

void PointIndex::findNearestAt(const double* point, int k, NeighbourList& out) const {
    out.clear();
    if (impl_->parts.empty() || k <= 0 || !isFinitePoint(point)) return;
    NearestSet found(static_cast<std::size_t>(k), std::numeric_limits<double>::infinity(),
                     impl_->ids.data(), -1, out.entries_);
    impl_->search(found, point);
    found.finish();
}

NearestPoint PointIndex::nearest(const double* point) const {
    return nearestWithin(point, std::numeric_limits<double>::infinity());
}

NearestPoint PointIndex::nearestWithin(const double* point, double limit) const {
    if (impl_->parts.empty() || !(limit >= 0.0) || !isFinitePoint(point)) return NearestPoint();
    NearestOneSet found(limit * limit, impl_->ids.data());
    impl_->search(found, point);
    return found.answer();
}

double PointIndex::radiusForCount(int k, int samples) const {
    const int count = size();
    if (k <= 1 || samples <= 0 || count == 0) return 0.0;
    const int taken = std::min(samples, count);
    std::vector<double> distances;
    distances.reserve(static_cast<std::size_t>(taken));
    NeighbourList list;
    for (int j = 0; j < taken; ++j) {
        const auto slot = static_cast<int>(static_cast<std::int64_t>(j) * count / taken);
        findNearest(idAt(slot), k, list);
        distances.push_back(radiusReaching(list[list.size() - 1].squaredDistance));
    }
    return lowerMedian(distances);
}

double PointIndex::radiusForCount(int k, int samples, std::span<const int> centreIds) const {
    if (k <= 1 || samples <= 0 || size() == 0 || centreIds.empty()) return 0.0;
    const std::size_t available = centreIds.size();
    const std::size_t taken = std::min(static_cast<std::size_t>(samples), available);
    std::vector<double> distances;
    distances.reserve(taken);
    NeighbourList list;
    for (std::size_t j = 0; j < taken; ++j) {
        if (!findNearest(centreIds[j * available / taken], k, list)) continue;
        distances.push_back(radiusReaching(list[list.size() - 1].squaredDistance));
    }
    return lowerMedian(distances);
}

std::size_t PointIndex::memoryBytes() const {
    std::size_t bytes = impl_->xyz.capacity() * sizeof(double) +
                        impl_->ids.capacity() * sizeof(int) +
                        impl_->slotOf.capacity() * sizeof(int);
    for (PointIndex::Impl::Part& part : impl_->parts)
        bytes += part.tree->memoryBytes();
    return bytes;
}
