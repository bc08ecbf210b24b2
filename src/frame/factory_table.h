#pragma once
// FactoryTable: the class registry's chained hash table from identifier to
// class factory. The hash is the identifier's Data1; new nodes go to the head
// of their chain; the table starts with 131 buckets and grows to the next
// table prime once the count reaches 0.8 x the bucket count. Nothing is ever
// removed. FactoryIterator walks it bucket by bucket, each chain from its head.

#include "frame/nax_id.h"

class NaxItemFactory;

struct FactoryNode {
    unsigned bucket = 0;
    NaxID id;
    NaxItemFactory* factory = nullptr;  // not owned
    FactoryNode* next = nullptr;
};

class FactoryTable {
public:
    FactoryTable();
    FactoryTable(const FactoryTable&) = delete;
    FactoryTable& operator=(const FactoryTable&) = delete;
    ~FactoryTable();

    // The node of `id`, or null.
    FactoryNode* find(const NaxID& id) const;
    // The factory slot of `id`, making a node with a null factory when the
    // identifier is new.
    NaxItemFactory** findOrCreate(const NaxID& id);
    // Relinks every node into `newCount` buckets; nothing for 0, an unchanged
    // count or a table without buckets.
    void rehash(unsigned newCount);

    unsigned bucketCount() const { return bucketCount_; }
    int count() const { return count_; }

    // The first node in iteration order, or null.
    FactoryNode* firstNode() const;
    // The node after `node` in the table's present iteration order, or null.
    FactoryNode* nextNode(const FactoryNode* node) const;

private:
    FactoryNode** buckets_ = nullptr;
    unsigned bucketCount_;
    int count_ = 0;
};

// An enumeration of a table. It remembers the node it reported last and
// finds the next one in the table as it is at that moment, so a rehash
// between two steps never leaves it reading a freed bucket array (an
// insertion between the steps may still make it skip or repeat entries).
class FactoryIterator {
public:
    explicit FactoryIterator(const FactoryTable* table) : table_(table) {}

    // Restarts at the first node; false on an empty table, *out unchanged.
    bool first(NaxID* out);
    // The next node; false once every node was reported, or before `first`.
    bool next(NaxID* out);

    const NaxID& currentId() const { return currentId_; }
    NaxItemFactory* currentFactory() const { return currentFactory_; }

private:
    bool report(FactoryNode* node, NaxID* out);

    enum class State { notStarted, running, finished };
    const FactoryTable* table_;
    State state_ = State::notStarted;
    const FactoryNode* current_ = nullptr;
    NaxID currentId_;
    NaxItemFactory* currentFactory_ = nullptr;
};
