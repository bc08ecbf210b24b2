/*
 * Implements a growable set of bit indexes held in 32-bit words, either in one plain array
 * (bvwords_) or, for long vectors, in a paged store (large_) whose missing blocks read as zeros.
 * Whole-set operations reach both forms through word spans and the bitwords helpers, while
 * searches and resizing branch by form. numSet_ caches the member count, with -1 for unknown; code
 * that changes words must update it or set it to -1, and getNumSet recounts on demand. generation_
 * goes up when a store may be replaced, since word pointers taken earlier may then dangle.
 */
#include "runtime/bit_vector.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <iostream>

#include "frame/host_hook.h"
#include "runtime/bit_vector_words.h"
#include "runtime/lum_alloc.h"

using bitwords::clampCount;
using bitwords::WordCursor;

namespace {

// Source-line numbers the store checks of resize report with.
constexpr int kLinePlainExists = 815;
constexpr int kLinePagedExists = 826;
constexpr int kLineNoStore = 854;
// ... and the check of the shared empty vector.
[[maybe_unused]] constexpr int kLineEmptyHasBits = 900;

// The tag sits in a heap word of its own, which the destructor frees. Assignment and swap leave it
// with its object.
uint32_t* newTag() {
    uint32_t* tag = nullptr;
    lumMallocT(tag, 1);
    *tag = BitVector::kTag;
    return tag;
}

// Takes an index, not a number of bits: 31 gives 1 word and 32 gives 2.
int wordsFor(int i) {
    return (i >> 5) + 1;
}

// lastIndex of a vector of `words` words (words capped at the maximum).
int lastIndexOf(int64_t words) {
    // The product is formed in 64 bits before it is narrowed. One word gives 31 and ten words give
    // 319.
    return int(std::min<int64_t>(words, BitVector::kMaxWords) * 32 - 1);
}

}  // namespace

// ---- construction ---------------------------------------------------------

BitVector::BitVector(int n) : tag_(newTag()) {
    // n is the highest index wanted, so 64 takes three words. Zero or less still gets one word,
    // because the searches read a word without asking whether there is one.
    makeStore(n > 0 ? wordsFor(n) : 1);
}

// Makes a deep copy in the same form as the source. The count is taken as it stands, so an unknown
// count stays unknown in the copy.
BitVector::BitVector(const BitVector& other) : NaxShared(other), tag_(newTag()) {
    if (other.large_) {
        large_ = new WordStore(*other.large_);
    } else {
        const int words = other.wordCount();
        lumMallocT(bvwords_, words);
        std::memcpy(bvwords_, other.bvwords_, size_t(words) * 4);
    }
    lastIndex_ = other.lastIndex_;
    numSet_ = other.numSet_;
}

BitVector::~BitVector() {
    freeStores();
    lumFree(tag_);
}

// Leaves lastIndex_ and numSet_ at their old values, so code that goes on using the vector must
// install a store and set both, as makeStore does.
void BitVector::freeStores() {
    ++generation_;
    lumFree(bvwords_);
    bvwords_ = nullptr;
    delete large_;
    large_ = nullptr;
}

void BitVector::makeStore(int words) {
    words = std::clamp(words, 1, kMaxWords);
    freeStores();
    // The paged store needs no clearing because missing blocks read as zeros; the plain array has
    // to be zeroed by hand.
    if (words > kPlainMaxWords) {
        large_ = new WordStore(words);
    } else {
        lumMallocT(bvwords_, words);
        std::memset(bvwords_, 0, size_t(words) * 4);
    }
    lastIndex_ = lastIndexOf(words);
    numSet_ = 0;
}

void BitVector::makeEmpty() {
    makeStore(1);
}

// Copies the members but may keep a longer plain store, so lastIndex_ can end up above the
// source's.
BitVector& BitVector::operator=(const BitVector& other) {
    if (this == &other) return *this;
    ++generation_;
    if (other.large_) {
        lumFree(bvwords_);
        bvwords_ = nullptr;
        if (large_)
            *large_ = *other.large_;
        else
            large_ = new WordStore(*other.large_);
        lastIndex_ = other.lastIndex_;
    } else {
        delete large_;
        large_ = nullptr;
        const int sourceWords = other.wordCount();
        // A plain store that is long enough is reused. With 10 words here and 4 in the source,
        // words 4 to 9 are zeroed, words 0 to 3 are overwritten and lastIndex_ stays 319. A known
        // count of 0 means the tail is zero already, so the clearing is skipped.
        if (!bvwords_ || wordCount() < sourceWords) {
            lumFree(bvwords_);
            lumMallocT(bvwords_, sourceWords);
            lastIndex_ = other.lastIndex_;
        } else if (numSet_ != 0) {
            std::memset(bvwords_ + sourceWords, 0, size_t(wordCount() - sourceWords) * 4);
        }
        std::memcpy(bvwords_, other.bvwords_, size_t(sourceWords) * 4);
    }
    numSet_ = other.numSet_;
    return *this;
}

