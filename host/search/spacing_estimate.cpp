#include "host/search/spacing_estimate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "runtime/bit_vector.h"
#include "runtime/thread_shares.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Cell indices are clamped to +-2^62: a clamped point index still lies
// between the clamped bounds of any ball that holds it.
constexpr double kIndexLimit = 4611686018427387904.0;
// Bounds are widened by this relative margin, more than the rounding of a
// squared distance and its root, so that a ball of the widened radius holds
// every point whose computed distance is below the bound.
constexpr double kMargin = 1e-9;
// Bits of the filter that answers most look-ups of unregistered cells.
constexpr int kFilterBits = 19;
// Bounds from this on count as none; the finest grid's edge is at least
// 2^kFinestExponent, so that 1 / edge stays finite.
constexpr double kLargestRadius = 1e300;
constexpr int kFinestExponent = -1000;

bool isFinite(const double* p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// As a k-d tree query from the sampled point a measures a member b.
double squaredDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

struct Sampled {
    double p[3];
    int id;
    double best;  // squared distance to the nearest other point found so far
};

// Calls f(ordinal index j, point number) for the live points (1..n, not
// in `deleted`) at the ascending 0-based ordinals; answers the live count
// when `ordinals` is empty.
template <class F>
int64_t walkLive(int n, const BitVector* deleted, const std::vector<int64_t>& ordinals, F f) {
    int64_t seen = 0;
    size_t j = 0;
    const int words = (n >> 5) + 1;
    for (int w = 0; w < words; ++w) {
        uint32_t live = deleted ? ~deleted->word(w) : ~0u;
        if (w == 0) live &= ~1u;  // there is no point 0
        if (w == words - 1) {
            const int top = n & 31;  // the last point's bit in this word
            live &= top == 31 ? ~0u : (2u << top) - 1;
        }
        const int count = std::popcount(live);
        while (j < ordinals.size() && ordinals[j] < seen + count) {
            uint32_t bits = live;
            for (int64_t skip = ordinals[j] - seen; skip > 0; --skip)
                bits &= bits - 1;
            f(j, w * 32 + std::countr_zero(bits));
            ++j;
        }
        seen += count;
    }
    return seen;
}

// The ordinals k * total / wanted for k = 0..wanted - 1 (wanted <= total).
std::vector<int64_t> strideOrdinals(int64_t total, int64_t wanted) {
    std::vector<int64_t> ordinals(static_cast<size_t>(wanted));
    for (int64_t k = 0; k < wanted; ++k)
        ordinals[static_cast<size_t>(k)] = k * total / wanted;
    return ordinals;
}

// The nearest distance of each sampled point within the subset: a sweep
// outward from the point's place along the subset's widest axis, stopping
// on each side once the gap along that axis alone passes the best found.
void nearestWithinSubset(std::vector<Sampled>& samples, std::vector<Sampled>& subset) {
    double lo[3] = {kInfinity, kInfinity, kInfinity};
    double hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    for (const Sampled& t : subset)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], t.p[k]);
            hi[k] = std::max(hi[k], t.p[k]);
        }
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (hi[k] - lo[k] > hi[axis] - lo[axis]) axis = k;
    std::sort(subset.begin(), subset.end(), [axis](const Sampled& a, const Sampled& b) {
        return a.p[axis] != b.p[axis] ? a.p[axis] < b.p[axis] : a.id < b.id;
    });
    std::vector<double> along(subset.size());
    for (size_t i = 0; i < subset.size(); ++i)
        along[i] = subset[i].p[axis];

    for (Sampled& s : samples) {
        const double x = s.p[axis];
        const size_t place =
            static_cast<size_t>(std::lower_bound(along.begin(), along.end(), x) - along.begin());
        double best = kInfinity;
        const auto consider = [&](const Sampled& t) {
            if (t.id != s.id) best = std::min(best, squaredDistance(s.p, t.p));
        };
        for (size_t i = place; i < subset.size(); ++i) {
            const double gap = along[i] - x;
            if (gap * gap > best) break;
            consider(subset[i]);
        }
        for (size_t i = place; i-- > 0;) {
            const double gap = x - along[i];
            if (gap * gap > best) break;
            consider(subset[i]);
        }
        s.best = best;
    }
}

