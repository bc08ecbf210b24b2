#include "runtime/lum_hash_table.h"

#include <climits>
#include <cstring>

#include "runtime/lum_alloc.h"
#include "runtime/lum_primes.h"
#include "runtime/lum_random.h"

namespace {

// The seed of the multiplier generator every table starts from.
constexpr int kMultiplierSeed = 0x4A5B17;

}  // namespace

int LumBaseHashTable::slotCountFor(int n) {
    const int64_t doubled = 2 * static_cast<int64_t>(n > 0 ? n : 0);
    const int slots = nextPrime(doubled > INT_MAX ? INT_MAX : static_cast<int>(doubled));
    return slots < 3 ? 3 : slots;
}

LumBaseHashTable::LumBaseHashTable(int n, int keyLength)
    : size_(slotCountFor(n)), keyLength_(keyLength > 0 ? keyLength : 1), used_(10), live_(10) {
    lumMallocT(multipliers_, keyLength_);
    // Slots 0..size_; a slot count beyond an int is memory that cannot be had.
    const int64_t slots = static_cast<int64_t>(size_) + 1;
    void* raw = nullptr;
    lumMalloc(&raw, keyLength_, slots > INT_MAX ? -1 : static_cast<int>(slots));
    keys_ = static_cast<uint8_t*>(raw);
    std::memset(keys_, 0, static_cast<size_t>(slots) * static_cast<size_t>(keyLength_));

    // Each multiplier lies in 1..r, small enough that the weighted byte sum
    // of a key stays below 2^31.
    const int m = 0x7FFFFF / keyLength_;
    int range = size_ < m ? size_ - 1 : m - 1;
    if (range < 1) range = 1;
    LumRandom random(kMultiplierSeed);
    for (int i = 0; i < keyLength_; ++i)
        multipliers_[i] = random.nextInt(range) + 1;
}

LumBaseHashTable::LumBaseHashTable(const LumBaseHashTable& other)
    : NaxShared(other),
      size_(other.size_),
      keyLength_(other.keyLength_),
      used_(other.used_),
      live_(other.live_) {
    lumMallocT(multipliers_, keyLength_);
    std::memcpy(multipliers_, other.multipliers_, sizeof(int) * static_cast<size_t>(keyLength_));
    void* raw = nullptr;
    lumMalloc(&raw, keyLength_, size_ + 1);
    keys_ = static_cast<uint8_t*>(raw);
    std::memcpy(keys_, other.keys_,
                (static_cast<size_t>(size_) + 1) * static_cast<size_t>(keyLength_));
}

LumBaseHashTable::~LumBaseHashTable() {
    lumFree(keys_);
    lumFree(multipliers_);
}

int LumBaseHashTable::hash(const uint8_t* key) const {
    int64_t sum = 0;
    for (int i = 0; i < keyLength_; ++i)
        sum += static_cast<int64_t>(key[i]) * multipliers_[i];
    return static_cast<int>(sum % size_);
}

bool LumBaseHashTable::equalAt(int slot, const uint8_t* key) const {
    return std::memcmp(keys_ + static_cast<size_t>(slot) * keyLength_, key,
                       static_cast<size_t>(keyLength_)) == 0;
}

int LumBaseHashTable::find(const void* key) const {
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    const int h = hash(bytes);
    const int t = step(h);
    int s = h + 1;
    // At most `size_` probes: a table whose slots were all used once has no
    // unused slot to end the chain.
    for (int probes = 0; probes < size_ && used_.isSet(s); ++probes) {
        if (live_.isSet(s) && equalAt(s, bytes)) return s;
        s = nextSlot(s, t);
    }
    return 0;
}

int LumBaseHashTable::insert(const void* key) {
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    const int h = hash(bytes);
    const int t = step(h);
    int s = h + 1;
    // The chain runs through every used slot, so that a live equal key
    // behind a removed one is found before the key would be stored twice;
    // the key then goes into the first non-live slot passed.
    int target = 0;
    for (int probes = 0; probes < size_; ++probes) {
        if (!used_.isSet(s)) {
            if (!target) target = s;
            break;
        }
        if (live_.isSet(s)) {
            if (equalAt(s, bytes)) return s;
        } else if (!target) {
            target = s;
        }
        s = nextSlot(s, t);
    }
    if (!target) return 0;  // every slot holds a live key
    used_.set(target);
    live_.set(target);
    std::memcpy(keys_ + static_cast<size_t>(target) * keyLength_, bytes,
                static_cast<size_t>(keyLength_));
    return target;
}

bool LumBaseHashTable::remove(const void* key) {
    const int slot = find(key);
    if (!slot) return false;
    live_.clear(slot);
    return true;
}

void LumBaseHashTable::removeAt(int slot) {
    if (slot > 0 && slot <= size_) live_.clear(slot);
}

const uint8_t* LumBaseHashTable::keyAt(int slot) const {
    if (slot < 0 || slot > size_) return nullptr;
    return keys_ + static_cast<size_t>(slot) * keyLength_;
}
