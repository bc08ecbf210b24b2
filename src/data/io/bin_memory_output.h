#pragma once
// BinMemoryOutput: a BinOutput into a growable block of memory. The device
// behaves like a file opened for update: writes overwrite or extend at the
// position, seeks may go past the end (the gap reads as zeros once written
// over), and written data can be read back. Capacity is limited to INT_MAX
// bytes; a write beyond it is refused.

#include <cstdint>

#include "data/io/bin_output.h"

class BinMemoryOutput : public BinOutput {
public:
    BinMemoryOutput() = default;
    ~BinMemoryOutput() override;

    bool flush() override { return flushBuffer(); }
    int write(const void* src, int len) override;
    int read(void* dst, int len) override;
    int64_t tell() override { return position_; }
    // Negative positions are refused.
    bool seek(int64_t pos, bool fromStart) override;
    bool isGood() override { return !closed_ && !writeFailed(); }
    // Hands the buffer on; the bytes stay readable through data() and size().
    bool close() override;

    // The bytes written so far, after handing the buffer on.
    const char* data();
    int64_t size();

private:
    char* bytes_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
    int64_t position_ = 0;
    bool closed_ = false;
};
