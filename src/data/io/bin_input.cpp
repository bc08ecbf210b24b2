/*
 * Turns the bytes of a device into typed values. The array readers differ only in value size and
 * decoder and share readTyped, which fetches blocks through readDevice, the one place that calls
 * the subclass's read and the scrambler. Single-value readers are array reads of length 1. The
 * size functions let a reader test a stored count before allocating, and depend on whether a
 * subclass has called setSourceSize.
 */
#include "data/io/bin_input.h"

#include <algorithm>

#include "data/io/bin_scrambler.h"
#include "data/io/byte_order.h"

using namespace byte_order;

int BinInput::readDevice(void* dst, int len) {
    if (len <= 0) return 0;
    BinIO_Scrambler* scrambler = binScrambler();
    // Taken before the first read, because the scrambler needs the position of the block's first
    // byte, and asked for only when a scrambler is installed.
    const int64_t start = scrambler ? tell() : 0;
    char* out = static_cast<char*>(dst);
    int done = 0;
    // A device may deliver less than asked for without being at its end, so reading goes on until
    // it answers 0 or less.
    while (done < len) {
        const int got = read(out + done, len - done);
        if (got <= 0) break;
        // Limits an answer larger than the request, so that done never exceeds len.
        done += std::min(got, len - done);
    }
    if (scrambler && done > 0) scrambler->processReadBuffer(dst, start, done);
    return done;
}

// Reads n values of Size bytes block by block through the scratch buffer. A
// block that comes back short ends the call with false after its whole values
// were converted; the bytes of an incomplete last value are dropped.
template <int Size, class T, class Decode>
bool BinInput::readTyped(T* dst, unsigned n, Decode decode) {
    // 64 bits wide because n * Size can exceed 32 bits. The buffer size is a multiple of 1, 2, 4
    // and 8, so a full block never splits a value: 300 ints arrive as 1024 and then 176 bytes.
    uint64_t remaining = n;
    while (remaining > 0) {
        const int want =
            static_cast<int>(std::min<uint64_t>(remaining * Size, uint64_t(kBufferSize)));
        const int got = readDevice(buffer_, want);
        const int whole = got / Size;
        for (int i = 0; i < whole; ++i)
            dst[i] = decode(buffer_ + i * Size);
        dst += whole;
        remaining -= static_cast<unsigned>(whole);
        if (got < want) return false;
    }
    return true;
}

bool BinInput::readBools(bool* dst, unsigned n) {
    return readTyped<1>(dst, n, [](const unsigned char* in) { return in[0] != 0; });
}

bool BinInput::readChars(char* dst, unsigned n) {
    return readTyped<1>(dst, n, [](const unsigned char* in) { return static_cast<char>(in[0]); });
}

bool BinInput::readUChars(unsigned char* dst, unsigned n) {
    return readTyped<1>(dst, n, [](const unsigned char* in) { return in[0]; });
}

bool BinInput::readShorts(short* dst, unsigned n) {
    return readTyped<2>(dst, n,
                        [](const unsigned char* in) { return static_cast<short>(loadBE16(in)); });
}

bool BinInput::readUShorts(unsigned short* dst, unsigned n) {
    return readTyped<2>(dst, n, [](const unsigned char* in) { return loadBE16(in); });
}

bool BinInput::readInts(int* dst, unsigned n) {
    return readTyped<4>(dst, n,
                        [](const unsigned char* in) { return static_cast<int>(loadBE32(in)); });
}

bool BinInput::readUInts(unsigned* dst, unsigned n) {
    return readTyped<4>(dst, n, [](const unsigned char* in) { return loadBE32(in); });
}

bool BinInput::readInt64s(int64_t* dst, unsigned n) {
    return readTyped<8>(dst, n,
                        [](const unsigned char* in) { return static_cast<int64_t>(loadBE64(in)); });
}

bool BinInput::readFloats(float* dst, unsigned n) {
    return readTyped<4>(dst, n,
                        [](const unsigned char* in) { return floatFromBits(loadBE32(in)); });
}