// Exchanges stores, extents and counts without copying words. Both generations go up, since a
// pointer into either store now points into the other vector.
void BitVector::swap(BitVector& other) noexcept {
    ++generation_;
    ++other.generation_;
    std::swap(bvwords_, other.bvwords_);
    std::swap(large_, other.large_);
    std::swap(lastIndex_, other.lastIndex_);
    std::swap(numSet_, other.numSet_);
}

// ---- words ------------------------------------------------------------------

const uint32_t* BitVector::readWords(int w, int* n) const {
    // Null comes back in two cases. With *n at 0, w is outside the vector; with *n above 0, the
    // paged store has no block there and those words read as zeros. Walkers stop on the first and
    // skip on the second.
    const int words = wordCount();
    if (w < 0 || w >= words) {
        *n = 0;
        return nullptr;
    }
    if (bvwords_) {
        *n = words - w;
        return bvwords_ + w;
    }
    // The last block can run past the vector's end, so the span is cut to the words that belong to
    // the vector.
    int m = 0;
    const uint32_t* p = large_->readSpan(w, &m);
    *n = std::min(m, words - w);
    return p;
}

// Unlike readWords, this can create the block it points into, so a caller that has only zeros to
// store does better not to ask.
uint32_t* BitVector::writeWords(int w, int* n) {
    const int words = wordCount();
    *n = 0;
    if (w < 0 || w >= words) return nullptr;
    if (bvwords_) {
        *n = words - w;
        return bvwords_ + w;
    }
    int m = 0;
    uint32_t* p = large_->writeSpan(w, &m);
    *n = std::min(m, words - w);
    return p;
}

uint32_t BitVector::word(int w) const {
    if (w < 0 || w >= wordCount()) return 0;
    return bvwords_ ? bvwords_[w] : large_->get(w);
}

void BitVector::zeroWords(int from, int to) {
    bitwords::transform(*this, from, to, [](int, uint32_t) { return 0u; });
}

// ---- growth -----------------------------------------------------------------

void BitVector::resize(int i) {
    resizeTo(i, false);
}

// Adjusts the store to hold index i, with one word as the minimum. Growth without exact doubles
// lastIndex_ until it passes i, so that setting rising indexes does not reallocate at every word.
// From 319, index 320 needs 11 words, but the target becomes 638 and 20 words are aimed at.
// Shrinking and exact growth aim at i itself.
void BitVector::resizeTo(int i, bool exact) {
    i = std::max(i, 31);
    if (i == lastIndex_) return;
    ++generation_;
    int64_t target = i;
    if (i > lastIndex_ && !exact) {
        // Doubling in 64 bits: an index near INT_MAX must not overflow.
        target = lastIndex_;
        while (target <= i)
            target *= 2;
        target = std::min<int64_t>(target, INT_MAX);
    }
    const int oldWords = wordCount();
    const int needed = wordsFor(i);
    const int targetWords = int(target / 32 + 1);
    // Words decide, not indexes: going from 319 down to 300 still takes 10 words, so the store
    // stays as it is.
    if (needed == oldWords) return;
    // The words cut off may have held members, so the cached count no longer holds.
    if (needed < oldWords) numSet_ = -1;

    if (large_ && needed < kShrinkPlainWords) {
        if (bvwords_) naxAssert("!bvwords_", "bitvector", kLinePlainExists);
        uint32_t* plain = nullptr;
        lumMallocT(plain, needed);
        // Paged to plain, span by span. A null span has to be written out as zeros, because the
        // new array has not been cleared.
        for (int w = 0; w < needed;) {
            int n = 0;
            const uint32_t* p = readWords(w, &n);
            if (n <= 0) break;
            n = std::min(n, needed - w);
            if (p)
                std::memcpy(plain + w, p, size_t(n) * 4);
            else
                std::memset(plain + w, 0, size_t(n) * 4);
            w += n;
        }
        delete large_;
        large_ = nullptr;
        lumFree(bvwords_);
        bvwords_ = plain;
        lastIndex_ = lastIndexOf(needed);
    } else if (bvwords_ && needed > kGrowPagedWords && needed > oldWords) {
        if (large_) naxAssert("!bvwordsLarge_", "bitvector", kLinePagedExists);
        WordStore* store = new WordStore(targetWords);
        // Plain to paged, one block at a time. Each step ends at a block edge or at the last old
        // word, so a single writeSpan covers it. If a block had 8 words, 20 old words would be
        // taken as 0-7, 8-15 and 16-19.
        for (int w = 0; w < oldWords;) {
            int n = 0;
            uint32_t* p = nullptr;
            // Only blocks that hold bits are created.
            const int end =
                std::min(oldWords, w + bitwords::kBlockWords - w % bitwords::kBlockWords);
            bool any = false;
            for (int k = w; k < end && !any; ++k)
                any = bvwords_[k] != 0;
            if (any) {
                p = store->writeSpan(w, &n);
                if (p) std::memcpy(p, bvwords_ + w, size_t(end - w) * 4);
            }
            w = end;
        }
        lumFree(bvwords_);
        bvwords_ = nullptr;
        delete large_;
        large_ = store;
        lastIndex_ = lastIndexOf(store->size());
    } else if (bvwords_) {
        // The call is given both the words needed and the words hoped for, and answers the size it
        // settled on. lastIndex_ must follow that answer, not the request.
        const int words =
            lumReallocT(bvwords_, oldWords, needed, std::min(targetWords, kPlainCapWords));
        lastIndex_ = lastIndexOf(words);
    } else if (large_) {
        if (needed < oldWords) {
            // Exact cut; the words left beyond it in the last block are
            // cleared so that the store beyond the vector stays zero.
            const int oldSize = large_->size();
            large_->resize(needed, false);
            const int keep = std::min(large_->size(), oldSize);
            // The vector must still span the old words while the tail is zeroed, since word access
            // is bounded by wordCount(). The shorter extent is set after that.
            lastIndex_ = lastIndexOf(oldWords);
            zeroWords(needed, keep);
            lastIndex_ = lastIndexOf(needed);
        } else {
            large_->resize(targetWords, false);
            lastIndex_ = lastIndexOf(large_->size());
        }
    } else {
        naxAssert("0", "bitvector", kLineNoStore);
    }
}

