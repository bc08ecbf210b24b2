// host/search/kd_tree.h built against the stand-in of nanoflann's newer
// names in this folder (its own program: the stand-in takes the place of
// <nanoflann.hpp>). The seam takes the tree's order from vAcc_, searches
// with SearchParameters and hands the search a result set it can sort.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "host/search/kd_tree.h"

static_assert(NANOFLANN_VERSION == 0x163, "the stand-in, not the installed nanoflann");

namespace {

// Every member the search offers, as (slot, squared distance).
struct AllWithin {
    double bound = std::numeric_limits<double>::infinity();
    std::vector<std::pair<std::uint32_t, double>> found;

    bool full() const { return false; }
    double worstDist() const { return bound; }
    bool addPoint(double squared, std::uint32_t slot) {
        found.emplace_back(slot, squared);
        return true;
    }
};

TEST(KdTreeNewerNames, OrderSearchAndMemoryGoThroughTheNewerNames) {
    const double xyz[] = {0, 0, 0, 1, 0, 0, 0, 2, 0};
    KdTree tree(xyz, 3, 8);

    EXPECT_EQ(tree.order(), (std::vector<std::uint32_t>{2, 1, 0}));
    EXPECT_EQ(tree.memoryBytes(), 3 * sizeof(std::uint32_t));

    const double query[] = {1, 1, 0};
    AllWithin set;
    set.bound = 2.0;
    tree.search(set, query);
    EXPECT_EQ(set.found,
              (std::vector<std::pair<std::uint32_t, double>>{{2, 2.0}, {1, 1.0}, {0, 2.0}}));
    EXPECT_EQ(KdTree::squaredDistance(xyz + 3, query), 1.0);
}

}  // namespace
