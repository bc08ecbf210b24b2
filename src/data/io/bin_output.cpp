/*
 * Gathers output in a fixed buffer and hands it to a device reached through virtual write, read,
 * tell and seek calls. Typed writers encode values through one template, raw bytes are copied in,
 * and reserve with commit lets a caller fill the space itself. All of them rely on flushBuffer,
 * which runs the scrambler hook and empties the buffer whatever the outcome. seekFromStart and
 * readBack flush first, because buffered bytes belong at the device's current position.
 */
#include "data/io/bin_output.h"

#include <algorithm>
#include <cstring>

#include "data/io/bin_scrambler.h"
#include "data/io/byte_order.h"

using namespace byte_order;

bool BinOutput::flush() {
    return false;
}

bool BinOutput::reservedQuery() {
    return false;
}

bool BinOutput::flushBuffer() {
    if (buffered_ == 0) return true;
    // The hook changes the whole buffer once, before the first write, while tell still gives the
    // place of its first byte.
    if (BinIO_Scrambler* scrambler = binScrambler())
        scrambler->processWriteBuffer(buffer_, tell(), buffered_);
    const int len = buffered_;
    // Emptied before the outcome is known, so a failed buffer is not sent again. A later call can
    // then return true, and only writeFailed_ remembers the loss.
    buffered_ = 0;
    // A device may take a buffer in parts; one that takes nothing has failed.
    int done = 0;
    while (done < len) {
        const int taken = write(buffer_ + done, len - done);
        if (taken <= 0) break;
        done += std::min(taken, len - done);
    }
    if (done == len) return true;
    writeFailed_ = true;
    return false;
}

// Converts n values of Size bytes into the buffer, handing it on first when
// fewer than kMinFree bytes are free and whenever it is exactly full. Any
// buffer the device does not take ends the call with false.
template <int Size, class T, class Encode>
bool BinOutput::writeTyped(const T* src, unsigned n, Encode encode) {
    uint64_t remaining = n;
    while (remaining > 0) {
        // Guarantees room for at least one value, so count below is never 0 and the loop advances.
        // With 769 bytes buffered, 255 are free and the buffer goes out first.
        if (kBufferSize - buffered_ < kMinFree && buffered_ > 0 && !flushBuffer()) return false;
        const uint64_t room = static_cast<uint64_t>(kBufferSize - buffered_);
        // Rounds down to whole values: 300 ints into an empty buffer give 256, which fill it and
        // send it on, then 44, which stay as 176 bytes.
        const int count = static_cast<int>(std::min(remaining * Size, room) / Size);
        unsigned char* out = buffer_ + buffered_;
        for (int i = 0; i < count; ++i)
            encode(out + i * Size, src[i]);
        buffered_ += count * Size;
        src += count;
        remaining -= static_cast<unsigned>(count);
        if (buffered_ == kBufferSize && !flushBuffer()) return false;
    }
    return true;
}

bool BinOutput::writeBools(const bool* src, unsigned n) {
    return writeTyped<1>(src, n, [](unsigned char* out, bool v) { out[0] = v ? 1 : 0; });
}

bool BinOutput::writeChars(const char* src, unsigned n) {
    return writeTyped<1>(
        src, n, [](unsigned char* out, char v) { out[0] = static_cast<unsigned char>(v); });
}

bool BinOutput::writeUChars(const unsigned char* src, unsigned n) {
    return writeTyped<1>(src, n, [](unsigned char* out, unsigned char v) { out[0] = v; });
}

bool BinOutput::writeShorts(const short* src, unsigned n) {
    return writeTyped<2>(
        src, n, [](unsigned char* out, short v) { storeBE16(out, static_cast<uint16_t>(v)); });
}

bool BinOutput::writeUShorts(const unsigned short* src, unsigned n) {
    return writeTyped<2>(src, n, [](unsigned char* out, unsigned short v) { storeBE16(out, v); });
}

bool BinOutput::writeInts(const int* src, unsigned n) {
    return writeTyped<4>(
        src, n, [](unsigned char* out, int v) { storeBE32(out, static_cast<uint32_t>(v)); });
}

bool BinOutput::writeUInts(const unsigned* src, unsigned n) {
    return writeTyped<4>(src, n, [](unsigned char* out, unsigned v) { storeBE32(out, v); });
}

bool BinOutput::writeInt64s(const int64_t* src, unsigned n) {
    return writeTyped<8>(
        src, n, [](unsigned char* out, int64_t v) { storeBE64(out, static_cast<uint64_t>(v)); });
}

bool BinOutput::writeFloats(const float* src, unsigned n) {
    return writeTyped<4>(src, n, [](unsigned char* out, float v) { storeBE32(out, floatBits(v)); });
}

bool BinOutput::writeDoubles(const double* src, unsigned n) {
    return writeTyped<8>(src, n,
                         [](unsigned char* out, double v) { storeBE64(out, doubleBits(v)); });
}

bool BinOutput::writeBytes(const void* src, unsigned n) {
    const unsigned char* in = static_cast<const unsigned char*>(src);
    while (n > 0) {
        // Unlike the typed writers, this uses whatever room is left: with 1000 bytes buffered and
        // 100 to write, 24 go in, the buffer is flushed, and 76 stay buffered.
        const unsigned take = std::min(n, static_cast<unsigned>(kBufferSize - buffered_));
        std::memcpy(buffer_ + buffered_, in, take);
        buffered_ += static_cast<int>(take);
        in += take;
        n -= take;
        if (buffered_ == kBufferSize && !flushBuffer()) return false;
    }
    return true;
}

int64_t BinOutput::position() {
    return tell() + buffered_;
}

bool BinOutput::seekFromStart(int64_t pos) {
    // Must come before the seek, or the buffered bytes would land at the new position. The seek is
    // tried even when this fails.
    const bool flushed = flushBuffer();
    const bool moved = seek(pos, true);
    return flushed && moved;
}

unsigned BinOutput::reserve(unsigned n, char** out) {
    // A failed hand-on is remembered (isGood) and the buffer is empty again.
    if (kBufferSize - buffered_ < kMinFree) flushBuffer();
    *out = reinterpret_cast<char*>(buffer_ + buffered_);
    // Can be smaller than n, so a caller with more data repeats reserve and commit; buffered_ does
    // not move until commit.
    return std::min(n, static_cast<unsigned>(kBufferSize - buffered_));
}

bool BinOutput::commit(unsigned n) {
    const unsigned room = static_cast<unsigned>(kBufferSize - buffered_);
    if (n > room) {
        // More than was reserved: keep what fits and report the loss.
        buffered_ = kBufferSize;
        writeFailed_ = true;
        // The flag set above stays even if the device takes this whole buffer.
        flushBuffer();
        return false;
    }
    buffered_ += static_cast<int>(n);
    if (buffered_ == kBufferSize) return flushBuffer();
    return true;
}

int BinOutput::readBack(void* dst, int len) {
    if (!flushBuffer()) return 0;
    if (len <= 0) return 0;
    // Taken before the reads move the device, since the hook needs the place of the first byte.
    const int64_t start = tell();
    char* out = static_cast<char*>(dst);
    int done = 0;
    while (done < len) {
        const int got = read(out + done, len - done);
        if (got <= 0) break;
        done += std::min(got, len - done);
    }
    if (BinIO_Scrambler* scrambler = binScrambler(); scrambler && done > 0)
        scrambler->processReadBuffer(dst, start, done);
    return done;
}

bool BinOutput::setFormatLevel(int level) {
    formatLevel_ = level;
    return true;
}
