#pragma once
// BitVector: the module's set of non-negative integers (selections, deletion
// masks, visited flags, results). Bit i lies in word i >> 5 at bit position
// i & 31. The words live in a plain lumMalloc array while the vector is
// small and in a paged word store (NaxMM::Array with BitVectorSplitter, 2048
// words per block) once it needs more than 4095 words, so that very large
// selections can be swapped out by the host memory manager:
// - a new vector uses the paged store above 4095 words; a copy uses the kind
//   of store its source has;
// - growing a plain vector beyond 4096 words moves it to the paged store; a
//   plain vector otherwise grows up to at most 6144 words;
// - shrinking a paged vector below 1536 words moves it back to a plain array.
//
// lastIndex is the highest valid bit index, always one below a multiple of
// 32 (words x 32 - 1, at most INT_MAX). Indices above it and negative
// indices are never members. The member count is cached; -1 means unknown
// and is recounted on demand (reading an unknown count writes the cache).
//
// Words of the paged store beyond the vector's words are kept zero. On the
// paged store, whole-set operations write a word only when its value
// changes, so that unchanged blocks are not marked dirty.
//
// A vector is not locked: callers that share one between threads serialise
// the writes themselves.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iosfwd>

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BinInput;
class BinOutput;
class BlockBitVector;
class INaxProgress;
class INaxRandom;

namespace NaxMM {
template <class T>
struct Splitter;
}  // namespace NaxMM

class BitVector : public NaxShared {
public:
    using WordStore = NaxMM::Array<uint32_t, BitVectorSplitter>;
    using IndexMap = NaxMM::Array<int, NaxMM::Splitter<int>>;

    // The binary tag of vectors made in this module; readers compare its
    // top 24 bits.
    static constexpr uint32_t kTag = 0x315e97d6u;
    static constexpr uint32_t kTagMask = 0xffffff00u;
    // Store thresholds, in words.
    static constexpr int kPlainMaxWords = 4095;     // a new vector above it is paged
    static constexpr int kGrowPagedWords = 4096;    // growing above it moves to paged
    static constexpr int kPlainCapWords = 6144;     // a plain vector never grows beyond
    static constexpr int kShrinkPlainWords = 1536;  // shrinking below it moves to plain
    // The most words a vector holds: lastIndex stays an int.
    static constexpr int kMaxWords = 1 << 26;

    // Words for the indices 0..n (max(n >> 5, 0) + 1 words), all zero.
    explicit BitVector(int n = 0);
    BitVector(const BitVector& other);
    // The members of a block bit vector.
    explicit BitVector(const BlockBitVector& other);
    ~BitVector() override;

    // Copies words, lastIndex and count (not the tag). A paged source makes
    // this vector paged. A plain source drops a paged store; a plain array
    // that is too small is replaced by one of the source's size, a larger one
    // keeps its size with the words beyond the source zeroed.
    BitVector& operator=(const BitVector& other);
    BitVector& operator=(const BlockBitVector& other);
    // Exchanges the stores, lastIndex and count (not the tag).
    void swap(BitVector& other) noexcept;

    // ---- single bits -------------------------------------------------------

    // Sets bit i, growing the vector first when i is beyond lastIndex. False
    // (and nothing done) for a negative i.
    bool set(int i) {
        if (bvwords_ && unsigned(i) <= unsigned(lastIndex_)) {
            uint32_t& x = bvwords_[i >> 5];
            const uint32_t bit = 1u << (i & 31);
            const bool added = !(x & bit);
            x |= bit;
            if (numSet_ >= 0) numSet_ += added;
            return true;
        }
        if (large_ && unsigned(i) <= unsigned(lastIndex_)) {
            // A resident block: one record look-up; a bit already set
            // leaves the block clean.
            const int w = i >> 5;
            if (NaxMM::Block* b = large_->block(WordStore::blockOf(w))) {
                if (void* data = atomicLoadAcquire(b->data)) {
                    uint32_t& x = static_cast<uint32_t*>(data)[WordStore::slotOf(w)];
                    const uint32_t bit = 1u << (i & 31);
                    if (x & bit) return true;
                    large_->writableData(b);  // touched when due, marked dirty
                    x |= bit;
                    if (numSet_ >= 0) ++numSet_;
                    return true;
                }
            }
        }
        return setSlow(i);
    }
    // Clears bit i (nothing beyond lastIndex or below 0).
    void clear(int i) {
        if (bvwords_ && unsigned(i) <= unsigned(lastIndex_)) {
            uint32_t& x = bvwords_[i >> 5];
            const uint32_t bit = 1u << (i & 31);
            const bool removed = (x & bit) != 0;
            x &= ~bit;
            if (numSet_ > 0) numSet_ -= removed;
            return;
        }
        clearSlow(i);
    }
    void assign(int i, bool value) { value ? (void)set(i) : clear(i); }
    bool isSet(int i) const {
        if (unsigned(i) > unsigned(lastIndex_)) return false;
        const uint32_t x = bvwords_ ? bvwords_[i >> 5] : large_->get(i >> 5);
        return (x >> (i & 31)) & 1u;
    }
    // Grows to cover i, sets bit i and answers whether it was already set.
    // False (and nothing done) for a negative i.
    bool testAndSet(int i);
    // Grows to cover i and flips bit i; answers the new value of the bit.
    bool toggle(int i);