// The cells of a few grids, edge 2^e0, 2^(e0 + 3), 2^(e0 + 6), ..., and
// in each cell the sampled points registered there, in one hashed table.
// A sampled point of radius r goes to the finest grid whose edge is at
// least r / 4, and into every cell its ball touches there (at most 9 per
// axis). Cells are found by a 64-bit hash of grid and cell, and told apart
// in the table by 32 bits of it; cells that share those would share their
// lists, which only adds comparisons. A bit filter answers most look-ups of
// cells without registrations; the table (8 bytes a cell) stays small
// enough for the processor's caches.
class CellGrids {
public:
    CellGrids(int finestExponent, const double* origin)
        : finest_(finestExponent),
          scale_(std::ldexp(1.0, -finestExponent)),
          origin_{origin[0], origin[1], origin[2]} {}

    // Registers sampled point m of radius r (finite, positive).
    void add(const Sampled& s, int m, double r) {
        int level = 0;
        while (level < kMaxLevel && r > 4.0 * std::ldexp(1.0, finest_ + kLevelStep * level))
            ++level;
        if (level >= static_cast<int>(used_.size())) used_.resize(static_cast<size_t>(level) + 1);
        used_[static_cast<size_t>(level)] = true;
        int64_t lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = index(s.p[k] - r, k) >> (kLevelStep * level);
            hi[k] = index(s.p[k] + r, k) >> (kLevelStep * level);
        }
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z) {
                    const int64_t cell[3] = {x, y, z};
                    entries_.push_back({hash(level, cell), m});
                }
    }

    // Builds the table from the registrations.
    void seal() {
        // Cells that share a tag share a list: group the entries by tag.
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            const uint32_t ta = tagOf(a.key), tb = tagOf(b.key);
            return ta != tb ? ta < tb : a.member < b.member;
        });
        size_t tags = 0;
        for (size_t i = 0; i < entries_.size(); ++i)
            tags += i == 0 || tagOf(entries_[i].key) != tagOf(entries_[i - 1].key);
        size_t capacity = 16;
        while (capacity < 2 * tags)
            capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        // A list of one member is kept in its slot; longer ones in
        // members_, their length first (a member registered in two cells of
        // one tag appears twice).
        members_.clear();
        for (size_t i = 0; i < entries_.size();) {
            const uint32_t tag = tagOf(entries_[i].key);
            size_t slot = startOf(tag);
            while (slots_[slot].tag != 0)
                slot = (slot + 1) & mask_;
            size_t end = i;
            for (; end < entries_.size() && tagOf(entries_[end].key) == tag; ++end)
                filter_[filterWord(entries_[end].key)] |= filterBits(entries_[end].key);
            if (end - i == 1) {
                slots_[slot] = {tag, entries_[i].member};
            } else {
                slots_[slot] = {tag, -1 - static_cast<int>(members_.size())};
                members_.push_back(static_cast<int>(end - i));
                for (size_t e = i; e < end; ++e)
                    members_.push_back(entries_[e].member);
            }
            i = end;
        }
        std::vector<Entry>().swap(entries_);
        for (size_t l = 0; l < used_.size(); ++l)
            if (used_[l]) levels_.push_back(static_cast<int>(l));
    }

    int gridCount() const { return static_cast<int>(levels_.size()); }

    // Calls f(sampled point index) for the sampled points registered in the
    // cells of p.
    template <class F>
    void forEachRegistered(const double* p, F f) const {
        const int64_t finest[3] = {index(p[0], 0), index(p[1], 1), index(p[2], 2)};
        for (int level : levels_) {
            const int shift = kLevelStep * level;
            const int64_t cell[3] = {finest[0] >> shift, finest[1] >> shift, finest[2] >> shift};
            const uint64_t key = hash(level, cell);
            const uint64_t bits = filterBits(key);
            if ((filter_[filterWord(key)] & bits) != bits) continue;
            const uint32_t tag = tagOf(key);
            for (size_t slot = startOf(tag); slots_[slot].tag != 0; slot = (slot + 1) & mask_) {
                if (slots_[slot].tag != tag) continue;
                const int member = slots_[slot].member;
                if (member >= 0) {
                    f(member);
                } else {
                    const int* list = members_.data() + (-1 - member);
                    for (int j = 1; j <= list[0]; ++j)
                        f(list[j]);
                }
                break;
            }
        }
    }

