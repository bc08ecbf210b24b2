#pragma once
// The stand-in host's set of grid cells of one scan (INaxGridSubSet): the
// cells of the points it was given, kept as packed cells so that the set
// survives a renumbering of the scan's points.

#include <unordered_set>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inax_grid_sub_set.h"
#include "host_api/iscan.h"

class StandInGridSubSet : public virtual INaxGridSubSet {
public:
    static constexpr const char kClassName[] = "StandInGridSubSet";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Holds a reference on the scan data while bound.
    bool bind(INaxUnknown* scanData) override;
    void setPoints(const BitVector& points) override;
    bool isEmpty() override { return cells_.empty(); }
    bool contains(int row, int column) override;

private:
    IPtr<IScan> scan_;
    std::unordered_set<uint32_t> cells_;
};