    // The member count, recounted when unknown.
    int getNumSet() const;
    // Counts the members, stores the count and answers it.
    int recountNumSet() const;
    // The cached count, -1 when unknown.
    int cachedNumSet() const { return numSet_; }
    int lastIndex() const { return lastIndex_; }
    int wordCount() const { return (lastIndex_ >> 5) + 1; }
    bool isPaged() const { return large_ != nullptr; }
    uint32_t tag() const { return *tag_; }

    // ---- search (-1 when there is no such index) ---------------------------

    // The smallest member above i (i = -1 starts at bit 0).
    int nextSet(int i) const;
    // The largest member below i.
    int prevSet(int i) const;
    // The smallest non-member above i, up to lastIndex.
    int nextClear(int i) const;
    // The largest non-member below i; beyond lastIndex + 1, i - 1.
    int prevClear(int i) const;

    // ---- whole-set operations -----------------------------------------------

    // Count 0; every word zero (the paged store gives its blocks back).
    void clearAll();
    // The set {1, ..., n} (a negative n counts as 0); count n.
    void setAll(int n);
    // Grows to cover n and complements bits 1..n.
    void invert(int n);
    // Every bit of every word except bit 0; count lastIndex.
    void setAllButZero();
    // Complements every word.
    void invertAll();
    // Clears bits a..b (b limited to lastIndex).
    void clearBits(int a, int b);
    // Sets bits a..b, growing to cover b.
    void setRange(int a, int b);

    BitVector& operator&=(const BitVector& other);
    BitVector& operator|=(const BitVector& other);
    BitVector& operator^=(const BitVector& other);
    // Clears every bit that is set in other.
    BitVector& andNot(const BitVector& other);
    // The same with a block bit vector (defined with it): AND clears the
    // words beyond the other's blocks; OR and XOR grow to cover the other's
    // last member.
    BitVector& operator&=(const BlockBitVector& other);
    BitVector& operator|=(const BlockBitVector& other);
    BitVector& operator^=(const BlockBitVector& other);
    BitVector& andNot(const BlockBitVector& other);

    // Same members (the lengths may differ).
    bool isEqual(const BitVector& other) const;
    bool operator==(const BitVector& other) const { return isEqual(other); }
    // No member in common.
    bool isDisjoint(const BitVector& other) const;
    // Every member of other is a member here.
    bool contains(const BitVector& other) const;
    // Copies the other's words, growing only to its highest non-zero word
    // and zeroing the rest.
    void assignTrimmed(const BitVector& other);

    // Members below limit (0 when bit 0 is a member).
    int countBelow(int limit) const;
    // Members above i.
    int countAfter(int i) const;

    // Grows by n bits and moves every bit n places up; bits 0..n-1 clear.
    void shiftUp(int n);
    // Packs the bits down over the positions that are members of other
    // (bit k takes the k-th position that is not one), clears the freed top
    // and shrinks when less than half of the words remain.
    void removePositions(const BitVector& other);
    // Bit k (k = 1, 2, ...) takes the value of the k-th member of other;
    // the rest is cleared and the vector shrunk.
    void compactBy(const BitVector& other);
    // For every member i below the map's size: map[i] = 0 drops it, else it
    // moves to map[i] (all moves at once); members beyond the map stay. The
    // vector is then sized to its highest member.
    void applyIndexMap(const IndexMap& map);
    // Bit a takes the old value of bit map[a], for every a below both the
    // map's size and the vector's length (all at once).
    void permute(const IndexMap& map);

