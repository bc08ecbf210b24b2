#pragma once
// Conversion of values to and from bytes in a stated byte order, whatever the
// byte order of the machine: integers are taken apart and put together with
// shifts, floating-point values travel through their bit patterns (memcpy).

#include <cstdint>
#include <cstring>

namespace byte_order {

// Big-endian: most significant byte first.
inline void storeBE16(unsigned char* out, uint16_t v) {
    out[0] = static_cast<unsigned char>(v >> 8);
    out[1] = static_cast<unsigned char>(v);
}

inline void storeBE32(unsigned char* out, uint32_t v) {
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

inline void storeBE64(unsigned char* out, uint64_t v) {
    storeBE32(out, static_cast<uint32_t>(v >> 32));
    storeBE32(out + 4, static_cast<uint32_t>(v));
}

inline uint16_t loadBE16(const unsigned char* in) {
    return static_cast<uint16_t>((in[0] << 8) | in[1]);
}

inline uint32_t loadBE32(const unsigned char* in) {
    return (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
           (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
}

inline uint64_t loadBE64(const unsigned char* in) {
    return (static_cast<uint64_t>(loadBE32(in)) << 32) | loadBE32(in + 4);
}

// Little-endian: least significant byte first.
inline void storeLE16(unsigned char* out, uint16_t v) {
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
}

inline void storeLE32(unsigned char* out, uint32_t v) {
    out[0] = static_cast<unsigned char>(v);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v >> 16);
    out[3] = static_cast<unsigned char>(v >> 24);
}

inline void storeLE64(unsigned char* out, uint64_t v) {
    storeLE32(out, static_cast<uint32_t>(v));
    storeLE32(out + 4, static_cast<uint32_t>(v >> 32));
}

inline uint16_t loadLE16(const unsigned char* in) {
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

inline uint32_t loadLE32(const unsigned char* in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

inline uint64_t loadLE64(const unsigned char* in) {
    return static_cast<uint64_t>(loadLE32(in)) | (static_cast<uint64_t>(loadLE32(in + 4)) << 32);
}

// Bit patterns of IEEE single and double values.
inline uint32_t floatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline float floatFromBits(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

inline uint64_t doubleBits(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline double doubleFromBits(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace byte_order