// ---- single bits ------------------------------------------------------------

bool BitVector::setSlow(int i) {
    // The answer tells whether the bit is set on return, not whether it was new. False means a
    // negative index or a block that could not be had for writing.
    if (i < 0) return false;
    if (i > lastIndex_) resize(i);
    if (bvwords_) return set(i);
    // Paged: one look-up of the block record; a word whose bit is already
    // set is left clean.
    const int w = i >> 5;
    const uint32_t bit = 1u << (i & 31);
    const int bi = WordStore::blockOf(w);
    uint32_t* words = nullptr;
    if (NaxMM::Block* b = large_->block(bi)) {
        const void* resident = atomicLoadAcquire(b->data);
        if (resident && (static_cast<const uint32_t*>(resident)[WordStore::slotOf(w)] & bit))
            return true;
        words = static_cast<uint32_t*>(large_->writableData(b));
    } else {
        words = static_cast<uint32_t*>(large_->writableBlock(bi));
    }
    if (!words) return false;
    uint32_t& x = words[WordStore::slotOf(w)];
    const bool added = !(x & bit);
    x |= bit;
    // The count rises by one if the bit was clear before; an unknown count stays unknown.
    if (numSet_ >= 0) numSet_ += added;
    return true;
}

void BitVector::clearSlow(int i) {
    // Indexes outside the vector are clear already. A plain store is also left untouched here, so
    // the rest serves the paged form alone.
    if (i < 0 || i > lastIndex_ || bvwords_) return;
    const int w = i >> 5;
    const uint32_t bit = 1u << (i & 31);
    NaxMM::Block* b = large_->block(WordStore::blockOf(w));
    if (!b) return;  // a missing block holds no bits
    const void* resident = atomicLoadAcquire(b->data);
    // A resident block whose bit is already clear is not asked for as writable, since nothing in
    // it would change.
    if (resident && !(static_cast<const uint32_t*>(resident)[WordStore::slotOf(w)] & bit)) return;
    uint32_t* words = static_cast<uint32_t*>(large_->writableData(b));
    if (!words) return;
    uint32_t& x = words[WordStore::slotOf(w)];
    const bool removed = (x & bit) != 0;
    x &= ~bit;
    if (numSet_ > 0) numSet_ -= removed;
}

// Answers whether i was a member before the call. A negative index changes nothing and answers
// false.
bool BitVector::testAndSet(int i) {
    if (i < 0) return false;
    if (isSet(i)) return true;
    set(i);
    return false;
}

// Answers the state after the call, where testAndSet answers the state before it.
bool BitVector::toggle(int i) {
    if (i < 0) return false;
    if (isSet(i)) {
        clear(i);
        return false;
    }
    set(i);
    return true;
}

int BitVector::getNumSet() const {
    return numSet_ >= 0 ? numSet_ : recountNumSet();
}

// Counts the bits of the whole vector, bit 0 included, and stores the result although the method
// is const, so the next getNumSet needs no walk. The sum is kept in 64 bits until clampCount
// brings it into int.
int BitVector::recountNumSet() const {
    long long total = 0;
    const int words = wordCount();
    if (bvwords_) {
        for (int w = 0; w < words; ++w)
            total += std::popcount(bvwords_[w]);
    } else {
        for (int w = 0; w < words;) {
            int n = 0;
            const uint32_t* p = readWords(w, &n);
            if (n <= 0) break;
            if (p)
                for (int k = 0; k < n; ++k)
                    total += std::popcount(p[k]);
            w += n;
        }
    }
    numSet_ = clampCount(total);
    return numSet_;
}

// ---- search -------------------------------------------------------------------