private:
    // Each grid's edge is 2^kLevelStep times the finer one's; the coarsest
    // cells are at least 2^(3 kMaxLevel) finest cells wide.
    static constexpr int kLevelStep = 3;
    static constexpr int kMaxLevel = 20;
    static constexpr int kFilterWords = 1 << (kFilterBits - 6);

    struct Entry {
        uint64_t key;
        int member;
    };
    struct Slot {
        uint32_t tag = 0;  // 0: empty
        int member = 0;    // the one member, or -1 - the list's place in members_
    };

    // The top 32 bits of a key, never 0; the table is searched from a
    // place that depends on the tag alone.
    static uint32_t tagOf(uint64_t key) { return static_cast<uint32_t>(key >> 32) | 1u; }
    size_t startOf(uint32_t tag) const { return (tag >> 1) & mask_; }

    static uint64_t hash(int level, const int64_t* cell) {
        uint64_t h = static_cast<uint64_t>(cell[0]) * 0x9E3779B97F4A7C15ull ^
                     static_cast<uint64_t>(cell[1]) * 0xC2B2AE3D27D4EB4Full ^
                     static_cast<uint64_t>(cell[2]) * 0x165667B19E3779F9ull ^
                     static_cast<uint64_t>(level) * 0xD6E8FEB86659FD93ull;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return h;
    }
    // The filter takes the low bits of the key (the table the high ones).
    static size_t filterWord(uint64_t key) { return static_cast<size_t>(key) & (kFilterWords - 1); }
    // Two bits of one word per key: most keys without registrations miss
    // one of them.
    static uint64_t filterBits(uint64_t key) {
        return uint64_t{1} << ((key >> 20) & 63) | uint64_t{1} << ((key >> 26) & 63);
    }

    // floor((x - origin) / edge) in the finest grid, clamped; monotone in
    // x. A coarser grid's cell is this shifted right (the floor of a
    // division by a power of two).
    int64_t index(double x, int axis) const {
        double t = (x - origin_[axis]) * scale_;
        if (!(t < kIndexLimit)) t = kIndexLimit;
        if (!(t > -kIndexLimit)) t = -kIndexLimit;
        const auto i = static_cast<int64_t>(t);
        return static_cast<double>(i) > t ? i - 1 : i;
    }

    int finest_;
    double scale_;  // 1 / the finest edge, a power of two
    double origin_[3];
    std::vector<bool> used_;   // by grid
    std::vector<int> levels_;  // the grids that hold registrations
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::vector<int> members_;
    std::vector<uint64_t> filter_ = std::vector<uint64_t>(kFilterWords, 0);
    size_t mask_ = 0;
};

}  // namespace

