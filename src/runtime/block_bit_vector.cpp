/*
 * Keeps a set of integers in blocks of 32768 bits, where an empty or full block can be held by its
 * count alone and the others own a pooled buffer. Edits and set operations work block by block,
 * then adjust the cached total or drop it to -1 so that getNumSet recounts. Single-bit edits may
 * leave a buffer on a block that became empty or full; settle gives back one, compact all of them.
 * Array lengths change only in resizeArrays, which needs lastBlock_ at -1 before the first
 * allocation.
 */
#include "runtime/block_bit_vector.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "runtime/bit_vector.h"
#include "runtime/bit_vector_words.h"
#include "runtime/block_bit_vector_pool.h"
#include "runtime/lum_alloc.h"

namespace {

constexpr int kWords = BlockBitVector::kBlockWords;

int popcountBlock(const uint32_t* words) {
    int total = 0;
    for (int w = 0; w < kWords; ++w)
        total += std::popcount(words[w]);
    return total;
}

// The case numbers follow the order And, Or, Xor, AndNot of the private enum Op, which
// combineBlock casts to int; reordering the enum would change the operation done here.
uint32_t apply(int op, uint32_t a, uint32_t b) {
    switch (op) {
        case 0:
            return a & b;
        case 1:
            return a | b;
        case 2:
            return a ^ b;
        default:
            return a & ~b;
    }
}

// The words of block k of a bit vector: a pointer to 1024 words, or null
// with every word zero. A block the vector ends inside is copied into
// `scratch`, zero-padded.
const uint32_t* bitVectorBlock(const BitVector& v, int k, uint32_t* scratch) {
    const int64_t first = int64_t(k) * kWords;
    if (first >= v.wordCount()) return nullptr;
    int n = 0;
    const uint32_t* p = v.readWords(int(first), &n);
    if (n >= kWords) return p;
    if (!p) return nullptr;
    // With 476 words left, those are copied and the other 548 zeroed, so callers can read 1024
    // words from any non-null result. The result then points into scratch and lasts only until
    // scratch is reused.
    std::memcpy(scratch, p, size_t(n) * 4);
    std::memset(scratch + n, 0, size_t(kWords - n) * 4);
    return scratch;
}

}  // namespace

// ---- construction -------------------------------------------------------------

BlockBitVector::BlockBitVector(int n) {
    // The shift rounds down: n = 100000 gives 3 blocks, which cover bits 0 to 98303, and a later
    // set(100000) grows the arrays.
    const int blocks = (n >> kShift) > 1 ? (n >> kShift) : 1;
    lastBlock_ = -1;
    resizeArrays(blocks - 1);
    numSet_ = 0;
}

BlockBitVector::BlockBitVector(const BlockBitVector& other) : NaxShared(other) {
    // With -1 resizeArrays counts no old entries, so it gives nothing back from arrays that do not
    // exist yet.
    lastBlock_ = -1;
    resizeArrays(other.lastBlock_);
    for (int k = 0; k <= lastBlock_; ++k) {
        // The count is taken as it stands, -1 included. A block without a buffer needs nothing
        // more, as its count alone says empty or full.
        counts_[k] = other.counts_[k];
        if (other.blocks_[k]) blocks_[k] = BlockBufferPool::takeCopy(other.blocks_[k], kWords);
    }
    numSet_ = other.numSet_;
}

BlockBitVector::BlockBitVector(const BitVector& other) {
    lastBlock_ = -1;
    // A word count that is a multiple of 1024 leaves a spare block: 2048 words give last block 2,
    // which assignWords makes empty.
    resizeArrays(other.wordCount() / kWords);
    assignWords(other, lastBlock_);
}

BlockBitVector::~BlockBitVector() {
    // The buffers go back first, because their pointers live in the array freed below.
    for (int k = 0; k <= lastBlock_; ++k)
        BlockBufferPool::giveBack(&blocks_[k]);
    lumFree(blocks_);
    lumFree(counts_);
}

