#pragma once
// The stand-in host's grid utility (INaxGridUtil; see its header for
// regions, boundary edges and loops): boundary edges, loop tracing,
// 4-connected regions, the grid's axes, viewing directions from the scan's
// centre and the rewriting of a selection, all over the bound mask.

#include "frame/query_context.h"
#include "host_api/inax_grid_util.h"

class StandInGridUtil : public virtual INaxGridUtil {
public:
    static constexpr const char kClassName[] = "StandInGridUtil";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(IScan* scan, const BitVector* mask) override;
    int boundaryEdges(IterStack<int>& edges, const BitVector* region) override;
    int boundaryEdges(IGrid_EdgeSet& edges, const BitVector* region) override;
    int traceLoop(int edge, IterStack<int>& loop) override;
    bool viewDirection(int point, double* out) override;
    int connectedRegion(int seed, const BitVector& within, BitVector& region) override;
    int regionInMask(int seed, BitVector& region) override;
    bool scanAxes(NaxVector& columnAxis, NaxVector& rowAxis) override;
    // Flag 0: keeps the valid points; any other flag leaves the set alone.
    void rewriteSet(BitVector& set, int flag) override;
    bool positionAt(double row, double column, NaxVector& out) override;
    bool colourAt(double row, double column, float* rgb) override;

private:
    // The present corners of the quad holding (row, column) and their
    // renormalised weights; answers how many (0: none carries weight).
    int quadWeights(double row, double column, int corners[4], double weights[4]);
    // Calls f(code) for every boundary edge of the region, in code order.
    template <class F>
    int forEachBoundaryEdge(const BitVector* region, F f);
    // The point of the region in the cell one step from `point` in
    // direction d (0 to 3), 0 for none.
    int neighbourIn(int point, int d, const BitVector& region);

    IScan* scan_ = nullptr;  // not owned
    const BitVector* mask_ = nullptr;
};
