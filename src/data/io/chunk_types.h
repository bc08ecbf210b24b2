#pragma once
// Chunk types the chunked files use themselves. A chunk's header word is
// type << 8 | version: a 24-bit type and an 8-bit version.

namespace chunk_type {

// The outer chunk of every file. Its version fixes the width of every chunk
// length in the file: 0 narrow (32-bit), 1 wide (64-bit).
constexpr int kFileHeader = 0x4C554D;

// Chunks with a fixed payload, written with version 0.
constexpr int kVector = 0x10000;    // three doubles x, y, z
constexpr int kColor = 0x10001;     // four floats red, green, blue, alpha
constexpr int kMaterial = 0x10002;  // four colour chunks, two floats, an int
constexpr int kCString = 0x10003;   // the bytes of a narrow text, no terminator
constexpr int kMatrix = 0x10004;    // sixteen doubles, row by row
constexpr int kWString = 0x10005;   // UTF-16 code units as 16-bit values, no terminator
constexpr int kQuad = 0x10007;      // four doubles
constexpr int kId = 0x10008;        // a NaxID in its 16-byte binary form

// A chunk whose payload starts with a NaxID (16 bytes); the rest and the
// version are the caller's.
constexpr int kGuid = 0xB0002;

// The widest version a header word can carry.
constexpr int kMaxVersion = 0xFF;

}  // namespace chunk_type

// The type of the guid-based chunk.
inline int guidChunkType() {
    return chunk_type::kGuid;
}
