#pragma once
// Union-find (disjoint sets) for the connected-component searches of the
// point-cloud modifiers. LumUnionFind is a weighted union-find over dense
// node numbers 1..n kept in a paged array, so that sets over millions of
// points can be swapped out with the other point data. LumSparseUnionFind
// accepts arbitrary integer ids and maps each to a node through a hash
// table: the node of an id is the table slot that holds it.
//
// Ids are what callers see, nodes are internal numbers (for the dense form
// the two are the same). Every node starts as its own root with weight 1;
// `unite` hangs the lighter root under the heavier one (ties keep the first
// argument's root) and adds the weights, `join` always hangs the second set
// under the first. `find` compresses the whole path it walks.

#include <memory>

#include "frame/nax_object.h"
#include "runtime/lum_hash_table.h"
#include "runtime/nax_mm_array.h"

class BitVector;

class IUnionFind : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IUnionFind";

    virtual void setSize(int n) = 0;                   // [6]
    virtual int findRoot(int id) = 0;                  // [7] the id of the root of id's set
    virtual void join(int a, int b) = 0;               // [8] b's root under a's root
    virtual void setWeight(int id, float weight) = 0;  // [9] the weight of id's root
    virtual float weight(int id) = 0;                  // [10] the weight of id's root
};

class LumUnionFind : public virtual IUnionFind {
public:
    static constexpr const char kClassName[] = "LumUnionFind";

    struct Node {
        float weight;
        int parent;  // a root is its own parent
    };
    using NodeArray = NaxMM::Array<Node, NaxMM::Splitter<Node>>;

    // One node (node 0), no regular nodes.
    LumUnionFind();
    // Regular nodes 1..n, each its own set of weight 1.
    explicit LumUnionFind(int n);
    LumUnionFind(const LumUnionFind& other);
    LumUnionFind& operator=(const LumUnionFind&) = delete;
    ~LumUnionFind() override;

    // Answers "LumUnionFind", "INaxUnknown" and "IUnionFind".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Calls initNodes.
    void setSize(int n) override;
    int findRoot(int id) override;
    void join(int a, int b) override;
    void setWeight(int id, float weight) override;
    float weight(int id) override;

    // [11] n + 1 nodes (new ones zero), then reset.
    virtual void initNodes(int n);
    // [12] Every node 1..count becomes {1, itself}.
    virtual void reset();
    // [13] The node of an id.
    virtual int nodeOf(int id) { return id; }
    // [14] The id of a node.
    virtual int idOf(int node) { return node; }

    // The root of a node's set; every node on the way is hung onto it.
    int find(int node);
    // Weighted union of the sets of ids a and b; answers the id of the root
    // that remains.
    int unite(int a, int b);
    bool isSameSet(int a, int b) { return find(nodeOf(a)) == find(nodeOf(b)); }

    // The number of regular nodes.
    int count() const { return count_; }
    Node node(int i) const { return nodes_->get(i); }

private:
    Node nodeAt(int i) const { return nodes_->get(i); }
    void setNode(int i, const Node& n) { nodes_->set(i, n); }

    std::unique_ptr<NodeArray> nodes_;
    int count_ = 0;
};

// A union-find over arbitrary int ids, at most `capacity` of them. Node i
// is slot i of the id table; an id never added maps to node 0, whose id is
// 0 (the table's key bytes start zero).
class LumSparseUnionFind : public LumUnionFind {
public:
    explicit LumSparseUnionFind(int capacity);
    LumSparseUnionFind(const LumSparseUnionFind& other) = default;
    ~LumSparseUnionFind() override = default;

    // The node array is sized once, from the id table.
    void setSize(int n) override;
    void initNodes(int n) override;
    int nodeOf(int id) override { return ids_.find(id); }
    int idOf(int node) override { return ids_.keyOf(node); }

    // Adds an id; answers its node (0 when the table is full).
    int addId(int id);
    // Adds every member.
    void addIds(const BitVector& members);

    int idCount() const { return idCount_; }
    int capacity() const { return capacity_; }
    const LumHashTable<int>& ids() const { return ids_; }

private:
    LumHashTable<int> ids_;
    int idCount_ = 0;
    int capacity_ = 0;
};
