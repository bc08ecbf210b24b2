#pragma once
// BlockBitVector: a set of non-negative integers for sparse or clustered
// sets over a very large index range. The range is cut into blocks of 32768
// bits (bit i lies in block i >> 15, word (i >> 5) & 1023, bit i & 31); a
// block gets a 4096-byte buffer from the module's block-buffer pool only
// while it is neither empty nor full.
//
// Each block keeps its own member count: 0 (empty), 0x8000 (full), -1
// (unknown; only with a buffer) or the exact count. A block without a buffer
// reads as full when its count is not 0 and as empty otherwise, so empty and
// full regions cost no memory and no scanning. Negative indices are never
// members. The total member count is cached; -1 means unknown.
//
// The binary form is that of BitVector. A single vector is not locked;
// callers that share one between threads serialise their writes.

#include <cstdint>

#include "frame/nax_object.h"

class BinInput;
class BinOutput;
class BitVector;

class BlockBitVector : public NaxShared {
public:
    static constexpr int kShift = 15;
    static constexpr int kBlockBits = 1 << kShift;  // 32768
    static constexpr int kBlockWords = kBlockBits / 32;
    static constexpr int kFull = 0x8000;
    // The highest block: its bits end at INT_MAX.
    static constexpr int kMaxBlock = 0x7fffffff >> kShift;

    // n >> 15 blocks when that exceeds 1, else 1; all empty.
    explicit BlockBitVector(int n = 0);
    BlockBitVector(const BlockBitVector& other);
    // The members of a bit vector, a block per 1024 of its words.
    explicit BlockBitVector(const BitVector& other);
    ~BlockBitVector() override;

    // Grows to the other's last non-empty block and copies its blocks; the
    // blocks beyond become empty.
    BlockBitVector& operator=(const BlockBitVector& other);
    // Grows to the bit vector's words and copies them; the blocks beyond
    // become empty.
    BlockBitVector& operator=(const BitVector& other);

    // Every block empty, every buffer back in the pool; count 0.
    void clearAll();
    // Sets bit i; true when it was newly set. Growing beyond the last block
    // makes the vector one block longer than needed.
    bool set(int i);
    // Sets bit i; true when it was already set (false for a negative i).
    bool testAndSet(int i);
    // Clears bit i; true when it was set. Clearing in a full block without a
    // buffer gives it an all-ones buffer first.
    bool clear(int i);
    bool isSet(int i) const;

    // The total, recounted (with every unknown block count) when unknown.
    int getNumSet() const;
    // The smallest member above i (i below 0 starts at bit 0); -1 when none.
    int nextSet(int i) const;
    // The largest member below i; -1 when none.
    int prevSet(int i) const;
    int lastSet() const;

    // Same members.
    bool isEqual(const BlockBitVector& other) const;
    bool operator==(const BlockBitVector& other) const { return isEqual(other); }
    // Recounts, gives back the buffers of empty and full blocks and shrinks
    // the block arrays to the last non-empty block.
    void compact();
    // Sets the bits a..b: blocks covered whole become full without a buffer.
    void setRange(int a, int b);

    BlockBitVector& operator&=(const BlockBitVector& other);
    BlockBitVector& operator|=(const BlockBitVector& other);
    BlockBitVector& operator^=(const BlockBitVector& other);
    BlockBitVector& andNot(const BlockBitVector& other);
    // The same with a bit vector: AND empties the blocks beyond its words,
    // OR and XOR grow to cover its last member.
    BlockBitVector& operator&=(const BitVector& other);
    BlockBitVector& operator|=(const BitVector& other);
    BlockBitVector& operator^=(const BitVector& other);
    BlockBitVector& andNot(const BitVector& other);

    // Makes target hold exactly these members (grown to cover the last one).
    void copyTo(BitVector& target) const;

    // The binary form of BitVector: wordCount = (last non-empty block + 1) x
    // 1024, the member list (mode 1) at format level 0 or above 12 when the
    // total is below wordCount / 2, else the words.
    bool write(BinOutput& out) const;
    // Accepts a tag whose top 24 bits are those of BitVector's. Counts are
    // checked against the bytes left before anything is allocated; a bad
    // field or a short read fails and leaves the vector empty (a wrong tag
    // leaves it unchanged). Compacts at the end.
    bool read(BinInput& in);

    // ---- inspection --------------------------------------------------------
    int lastBlock() const { return lastBlock_; }
    // Block k's count (0 beyond the last block) and whether it has a buffer.
    int blockCount(int k) const { return k >= 0 && k <= lastBlock_ ? counts_[k] : 0; }
    bool hasBuffer(int k) const { return k >= 0 && k <= lastBlock_ && blocks_[k]; }
    // Word w of block k (0 beyond the last block).
    uint32_t blockWord(int k, int w) const;

private:
    enum class Op { And, Or, Xor, AndNot };

    // Resizes both arrays to lastBlock + 1 entries; new entries empty,
    // dropped ones give their buffers back.
    void resizeArrays(int lastBlock);
    // Grows for block b by the rule of set.
    void growFor(int b);
    void makeEmptyBlock(int k);
    void makeFullBlock(int k);
    // Block k's buffer goes back when its count says empty or full.
    void settle(int k);
    // Combines block k with a source block: its words, or (null) a block
    // whose every word is fill.
    void combineBlock(int k, Op op, const uint32_t* source, uint32_t fill);
    void combine(Op op, const BlockBitVector& other);
    void combine(Op op, const BitVector& other);
    // Takes over the words of a bit vector.
    void assignWords(const BitVector& other, int lastBlock);
    int prevSetBelow(int64_t limit) const;
    int lastNonEmptyBlock() const;

    uint32_t** blocks_ = nullptr;
    int* counts_ = nullptr;
    int lastBlock_ = 0;
    mutable int numSet_ = 0;
};

// Walks the members of a block vector in increasing order.
class BlockBitVectorIter {
public:
    explicit BlockBitVectorIter(const BlockBitVector* vector) : vector_(vector) {}
    int first() { return current_ = vector_ ? vector_->nextSet(-1) : -1; }
    int next() { return current_ = vector_ && current_ >= 0 ? vector_->nextSet(current_) : -1; }
    bool isDone() const { return current_ < 0; }
    int current() const { return current_; }

private:
    const BlockBitVector* vector_;
    int current_ = -1;
};
