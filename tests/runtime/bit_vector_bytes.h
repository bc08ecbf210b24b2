#pragma once
// The binary form of bit vectors in the runtime tests: expected bytes
// spelled as big-endian words, a vector written out, bytes read back in.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"

// Big-endian bytes of 32-bit values.
inline std::string be(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values)
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(char((v >> shift) & 0xff));
    return out;
}

// The bytes a vector writes at a format level.
template <class V>
std::string written(const V& v, int level = 0) {
    BinMemoryOutput out;
    out.setFormatLevel(level);
    EXPECT_TRUE(v.write(out));
    return std::string(out.data(), size_t(out.size()));
}

// Reads a vector from the bytes; its read's answer.
template <class V>
bool readFrom(V& v, const std::string& bytes) {
    BinMemoryInput in(bytes.data(), int64_t(bytes.size()));
    return v.read(in);
}
