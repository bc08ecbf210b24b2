#pragma once
// OrPatch: the handle of one element (a patch) together with one of up to
// eight versions of it, packed into one unsigned 32-bit word: the index in
// the bits above the low three (index * 8), the version in the low three.
// Bit 0 of the version tells the two orientations of the same element
// apart. The packing is the same as that of the oriented-triangle handle.

#include <cstdint>

class OrPatch {
public:
    constexpr OrPatch() = default;
    // The raw word.
    constexpr explicit OrPatch(uint32_t word) : word_(word) {}
    // index * 8 | version. A version above 7 is reported ("version <= 7");
    // only its low three bits are stored, so the index stays as given.
    OrPatch(uint32_t index, uint32_t version);

    uint32_t index() const { return word_ >> 3; }
    uint32_t version() const { return word_ & 7u; }
    // The same number for the two orientations (versions 2k and 2k + 1).
    uint32_t unoriented() const { return word_ >> 1; }
    // The other orientation: bit 0 inverted.
    OrPatch flipped() const { return OrPatch(word_ ^ 1u); }
    uint32_t raw() const { return word_; }

    bool operator==(const OrPatch& other) const { return word_ == other.word_; }
    bool operator!=(const OrPatch& other) const { return word_ != other.word_; }

private:
    uint32_t word_ = 0;
};

static_assert(sizeof(OrPatch) == 4, "OrPatch is one 32-bit word");