    // The mapped family: for every i whose map entry t is positive, bit t of
    // this vector becomes other's bit i (Copy), or itself AND, OR, XOR or
    // AND NOT other's bit i, or is flipped (Toggle, other unused).
    enum class MappedOp { Copy, And, Or, Xor, AndNot, Toggle };
    void applyMapped(MappedOp op, const IndexMap& map, const BitVector& other);

    // Makes index i valid (i below 31 counts as 31): growing doubles
    // lastIndex until it exceeds i; shrinking cuts to the word of i.
    void resize(int i);

    // Paged-store residency (a plain vector is always loaded). Unloading is
    // releaseBlocks: the name release belongs to the reference count.
    bool load();
    bool releaseBlocks();
    bool isLoaded() const;

    // ---- block-wise word access -------------------------------------------

    // The words from w to the end of w's block (a plain vector: to its last
    // word): *n receives their number (0 beyond the words); null for a
    // missing paged block, whose words are zero.
    const uint32_t* readWords(int w, int* n) const;
    // The same for writing (within the words; the block is created and
    // marked dirty). The caller keeps the cached count right: see
    // invalidateCount.
    uint32_t* writeWords(int w, int* n);
    uint32_t word(int w) const;
    void invalidateCount() { numSet_ = -1; }

    // Calls f(index) for every member from `from` on, in increasing order,
    // a block span at a time; f answers false to stop. Answers false when
    // stopped. The vector must not change during the walk.
    template <class F>
    bool forEachMember(int from, F f) const;

    // ---- threads, sampling and output ---------------------------------------

    // Splits the members into n runs: firstIndices and ordinals (n + 1
    // entries each) receive the first member and the ordinal of every run;
    // the last entry is -1 with the member count. False for n < 1.
    bool partition(int n, int* firstIndices, int* ordinals) const;
    // Keeps trunc(count x fraction + 0.5) members chosen uniformly by
    // selection sampling. Without a generator the host's "INaxRandom" is
    // asked for one and seeded with count x 2 + 412; without one nothing
    // changes. Answers the members kept (the count when nothing changed).
    int keepRandomFraction(double fraction, INaxRandom* generator = nullptr);
    // Thins the members above 0 to about n evenly spread ones when there
    // are more than n members.
    void reduceTo(int n);
    // "numSet=" with the count, then the members, eight per line.
    void print(std::ostream& out) const;
    void printToCout() const;

    // ---- binary form ---------------------------------------------------------

    // tag, wordCount, lastIndex, mode, setCount, then the words (mode 0) or
    // the members (mode 1, chosen for sparse vectors of more than 32 words
    // at format level 0 or from 13 on). Answers whether every write succeeded.
    bool write(BinOutput& out) const;
    // A tag whose top 24 bits differ fails and leaves the vector unchanged.
    // Every count is checked against the bytes left before anything is
    // allocated; a lastIndex beyond the words, a member outside them, an
    // unknown mode or a short read fail and leave the empty vector.
    bool read(BinInput& in);

private:
    friend class BlockBitVector;
    friend class BitVectorIter;

    bool setSlow(int i);
    void clearSlow(int i);
    // resize; exact growth stops at the word of i instead of doubling.
    void resizeTo(int i, bool exact);
    // The empty vector: one zero word, lastIndex 31, count 0.
    void makeEmpty();
    // Replaces the stores by a zero store of `words` words.
    void makeStore(int words);
    void freeStores();
    // Zeroes the words from..to-1 (paged: only blocks holding bits).
    void zeroWords(int from, int to);
    // The member with ordinal k counted from index `from` (inclusive), -1
    // when there are not that many.
    int memberFrom(int from, long long k) const;
    bool readMembers(BinInput& in, int setCount, int words);
    bool readWordsFrom(BinInput& in, int words);

    uint32_t* bvwords_ = nullptr;
    WordStore* large_ = nullptr;  // also called bvwordsLarge_
    uint32_t* tag_ = nullptr;
    int lastIndex_ = 31;
    mutable int numSet_ = 0;
    // Changes whenever paged blocks may be freed or the store replaced.
    uint32_t generation_ = 0;
};

template <class F>
bool BitVector::forEachMember(int from, F f) const {
    if (from < 0) from = 0;
    if (from > lastIndex_) return true;
    const int words = wordCount();
    uint32_t mask = ~0u << (from & 31);
    for (int w = from >> 5; w < words;) {
        int n = 0;
        const uint32_t* p = readWords(w, &n);
        if (n <= 0) break;
        if (p) {
            for (int k = 0; k < n; ++k) {
                uint32_t x = p[k] & mask;
                mask = ~0u;
                const int base = (w + k) << 5;
                while (x) {
                    if (!f(base | std::countr_zero(x))) return false;
                    x &= x - 1;
                }
            }
        }
        mask = ~0u;
        w += n;
    }
    return true;
}