int BitVector::nextSet(int i) const {
    // Finds the first member above i, so a walk starts with -1 and feeds each answer back in until
    // -1 returns. For i = 34 the search starts at 35, which is word 1 with its bits 0 to 2 masked
    // off.
    if (i < -1) i = -1;
    if (i >= lastIndex_) return -1;
    const int start = i + 1;
    int w = start >> 5;
    const int words = wordCount();
    uint32_t mask = bitwords::maskFrom(start & 31);
    if (bvwords_) {
        uint32_t x = bvwords_[w] & mask;
        while (!x) {
            if (++w >= words) return -1;
            x = bvwords_[w];
        }
        return (w << 5) | std::countr_zero(x);
    }
    while (w < words) {
        int n = 0;
        const uint32_t* p = readWords(w, &n);
        if (n <= 0) break;
        if (p) {
            for (int k = 0; k < n; ++k) {
                const uint32_t x = p[k] & mask;
                mask = ~0u;
                if (x) return ((w + k) << 5) | std::countr_zero(x);
            }
        }
        // The mask is meant for the starting word alone. When that word lies in a missing block
        // the inner loop does not run, so the mask must be reset here before the next span.
        mask = ~0u;
        w += n;
    }
    return -1;
}

int BitVector::nextClear(int i) const {
    // Works like nextSet on inverted words. The search ends with the vector: -1 means no clear bit
    // up to lastIndex_, although the indexes beyond it read as clear too.
    if (i < -1) i = -1;
    if (i >= lastIndex_) return -1;
    const int start = i + 1;
    int w = start >> 5;
    const int words = wordCount();
    uint32_t mask = bitwords::maskFrom(start & 31);
    if (bvwords_) {
        uint32_t x = ~bvwords_[w] & mask;
        while (!x) {
            if (++w >= words) return -1;
            x = ~bvwords_[w];
        }
        return (w << 5) | std::countr_zero(x);
    }
    while (w < words) {
        int n = 0;
        const uint32_t* p = readWords(w, &n);
        if (n <= 0) break;
        // A missing block is clear throughout, so the first bit the mask lets through is the
        // answer. A start at 35 gives (1 << 5) | 3, which is 35 itself.
        if (!p) return (w << 5) | std::countr_zero(mask);
        for (int k = 0; k < n; ++k) {
            const uint32_t x = ~p[k] & mask;
            mask = ~0u;
            if (x) return ((w + k) << 5) | std::countr_zero(x);
        }
        mask = ~0u;
        w += n;
    }
    return -1;
}

int BitVector::prevSet(int i) const {
    if (i <= 0) return -1;
    // An index past the end is pulled back to lastIndex_, so prevSet(INT_MAX) finds the highest
    // member; applyIndexMap relies on that.
    const int start = i > lastIndex_ ? lastIndex_ : i - 1;
    int w = start >> 5;
    uint32_t mask = bitwords::maskUpTo(start & 31);
    if (bvwords_) {
        uint32_t x = bvwords_[w] & mask;
        while (!x) {
            if (--w < 0) return -1;
            x = bvwords_[w];
        }
        return (w << 5) | (31 - std::countl_zero(x));
    }
    while (w >= 0) {
        // Spans run forward from a word, so the way down fetches the block from its first word and
        // reads it backwards from w.
        const int blockStart = w - w % bitwords::kBlockWords;
        int n = 0;
        const uint32_t* p = readWords(blockStart, &n);
        if (p) {
            for (int k = w - blockStart; k >= 0; --k) {
                const uint32_t x = p[k] & mask;
                mask = ~0u;
                if (x) return ((blockStart + k) << 5) | (31 - std::countl_zero(x));
            }
        }
        mask = ~0u;
        w = blockStart - 1;
    }
    return -1;
}

int BitVector::prevClear(int i) const {
    if (i <= 0) return -1;
    // Further out than one past the end, i - 1 is itself outside the vector and therefore clear.
    // With lastIndex_ at 31, 33 answers 32 at once, while 32 has to look at bit 31.
    if (int64_t(i) > int64_t(lastIndex_) + 1) return i - 1;
    const int start = i - 1;
    int w = start >> 5;
    uint32_t mask = bitwords::maskUpTo(start & 31);
    if (bvwords_) {
        uint32_t x = ~bvwords_[w] & mask;
        while (!x) {
            if (--w < 0) return -1;
            x = ~bvwords_[w];
        }
        return (w << 5) | (31 - std::countl_zero(x));
    }
    while (w >= 0) {
        const int blockStart = w - w % bitwords::kBlockWords;
        int n = 0;
        const uint32_t* p = readWords(blockStart, &n);
        // With the whole block clear, the top bit of the mask is the nearest one. For i = 71 the
        // start is 70, word 2 with bits 0 to 6 let through, and the answer is 70.
        if (!p) return (w << 5) | (31 - std::countl_zero(mask));
        for (int k = w - blockStart; k >= 0; --k) {
            const uint32_t x = ~p[k] & mask;
            mask = ~0u;
            if (x) return ((blockStart + k) << 5) | (31 - std::countl_zero(x));
        }
        mask = ~0u;
        w = blockStart - 1;
    }
    return -1;
}

