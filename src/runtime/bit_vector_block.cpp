// BitVector's side of the conversions and set operations with
// BlockBitVector.

#include <algorithm>

#include "runtime/bit_vector.h"
#include "runtime/bit_vector_words.h"
#include "runtime/block_bit_vector.h"

namespace {

// Reads the words of a block vector in the word numbering of a bit vector.
class BlockWordReader {
public:
    explicit BlockWordReader(const BlockBitVector& v) : v_(v) {}
    // Word w of the bit vector is word w % kBlockWords of block w / kBlockWords, so callers can
    // keep counting words straight through.
    uint32_t operator()(int w) const {
        return v_.blockWord(w / BlockBitVector::kBlockWords, w % BlockBitVector::kBlockWords);
    }

private:
    const BlockBitVector& v_;
};

}  // namespace

// Delegating first gives copyTo a complete one-word vector to fill.
BitVector::BitVector(const BlockBitVector& other) : BitVector(0) {
    other.copyTo(*this);
}

BitVector& BitVector::operator=(const BlockBitVector& other) {
    other.copyTo(*this);
    return *this;
}

BitVector& BitVector::operator&=(const BlockBitVector& other) {
    // Only a known count of 0 ends here; an unknown count (-1) goes on to the words.
    if (numSet_ == 0) return *this;
    const BlockWordReader read(other);
    // Widened before the multiplication so that a high block number cannot overflow int.
    const int64_t blockWords = (int64_t(other.lastBlock()) + 1) * BlockBitVector::kBlockWords;
    // Runs over the whole vector, because words past the other's last block must become zero;
    // those are never looked up in other.
    bitwords::transform(*this, 0, wordCount(),
                        [&](int w, uint32_t old) { return w < blockWords ? old & read(w) : 0u; });
    numSet_ = -1;
    return *this;
}

BitVector& BitVector::operator|=(const BlockBitVector& other) {
    const int last = other.lastSet();
    if (last < 0) return *this;
    if (last > lastIndex_) resize(last);
    const BlockWordReader read(other);
    // Stops at the word of the other's last member: last = 70 gives words 0 to 2. Later words
    // would be ORed with zero.
    bitwords::transform(*this, 0, (last >> 5) + 1,
                        [&](int w, uint32_t old) { return old | read(w); });
    numSet_ = -1;
    return *this;
}

BitVector& BitVector::operator^=(const BlockBitVector& other) {
    const int last = other.lastSet();
    if (last < 0) return *this;
    if (last > lastIndex_) resize(last);
    const BlockWordReader read(other);
    bitwords::transform(*this, 0, (last >> 5) + 1,
                        [&](int w, uint32_t old) { return old ^ read(w); });
    numSet_ = -1;
    return *this;
}

BitVector& BitVector::andNot(const BlockBitVector& other) {
    if (numSet_ == 0) return *this;
    const BlockWordReader read(other);
    const int64_t blockWords = (int64_t(other.lastBlock()) + 1) * BlockBitVector::kBlockWords;
    // Words past the other's blocks have nothing to lose, so unlike AND the walk ends there.
    const int end = int(std::min<int64_t>(wordCount(), blockWords));
    bitwords::transform(*this, 0, end, [&](int w, uint32_t old) { return old & ~read(w); });
    numSet_ = -1;
    return *this;
}