void BlockBitVector::resizeArrays(int lastBlock) {
    // At least one block remains, and callers may ask for one too many: growFor(65535) asks for
    // 65536 and gets 65535.
    lastBlock = std::clamp(lastBlock, 0, kMaxBlock);
    const int oldEntries = lastBlock_ + 1;
    const int entries = lastBlock + 1;
    // When shrinking, the dropped buffers go back before the reallocation, which would lose their
    // pointers.
    for (int k = entries; k < oldEntries; ++k)
        BlockBufferPool::giveBack(&blocks_[k]);
    if (!blocks_) {
        lumMallocT(blocks_, entries);
        lumMallocT(counts_, entries);
        // A null buffer with count 0 is an empty block, so zeroed arrays are a valid empty set.
        std::memset(blocks_, 0, sizeof(uint32_t*) * size_t(entries));
        std::memset(counts_, 0, sizeof(int) * size_t(entries));
    } else if (entries != oldEntries) {
        lumReallocT(blocks_, oldEntries, entries, entries);
        lumReallocT(counts_, oldEntries, entries, entries);
    }
    lastBlock_ = lastBlock;
}

// With last block 0, b = 1 gives last block 2, so moving on to block 2 needs no further resize.
void BlockBitVector::growFor(int b) {
    // One block more than needed (or than before).
    resizeArrays(std::max(lastBlock_ + 1, b + 1));
}

BlockBitVector& BlockBitVector::operator=(const BlockBitVector& other) {
    if (this == &other) return *this;
    const int last = other.lastNonEmptyBlock();
    // The arrays grow here but never shrink; blocks beyond the other's range are emptied by the
    // loop.
    if (last > lastBlock_) resizeArrays(last);
    for (int k = 0; k <= lastBlock_; ++k) {
        const int count = k <= other.lastBlock_ ? other.counts_[k] : 0;
        const uint32_t* source = k <= other.lastBlock_ ? other.blocks_[k] : nullptr;
        if (!source) {
            // Full or empty by its count.
            BlockBufferPool::giveBack(&blocks_[k]);
            counts_[k] = count != 0 ? kFull : 0;
            continue;
        }
        // The source may still hold a buffer for a block that has become empty or full. Only its
        // count is taken, so the copy carries no needless buffer.
        if (count == 0 || count == kFull) {
            BlockBufferPool::giveBack(&blocks_[k]);
            counts_[k] = count;
            continue;
        }
        if (blocks_[k])
            std::memcpy(blocks_[k], source, size_t(kWords) * 4);
        else
            blocks_[k] = BlockBufferPool::takeCopy(source, kWords);
        counts_[k] = count;
    }
    numSet_ = other.numSet_;
    return *this;
}

BlockBitVector& BlockBitVector::operator=(const BitVector& other) {
    // The last word decides: 1024 words end in block 0 and 1025 in block 1. With no words, -1 /
    // 1024 truncates to 0.
    const int last = (other.wordCount() - 1) / kWords;
    if (last > lastBlock_) resizeArrays(last);
    assignWords(other, lastBlock_);
    return *this;
}

void BlockBitVector::assignWords(const BitVector& other, int lastBlock) {
    // One scratch block serves every turn, since its words are copied into a buffer before the
    // next turn overwrites them.
    uint32_t scratch[kWords];
    for (int k = 0; k <= lastBlock; ++k) {
        const uint32_t* source = bitVectorBlock(other, k, scratch);
        const int count = source ? popcountBlock(source) : 0;
        if (count == 0) {
            makeEmptyBlock(k);
        } else if (count == kFull) {
            makeFullBlock(k);
        } else {
            if (blocks_[k])
                std::memcpy(blocks_[k], source, size_t(kWords) * 4);
            else
                blocks_[k] = BlockBufferPool::takeCopy(source, kWords);
            counts_[k] = count;
        }
    }
    // The block counts are exact now; the total is left for getNumSet to add up.
    numSet_ = -1;
}

void BlockBitVector::makeEmptyBlock(int k) {
    BlockBufferPool::giveBack(&blocks_[k]);
    counts_[k] = 0;
}

void BlockBitVector::makeFullBlock(int k) {
    BlockBufferPool::giveBack(&blocks_[k]);
    counts_[k] = kFull;
}

// A count of -1 passes untouched: the buffer is then the only source from which the count can be
// found.
void BlockBitVector::settle(int k) {
    if (blocks_[k] && (counts_[k] == 0 || counts_[k] == kFull))
        BlockBufferPool::giveBack(&blocks_[k]);
}

