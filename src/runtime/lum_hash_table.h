#pragma once
// LumBaseHashTable: a fixed-size open-addressing set of fixed-length byte
// keys. Inserting a key answers the slot that holds it, and callers use that
// slot number as a dense index (the sparse union-find uses slots as node
// numbers). The table never grows: it is built for an expected number of
// keys with about twice as many slots, a prime (at least 3) chosen by
// nextPrime.
//
// Slots are numbered 1..size; slot 0 is never used and answers "absent".
// The hash is the sum of the key bytes times one multiplier per byte, modulo
// the size; the probe sequence starts at h + 1 and steps by h mod (size - 2)
// + 1 (mod size), so with a prime size every slot is reached within `size`
// probes. `used_` marks slots that ever held a key, `live_` those that hold
// one now: a removal clears only the live bit, so the probe chains through
// the slot stay intact.
//
// The multipliers come from a generator private to the table (the same
// sequence for every table), never from the C library's rand, so building a
// table neither depends on nor disturbs any other random sequence.
//
// Key bytes are zero-filled at construction: slot 0 and unused slots read
// as zero bytes.

#include <cstdint>
#include <type_traits>

#include "runtime/bit_vector.h"

class LumBaseHashTable : public NaxShared {
public:
    // A table for n expected keys of keyLength bytes each.
    LumBaseHashTable(int n, int keyLength);
    LumBaseHashTable(const LumBaseHashTable& other);
    LumBaseHashTable& operator=(const LumBaseHashTable&) = delete;
    ~LumBaseHashTable() override;

    // The number of slots for n expected keys: nextPrime(2 n), at least 3.
    static int slotCountFor(int n);

    // The slot of a live equal key, 0 when absent.
    int find(const void* key) const;
    // The slot of a live equal key when there is one; otherwise the key goes
    // into the first slot of its probe chain that holds no live key. 0 when
    // every slot holds a live key (the key is not stored).
    int insert(const void* key);
    // Clears the live bit of the key's slot; false when the key is absent.
    bool remove(const void* key);
    // Clears the slot's live bit when set.
    void removeAt(int slot);
    // The key bytes of a slot (0..size); null outside.
    const uint8_t* keyAt(int slot) const;

    bool isLive(int slot) const { return live_.isSet(slot); }
    int size() const { return size_; }
    int keyLength() const { return keyLength_; }

private:
    int hash(const uint8_t* key) const;
    int step(int h) const { return h % (size_ - 2); }
    int nextSlot(int s, int t) const { return ((s + t) % size_) + 1; }
    bool equalAt(int slot, const uint8_t* key) const;

    uint8_t* keys_ = nullptr;
    int size_ = 0;
    int keyLength_ = 0;
    int* multipliers_ = nullptr;
    BitVector used_;
    BitVector live_;
};

// The table for integer keys: a key is the integer's bytes, least
// significant first.
template <class K>
class LumHashTable : public LumBaseHashTable {
    static_assert(std::is_integral_v<K>, "integer keys");

public:
    explicit LumHashTable(int n) : LumBaseHashTable(n, static_cast<int>(sizeof(K))) {}

    int find(K key) const {
        uint8_t bytes[sizeof(K)];
        encode(key, bytes);
        return LumBaseHashTable::find(bytes);
    }
    int insert(K key) {
        uint8_t bytes[sizeof(K)];
        encode(key, bytes);
        return LumBaseHashTable::insert(bytes);
    }
    bool remove(K key) {
        uint8_t bytes[sizeof(K)];
        encode(key, bytes);
        return LumBaseHashTable::remove(bytes);
    }
    // The key held by a slot; 0 for slot 0, an unused slot or one outside.
    K keyOf(int slot) const {
        const uint8_t* bytes = keyAt(slot);
        if (!bytes) return 0;
        using U = std::make_unsigned_t<K>;
        U value = 0;
        for (int i = static_cast<int>(sizeof(K)) - 1; i >= 0; --i)
            value = static_cast<U>((value << 8) | bytes[i]);
        return static_cast<K>(value);
    }

private:
    static void encode(K key, uint8_t* bytes) {
        using U = std::make_unsigned_t<K>;
        U value = static_cast<U>(key);
        for (size_t i = 0; i < sizeof(K); ++i) {
            bytes[i] = static_cast<uint8_t>(value & 0xFF);
            value = static_cast<U>(value >> 8);
        }
    }
};
