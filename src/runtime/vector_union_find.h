#pragma once
// VectorUnionFind: a plain union-find over a growable int array of parent
// nodes (indices from 0; a root is its own parent). Besides linking it
// answers depth queries along a node's path: the node a given number of
// steps below the root.

#include <cstddef>
#include <vector>

class BitVector;
template <class T>
class BlockStack;

class VectorUnionFind {
public:
    // Nodes 0..n - 1, every parent 0.
    explicit VectorUnionFind(int n = 0);

    // Every member becomes its own root (the array grows to cover them).
    void addMembers(const BitVector& members);
    // Every listed value (items 1..count) becomes its own root.
    void addMembers(const BlockStack<int>& values);

    // The node `depth` steps below the root on the path from i to its root
    // (depth 0: the root); -1 when the path is shorter than depth + 1 or i
    // is not a node. The path walked is kept (i first, root last).
    int ancestor(int i, int depth);
    // ancestor(i, depth), then every node on the path from i up to that
    // node (itself excluded) gets it as parent.
    int findCompress(int i, int depth);
    // The root of b goes under the root of a.
    void link(int a, int b);
    // Of the two roots, the smaller number goes under the larger.
    void linkOrdered(int a, int b);
    // Afterwards every node's parent is its root.
    void flatten();

    int size() const { return static_cast<int>(parent_.size()); }
    int parent(int i) const { return parent_[static_cast<size_t>(i)]; }
    // The path of the last walk, i first.
    const std::vector<int>& path() const { return path_; }

private:
    void cover(int i);
    int root(int i) { return ancestor(i, 0); }

    std::vector<int> parent_;
    std::vector<int> path_;
};
