#pragma once
// IntHashMap: a chained hash map from int keys to int values, for the
// point-number-to-local-index maps of the algorithms. A key goes into
// bucket (key modulo the bucket count) as an unsigned number, at the head
// of its chain. The map starts with 17 buckets and grows to the next table
// prime (nextTablePrime) above the bucket count once the number of entries
// reaches 0.8 x the bucket count. Entries are never removed one by one.

#include <vector>

class IntHashMap {
public:
    IntHashMap();

    // Sets the value of the key (a new entry when the key is absent).
    void put(int key, int value);
    // The value of the key, or `absent` when the map has none.
    int get(int key, int absent = -1) const;
    int size() const { return count_; }
    int bucketCount() const { return static_cast<int>(buckets_.size()); }
    // Removes every entry; the map goes back to 17 buckets.
    void clear();

private:
    struct Node {
        int key;
        int value;
        int next;  // index of the next node of the chain, -1 at its end
    };
    int bucketOf(int key) const {
        return static_cast<int>(static_cast<unsigned>(key) % buckets_.size());
    }
    void grow();

    std::vector<int> buckets_;  // first node of each chain, -1 when empty
    std::vector<Node> nodes_;
    int count_ = 0;
};
