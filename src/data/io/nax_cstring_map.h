#pragma once
// NaxCStringMap<T>: a chained hash map from a borrowed zero-terminated text
// to a value. Keys are not copied: the texts must outlive the map (in
// practice they are literals). Keys hash with lumStrHash, and equality is an
// exact byte comparison, so look-up is case sensitive.

#include <cstring>

#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "geometry/table_prime.h"

template <class T>
class NaxCStringMap {
public:
    // 17 buckets for a hint of 2 or less, else the first table prime above
    // hint - 1. The buckets are allocated at the first insertion.
    explicit NaxCStringMap(int sizeHint = 0) : bucketCount_(bucketsFor(sizeHint)) {}
    NaxCStringMap(const NaxCStringMap&) = delete;
    NaxCStringMap& operator=(const NaxCStringMap&) = delete;
    ~NaxCStringMap() { clear(); }

    // The value of the key, created as T{} at the head of its chain when
    // absent. A null key is refused with the report "data_": the answer is
    // then a scratch value outside the map.
    T& insert(const char* key) {
        if (!key) {
            naxAssert("data_", "naxcstringmap", 40);
            refused_ = T{};
            return refused_;
        }
        const int bucket = bucketOf(key);
        if (buckets_) {
            for (Node* n = buckets_[bucket]; n; n = n->next)
                if (std::strcmp(n->key, key) == 0) return n->value;
        } else {
            buckets_ = new Node*[static_cast<size_t>(bucketCount_)]();
        }
        Node* node = new Node{bucket, key, T{}, buckets_[bucket]};
        buckets_[bucket] = node;
        ++count_;
        return node->value;
    }

    // False when the key is null or absent; else stores its value.
    bool lookup(const char* key, T& value) const {
        if (!buckets_ || !key) return false;
        for (const Node* n = buckets_[bucketOf(key)]; n; n = n->next) {
            if (std::strcmp(n->key, key) == 0) {
                value = n->value;
                return true;
            }
        }
        return false;
    }

    // Deletes every entry and the bucket array; the bucket count stays.
    void clear() {
        if (buckets_) {
            for (int b = 0; b < bucketCount_; ++b) {
                for (Node* n = buckets_[b]; n;) {
                    Node* next = n->next;
                    delete n;
                    n = next;
                }
            }
            delete[] buckets_;
            buckets_ = nullptr;
        }
        count_ = 0;
    }

    // Clears, then uses `count` buckets (at least 1), allocated at once when asked.
    void reset(int count, bool allocate) {
        clear();
        bucketCount_ = count > 0 ? count : 1;
        if (allocate) buckets_ = new Node*[static_cast<size_t>(bucketCount_)]();
    }

    int count() const { return count_; }
    int bucketCount() const { return bucketCount_; }

private:
    struct Node {
        int bucket;
        const char* key;
        T value;
        Node* next;
    };

    static int bucketsFor(int sizeHint) {
        return sizeHint <= 2 ? 17 : static_cast<int>(nextTablePrime(unsigned(sizeHint - 1)));
    }
    int bucketOf(const char* key) const {
        return static_cast<int>(lumStrHash(key) % unsigned(bucketCount_));
    }

    Node** buckets_ = nullptr;
    int bucketCount_;
    int count_ = 0;
    T refused_{};
};