// The arrays keep their length, so the set can be refilled without a resize; compact shortens
// them.
void BlockBitVector::clearAll() {
    for (int k = 0; k <= lastBlock_; ++k)
        makeEmptyBlock(k);
    numSet_ = 0;
}

// ---- single bits ------------------------------------------------------------------

bool BlockBitVector::set(int i) {
    if (i < 0) return false;
    const int b = i >> kShift;
    if (b > lastBlock_) growFor(b);
    if (!blocks_[b]) {
        if (counts_[b] != 0) return false;  // a full block
        // The count is still 0 here, but every bit of the new buffer is clear, so the code below
        // is sure to set the bit and raise the count.
        blocks_[b] = BlockBufferPool::takeFilled(0);
    }
    uint32_t& word = blocks_[b][(i >> 5) & (kWords - 1)];
    const uint32_t bit = 1u << (i & 31);
    if (word & bit) return false;
    word |= bit;
    // An unknown count must stay -1: adding one would make it 0, which reads as empty. A block
    // that reaches 32768 here keeps its buffer until settle runs.
    if (counts_[b] != -1) ++counts_[b];
    if (numSet_ != -1) ++numSet_;
    return true;
}

bool BlockBitVector::testAndSet(int i) {
    // Needed because set also returns false for a negative index, which the negation would report
    // as already set.
    if (i < 0) return false;
    return !set(i);
}

bool BlockBitVector::clear(int i) {
    if (i < 0) return false;
    const int b = i >> kShift;
    if (b > lastBlock_) return false;
    if (!blocks_[b]) {
        if (counts_[b] == 0) return false;
        blocks_[b] = BlockBufferPool::takeFilled(kWords);
        // Any count other than 0 meant full, so it is made exact before the decrement below turns
        // 32768 into 32767.
        counts_[b] = kFull;
    }
    uint32_t& word = blocks_[b][(i >> 5) & (kWords - 1)];
    const uint32_t bit = 1u << (i & 31);
    if (!(word & bit)) return false;
    word &= ~bit;
    // Testing for a positive count leaves -1 alone. A block that drops to 0 keeps its zeroed
    // buffer, which a later set can reuse.
    if (counts_[b] > 0) --counts_[b];
    if (numSet_ > 0) --numSet_;
    return true;
}

bool BlockBitVector::isSet(int i) const {
    if (i < 0) return false;
    const int b = i >> kShift;
    if (b > lastBlock_) return false;
    if (!blocks_[b]) return counts_[b] != 0;
    return (blocks_[b][(i >> 5) & (kWords - 1)] >> (i & 31)) & 1u;
}

uint32_t BlockBitVector::blockWord(int k, int w) const {
    // A block index past the end is expected: isEqual walks the other vector's blocks, which may
    // outnumber these.
    if (k < 0 || k > lastBlock_ || w < 0 || w >= kWords) return 0;
    if (blocks_[k]) return blocks_[k][w];
    return counts_[k] != 0 ? ~0u : 0u;
}

int BlockBitVector::getNumSet() const {
    // Although const, this method stores what it counts, per block and in total, so later calls
    // return here until a change drops the total.
    if (numSet_ >= 0) return numSet_;
    long long total = 0;
    for (int k = 0; k <= lastBlock_; ++k) {
        if (counts_[k] == -1) counts_[k] = blocks_[k] ? popcountBlock(blocks_[k]) : 0;
        total += counts_[k];
    }
    // All indices from 0 to INT_MAX make 2^31 members, one more than an int holds, hence the
    // clamp.
    numSet_ = bitwords::clampCount(total);
    return numSet_;
}

// ---- search ------------------------------------------------------------------------

int BlockBitVector::nextSet(int i) const {
    // In 64 bits, because i + 1 would overflow for INT_MAX; nothing can lie above that index, so
    // the answer is then -1.
    const int64_t start = int64_t(std::max(i, -1)) + 1;
    if (start > INT_MAX) return -1;
    for (int b = int(start >> kShift); b <= lastBlock_; ++b) {
        const int64_t blockStart = int64_t(b) << kShift;
        const int from = start > blockStart ? int(start - blockStart) : 0;
        const uint32_t* words = blocks_[b];
        if (!words) {
            // In a full block the first candidate is itself a member.
            if (counts_[b] != 0) return int(blockStart + from);
            continue;
        }
        if (counts_[b] == 0) continue;
        // The mask hides the bits before start in the first word only. nextSet(40) starts at 41,
        // so word 1 is read without its bits 0 to 8, and the words after it whole.
        uint32_t mask = bitwords::maskFrom(from & 31);
        for (int w = from >> 5; w < kWords; ++w) {
            const uint32_t x = words[w] & mask;
            mask = ~0u;
            if (x) return int(blockStart + (w << 5) + std::countr_zero(x));
        }
    }
    return -1;
}