// ---- whole-set operations ---------------------------------------------------

void BitVector::clearAll() {
    // A known count of 0 means the words are zero already. An unknown count (-1) still goes
    // through the clearing.
    if (numSet_ == 0) return;
    if (bvwords_) {
        std::memset(bvwords_, 0, size_t(wordCount()) * 4);
    } else {
        // Giving every block back is cheaper than zeroing it.
        ++generation_;
        const int size = large_->size();
        // Going to 0 and back to the old size drops the blocks but keeps the extent, so lastIndex_
        // still fits the store.
        large_->resize(0, false);
        large_->resize(size, false);
    }
    numSet_ = 0;
}

void BitVector::setAll(int n) {
    // Makes the set exactly 1 to n. Bit 0 and the bits above n end up clear, which is why the walk
    // covers the whole vector. For n = 40, word 0 gets 31 bits and word 1 gets 9, so the count is
    // n.
    n = std::max(n, 0);
    if (n > lastIndex_) resize(n);
    bitwords::transform(*this, 0, wordCount(), [n](int w, uint32_t) {
        return n >= 1 ? bitwords::rangeMask(w, 1, n) : 0u;
    });
    numSet_ = n;
}

// Flips 1 to n and leaves bit 0 and the bits above n as they were. Growth comes first, because
// clear bits past the old end have to become set.
void BitVector::invert(int n) {
    if (n > lastIndex_) resize(n);
    if (n < 1) return;
    bitwords::transform(*this, 0, wordsFor(n),
                        [n](int w, uint32_t old) { return old ^ bitwords::rangeMask(w, 1, n); });
    numSet_ = -1;
}

// Word 0 gets ~1u to keep bit 0 clear, so the members are 1 to lastIndex_ and their number equals
// lastIndex_.
void BitVector::setAllButZero() {
    bitwords::transform(*this, 0, wordCount(), [](int w, uint32_t) { return w ? ~0u : ~1u; });
    numSet_ = lastIndex_;
}

// Here bit 0 is flipped as well, unlike in invert, and the range is the vector's present extent.
void BitVector::invertAll() {
    bitwords::transform(*this, 0, wordCount(), [](int, uint32_t old) { return ~old; });
    numSet_ = -1;
}

// Both ends belong to the range and are cut to the vector, since there is nothing to clear outside
// it; setRange grows the vector for a high b instead. The range 30 to 33 touches words 0 and 1.
void BitVector::clearBits(int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, lastIndex_);
    if (a > b) return;
    bitwords::transform(*this, a >> 5, (b >> 5) + 1, [a, b](int w, uint32_t old) {
        return old & ~bitwords::rangeMask(w, a, b);
    });
    numSet_ = -1;
}

void BitVector::setRange(int a, int b) {
    a = std::max(a, 0);
    if (b < a) return;
    if (b > lastIndex_) resize(b);
    bitwords::transform(*this, a >> 5, (b >> 5) + 1,
                        [a, b](int w, uint32_t old) { return old | bitwords::rangeMask(w, a, b); });
    numSet_ = -1;
}

namespace {

// dst word w becomes op(dst word, src word) for w in from..to-1.
template <class Op>
void combine(BitVector& dst, const BitVector& src, int from, int to, Op op) {
    if (!dst.isPaged() && !src.isPaged()) {
        int n = 0;
        int m = 0;
        uint32_t* d = dst.writeWords(0, &n);
        const uint32_t* s = src.readWords(0, &m);
        to = std::min(to, n);
        // Where src is the shorter one, the remaining words of dst are combined with zero, just as
        // if src went on.
        const int common = std::min(to, m);
        int w = from;
        for (; w < common; ++w)
            d[w] = op(d[w], s[w]);
        for (; w < to; ++w)
            d[w] = op(d[w], 0u);
        return;
    }
    WordCursor cursor(src);
    bitwords::transform(dst, from, to, [&](int w, uint32_t old) { return op(old, cursor(w)); });
}

}  // namespace

BitVector& BitVector::operator&=(const BitVector& other) {
    if (this == &other || numSet_ == 0) return *this;
    if (other.numSet_ == 0) {
        clearAll();
        return *this;
    }
    const int common = std::min(wordCount(), other.wordCount());
    combine(*this, other, 0, common, [](uint32_t a, uint32_t b) { return a & b; });
    // Past its end the other vector reads as zeros, so the extra words here must be cleared;
    // combine stopped at the common length.
    zeroWords(common, wordCount());
    numSet_ = -1;
    return *this;
}

BitVector& BitVector::operator|=(const BitVector& other) {
    if (this == &other || other.numSet_ == 0) return *this;
    // Growth follows the highest word of the other vector that holds a bit, not its length, so
    // trailing zeros do not lengthen this one. With top at 4 the vector has to reach index 159.
    const int top = bitwords::highestWord(other);
    if (top < 0) return *this;
    if (top >= wordCount()) resize(top * 32 + 31);
    combine(*this, other, 0, top + 1, [](uint32_t a, uint32_t b) { return a | b; });
    numSet_ = -1;
    return *this;
}