SpacingEstimate::Result SpacingEstimate::run(int n, const BitVector* deleted, const Reader& read,
                                             const Progress& progress, int threads) {
    Result result;
    const auto stop = [&](double fraction) {
        if (progress && !progress(fraction)) result.stopped = true;
        return result.stopped;
    };
    if (n < 2 || !read) return result;
    if (stop(0.0)) return result;

    // The sample and the subset, by ordinal among the live points.
    const int64_t live = walkLive(n, deleted, {}, [](size_t, int) {});
    if (live < 2) return result;
    const auto pick = [&](int64_t wanted) {
        std::vector<Sampled> points;
        walkLive(n, deleted, strideOrdinals(live, std::min<int64_t>(live, wanted)),
                 [&](size_t, int id) {
                     Sampled s{{0.0, 0.0, 0.0}, id, kInfinity};
                     read(id, 1, s.p);
                     if (isFinite(s.p)) points.push_back(s);
                 });
        return points;
    };
    std::vector<Sampled> samples = pick(kSamples);
    std::vector<Sampled> subset = pick(kSubset);
    if (samples.empty()) return result;
    nearestWithinSubset(samples, subset);
    const bool subsetIsAll = live <= kSubset;
    std::vector<Sampled>().swap(subset);
    if (stop(0.0)) return result;

    if (!subsetIsAll) {
        // The grids: the finest edge is the power of two at least twice the
        // bound of the sampled point at the tenth of the bounds (radii
        // widened). Points already at distance 0 are done; points without
        // a finite bound are compared with every point.
        std::vector<double> radii;
        std::vector<int> unbounded;
        for (size_t m = 0; m < samples.size(); ++m) {
            const double best = samples[m].best;
            const double r = std::sqrt(best) * (1.0 + kMargin);
            if (best == 0.0) {
                radii.push_back(0.0);
            } else if (!(r < kLargestRadius)) {
                radii.push_back(0.0);
                unbounded.push_back(static_cast<int>(m));
            } else {
                radii.push_back(r);
            }
        }
        std::vector<double> sorted;
        for (double r : radii)
            if (r > 0.0) sorted.push_back(r);
        int finest = 0;
        if (!sorted.empty()) {
            std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 10, sorted.end());
            std::frexp(2.0 * sorted[sorted.size() / 10], &finest);
            finest = std::max(finest, kFinestExponent);
        }
        CellGrids grids(finest, samples.front().p);
        for (size_t m = 0; m < samples.size(); ++m)
            if (radii[m] > 0.0) grids.add(samples[m], static_cast<int>(m), radii[m]);
        grids.seal();
        result.grids = grids.gridCount();

        // The pass over every point, block by block, on up to `threads`
        // threads that claim blocks in turn, each with its own nearest
        // distances (the smallest of them is the answer whatever the order);
        // this thread alone reports, after each block it did.
        const int blocks = (n + kBlock - 1) / kBlock;
        const int workers = n >= kThreadedPoints ? std::clamp(threads, 1, blocks) : 1;
        std::vector<std::vector<double>> best(static_cast<size_t>(workers));
        for (std::vector<double>& own : best)
            for (const Sampled& s : samples)
                own.push_back(s.best);
        std::atomic<int> nextBlock{0};
        std::atomic<bool> stopped{false};
        const auto work = [&](int worker) {
            std::vector<double> block(3 * static_cast<size_t>(kBlock));
            double* nearest = best[static_cast<size_t>(worker)].data();
            uint32_t deletedWord = 0;
            int wordIndex = -1;
            const auto compare = [&](int m, const double* p, int id) {
                const Sampled& s = samples[static_cast<size_t>(m)];
                if (s.id == id) return;
                const double d = squaredDistance(s.p, p);
                if (d < nearest[m]) nearest[m] = d;
            };
            for (int b = nextBlock++; b < blocks && !stopped; b = nextBlock++) {
                const int first = 1 + b * kBlock;
                const int count = std::min(kBlock, n - first + 1);
                read(first, count, block.data());
                for (int k = 0; k < count; ++k) {
                    const int id = first + k;
                    if (deleted) {
                        if ((id >> 5) != wordIndex) {
                            wordIndex = id >> 5;
                            deletedWord = deleted->word(wordIndex);
                        }
                        if (deletedWord >> (id & 31) & 1u) continue;
                    }
                    // A coordinate that is not finite gives a distance that
                    // is no number or infinite, which never becomes the
                    // nearest.
                    const double* p = block.data() + 3 * static_cast<size_t>(k);
                    grids.forEachRegistered(p, [&](int m) { compare(m, p, id); });
                    for (int m : unbounded)
                        compare(m, p, id);
                }
                if (worker == 0 && stop(std::min(1.0, static_cast<double>(nextBlock) / blocks)))
                    stopped = true;
            }
        };
        // A share whose thread the system will not make runs here after the
        // others have taken every block.
        runThreadShares(workers, work);
        if (stopped || stop(1.0)) return result;
        for (size_t m = 0; m < samples.size(); ++m)
            for (const std::vector<double>& own : best)
                samples[m].best = std::min(samples[m].best, own[m]);
    }

    double sum = 0.0;
    for (const Sampled& s : samples) {
        if (s.best == kInfinity) continue;
        sum += std::sqrt(s.best);
        ++result.used;
    }
    result.mean = result.used > 0 ? sum / result.used : 0.0;
    return result;
}