int BlockBitVector::prevSetBelow(int64_t limit) const {
    // A known total of 0 answers without a scan; -1 means unknown and must go on.
    if (limit <= 0 || numSet_ == 0) return -1;
    // The limit is exclusive and may lie past the last block, so it is cut to the last bit held.
    // lastSet passes 2^31 for the longest vector, which only fits in 64 bits.
    int64_t start = std::min<int64_t>(limit - 1, (int64_t(lastBlock_) + 1) * kBlockBits - 1);
    for (int b = int(start >> kShift); b >= 0; --b) {
        const int64_t blockStart = int64_t(b) << kShift;
        // After the first block, start lies beyond the block, so the cap begins the scan at its
        // top bit, 32767.
        const int from = int(std::min<int64_t>(start - blockStart, kBlockBits - 1));
        const uint32_t* words = blocks_[b];
        if (!words) {
            if (counts_[b] != 0) return int(blockStart + from);
            continue;
        }
        if (counts_[b] == 0) continue;
        // prevSet(65) starts at 64, so only bit 0 of word 2 is looked at, and index 65 itself is
        // left out; lower words are read whole.
        uint32_t mask = bitwords::maskUpTo(from & 31);
        for (int w = from >> 5; w >= 0; --w) {
            const uint32_t x = words[w] & mask;
            mask = ~0u;
            if (x) return int(blockStart + (w << 5) + 31 - std::countl_zero(x));
        }
    }
    return -1;
}

int BlockBitVector::prevSet(int i) const {
    if (i < 0) return -1;
    return prevSetBelow(i);
}

int BlockBitVector::lastSet() const {
    return prevSetBelow((int64_t(lastBlock_) + 1) * kBlockBits);
}

int BlockBitVector::lastNonEmptyBlock() const {
    for (int k = lastBlock_; k >= 0; --k) {
        if (counts_[k] == 0) continue;
        // An unknown count is resolved by counting the words, but not stored, so the work recurs
        // until getNumSet fills it in.
        if (counts_[k] == -1 && blocks_[k] && popcountBlock(blocks_[k]) == 0) continue;
        return k;
    }
    return -1;
}

// ---- whole-set operations ----------------------------------------------------------

bool BlockBitVector::isEqual(const BlockBitVector& other) const {
    if (this == &other) return true;
    // Where a total is unknown, this call also fills in the unknown block counts, so the loop can
    // skip blocks by count.
    if (getNumSet() != other.getNumSet()) return false;
    // Equal totals: equal when every member of other is a member here.
    for (int k = 0; k <= other.lastBlock_; ++k) {
        if (other.counts_[k] == 0) continue;
        for (int w = 0; w < kWords; ++w)
            if (other.blockWord(k, w) & ~blockWord(k, w)) return false;
    }
    return true;
}

void BlockBitVector::compact() {
    // This comes first because settle passes over a count of -1, and the test below would take it
    // for a non-empty block.
    getNumSet();
    int last = -1;
    for (int k = 0; k <= lastBlock_; ++k) {
        settle(k);
        if (counts_[k] != 0) last = k;
    }
    // With no members left, last is -1 and a single empty block is kept.
    resizeArrays(std::max(last, 0));
}

