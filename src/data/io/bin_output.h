#pragma once
// BinOutput: the writing half of the module's binary streams. Values are
// converted big-endian into a 1024-byte buffer inside the object and handed
// to the device a buffer at a time; a typed write never splits a value
// across two buffers, and a buffer holding more than 768 bytes is handed on
// before more values are added. Every buffer passes the module-wide
// scrambler hook, when one is installed, on its way to the device.
//
// Written bytes stay in the buffer until a flush: `flush`, `flushBuffer`,
// `seekFromStart`, `readBack`, `close` or a full buffer. A device that does
// not take all bytes of a buffer makes the write answer false and leaves the
// stream not good from then on; the bytes of that buffer are lost.

#include <cstdint>

class BinOutput {
public:
    static constexpr int kBufferSize = 1024;
    // A typed write first hands the buffer on when fewer bytes than this are free.
    static constexpr int kMinFree = 256;

    BinOutput() = default;
    BinOutput(const BinOutput&) = delete;
    BinOutput& operator=(const BinOutput&) = delete;

    // Slot 0. Bytes still buffered are not written here: a subclass that
    // owns a device flushes in its own destructor.
    virtual ~BinOutput() = default;
    // Slot 1: hands everything on to the device and asks it to store it;
    // answers false here (no device).
    virtual bool flush();
    // Slot 2: meaningless; answers false.
    virtual bool reservedQuery();
    // Slot 3: writes len bytes to the device; answers the count taken.
    virtual int write(const void* src, int len) = 0;
    // Slot 4: reads up to len bytes from the device at its position.
    virtual int read(void* dst, int len) = 0;
    // Slot 5: the device position (buffered bytes not counted).
    virtual int64_t tell() = 0;
    // Slot 6: fromStart: pos counts from the start; otherwise from the end.
    // Answers whether the device moved.
    virtual bool seek(int64_t pos, bool fromStart) = 0;
    // Slot 7: the device is usable and nothing written was lost.
    virtual bool isGood() = 0;
    // Slot 8: hands the buffer on and releases the device; answers whether
    // everything reached it.
    virtual bool close() = 0;

    // Typed array writers: true when all n values reached the buffer and
    // every buffer handed on on the way was taken whole by the device.
    bool writeBools(const bool* src, unsigned n);  // true as 1, false as 0
    bool writeChars(const char* src, unsigned n);
    bool writeUChars(const unsigned char* src, unsigned n);
    bool writeShorts(const short* src, unsigned n);
    bool writeUShorts(const unsigned short* src, unsigned n);
    bool writeInts(const int* src, unsigned n);
    bool writeUInts(const unsigned* src, unsigned n);
    bool writeInt64s(const int64_t* src, unsigned n);
    bool writeFloats(const float* src, unsigned n);
    bool writeDoubles(const double* src, unsigned n);

    bool writeBool(bool value) { return writeBools(&value, 1); }
    bool writeChar(char value) { return writeChars(&value, 1); }
    bool writeInt64(int64_t value) { return writeInt64s(&value, 1); }
    bool writeFloat(float value) { return writeFloats(&value, 1); }

    // Raw bytes through the buffer, filling it to exactly 1024 bytes each time.
    bool writeBytes(const void* src, unsigned n);
    // Hands the buffered bytes to the device; true when there were none or
    // the device took them all.
    bool flushBuffer();
    // The logical end of the written data: tell plus the buffered count.
    int64_t position();
    // Hands the buffer on, then seeks from the start; true when both succeeded.
    bool seekFromStart(int64_t pos);

    // Direct writing into the buffer: reserve hands the buffer on first when
    // fewer than 256 bytes are free, points *out at the free space and
    // answers min(n, free bytes); commit then adds n written bytes and hands
    // the buffer on when it is exactly full (answering that result).
    unsigned reserve(unsigned n, char** out);
    bool commit(unsigned n);

    // Hands the buffer on, then reads up to len bytes at the device position
    // through slot 4 and the scrambler hook; 0 when the buffer could not be
    // handed on.
    int readBack(void* dst, int len);

    // Format level: selects the chunk-length width of the chunked writer.
    int formatLevel() const { return formatLevel_; }
    bool setFormatLevel(int level);

    // Bytes in the buffer not yet handed to the device.
    int buffered() const { return buffered_; }

protected:
    // Whether a buffer was lost because the device did not take it whole.
    bool writeFailed() const { return writeFailed_; }
    void clearWriteFailed() { writeFailed_ = false; }

private:
    template <int Size, class T, class Encode>
    bool writeTyped(const T* src, unsigned n, Encode encode);

    unsigned char buffer_[kBufferSize];
    int buffered_ = 0;
    int formatLevel_ = 0;
    bool writeFailed_ = false;
};
