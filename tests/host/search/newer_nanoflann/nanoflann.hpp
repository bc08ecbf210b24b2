#pragma once
// A minimal stand-in of nanoflann's newer generation (1.5.0 on), for
// building host/search/kd_tree.h against the newer names: SearchParameters,
// vAcc_, a search that reads the result set's DistanceType and calls its
// sort(). The older names (SearchParams, vAcc) do not exist here, so a use
// of them fails to compile. The "tree" orders the points backwards and
// searches by visiting every point, so results are easy to predict.

#include <cstddef>
#include <cstdint>
#include <vector>

#define NANOFLANN_VERSION 0x163

namespace nanoflann {

struct SearchParameters {
    explicit SearchParameters(float eps_ = 0, bool sorted_ = true) : eps(eps_), sorted(sorted_) {}
    float eps;
    bool sorted;
};

struct KDTreeSingleIndexAdaptorParams {
    explicit KDTreeSingleIndexAdaptorParams(std::size_t leaf = 10) : leaf_max_size(leaf) {}
    std::size_t leaf_max_size;
};

template <class Distance, class DatasetAdaptor, int DIM, class IndexType>
class KDTreeSingleIndexAdaptor {
public:
    using ElementType = typename Distance::ElementType;
    using DistanceType = typename Distance::DistanceType;

    std::vector<IndexType> vAcc_;

    KDTreeSingleIndexAdaptor(int, const DatasetAdaptor& dataset,
                             const KDTreeSingleIndexAdaptorParams&)
        : dataset_(dataset), distance_(dataset) {
        const std::size_t n = dataset_.kdtree_get_point_count();
        for (std::size_t i = n; i > 0; --i)
            vAcc_.push_back(static_cast<IndexType>(i - 1));
    }

    template <class RESULTSET>
    bool findNeighbors(RESULTSET& result, const ElementType* vec,
                       const SearchParameters& searchParams = SearchParameters()) const {
        for (IndexType slot : vAcc_) {
            const typename RESULTSET::DistanceType d = distance_.evalMetric(vec, slot, DIM);
            if (d <= result.worstDist() && !result.addPoint(d, slot)) break;
        }
        if (searchParams.sorted) result.sort();
        return result.full();
    }

    std::size_t usedMemory(const KDTreeSingleIndexAdaptor&) const {
        return vAcc_.size() * sizeof(IndexType);
    }

private:
    const DatasetAdaptor& dataset_;
    Distance distance_;
};

}  // namespace nanoflann