void BlockBitVector::setRange(int a, int b) {
    a = std::max(a, 0);
    if (b < a) return;
    const int lastB = b >> kShift;
    if (lastB > lastBlock_) growFor(lastB);
    // Setting 32760 to 70000 fills bits 32760 to 32767 of block 0, makes block 1 full without a
    // buffer, and fills bits 0 to 4464 of block 2.
    for (int k = a >> kShift; k <= lastB; ++k) {
        const int64_t lo = int64_t(k) << kShift;
        const int64_t hi = lo + kBlockBits - 1;
        if (a <= lo && b >= hi) {
            makeFullBlock(k);
            continue;
        }
        if (!blocks_[k]) {
            if (counts_[k] != 0) continue;  // already full
            blocks_[k] = BlockBufferPool::takeFilled(0);
        }
        const int from = int(std::max<int64_t>(a, lo) - lo);
        const int to = int(std::min<int64_t>(b, hi) - lo);
        for (int w = from >> 5; w <= to >> 5; ++w)
            blocks_[k][w] |= bitwords::rangeMask(w, from, to);
        // Counted anew, because the range may overlap bits that were already set.
        counts_[k] = popcountBlock(blocks_[k]);
        // A partial range can complete a block: adding bits 0 to 99 to one that holds 100 to 32767
        // makes it full, and its buffer goes back.
        settle(k);
    }
    numSet_ = -1;
}

void BlockBitVector::combineBlock(int k, Op op, const uint32_t* source, uint32_t fill) {
    uint32_t*& buffer = blocks_[k];
    int& count = counts_[k];
    if (!source) {
        const bool ones = fill != 0;
        // AND with ones, and OR, AND-NOT or XOR with zeros, change nothing; what remains empties,
        // fills or inverts the whole block.
        switch (op) {
            case Op::And:
                if (!ones) makeEmptyBlock(k);
                return;
            case Op::Or:
                if (ones) makeFullBlock(k);
                return;
            case Op::AndNot:
                if (ones) makeEmptyBlock(k);
                return;
            case Op::Xor:
                if (!ones) return;
                if (!buffer) {
                    // Without a buffer the block is constant, so inverting it just swaps empty and
                    // full.
                    count = count != 0 ? 0 : kFull;
                    return;
                }
                for (int w = 0; w < kWords; ++w)
                    buffer[w] = ~buffer[w];
                // Inverting turns 100 members into 32668; an unknown count stays unknown.
                count = count >= 0 ? kBlockBits - count : -1;
                settle(k);
                return;
        }
    }
    if (!buffer) {
        const bool full = count != 0;
        // Results that stay constant need no buffer.
        if ((op == Op::And || op == Op::AndNot) && !full) return;
        if (op == Op::Or && full) return;
        // Left are full blocks under AND and AND-NOT, empty ones under OR, and both under XOR.
        // They get real words so that the one loop below serves every case.
        buffer = BlockBufferPool::takeFilled(full ? kWords : 0);
    }
    int total = 0;
    const int code = int(op);
    for (int w = 0; w < kWords; ++w) {
        buffer[w] = apply(code, buffer[w], source[w]);
        total += std::popcount(buffer[w]);
    }
    // The fresh count also replaces an unknown one, and lets settle return the buffer when the
    // result is empty or full.
    count = total;
    settle(k);
}

void BlockBitVector::combine(Op op, const BlockBitVector& other) {
    int range = 0;
    if (op == Op::Or || op == Op::Xor) {
        // An empty other gives -1, so the loop does not run; otherwise the arrays grow no further
        // than its last block with members.
        range = other.lastNonEmptyBlock();
        if (range > lastBlock_) resizeArrays(range);
    } else if (op == Op::And) {
        // AND must visit every block here, since those beyond the other's arrays have to become
        // empty.
        range = lastBlock_;
    } else {
        // Blocks the other vector does not have would take nothing away.
        range = std::min(lastBlock_, other.lastBlock_);
    }
    for (int k = 0; k <= range; ++k) {
        // Only AND comes here, as the other ranges end within the other's arrays.
        if (k > other.lastBlock_) {
            combineBlock(k, op, nullptr, 0u);
            continue;
        }
        const uint32_t* source = other.blocks_[k];
        // A null source stands for two things, told apart by its count: 0 means zero words,
        // anything else all ones.
        combineBlock(k, op, source, source || other.counts_[k] == 0 ? 0u : ~0u);
    }
    numSet_ = -1;
}

