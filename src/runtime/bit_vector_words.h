#pragma once
// Word-level helpers shared by the bit-vector sources: masks, a cursor that
// reads another vector's words block by block, a transform that rewrites a
// range of words writing only the words that change, and member and count
// walks over block spans. Internal to the runtime's bit-vector code.

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

#include "runtime/bit_vector.h"

namespace bitwords {

constexpr int kBlockWords = BitVectorSplitter::kElemsPerBlock;
// The binary form's member lists are written and read this many indices at a time.
constexpr int kIndexChunk = 256;

// Bits b..31 of a word (b in 0..31).
inline uint32_t maskFrom(int b) {
    return ~0u << b;
}
// Bits 0..b of a word (b in 0..31).
inline uint32_t maskUpTo(int b) {
    return ~0u >> (31 - b);
}
// The bits a..b (a <= b) that lie in word w.
inline uint32_t rangeMask(int w, int a, int b) {
    const int64_t lo = int64_t(w) << 5;
    const int64_t hi = lo + 31;
    if (b < lo || a > hi) return 0;
    const int from = a > lo ? int(a - lo) : 0;
    const int to = b < hi ? int(b - lo) : 31;
    return maskFrom(from) & maskUpTo(to);
}
// Position of the j-th (0-based) set bit of x; x holds more than j bits.
inline int selectBit(uint32_t x, int j) {
    for (; j > 0; --j)
        x &= x - 1;
    return std::countr_zero(x);
}

// Reads the words of a vector in increasing (or any) order, fetching a
// block span only when w leaves the current one. Words beyond the vector
// read as zero.
class WordCursor {
public:
    explicit WordCursor(const BitVector& vector) : vector_(vector) {}
    uint32_t operator()(int w) {
        unsigned offset = unsigned(w - base_);
        if (offset >= unsigned(count_)) {
            refill(w);
            offset = 0;
        }
        return words_ ? words_[offset] : 0u;
    }

private:
    void refill(int w) {
        int n = 0;
        words_ = vector_.readWords(w, &n);
        base_ = w;
        // Beyond the words (or before them): zeros from here on.
        count_ = n > 0 ? n : 1;
        if (n <= 0) words_ = nullptr;
    }

    const BitVector& vector_;
    const uint32_t* words_ = nullptr;
    int base_ = 0;
    int count_ = 0;
};

// Rewrites the words from..to-1 of v: word w becomes f(w, old), f called
// exactly once per word in increasing order. On the paged store only the
// words that change are written, so untouched blocks stay clean and
// missing blocks stay missing while f leaves them zero.
template <class F>
void transform(BitVector& v, int from, int to, F f) {
    to = std::min(to, v.wordCount());
    if (from >= to) return;
    if (!v.isPaged()) {
        int n = 0;
        uint32_t* words = v.writeWords(0, &n);
        for (int w = from; w < to; ++w)
            words[w] = f(w, words[w]);
        return;
    }
    for (int w = from; w < to;) {
        int n = 0;
        const uint32_t* src = v.readWords(w, &n);
        if (n <= 0) break;
        n = std::min(n, to - w);
        uint32_t* dst = nullptr;
        for (int k = 0; k < n; ++k) {
            const uint32_t old = src ? src[k] : 0u;
            const uint32_t value = f(w + k, old);
            if (value == old) continue;
            if (!dst) {
                int room = 0;
                dst = v.writeWords(w, &room);
                if (!dst) return;
            }
            dst[k] = value;
        }
        w += n;
    }
}

// Calls f(index) for every member from index `from` on, in increasing
// order; f answers false to stop. Answers false when stopped.
template <class F>
bool forEachMember(const BitVector& v, int from, F f) {
    return v.forEachMember(from, f);
}

// Members among the bits a..b (clamped to the vector).
inline long long countRange(const BitVector& v, int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, v.lastIndex());
    if (a > b) return 0;
    long long total = 0;
    const int last = b >> 5;
    for (int w = a >> 5; w <= last;) {
        int n = 0;
        const uint32_t* p = v.readWords(w, &n);
        if (n <= 0) break;
        n = std::min(n, last - w + 1);
        if (p) {
            for (int k = 0; k < n; ++k) {
                uint32_t x = p[k];
                if (w + k == a >> 5 || w + k == last) x &= rangeMask(w + k, a, b);
                total += std::popcount(x);
            }
        }
        w += n;
    }
    return total;
}

inline int clampCount(long long count) {
    return count > INT_MAX ? INT_MAX : int(count);
}

// Index of the highest non-zero word, -1 when every word is zero.
inline int highestWord(const BitVector& v) {
    const int last = v.prevSet(INT_MAX);
    return last < 0 ? -1 : last >> 5;
}

}  // namespace bitwords
