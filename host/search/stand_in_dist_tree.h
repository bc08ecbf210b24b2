#pragma once
// The stand-in host's distance tree (IDistTree): a PointIndex over the live
// points of a reference point set for nearest-point queries, and the octree
// cell codes of those points and of other positions (host/search/octree_cells.h,
// at the fixed depth IDistTree::kCodeDepth). Made
// anew on every look-up of "IDistTree" (count 0, owned by the caller). Its
// build stops once the program was interrupted (userStopRequested) and
// leaves an empty tree.

#include "host/search/octree_cells.h"
#include "host/search/point_index.h"
#include "host_api/idist_tree.h"

class StandInDistTree : public virtual IDistTree {
public:
    static constexpr const char kClassName[] = "StandInDistTree";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool build(IComplex0D* set) override;
    double nearest(const double* query, double* nearest, int* index, double limit) override;
    int nearestWithin(const double* query, double* position, double limit) override;
    int cellCode(int point) const override { return cells_.cellCode(point); }
    int cellCodeAt(const double* position) const override { return cells_.cellCodeAt(position); }

    static INaxUnknown* create(void** iface);

private:
    PointIndex index_;
    OctreeCells cells_;
};