void BlockBitVector::combine(Op op, const BitVector& other) {
    int range = 0;
    if (op == Op::Or || op == Op::Xor) {
        const int top = bitwords::highestWord(other);
        // There is nothing to add or toggle, and returning here keeps the cached total.
        if (top < 0) return;
        range = top / kWords;
        if (range > lastBlock_) resizeArrays(range);
    } else if (op == Op::And) {
        range = lastBlock_;
    } else {
        // With no words the range is still block 0, but its null source leaves that block
        // unchanged.
        range = std::min(lastBlock_, (other.wordCount() - 1) / kWords);
    }
    uint32_t scratch[kWords];
    // A null from bitVectorBlock means all zero, never full, so the fill is 0.
    for (int k = 0; k <= range; ++k)
        combineBlock(k, op, bitVectorBlock(other, k, scratch), 0u);
    numSet_ = -1;
}

BlockBitVector& BlockBitVector::operator&=(const BlockBitVector& other) {
    // A set combined with itself by AND or OR is unchanged, so its cached total can stay.
    if (this != &other) combine(Op::And, other);
    return *this;
}

BlockBitVector& BlockBitVector::operator|=(const BlockBitVector& other) {
    if (this != &other) combine(Op::Or, other);
    return *this;
}

BlockBitVector& BlockBitVector::operator^=(const BlockBitVector& other) {
    // Every member cancels itself, so the blocks are emptied without going through their words.
    if (this == &other)
        clearAll();
    else
        combine(Op::Xor, other);
    return *this;
}

BlockBitVector& BlockBitVector::andNot(const BlockBitVector& other) {
    if (this == &other)
        clearAll();
    else
        combine(Op::AndNot, other);
    return *this;
}

BlockBitVector& BlockBitVector::operator&=(const BitVector& other) {
    combine(Op::And, other);
    return *this;
}

BlockBitVector& BlockBitVector::operator|=(const BitVector& other) {
    combine(Op::Or, other);
    return *this;
}

BlockBitVector& BlockBitVector::operator^=(const BitVector& other) {
    combine(Op::Xor, other);
    return *this;
}

BlockBitVector& BlockBitVector::andNot(const BitVector& other) {
    combine(Op::AndNot, other);
    return *this;
}

// ---- conversion to BitVector -----------------------------------------------------------

void BlockBitVector::copyTo(BitVector& target) const {
    target.clearAll();
    const int last = lastSet();
    if (last < 0) return;
    if (last > target.lastIndex()) target.resize(last);
    // Block by block: the target is all zero, so empty blocks are skipped
    // and only the words of the others are written.
    const int words = target.wordCount();
    for (int k = 0; k <= last >> kShift; ++k) {
        if (counts_[k] == 0) continue;
        const int first = k * kWords;
        // The target may end inside this block. The words cut off are zero, because the target
        // already covers the last member.
        const int end = std::min(first + kWords, words);
        for (int w = first; w < end;) {
            int n = 0;
            uint32_t* p = target.writeWords(w, &n);
            if (!p) break;
            // The span handed out can be shorter or longer than what is left, so each turn copies
            // the smaller amount and moves on by it.
            n = std::min(n, end - w);
            if (blocks_[k])
                std::memcpy(p, blocks_[k] + (w - first), size_t(n) * 4);
            else
                std::fill(p, p + n, ~0u);
            w += n;
        }
    }
    // The words were written directly, so the total is handed over instead of being counted again.
    target.numSet_ = getNumSet();
}

// ---- binary form ---------------------------------------------------------------------

namespace {

constexpr int kMemberListAbove = 12;

}  // namespace

