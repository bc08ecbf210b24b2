/*
 * Keeps a forest of parent links in an array and answers root and depth queries by walking from a
 * node up to its root. Each walk leaves its nodes in path_, which compression then reads, so path_
 * describes only the latest walk.
 */
#include "runtime/vector_union_find.h"

#include "frame/host_hook.h"
#include "runtime/bit_vector.h"
#include "runtime/block_stack.h"

VectorUnionFind::VectorUnionFind(int n) : parent_(static_cast<size_t>(n > 0 ? n : 0), 0) {}

void VectorUnionFind::cover(int i) {
    // New nodes get parent 0, not themselves; addMembers then makes the listed ones roots.
    if (i >= size()) parent_.resize(static_cast<size_t>(i) + 1, 0);
}

void VectorUnionFind::addMembers(const BitVector& members) {
    const int last = members.prevSet(members.lastIndex() + 1);
    if (last < 0) return;
    cover(last);
    members.forEachMember(0, [this](int i) {
        parent_[static_cast<size_t>(i)] = i;
        return true;
    });
}

void VectorUnionFind::addMembers(const BlockStack<int>& values) {
    for (int k = 1; k <= values.count(); ++k) {
        const int v = values.get(k);
        if (v < 0) continue;
        cover(v);
        parent_[static_cast<size_t>(v)] = v;
    }
}

int VectorUnionFind::ancestor(int i, int depth) {
    path_.clear();
    if (i < 0 || i >= size()) return -1;
    // A well-formed forest has no path longer than its node count; the
    // limit keeps a cycle from running forever.
    const size_t limit = parent_.size();
    path_.push_back(i);
    while (path_.size() <= limit) {
        const int p = parent_[static_cast<size_t>(path_.back())];
        if (p == path_.back() || p < 0 || p >= size()) break;
        path_.push_back(p);
    }
    // Only a root is its own parent, so a walk stopped by a cycle or by a parent out of range ends
    // here with -1.
    if (path_.back() != parent_[static_cast<size_t>(path_.back())]) {
        naxAssert("temp.back() == data[temp.back()]", "unionfind", 344);
        return -1;
    }
    if (depth < 0 || static_cast<size_t>(depth) >= path_.size()) return -1;
    // With path 7, 5, 1, depth 0 reads index 2 (node 1) and depth 1 reads index 1 (node 5).
    return path_[path_.size() - 1 - static_cast<size_t>(depth)];
}

int VectorUnionFind::findCompress(int i, int depth) {
    const int r = ancestor(i, depth);
    if (r < 0) return r;
    // For path 7, 5, 3, 1 and depth 1, nodes 7 and 5 get parent 3, while 3 stays under 1.
    for (int node : path_) {
        if (node == r) break;
        parent_[static_cast<size_t>(node)] = r;
    }
    return r;
}

void VectorUnionFind::link(int a, int b) {
    const int ra = root(a);
    const int rb = root(b);
    if (ra < 0 || rb < 0) return;
    parent_[static_cast<size_t>(rb)] = ra;
}

void VectorUnionFind::linkOrdered(int a, int b) {
    const int ra = root(a);
    const int rb = root(b);
    if (ra < 0 || rb < 0 || ra == rb) return;
    // Roots 4 and 9 make 9 the parent of 4.
    if (ra < rb)
        parent_[static_cast<size_t>(ra)] = rb;
    else
        parent_[static_cast<size_t>(rb)] = ra;
}

void VectorUnionFind::flatten() {
    for (int i = 0; i < size(); ++i)
        findCompress(i, 0);
}