BitVector& BitVector::operator^=(const BitVector& other) {
    // A set combined with itself by exclusive or is empty, which needs no walk over the words.
    if (this == &other) {
        clearAll();
        return *this;
    }
    if (other.numSet_ == 0) return *this;
    const int top = bitwords::highestWord(other);
    if (top < 0) return *this;
    if (top >= wordCount()) resize(top * 32 + 31);
    combine(*this, other, 0, top + 1, [](uint32_t a, uint32_t b) { return a ^ b; });
    numSet_ = -1;
    return *this;
}

BitVector& BitVector::andNot(const BitVector& other) {
    if (numSet_ == 0 || other.numSet_ == 0) return *this;
    if (this == &other) {
        clearAll();
        return *this;
    }
    // Beyond the other vector's end there is nothing to remove, so the extra words here stay as
    // they are, in contrast to operator&=.
    const int common = std::min(wordCount(), other.wordCount());
    combine(*this, other, 0, common, [](uint32_t a, uint32_t b) { return a & ~b; });
    numSet_ = -1;
    return *this;
}

namespace {

// Calls f(a, b) for the word pairs of both vectors over `words` words
// (a vector shorter than that reading zeros beyond its end), span by span;
// spans missing in both vectors are skipped whole (zero pairs never stop
// these walks). f answers false to stop.
template <class F>
bool forWordPairs(const BitVector& x, const BitVector& y, int words, F f) {
    for (int w = 0; w < words;) {
        int nx = 0;
        int ny = 0;
        const uint32_t* px = x.readWords(w, &nx);
        const uint32_t* py = y.readWords(w, &ny);
        // Past its end a vector reports 0 words. Stretching that to the rest of the walk keeps n
        // above 0, so the loop moves on.
        if (nx <= 0) nx = words - w;  // beyond x: zeros
        if (ny <= 0) ny = words - w;
        const int n = std::min({nx, ny, words - w});
        if (px || py) {
            for (int k = 0; k < n; ++k)
                if (!f(px ? px[k] : 0u, py ? py[k] : 0u)) return false;
        }
        w += n;
    }
    return true;
}

}  // namespace

bool BitVector::isEqual(const BitVector& other) const {
    if (this == &other) return true;
    // Length plays no part: a short vector equals a longer one whose extra words are zero. Two
    // known counts that differ settle the answer without a walk.
    if (numSet_ >= 0 && other.numSet_ >= 0 && numSet_ != other.numSet_) return false;
    const int words = std::max(wordCount(), other.wordCount());
    return forWordPairs(*this, other, words, [](uint32_t a, uint32_t b) { return a == b; });
}

bool BitVector::isDisjoint(const BitVector& other) const {
    // A common member must lie inside both vectors, so the shorter length is enough.
    const int words = std::min(wordCount(), other.wordCount());
    return forWordPairs(*this, other, words, [](uint32_t a, uint32_t b) { return !(a & b); });
}

bool BitVector::contains(const BitVector& other) const {
    if (this == &other) return true;
    // The walk stops at the first word where the other set has a bit this one lacks. Words past
    // the other set's end need no look, as extra members here do no harm.
    return forWordPairs(other, *this, other.wordCount(),
                        [](uint32_t o, uint32_t t) { return !(o & ~t); });
}

void BitVector::assignTrimmed(const BitVector& other) {
    if (this == &other) return;
    // Takes the members but not the length: the vector grows if the other's highest used word does
    // not fit, and otherwise keeps its extent. Words above top are written as zeros, which removes
    // old members there.
    const int top = bitwords::highestWord(other);
    if (top >= wordCount()) resize(top * 32 + 31);
    WordCursor cursor(other);
    bitwords::transform(*this, 0, wordCount(),
                        [&](int w, uint32_t) { return w <= top ? cursor(w) : 0u; });
    numSet_ = other.numSet_;
}

int BitVector::countBelow(int limit) const {
    // Counts the members in 0 to limit - 1. A vector that holds bit 0 answers 0 whatever the
    // limit.
    if (isSet(0) || limit <= 0) return 0;
    return clampCount(bitwords::countRange(*this, 0, limit - 1));
}

int BitVector::countAfter(int i) const {
    if (i >= lastIndex_) return 0;
    // Raising i to at least -1 makes the range start at 0 or later, so a very low i counts the
    // whole vector.
    return clampCount(bitwords::countRange(*this, std::max(i, -1) + 1, lastIndex_));
}

