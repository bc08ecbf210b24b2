#pragma once
// The stand-in host's grid utility (INaxGridUtil, first form): boundary
// edges of a region of a scan and viewing directions from the scan's centre.

#include "frame/query_context.h"
#include "host_api/inax_grid_util.h"

class StandInGridUtil : public virtual INaxGridUtil {
public:
    static constexpr const char kClassName[] = "StandInGridUtil";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(IScan* scan, const BitVector* mask) override;
    int boundaryEdges(IterStack<int>& edges, const BitVector* region) override;
    bool viewDirection(int point, double* out) override;

private:
    IScan* scan_ = nullptr;  // not owned
    const BitVector* mask_ = nullptr;
};
