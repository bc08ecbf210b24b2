#pragma once
// OrTri: the handle of an oriented triangle, one unsigned 32-bit word: the
// triangle index in bits 3 to 31 and the version in bits 0 to 2. A version
// (0 to 5) picks one of the triangle's three directed edges and one of its two
// orientations; versions that differ in bit 0 share the edge with opposite
// orientations. The next edge keeps the orientation: 0 -> 2 -> 4 -> 0 and
// 1 -> 5 -> 3 -> 1.

#include <cstdint>
#include <iosfwd>

class BinInput;
class BinOutput;

class OrTri {
public:
    uint32_t value = 0;

    constexpr OrTri() = default;
    constexpr explicit OrTri(uint32_t v) : value(v) {}
    // index * 8 | version.
    constexpr OrTri(uint32_t index, uint32_t version) : value(index << 3 | (version & 7u)) {}

    OrTri& set(uint32_t v) {
        value = v;
        return *this;
    }
    void clear() { value = 0; }

    uint32_t triangle() const { return value >> 3; }
    uint32_t version() const { return value & 7u; }

    // Same edge, reversed orientation (bit 0 flipped).
    OrTri sym() const { return OrTri(value ^ 1u); }
    // The next edge of the triangle (versions 6 and 7 go to 0).
    OrTri enext() const;
    // The edge after the next one: enext twice.
    OrTri enext2() const;

    // Applies to b the operation coded in this handle's version: 0 none,
    // 1 sym, 2 enext, 3 sym of enext, 4 enext2, 5 sym of enext2. Versions 6
    // and 7 are reported as failed assertions and give b. The triangle bits of
    // this handle are ignored, so renumbering handle x after the triangles
    // were renumbered is x.apply(h[x.triangle()]) where h[t] is the new
    // handle of old triangle t at version 0.
    OrTri apply(OrTri b) const;

    bool operator==(const OrTri& o) const { return value == o.value; }
    bool operator!=(const OrTri& o) const { return value != o.value; }

    // The value as one big-endian unsigned 32-bit word; the stream's answer.
    bool write(BinOutput& out) const;
    // Unchanged when the word could not be read.
    bool read(BinInput& in);
};

static_assert(sizeof(OrTri) == 4, "OrTri is one 32-bit word");

// "(triangle, version) ".
std::ostream& operator<<(std::ostream& out, const OrTri& t);
