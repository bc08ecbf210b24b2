/*
 * Keeps disjoint sets as parent links in a paged node array. Public calls turn ids into nodes with
 * nodeOf(), climb to the roots with find(), and change only root nodes when sets merge or get a
 * weight. The sparse form reuses all of this by overriding the two mappings, with hash table slots
 * as nodes.
 */
#include "runtime/lum_union_find.h"

#include "frame/query_context.h"
#include "runtime/bit_vector.h"

LumUnionFind::LumUnionFind() : nodes_(std::make_unique<NodeArray>(1, 1)) {}

LumUnionFind::LumUnionFind(int n)
    : nodes_(std::make_unique<NodeArray>((n > 0 ? n : 0) + 2, 1)), count_(n > 0 ? n : 0) {
    // Virtual calls made in a constructor do not reach a derived class, and the qualified name
    // makes that plain.
    LumUnionFind::reset();
}

LumUnionFind::LumUnionFind(const LumUnionFind& other)
    : INaxUnknown(other),
      IUnionFind(other),
      nodes_(std::make_unique<NodeArray>(*other.nodes_)),
      count_(other.count_) {}

LumUnionFind::~LumUnionFind() = default;

bool LumUnionFind::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IUnionFind*>(this),
                              IUnionFind::kInterfaceName);
}

void LumUnionFind::setSize(int n) {
    // Goes through the virtual initNodes(), so a derived class can replace the sizing.
    initNodes(n);
}

void LumUnionFind::initNodes(int n) {
    if (n < 0) n = 0;
    nodes_->setSize(n + 1, -1, true);
    // Must be set before reset(), which loops up to count_.
    count_ = n;
    reset();
}

void LumUnionFind::reset() {
    for (int i = 1; i <= count_; ++i)
        setNode(i, Node{1.0f, i});
}

int LumUnionFind::find(int a) {
    int root = a;
    for (int parent = nodeAt(root).parent; parent != root; parent = nodeAt(root).parent)
        root = parent;
    // Second pass: every node on the path gets the root as parent.
    while (a != root) {
        // Nodes are read as copies, so a change counts only once setNode() writes it back. The old
        // parent is saved first, as it is the next stop: for 4 -> 3 -> 2 -> 1, the nodes 4, 3 and
        // 2 all end up pointing at 1.
        Node n = nodeAt(a);
        const int next = n.parent;
        n.parent = root;
        setNode(a, n);
        a = next;
    }
    return root;
}

int LumUnionFind::findRoot(int id) {
    return idOf(find(nodeOf(id)));
}

void LumUnionFind::join(int a, int b) {
    const int ra = find(nodeOf(a));
    const int rb = find(nodeOf(b));
    // Without this return, joining a set with itself would double its root's weight.
    if (ra == rb) return;
    Node nb = nodeAt(rb);
    nb.parent = ra;
    Node na = nodeAt(ra);
    na.weight += nb.weight;
    setNode(rb, nb);
    setNode(ra, na);
}

int LumUnionFind::unite(int a, int b) {
    const int ra = find(nodeOf(a));
    const int rb = find(nodeOf(b));
    if (ra == rb) return idOf(ra);
    Node na = nodeAt(ra);
    Node nb = nodeAt(rb);
    const float total = na.weight + nb.weight;
    int result;
    // Weights 2 and 3 leave b's root with 5; at 1 and 1 the strict test keeps a's root with 2.
    if (nb.weight > na.weight) {
        na.parent = rb;
        nb.weight = total;
        result = rb;
    } else {
        nb.parent = ra;
        na.weight = total;
        result = ra;
    }
    setNode(ra, na);
    setNode(rb, nb);
    return idOf(result);
}

void LumUnionFind::setWeight(int id, float weight) {
    // Only a root's weight is ever used, so the value replaces that of the whole set and steers
    // later unite() calls.
    const int root = find(nodeOf(id));
    Node n = nodeAt(root);
    n.weight = weight;
    setNode(root, n);
}

float LumUnionFind::weight(int id) {
    // Even this query writes to the nodes, since find() shortens the path.
    return nodeAt(find(nodeOf(id))).weight;
}

// ---- sparse -----------------------------------------------------------------

LumSparseUnionFind::LumSparseUnionFind(int capacity)
    : LumUnionFind(LumHashTable<int>::slotCountFor(capacity)),
      ids_(capacity),
      capacity_(capacity) {}

// Resizing does nothing here: nodes are slots of the id table, and the two must keep matching.
void LumSparseUnionFind::setSize(int) {}

void LumSparseUnionFind::initNodes(int) {}

int LumSparseUnionFind::addId(int id) {
    ++idCount_;
    // The slot is the node, and the base constructor has already made each node its own root, so a
    // new id needs no further set-up.
    return ids_.insert(id);
}

void LumSparseUnionFind::addIds(const BitVector& members) {
    idCount_ += members.getNumSet();
    members.forEachMember(0, [this](int id) {
        ids_.insert(id);
        return true;
    });
}