// Whether `set` is given and has at least one member.
inline bool hasMembers(const BitVector* set) {
    return set && set->getNumSet() > 0;
}

// Walks the members (or the non-members) of a vector in increasing order.
// Each step searches from the current index, so the vector may change
// behind the iterator. On a paged vector the member walk keeps the record
// of the block it is in (checked against the vector's store generation, so
// that a block freed behind the iterator is never used) and scans it
// directly, without a table look-up per member.
class BitVectorIter {
public:
    enum Step { Members, NonMembers };
    explicit BitVectorIter(const BitVector* vector, Step step = Members)
        : vector_(vector), step_(step) {}
    virtual ~BitVectorIter() = default;

    int first() { return current_ = advance(-1); }
    int next() { return current_ = advance(current_); }
    bool isDone() const { return current_ < 0; }
    int current() const { return current_; }
    const BitVector* vector() const { return vector_; }

protected:
    int advance(int from) {
        if (!vector_) return -1;
        if (step_ != Members) return vector_->nextClear(from);
        if (vector_->bvwords_ && from >= 0) return nextInWords(from);
        if (vector_->large_ && from >= 0) {
            const int found = nextInBlock(from);
            if (found >= 0) return found;
        }
        return vector_->nextSet(from);
    }
    // The next member of a plain vector, or -1.
    int nextInWords(int from) const {
        const BitVector& v = *vector_;
        if (from >= v.lastIndex_) return -1;
        const int start = from + 1;
        const int words = v.wordCount();
        int w = start >> 5;
        uint32_t x = v.bvwords_[w] & (~0u << (start & 31));
        while (!x) {
            if (++w >= words) return -1;
            x = v.bvwords_[w];
        }
        return (w << 5) | std::countr_zero(x);
    }
    // The next member in the block of from + 1, or -1 (also when that block
    // is missing, not resident or the vector ends first).
    int nextInBlock(int from);

    const BitVector* vector_;
    int current_ = -1;
    Step step_;
    // The block record of the walk, valid while the store generation holds.
    const NaxMM::Block* block_ = nullptr;
    int blockIndex_ = -1;
    uint32_t generation_ = 0;
};

inline int BitVectorIter::nextInBlock(int from) {
    const BitVector& v = *vector_;
    if (from >= v.lastIndex_) return -1;
    const int start = from + 1;
    const int w = start >> 5;
    const int bi = BitVector::WordStore::blockOf(w);
    if (bi != blockIndex_ || generation_ != v.generation_) {
        block_ = v.large_->block(bi);
        blockIndex_ = bi;
        generation_ = v.generation_;
    }
    if (!block_) return -1;
    const void* data = atomicLoadAcquire(block_->data);
    if (!data) return -1;
    const uint32_t* words = static_cast<const uint32_t*>(data);
    const int blockStart = bi * BitVector::WordStore::kElemsPerBlock;
    const int end = std::min(blockStart + BitVector::WordStore::kElemsPerBlock, v.wordCount());
    uint32_t x = words[w - blockStart] & (~0u << (start & 31));
    for (int k = w;;) {
        if (x) return (k << 5) | std::countr_zero(x);
        if (++k >= end) return -1;
        x = words[k - blockStart];
    }
}

// A BitVectorIter that shows its position through the host's progress
// service every lastIndex / 100 indices; its end reports 1.0.
class ProgBitVectorIter : public BitVectorIter {
public:
    explicit ProgBitVectorIter(const BitVector* vector, Step step = Members);
    ~ProgBitVectorIter() override;

    int first();
    int next();
    // The user asked to stop (a progress update answered false).
    bool cancelled() const { return cancelled_; }

private:
    void report();

    INaxProgress* progress_ = nullptr;  // one reference held
    int stride_ = 1;
    int nextReport_ = 0;
    bool cancelled_ = false;
};

// One module-wide empty vector (indices 0..31), made on first use in a
// thread-safe way and never freed, for objects without a selection of their
// own. Nothing may add members to it.
BitVector* lumEmptyBitVector();

std::ostream& operator<<(std::ostream& out, const BitVector& vector);
