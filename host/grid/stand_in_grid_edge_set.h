#pragma once
// The stand-in host's grid edge set ("IGrid_EdgeSet"): the members are the
// bits of a bit vector indexed by edge code, so membership is one bit test
// and the walk in code order follows the set bits.

#include "frame/query_context.h"
#include "host_api/igrid_edge_set.h"
#include "runtime/bit_vector.h"

class StandInGridEdgeSet : public virtual IGrid_EdgeSet {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInGridEdgeSet"; }

    bool add(int edge) override;
    bool remove(int edge) override;
    bool contains(int edge) override { return edge >= 8 && codes_.isSet(edge); }
    void clear() override { codes_.clearAll(); }
    int size() override { return codes_.getNumSet(); }
    IGrid_EdgeSet* copy() override;
    int edgeAfter(int edge) override;
    int nextEdge() override { return edgeAfter(0); }
    void remap(const NaxMM::IntArray& permutation) override;

private:
    BitVector codes_;
};
