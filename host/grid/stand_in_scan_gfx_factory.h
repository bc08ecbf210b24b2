#pragma once
// The stand-in host's scan graphics factory ("INaxScanGfxFactory") and the
// display objects it makes of a scan's grid edges: an iterator with one
// point primitive per edge, at the edge's point, over its own copy of the
// edge set (so the display keeps what it was made of).

#include "data/display/nax_itr.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/igrid_edge_set.h"
#include "host_api/inax_scan_gfx_factory.h"

class StandInEdgeDisplay : public NaxItr {
public:
    static constexpr const char kClassName[] = "StandInEdgeDisplay";

    // Keeps the scan (a reference) and a copy of the edges.
    StandInEdgeDisplay(INaxScan* scan, IGrid_EdgeSet& edges);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The number of edges shown.
    int edgeCount() const { return edges_->size(); }
    // Whether the edge is shown.
    bool showsEdge(int edge) const { return edges_->contains(edge); }

    void reset(int arg) override;
    bool nextPrimitive(int* primitiveType) override;
    bool hasVertex(int* index) override;
    bool vertex(NaxVector* out) override;

private:
    IPtr<INaxScan> scan_;
    IPtr<IGrid_EdgeSet> edges_;
    int edge_ = 0;          // the current primitive's edge
    bool pending_ = false;  // its vertex not yet handed out
};

class StandInScanGfxFactory : public virtual INaxScanGfxFactory {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInScanGfxFactory"; }

    INaxItr* edgeDisplay(INaxScan* scan, IGrid_EdgeSet* edges) override;
};