void BitVector::shiftUp(int n) {
    if (n <= 0) return;
    const int oldWords = wordCount();
    // Growth is exact, without doubling, and capped at INT_MAX. Shifting a vector with lastIndex_
    // 63 by 40 asks for 103, which is four words.
    resizeTo(int(std::min<int64_t>(int64_t(lastIndex_) + n, INT_MAX)), true);
    const int q = n >> 5;
    const int r = n & 31;
    // From the top down, so that every source word is read before it is
    // overwritten.
    for (int w = wordCount() - 1; w >= 0; --w) {
        // Word w is put together from old words s and s - 1. For a shift of 40, q is 1 and r is 8,
        // so word 1 gets old word 0 shifted up by 8 and old bit 0 lands at 32 + 8 = 40.
        const int s = w - q;
        const uint32_t hi = (s >= 0 && s < oldWords) ? word(s) : 0u;
        const uint32_t lo = (r && s - 1 >= 0 && s - 1 < oldWords) ? word(s - 1) : 0u;
        // A shift by whole words needs its own case, because shifting a 32-bit value by 32 is
        // undefined in C++.
        const uint32_t value = r ? (hi << r) | (lo >> (32 - r)) : hi;
        // Unchanged words are not written, so a paged store gets no new block for zeros that stay
        // zeros.
        if (value != word(w)) {
            int room = 0;
            uint32_t* p = writeWords(w, &room);
            if (p) *p = value;
        }
    }
    numSet_ = -1;
}

void BitVector::removePositions(const BitVector& other) {
    // Takes the positions listed in the other set out of the index range and closes the gaps.
    // Members at {2, 5, 9} with positions {3, 5} removed become {2, 7}: 2 has none below it, 5
    // goes, and 9 moves down by two.
    const int64_t removed = bitwords::countRange(other, 0, lastIndex_);
    if (removed == 0) return;
    BitVector packed(lastIndex_);
    int otherMember = other.nextSet(-1);
    int removedBelow = 0;
    bitwords::forEachMember(*this, 0, [&](int m) {
        // Both sets are walked upwards together, so the other set is passed through once and
        // removedBelow carries over from member to member.
        while (otherMember >= 0 && otherMember < m) {
            ++removedBelow;
            otherMember = other.nextSet(otherMember);
        }
        if (otherMember != m) packed.set(m - removedBelow);
        return true;
    });
    const int64_t remaining = int64_t(lastIndex_) + 1 - removed;
    const int remainingWords = int((remaining + 31) / 32);
    packed.resize(lastIndex_);
    // The vector is shortened if the remaining positions fill less than half of its words. With
    // 320 positions and 200 removed, 120 remain in 4 words, below half of 10, so it is cut to
    // index 119.
    if (remainingWords < wordCount() / 2) packed.resize(int(std::max<int64_t>(remaining - 1, 31)));
    swap(packed);
}

void BitVector::compactBy(const BitVector& other) {
    // Renumbers by rank: the k-th member of the other set, counted from 1, becomes index k, and
    // members outside that set are lost. With the other set {3, 5, 9}, the members {5, 9} become
    // {2, 3}.
    BitVector packed(other.getNumSet());
    int k = 0;
    bitwords::forEachMember(other, 0, [&](int m) {
        ++k;
        if (isSet(m)) packed.set(k);
        return true;
    });
    swap(packed);
}

void BitVector::applyIndexMap(const IndexMap& map) {
    const int size = map.size();
    BitVector moved(0);
    bitwords::forEachMember(*this, 0, [&](int m) {
        // Members below the map's size move to their target, and a target of 0 or less drops them;
        // members beyond the map stay. With the map {0, 3, 0}, the set {1, 2, 7} becomes {3, 7}.
        if (m < size) {
            const int target = map.get(m);
            if (target > 0) moved.set(target);
        } else {
            moved.set(m);
        }
        return true;
    });
    // The result is cut back to its highest member, or to one word when nothing is left.
    moved.resize(std::max(moved.prevSet(INT_MAX), 31));
    swap(moved);
}

void BitVector::permute(const IndexMap& map) {
    const int limit = int(std::min<int64_t>(map.size(), int64_t(lastIndex_) + 1));
    if (limit <= 0) return;
    // The map is read the other way round from applyIndexMap: position a takes the old bit at
    // map.get(a). The copy is needed because that position may already have been cleared or
    // rewritten. Positions from limit upwards keep their bits.
    const BitVector old(*this);
    clearBits(0, limit - 1);
    for (int a = 0; a < limit; ++a)
        if (old.isSet(map.get(a))) set(a);
    numSet_ = -1;
}

void BitVector::applyMapped(MappedOp op, const IndexMap& map, const BitVector& other) {
    if (&other == this) {
        // Writing targets would change bits that later steps still have to read, so the vector's
        // own bits are taken from a copy.
        const BitVector copy(other);
        applyMapped(op, map, copy);
        return;
    }
    const int size = map.size();
    for (int i = 0; i < size; ++i) {
        const int t = map.get(i);
        // Entries without a positive target are skipped. Where several entries share a target they
        // act in index order, so for Copy the last one decides.
        if (t <= 0) continue;
        const bool b = other.isSet(i);
        switch (op) {
            case MappedOp::Copy:
                assign(t, b);
                break;
            case MappedOp::And:
                if (!b) clear(t);
                break;
            case MappedOp::Or:
                if (b) set(t);
                break;
            case MappedOp::Xor:
                if (b) toggle(t);
                break;
            case MappedOp::AndNot:
                if (b) clear(t);
                break;
            // The other vector's bit is not consulted here; a target is flipped for each entry
            // that names it.
            case MappedOp::Toggle:
                toggle(t);
                break;
        }
    }
}

