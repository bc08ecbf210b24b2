#pragma once
// Hand-made chunk bytes for the chunked-file tests: big-endian values, chunk
// headers of either width, and the bytes an in-memory output holds.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"

namespace chunk_bytes {

using Bytes = std::vector<unsigned char>;

// Appends a value most significant byte first.
inline void be(Bytes& out, uint64_t value, int size) {
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A whole chunk: header word, length (4 or 8 bytes wide) and payload.
inline Bytes chunk(int type, int version, const Bytes& payload, bool wide = false) {
    Bytes out;
    be(out, uint32_t(type) << 8 | uint32_t(version), 4);
    const uint64_t header = wide ? 12 : 8;
    be(out, header + payload.size(), wide ? 8 : 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A header with an arbitrary length field (narrow).
inline Bytes header(int type, int version, uint32_t length) {
    Bytes out;
    be(out, uint32_t(type) << 8 | uint32_t(version), 4);
    be(out, length, 4);
    return out;
}

inline Bytes doubleBytes(std::initializer_list<double> values) {
    Bytes out;
    for (double v : values) {
        uint64_t bits;
        static_assert(sizeof bits == sizeof v);
        __builtin_memcpy(&bits, &v, sizeof bits);
        be(out, bits, 8);
    }
    return out;
}

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes written(BinMemoryOutput& out) {
    const char* data = out.data();
    return Bytes(data, data + out.size());
}

// An input over bytes the caller keeps alive.
inline BinMemoryInput inputOver(const Bytes& bytes) {
    return BinMemoryInput(bytes.data(), static_cast<int64_t>(bytes.size()));
}

}  // namespace chunk_bytes