bool BlockBitVector::write(BinOutput& out) const {
    const int total = getNumSet();
    const int last = lastNonEmptyBlock();
    const int words = (last + 1) * kWords;
    // An empty set has last = -1, giving 0 words and last index -1. The longest gives 65536 * 1024
    // * 32 - 1, which is INT_MAX but needs 64 bits on the way.
    const int lastIndex = int(int64_t(words) * 32 - 1);
    const int level = out.formatLevel();
    // A listed member and a word both take 4 bytes, so the list is used only below half the size:
    // at most 511 members for one block. For an empty set 0 < 0 is false, so it writes mode 0 and
    // no words.
    const int mode = (level == 0 || level > kMemberListAbove) && total < words / 2 ? 1 : 0;
    const uint32_t tag = BitVector::kTag;
    bool ok = out.writeUInts(&tag, 1);
    const int header[4] = {words, lastIndex, mode, total};
    // The call stands before && so that it is made even after an earlier failure; ok only gathers
    // the results.
    ok = out.writeInts(header, 4) && ok;
    if (mode == 0) {
        static const uint32_t kZeros[kWords] = {};
        uint32_t ones[kWords];
        std::fill(ones, ones + kWords, ~0u);
        for (int k = 0; k <= last; ++k) {
            // The stream has no mark for constant blocks, so those without a buffer are written
            // out in full.
            const uint32_t* block = blocks_[k] ? blocks_[k] : counts_[k] != 0 ? ones : kZeros;
            ok = out.writeUInts(block, kWords) && ok;
        }
        return ok;
    }
    int chunk[bitwords::kIndexChunk];
    int used = 0;
    for (int m = nextSet(-1); m >= 0; m = nextSet(m)) {
        chunk[used++] = m;
        if (used == bitwords::kIndexChunk) {
            ok = out.writeInts(chunk, bitwords::kIndexChunk) && ok;
            used = 0;
        }
    }
    if (used > 0) ok = out.writeInts(chunk, unsigned(used)) && ok;
    return ok;
}

bool BlockBitVector::read(BinInput& in) {
    uint32_t tag = 0;
    if (!in.readUInts(&tag, 1)) return false;
    if ((tag & BitVector::kTagMask) != (BitVector::kTag & BitVector::kTagMask)) return false;

    int fields[4] = {};
    const bool haveFields = in.readInts(fields, 4);
    // Unsigned, so that a negative word count becomes a huge one and fails the limit check.
    const uint32_t wordCount = uint32_t(fields[0]);
    const int storedLast = fields[1];
    const int mode = fields[2];
    const int setCount = fields[3];
    bool ok = haveFields && wordCount <= uint32_t(BitVector::kMaxWords) &&
              int64_t(storedLast) <= int64_t(wordCount) * 32 - 1 && (mode == 0 || mode == 1);
    if (ok) ok = mode == 0 ? in.countFits(wordCount, 4) : in.countFits(setCount, 4);
    // Once the tag has matched, the old members go even when the fields are bad. This also leaves
    // no buffers, so storing a new one in blocks_ below loses no pointer.
    clearAll();
    if (!ok) return false;

    if (mode == 0) {
        // A block at a time, the arrays growing by doubling ahead of the
        // data read; blocks of zeros or ones get no buffer.
        uint32_t words[kWords];
        // Rounded up: 1500 words make 2 blocks, the second read as a run of 476 words and padded
        // with 548 zeros.
        const int blocks = int((int64_t(wordCount) + kWords - 1) / kWords);
        for (int k = 0; k < blocks && ok; ++k) {
            const int run =
                int(std::min<int64_t>(kWords, int64_t(wordCount) - int64_t(k) * kWords));
            ok = in.readUInts(words, unsigned(run));
            if (!ok) break;
            std::fill(words + run, words + kWords, 0u);
            // Starting from one block, the entries go 1, 2, 4, 8 and so on, up to the highest
            // block.
            if (k > lastBlock_) resizeArrays(std::min(std::max(k, 2 * lastBlock_ + 1), kMaxBlock));
            const int count = popcountBlock(words);
            if (count == kFull) {
                counts_[k] = kFull;
            } else if (count > 0) {
                blocks_[k] = BlockBufferPool::takeCopy(words, kWords);
                counts_[k] = count;
            }
        }
        numSet_ = -1;
    } else {
        // Members are checked against the word count, not the stored last index; with 0 words the
        // bound is -1 and any listed member fails.
        const int64_t last = int64_t(wordCount) * 32 - 1;
        int chunk[bitwords::kIndexChunk];
        for (int done = 0; done < setCount && ok;) {
            const int run = std::min(bitwords::kIndexChunk, setCount - done);
            ok = in.readInts(chunk, unsigned(run));
            for (int j = 0; j < run && ok; ++j) {
                ok = chunk[j] >= 0 && chunk[j] <= last;
                // A repeated index changes nothing in set, so it is counted once.
                if (ok) set(chunk[j]);
            }
            done += run;
        }
    }
    if (!ok) {
        // Members read before the failure are dropped, and compact then leaves one empty block.
        clearAll();
        compact();
        return false;
    }
    // Drops the spare entries left by the doubling or by the extra block that set adds.
    compact();
    return true;
}
