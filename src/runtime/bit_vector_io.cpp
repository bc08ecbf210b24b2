// The binary form of BitVector (every field a big-endian 32-bit integer):
// tag, wordCount, lastIndex, mode, setCount, then wordCount words (mode 0)
// or setCount member indices in ascending order (mode 1).

#include <algorithm>
#include <cstring>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "runtime/bit_vector.h"
#include "runtime/bit_vector_words.h"

namespace {

constexpr int kBlockWords = bitwords::kBlockWords;

const uint32_t* zeroBlock() {
    static const uint32_t zeros[kBlockWords] = {};
    return zeros;
}

// The first format level from which (with level 0) sparse vectors are
// written as member lists.
constexpr int kMemberListLevel = 13;
constexpr int kMemberListMinWords = 32;

}  // namespace

bool BitVector::write(BinOutput& out) const {
    const int words = wordCount();
    int count = numSet_;
    int mode = 0;
    const int level = out.formatLevel();
    if (words > kMemberListMinWords && (level == 0 || level >= kMemberListLevel)) {
        count = getNumSet();
        if (count < words / 2) mode = 1;
    }
    const uint32_t tag = *tag_;
    bool ok = out.writeUInts(&tag, 1);
    const int header[4] = {words, lastIndex_, mode, count};
    ok = out.writeInts(header, 4) && ok;

    if (mode == 0) {
        for (int w = 0; w < words;) {
            int n = 0;
            const uint32_t* p = readWords(w, &n);
            if (n <= 0) break;
            // A missing block is written as zeros, a block at a time.
            for (int k = 0; k < n; k += kBlockWords) {
                const int run = std::min(kBlockWords, n - k);
                ok = out.writeUInts(p ? p + k : zeroBlock(), unsigned(run)) && ok;
            }
            w += n;
        }
        return ok;
    }
    int chunk[bitwords::kIndexChunk];
    int used = 0;
    bitwords::forEachMember(*this, 0, [&](int m) {
        chunk[used++] = m;
        if (used == bitwords::kIndexChunk) {
            ok = out.writeInts(chunk, bitwords::kIndexChunk) && ok;
            used = 0;
        }
        return true;
    });
    if (used > 0) ok = out.writeInts(chunk, unsigned(used)) && ok;
    return ok;
}

bool BitVector::readWordsFrom(BinInput& in, int words) {
    if (bvwords_) return in.readUInts(bvwords_, unsigned(words));
    // Paged: a block at a time through a buffer; blocks of zero words are
    // never created.
    uint32_t chunk[kBlockWords];
    for (int w = 0; w < words;) {
        const int run = std::min(kBlockWords - w % kBlockWords, words - w);
        if (!in.readUInts(chunk, unsigned(run))) return false;
        if (std::any_of(chunk, chunk + run, [](uint32_t x) { return x != 0; })) {
            int room = 0;
            uint32_t* p = writeWords(w, &room);
            if (!p || room < run) return false;
            std::memcpy(p, chunk, size_t(run) * 4);
        }
        w += run;
    }
    return true;
}

bool BitVector::readMembers(BinInput& in, int setCount, int words) {
    const int64_t last = int64_t(words) * 32 - 1;
    int chunk[bitwords::kIndexChunk];
    for (int done = 0; done < setCount;) {
        const int run = std::min(bitwords::kIndexChunk, setCount - done);
        if (!in.readInts(chunk, unsigned(run))) return false;
        for (int k = 0; k < run; ++k) {
            if (chunk[k] < 0 || chunk[k] > last) return false;
            set(chunk[k]);
        }
        done += run;
    }
    return true;
}

bool BitVector::read(BinInput& in) {
    uint32_t tag = 0;
    if (!in.readUInts(&tag, 1)) return false;
    if ((tag & kTagMask) != (*tag_ & kTagMask)) return false;
    *tag_ = tag;

    int fields[4] = {};
    const bool haveFields = in.readInts(fields, 4);
    const uint32_t wordCount = uint32_t(fields[0]);
    const int storedLast = fields[1];
    const int mode = fields[2];
    const int setCount = fields[3];
    // Every count is checked before anything is allocated: the words must
    // fit an int lastIndex, lastIndex must lie within them and the data the
    // counts promise must fit in what the input holds.
    bool ok = haveFields && wordCount <= uint32_t(kMaxWords) &&
              int64_t(storedLast) <= int64_t(wordCount) * 32 - 1 && (mode == 0 || mode == 1);
    if (ok) ok = mode == 0 ? in.countFits(wordCount, 4) : in.countFits(setCount, 4);
    if (!ok) {
        makeEmpty();
        return false;
    }

    makeStore(std::max<int>(int(wordCount), 1));
    ok = mode == 0 ? readWordsFrom(in, int(wordCount)) : readMembers(in, setCount, int(wordCount));
    if (!ok) {
        makeEmpty();
        return false;
    }
    if (mode == 0) numSet_ = -1;
    if (wordCount == 0 || storedLast <= 0) makeEmpty();
    return true;
}
