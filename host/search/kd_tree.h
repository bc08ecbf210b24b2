#pragma once
// KdTree: the k-d tree under the host's neighbourhood search (PointIndex),
// and the one file that includes nanoflann. It uses the library as its
// documentation shows: a KDTreeSingleIndexAdaptor over our own point storage,
// read through the dataset-adaptor interface (kdtree_get_point_count,
// kdtree_get_pt, kdtree_get_bbox), with our own metric and result sets.
//
// Supported: nanoflann 1.4 up to (not including) 2.0, the range the top
// CMakeLists.txt asks find_package for. Two names changed on the way and are
// chosen here by NANOFLANN_VERSION:
//   up to 1.4.x     from 1.5.0
//   SearchParams    SearchParameters   the search options
//   vAcc            vAcc_              the tree's order of the points
// The newer searches also read the result set's DistanceType and call its
// sort(); the adaptor between a search and our result sets supplies both.

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <istream>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <vector>

// nanoflann's node pool takes its blocks from ::malloc and, when that
// fails, prints a line of its own on the standard error before it throws,
// once per tree (several when trees are built at once). Its blocks come from
// here instead: still malloc's (the pool gives them back with ::free), but
// a failure goes through the process's handler of failed allocations as
// every other allocation does (the host's memory manager asked to give
// memory back, then std::bad_alloc), so that the out-of-memory report stays
// the host's and nothing of the library's reaches the standard error. The
// library's own headers are all included above, so that the name below
// reaches its pool alone.
inline void* kdTreePoolBlock(std::size_t bytes) {
    for (;;) {
        if (void* block = std::malloc(bytes > 0 ? bytes : 1)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

#define malloc(bytes) kdTreePoolBlock(bytes)
#include <nanoflann.hpp>
#undef malloc

class KdTree {
public:
    // Builds the tree over `count` positions, slot i at xyz[3 i], xyz[3 i + 1],
    // xyz[3 i + 2]. The positions are read in place, never copied: the caller
    // keeps them alive at that address for as long as the tree lives. A
    // search hands result sets slot i as slotBase + i (a tree over one part
    // of a larger store names the store's slots).
    KdTree(const double* xyz, std::size_t count, std::size_t leafSize, std::uint32_t slotBase = 0)
        : points_{xyz, count},
          tree_(3, points_, nanoflann::KDTreeSingleIndexAdaptorParams(leafSize)),
          slotBase_(slotBase) {}
    KdTree(const KdTree&) = delete;
    KdTree& operator=(const KdTree&) = delete;

    // The slots in the tree's order: a leaf reads the slots order[left],
    // order[left + 1], ... A caller may move its positions into this order
    // and then make `order` the identity (leaves then read contiguous runs);
    // any other change breaks the tree.
    std::vector<std::uint32_t>& order() {
#if NANOFLANN_VERSION >= 0x150
        return tree_.vAcc_;
#else
        return tree_.vAcc;
#endif
    }

    // Offers `set` every member the tree does not prune. The set follows
    // nanoflann's result-set protocol: worstDist() is the squared distance
    // beyond which the tree prunes, full() and addPoint(squaredDistance,
    // slot) as nanoflann's own sets; it orders its entries itself.
    template <class Set>
    void search(Set& set, const double* point) const {
        Adapted<Set> adapted{set, slotBase_};
        tree_.findNeighbors(adapted, point, searchOptions());
    }

    // The bytes the tree holds (nodes and its order of the points). Not const:
    // the older generation counts through a non-const call.
    std::size_t memoryBytes() {
        return tree_.usedMemory(tree_);
    }

    // The squared distance the tree measures: exactly dx * dx + dy * dy +
    // dz * dz (d = a - b per axis, in double precision).
    static double squaredDistance(const double* a, const double* b) {
        const double dx = a[0] - b[0];
        const double dy = a[1] - b[1];
        const double dz = a[2] - b[2];
        return dx * dx + dy * dy + dz * dz;
    }

private:
    // The positions as the tree reads them (the dataset adaptor).
    struct PackedPoints {
        const double* data = nullptr;
        std::size_t count = 0;

        std::size_t kdtree_get_point_count() const { return count; }
        double kdtree_get_pt(std::size_t slot, std::size_t axis) const {
            return data[3 * slot + axis];
        }
        template <class Box>
        bool kdtree_get_bbox(Box&) const {
            return false;
        }
    };

    // The tree's metric: squaredDistance to a member, and the per-axis term
    // the tree prunes with.
    struct ExactL2 {
        using ElementType = double;
        using DistanceType = double;

        const PackedPoints& points;
        explicit ExactL2(const PackedPoints& p) : points(p) {}

        double evalMetric(const double* a, std::size_t slot, std::size_t) const {
            return squaredDistance(a, points.data + 3 * slot);
        }
        template <class U, class V>
        double accum_dist(U a, V b, std::size_t) const {
            const double d = a - b;
            return d * d;
        }
    };

    // A result set of ours as either generation of searches calls it.
    template <class Set>
    struct Adapted {
        using DistanceType = double;
        Set& set;
        std::uint32_t slotBase;

        bool full() const { return set.full(); }
        double worstDist() const { return set.worstDist(); }
        bool addPoint(double squared, std::uint32_t slot) {
            return set.addPoint(squared, slotBase + slot);
        }
        void sort() {}
    };

#if NANOFLANN_VERSION >= 0x150
    static nanoflann::SearchParameters searchOptions() {
        return nanoflann::SearchParameters(0.0F, false);
    }
#else
    static nanoflann::SearchParams searchOptions() {
        return nanoflann::SearchParams(32, 0.0F, false);
    }
#endif

    using Tree = nanoflann::KDTreeSingleIndexAdaptor<ExactL2, PackedPoints, 3, std::uint32_t>;

    PackedPoints points_;
    Tree tree_;
    std::uint32_t slotBase_ = 0;
};
