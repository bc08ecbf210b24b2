/*
 * Reads and writes numbers in standard I/O files in a chosen byte order, whatever the order of the
 * machine. The file functions, generated by a macro, differ only in value type, byte order,
 * direction and single or array form. They call readValues or writeValues, which move data through
 * a chunk on the stack and convert it with decode or encode. A false answer can follow a partial
 * transfer, so the file position may already have moved.
 */
#include "data/io/byte_order_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// The unsigned integer holding the bit pattern of T.
template <class T>
using Bits = std::conditional_t<sizeof(T) == 2, uint16_t,
                                std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>;

enum class Order { kLittle, kBig };

// Copies the bit pattern with memcpy, so floats and integers share the shifts below.
template <class T, Order O>
void encode(unsigned char* out, T value) {
    Bits<T> bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (size_t i = 0; i < sizeof bits; ++i) {
        // Picks the byte of the value that goes to place i. For the 16-bit 0x1234, big-endian
        // takes byte 1 first and stores 12 34; little-endian stores 34 12.
        const size_t byte = O == Order::kBig ? sizeof bits - 1 - i : i;
        out[i] = static_cast<unsigned char>(bits >> (8 * byte));
    }
}

template <class T, Order O>
T decode(const unsigned char* in) {
    Bits<T> bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i) {
        const size_t byte = O == Order::kBig ? sizeof bits - 1 - i : i;
        // The byte is widened before the shift, as a shift of 32 or more for a 64-bit value would
        // not fit an int.
        bits = static_cast<Bits<T>>(bits | (static_cast<Bits<T>>(in[i]) << (8 * byte)));
    }
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

constexpr size_t kChunkBytes = 1024;

// Reads n values a chunk at a time; stops with false at the first value not
// read whole, after converting the ones before it.
template <class T, Order O>
bool readValues(FILE* file, T* values, unsigned n) {
    // A null file fails even when n is 0; an open file with n of 0 gives true without reading.
    if (!file) return false;
    unsigned char chunk[kChunkBytes];
    // Gives 512 values of two bytes, 256 of four or 128 of eight. Reading 600 ints takes 256, 256
    // and 88.
    constexpr size_t kPerChunk = kChunkBytes / sizeof(T);
    while (n > 0) {
        const size_t want = std::min<size_t>(n, kPerChunk);
        // fread counts whole values, so the bytes of one cut off by the end of the file are not
        // converted.
        const size_t got = std::fread(chunk, sizeof(T), want, file);
        for (size_t i = 0; i < got; ++i)
            values[i] = decode<T, O>(chunk + i * sizeof(T));
        values += got;
        n -= static_cast<unsigned>(got);
        if (got < want) return false;
    }
    return true;
}

// Writes n values a chunk at a time; false as soon as the file takes fewer
// values than it was given.
template <class T, Order O>
bool writeValues(FILE* file, const T* values, unsigned n) {
    if (!file) return false;
    unsigned char chunk[kChunkBytes];
    constexpr size_t kPerChunk = kChunkBytes / sizeof(T);
    while (n > 0) {
        const size_t count = std::min<size_t>(n, kPerChunk);
        for (size_t i = 0; i < count; ++i)
            encode<T, O>(chunk + i * sizeof(T), values[i]);
        // Values from earlier chunks have already been given to the file when this fails.
        if (std::fwrite(chunk, sizeof(T), count, file) != count) return false;
        values += count;
        n -= static_cast<unsigned>(count);
    }
    return true;
}

// Template arguments for the macro below; in its function names LE and BE are only pasted text.
constexpr Order LE = Order::kLittle;
constexpr Order BE = Order::kBig;

}  // namespace

// Null or fewer than two bytes are left alone; 1 2 3 4 becomes 4 3 2 1.
void reverseBytes(char* bytes, unsigned n) {
    if (bytes && n > 1) std::reverse(bytes, bytes + n);
}

// One family of eight functions per value type.
#define BYTE_ORDER_FILE_FAMILY(T, Name, Names)                           \
    bool fileRead##Name##LE(FILE* file, T* value) {                      \
        return readValues<T, LE>(file, value, 1);                        \
    }                                                                    \
    bool fileRead##Names##LE(FILE* file, T* values, unsigned n) {        \
        return readValues<T, LE>(file, values, n);                       \
    }                                                                    \
    bool fileRead##Name##BE(FILE* file, T* value) {                      \
        return readValues<T, BE>(file, value, 1);                        \
    }                                                                    \
    bool fileRead##Names##BE(FILE* file, T* values, unsigned n) {        \
        return readValues<T, BE>(file, values, n);                       \
    }                                                                    \
    bool fileWrite##Name##LE(FILE* file, const T* value) {               \
        return writeValues<T, LE>(file, value, 1);                       \
    }                                                                    \
    bool fileWrite##Names##LE(FILE* file, const T* values, unsigned n) { \
        return writeValues<T, LE>(file, values, n);                      \
    }                                                                    \
    bool fileWrite##Name##BE(FILE* file, const T* value) {               \
        return writeValues<T, BE>(file, value, 1);                       \
    }                                                                    \
    bool fileWrite##Names##BE(FILE* file, const T* values, unsigned n) { \
        return writeValues<T, BE>(file, values, n);                      \
    }

// Defines fileReadShortLE through fileWriteShortsBE. A type added here must be 2, 4 or 8 bytes
// wide to match Bits.
BYTE_ORDER_FILE_FAMILY(short, Short, Shorts)
BYTE_ORDER_FILE_FAMILY(unsigned short, UShort, UShorts)
BYTE_ORDER_FILE_FAMILY(int, Int, Ints)
BYTE_ORDER_FILE_FAMILY(unsigned, UInt, UInts)
BYTE_ORDER_FILE_FAMILY(float, Float, Floats)
BYTE_ORDER_FILE_FAMILY(double, Double, Doubles)

#undef BYTE_ORDER_FILE_FAMILY