bool BinInput::readDoubles(double* dst, unsigned n) {
    return readTyped<8>(dst, n,
                        [](const unsigned char* in) { return doubleFromBits(loadBE64(in)); });
}

// The answer false covers both a stored false and a failed read; a caller that must tell them
// apart needs readBools.
bool BinInput::readBool() {
    bool value = false;
    return readBools(&value, 1) && value;
}

char BinInput::readChar() {
    char value = 0;
    return readChars(&value, 1) ? value : 0;
}

float BinInput::readFloat() {
    float value = 0.0f;
    return readFloats(&value, 1) ? value : 0.0f;
}

int64_t BinInput::readInt64() {
    int64_t value = 0;
    return readInt64s(&value, 1) ? value : 0;
}

bool BinInput::readIntExpect(int* out, int expected) {
    int value = 0;
    const bool ok = readInts(&value, 1);
    *out = ok ? value : 0;
    // On a mismatch *out still holds the value found and its four bytes stay consumed. A failed
    // read answers false even when 0 was expected.
    return ok && value == expected;
}

// A stored -1 gives the same answer as a failure.
int BinInput::peekInt() {
    const int64_t start = tell();
    int value = 0;
    const bool ok = readInts(&value, 1);
    // A failed read may still have consumed the bytes of a partial value.
    if (ok || tell() != start) seek(start, true);
    return ok ? value : -1;
}

int BinInput::readRaw(void* dst, int len) {
    return readDevice(dst, len);
}

int BinInput::fillBuffer(char** out, unsigned n) {
    // Clamped while still unsigned, since a large n would turn negative as an int. The pointer
    // handed out leads into the scratch buffer, so the next typed read or fillBuffer overwrites
    // what it shows.
    const int len = static_cast<int>(std::min(n, unsigned(kBufferSize)));
    const int got = readDevice(buffer_, len);
    *out = reinterpret_cast<char*>(buffer_);
    return got;
}

int64_t BinInput::bytesLeft() {
    if (!sized_) return kUnsizedByteCap;
    const int64_t at = tell();
    // A failed tell or a position past the end counts as nothing left, so countFits then accepts
    // only a count of 0.
    if (at < 0 || at >= sourceSize_) return 0;
    return sourceSize_ - at;
}

bool BinInput::countFits(int64_t count, int elementSize) {
    if (count < 0 || elementSize <= 0) return false;
    const int64_t left = bytesLeft();
    // Dividing avoids the overflow that count * elementSize could cause. With 10 bytes left and
    // 4-byte values the limit is 2, so a count of 3 is refused.
    return count <= left / elementSize;
}

unsigned BinInput::readStep(int64_t remaining, int elementSize) const {
    if (remaining <= 0 || elementSize <= 0) return 0;
    int64_t step = remaining;
    // Without a known size, 8-byte values come at most 131072 at a time. The lower bound of 1
    // keeps a reader advancing when one element is larger than the step.
    if (!sized_) step = std::min<int64_t>(step, std::max(1, kUnsizedStepBytes / elementSize));
    return static_cast<unsigned>(std::min<int64_t>(step, UINT32_MAX));
}

// The width can be decided once: a second call answers false even if it asks for the same width.
bool BinInput::setNarrowLengths() {
    if (lengthWidth_ != 0) return false;
    lengthWidth_ = 32;
    return true;
}

bool BinInput::setWideLengths() {
    if (lengthWidth_ != 0) return false;
    lengthWidth_ = 64;
    return true;
}

void BinInput::setSourceSize(int64_t size) {
    // A negative size becomes 0, yet the input still counts as sized, so bytesLeft answers 0 and
    // not the fixed cap.
    sourceSize_ = size < 0 ? 0 : size;
    sized_ = true;
}

void BinInput::clearSourceSize() {
    sourceSize_ = 0;
    sized_ = false;
}
