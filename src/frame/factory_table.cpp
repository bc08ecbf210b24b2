/*
 * Maps identifiers to factory slots through chained buckets that are allocated at the first
 * insertion, so lookups and walks treat a missing array as an empty table. Each node stores its
 * own bucket number, which lets a walk resume from a node alone. Growth happens inside an
 * insertion and has to keep that number in step with the chains.
 */
#include "frame/factory_table.h"

#include "geometry/table_prime.h"

FactoryTable::FactoryTable() : bucketCount_(nextTablePrime(99)) {}

FactoryTable::~FactoryTable() {
    if (!buckets_) return;
    for (unsigned b = 0; b < bucketCount_; ++b) {
        FactoryNode* node = buckets_[b];
        while (node) {
            FactoryNode* next = node->next;
            delete node;
            node = next;
        }
    }
    delete[] buckets_;
}

FactoryNode* FactoryTable::find(const NaxID& id) const {
    if (!buckets_) return nullptr;
    for (FactoryNode* node = buckets_[id.hash() % bucketCount_]; node; node = node->next)
        if (node->id == id) return node;
    return nullptr;
}

NaxItemFactory** FactoryTable::findOrCreate(const NaxID& id) {
    if (FactoryNode* existing = find(id)) return &existing->factory;
    if (!buckets_) buckets_ = new FactoryNode*[bucketCount_]();
    const unsigned bucket = id.hash() % bucketCount_;
    FactoryNode* node = new FactoryNode{bucket, id, nullptr, buckets_[bucket]};
    buckets_[bucket] = node;
    ++count_;
    // With 131 buckets the limit is 104.8, so the 105th node triggers growth. The slot returned
    // below stays valid, because rehash relinks the nodes instead of copying them.
    if (count_ >= 0.8 * bucketCount_) rehash(nextTablePrime(bucketCount_));
    return &node->factory;
}

void FactoryTable::rehash(unsigned newCount) {
    if (newCount == 0 || newCount == bucketCount_ || !buckets_) return;
    FactoryNode** fresh = new FactoryNode*[newCount]();
    for (unsigned b = 0; b < bucketCount_; ++b) {
        FactoryNode* node = buckets_[b];
        while (node) {
            FactoryNode* next = node->next;
            // The stored number must follow the move, since nextNode starts its search for the
            // next chain from it.
            node->bucket = node->id.hash() % newCount;
            node->next = fresh[node->bucket];
            fresh[node->bucket] = node;
            node = next;
        }
    }
    delete[] buckets_;
    buckets_ = fresh;
    bucketCount_ = newCount;
}

FactoryNode* FactoryTable::firstNode() const {
    if (!buckets_) return nullptr;
    for (unsigned b = 0; b < bucketCount_; ++b)
        if (buckets_[b]) return buckets_[b];
    return nullptr;
}

FactoryNode* FactoryTable::nextNode(const FactoryNode* node) const {
    if (!node || !buckets_) return nullptr;
    if (node->next) return node->next;
    for (unsigned b = node->bucket + 1; b < bucketCount_; ++b)
        if (buckets_[b]) return buckets_[b];
    return nullptr;
}

bool FactoryIterator::report(FactoryNode* node, NaxID* out) {
    if (!node) {
        // Ending the walk leaves currentId_ and currentFactory_ at the entry reported last.
        state_ = State::finished;
        current_ = nullptr;
        return false;
    }
    state_ = State::running;
    current_ = node;
    currentId_ = node->id;
    currentFactory_ = node->factory;
    if (out) *out = node->id;
    return true;
}

bool FactoryIterator::first(NaxID* out) {
    state_ = State::notStarted;
    current_ = nullptr;
    return report(table_ ? table_->firstNode() : nullptr, out);
}

bool FactoryIterator::next(NaxID* out) {
    // State running is reached only after table_ has supplied a node, so this test also keeps a
    // null table from being dereferenced.
    if (state_ != State::running) return false;
    return report(table_->nextNode(current_), out);
}
