#pragma once
// BinInput: the reading half of the module's binary streams. Every
// multi-byte value is stored big-endian; reads land in a 1024-byte scratch
// buffer inside the object and are converted from there, so no call
// allocates and the device is asked for at most 1024 bytes at a time. Every
// block read from the device is handed, with its device position, to the
// module-wide scrambler hook when one is installed. Subclasses supply the
// device (a FILE*, a block of memory).
//
// Readers of stored data check every count they read before they allocate:
// `countFits` against the bytes left in a sized input, against a fixed cap in
// an input whose size was never measured, where `readStep` also keeps each
// allocation ahead of the data actually read bounded.

#include <cstdint>

class BinInput {
public:
    static constexpr int kBufferSize = 1024;
    // The most bytes a count may promise in an input without a measured size.
    static constexpr int64_t kUnsizedByteCap = int64_t(1) << 30;
    // The most bytes a reader of an input without a measured size allocates
    // ahead of the data it has actually read.
    static constexpr int kUnsizedStepBytes = 1 << 20;

    BinInput() = default;
    BinInput(const BinInput&) = delete;
    BinInput& operator=(const BinInput&) = delete;

    // Slot 0.
    virtual ~BinInput() = default;
    // Slot 1: reads up to len bytes from the device; answers the count read
    // (0 at the end or on error).
    virtual int read(void* dst, int len) = 0;
    // Slot 2: the current device position.
    virtual int64_t tell() = 0;
    // Slot 3: fromStart: pos counts from the start; otherwise from the end.
    // Answers whether the device moved.
    virtual bool seek(int64_t pos, bool fromStart) = 0;
    // Slot 4: the device is usable.
    virtual bool isGood() = 0;
    // Slot 5: releases the device.
    virtual void close() = 0;

    // Typed array readers: true when all n values were read. Values read
    // before a failure stay in dst; a short read answers false.
    bool readBools(bool* dst, unsigned n);  // any non-zero byte is true
    bool readChars(char* dst, unsigned n);
    bool readUChars(unsigned char* dst, unsigned n);
    bool readShorts(short* dst, unsigned n);
    bool readUShorts(unsigned short* dst, unsigned n);
    bool readInts(int* dst, unsigned n);
    bool readUInts(unsigned* dst, unsigned n);
    bool readInt64s(int64_t* dst, unsigned n);
    bool readFloats(float* dst, unsigned n);
    bool readDoubles(double* dst, unsigned n);

    // Single values: the value read, 0 or false when the read failed.
    bool readBool();
    char readChar();
    float readFloat();
    int64_t readInt64();

    // Reads one int into *out (0 when the read fails); true when it was read
    // and equals `expected`.
    bool readIntExpect(int* out, int expected);
    // The next int without consuming it (the device must seek); -1 when it
    // cannot be read, the position then also being left where it was.
    int peekInt();

    // Reads len bytes straight into dst (not through the scratch buffer),
    // through the scrambler hook; answers the count read.
    int readRaw(void* dst, int len);
    // Reads min(n, 1024) bytes into the scratch buffer, points *out at it and
    // answers the count read.
    int fillBuffer(char** out, unsigned n);

    // The byte size of the device; 0 unless a subclass measured it.
    int64_t sourceSize() const { return sourceSize_; }
    bool hasSourceSize() const { return sized_; }
    // Device position (the scratch buffer holds nothing between calls).
    int64_t position() { return tell(); }
    // Bytes between the position and the end of the source; in an input
    // without a measured size, the fixed cap kUnsizedByteCap.
    int64_t bytesLeft();
    // Whether `count` values of `elementSize` bytes may follow: never for a
    // negative count, else within bytesLeft().
    bool countFits(int64_t count, int elementSize);
    // How many of `remaining` values of `elementSize` bytes a reader should
    // allocate and read next: all of them in a sized input (after countFits),
    // at most kUnsizedStepBytes worth otherwise.
    unsigned readStep(int64_t remaining, int elementSize) const;

    // Width of chunk lengths in this input: 0 (undecided), 32 or 64. The
    // setters decide it only while it is 0 and answer whether they did.
    int lengthWidth() const { return lengthWidth_; }
    bool setNarrowLengths();
    bool setWideLengths();

protected:
    // For subclasses that measured their device (an empty device measures 0).
    void setSourceSize(int64_t size);
    void clearSourceSize();

private:
    // Reads up to len bytes through slot 1 until len arrived or the device
    // answers nothing, then hands them to the scrambler hook.
    int readDevice(void* dst, int len);
    template <int Size, class T, class Decode>
    bool readTyped(T* dst, unsigned n, Decode decode);

    unsigned char buffer_[kBufferSize];
    int64_t sourceSize_ = 0;
    bool sized_ = false;
    int lengthWidth_ = 0;
};