// ---- residency ------------------------------------------------------------------

bool BitVector::load() {
    // The words of a plain vector stay in memory, so there is nothing to load and this answers
    // true, as do the next two methods.
    return large_ ? large_->load() : true;
}

bool BitVector::releaseBlocks() {
    return large_ ? large_->release() : true;
}

bool BitVector::isLoaded() const {
    return large_ ? large_->isLoaded() : true;
}

// ---- threads, sampling, output --------------------------------------------------

int BitVector::memberFrom(int from, long long k) const {
    // Finds the member that has k others before it, counting from index from. With {3, 10, 40},
    // from 3 and k 2, word 0 uses up two members, k drops to 0, and bit 8 of word 1 gives 40.
    if (from < 0 || k < 0) return -1;
    const int words = wordCount();
    uint32_t mask = bitwords::maskFrom(from & 31);
    for (int w = from >> 5; w < words;) {
        int n = 0;
        const uint32_t* p = readWords(w, &n);
        if (n <= 0) break;
        if (p) {
            for (int j = 0; j < n; ++j) {
                const uint32_t x = p[j] & mask;
                mask = ~0u;
                const int bits = std::popcount(x);
                if (k < bits) return ((w + j) << 5) | bitwords::selectBit(x, int(k));
                k -= bits;
            }
        }
        mask = ~0u;
        w += n;
    }
    return -1;
}

bool BitVector::partition(int n, int* firstIndices, int* ordinals) const {
    // Both arrays need room for n + 1 entries, as the last one closes the final part.
    if (n < 1 || !firstIndices || !ordinals) return false;
    const int total = getNumSet();
    firstIndices[0] = nextSet(-1);
    ordinals[0] = 0;
    int previous = firstIndices[0];
    int previousOrdinal = 0;
    for (int k = 1; k < n; ++k) {
        // With 10 members in 4 parts the ordinals are 0, 2, 5, 7 and, at the end, 10, so the parts
        // hold 2, 3, 2 and 3 members.
        const int ordinal = int(double(k) / double(n) * double(total));
        // The search resumes at the previous part's first member and skips the difference in
        // ordinals, so earlier words are not read again. Once -1 has come up, it is carried on to
        // the remaining parts.
        const int index = previous < 0 ? -1 : memberFrom(previous, ordinal - previousOrdinal);
        firstIndices[k] = index;
        ordinals[k] = ordinal;
        previous = index;
        previousOrdinal = ordinal;
    }
    firstIndices[n] = -1;
    ordinals[n] = total;
    return true;
}

void BitVector::reduceTo(int n) {
    n = std::max(n, 0);
    const int count = getNumSet();
    if (count <= n) return;
    // Thins the members out evenly. Each member adds n to error, and one is kept whenever error
    // reaches count. For 10 members and n = 4, error starts at 5 and the 2nd, 4th, 7th and 9th
    // members stay.
    long long error = count / 2;
    long long kept = 0;
    bitwords::transform(*this, 0, wordCount(), [&](int w, uint32_t old) {
        uint32_t x = w == 0 ? old & ~1u : old;
        uint32_t keep = old & ~x;  // bit 0 stays as it is
        kept += std::popcount(keep);
        while (x) {
            // Isolates the lowest set bit, so members are visited in rising order within the word.
            const uint32_t bit = x & (0u - x);
            x ^= bit;
            error += n;
            if (error >= count) {
                error -= count;
                keep |= bit;
                ++kept;
            }
        }
        return keep;
    });
    numSet_ = clampCount(kept);
}

// Asking for the count first may recount and cache it. The members follow, eight to a line.
void BitVector::print(std::ostream& out) const {
    out << "numSet=" << getNumSet() << '\n';
    long long ordinal = 0;
    bitwords::forEachMember(*this, 0, [&](int m) {
        if (ordinal > 0 && ordinal % 8 == 0) out << '\n';
        out << m << ' ';
        ++ordinal;
        return true;
    });
    out << '\n';
}

void BitVector::printToCout() const {
    print(std::cout);
    std::cout << std::endl;
}

std::ostream& operator<<(std::ostream& out, const BitVector& vector) {
    vector.print(out);
    return out;
}

// ---- the shared empty vector -------------------------------------------------------

BitVector* lumEmptyBitVector() {
    // A function-local static: made once, safely, by the first caller.
    static BitVector* const empty = [] {
        BitVector* vector = new BitVector(10);
        vector->addRef();  // never freed, whoever releases it
        return vector;
    }();
#ifndef NDEBUG
    // The recount runs if the cached count is unknown or not 0, so a bit set in the shared vector
    // by some caller shows up here.
    if (empty->cachedNumSet() != 0 && empty->recountNumSet() != 0)
        naxAssert("lumEmptyBitVector()->getNumSet() == 0", "bitvector", kLineEmptyHasBits);
#endif
    return empty;
}
