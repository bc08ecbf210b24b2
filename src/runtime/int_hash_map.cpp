/*
 * Keeps all entries in one vector and threads the bucket chains through it by index, so the links
 * survive when the vector reallocates. Lookups and updates walk a chain from its head to -1.
 * Growth keeps every node in place and rebuilds only the heads and links.
 */
#include "runtime/int_hash_map.h"

#include "geometry/table_prime.h"

namespace {

constexpr int kFirstBuckets = 17;

}  // namespace

IntHashMap::IntHashMap() : buckets_(kFirstBuckets, -1) {}

void IntHashMap::clear() {
    buckets_.assign(kFirstBuckets, -1);
    nodes_.clear();
    count_ = 0;
}

void IntHashMap::put(int key, int value) {
    for (int n = buckets_[static_cast<std::size_t>(bucketOf(key))]; n >= 0;
         n = nodes_[static_cast<std::size_t>(n)].next) {
        if (nodes_[static_cast<std::size_t>(n)].key == key) {
            nodes_[static_cast<std::size_t>(n)].value = value;
            return;
        }
    }
    // With 17 buckets the 14th new key triggers growth: 10 * 14 = 140 reaches 8 * 17 = 136, while
    // 130 does not.
    if (10 * static_cast<long long>(count_ + 1) >= 8 * static_cast<long long>(buckets_.size()))
        grow();
    // Computed only after grow(), which changes the modulus.
    const std::size_t bucket = static_cast<std::size_t>(bucketOf(key));
    nodes_.push_back({key, value, buckets_[bucket]});
    buckets_[bucket] = static_cast<int>(nodes_.size()) - 1;
    ++count_;
}

int IntHashMap::get(int key, int absent) const {
    for (int n = buckets_[static_cast<std::size_t>(bucketOf(key))]; n >= 0;
         n = nodes_[static_cast<std::size_t>(n)].next) {
        if (nodes_[static_cast<std::size_t>(n)].key == key)
            return nodes_[static_cast<std::size_t>(n)].value;
    }
    return absent;
}

void IntHashMap::grow() {
    // Old links are meaningless under the new bucket count, so every chain restarts empty.
    buckets_.assign(nextTablePrime(static_cast<unsigned>(buckets_.size())), -1);
    for (std::size_t n = 0; n < nodes_.size(); ++n) {
        const std::size_t bucket = static_cast<std::size_t>(bucketOf(nodes_[n].key));
        nodes_[n].next = buckets_[bucket];
        buckets_[bucket] = static_cast<int>(n);
    }
}
