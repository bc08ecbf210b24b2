#pragma once
// BinMemoryInput: a BinInput over a block of memory of known size, which it
// borrows (the caller keeps the block alive). Its source size is the block's
// size, so it can carry chunked data like a file.

#include <cstdint>

#include "data/io/bin_input.h"

class BinMemoryInput : public BinInput {
public:
    // A null block reads as empty.
    BinMemoryInput(const void* data, int64_t size);

    int read(void* dst, int len) override;
    int64_t tell() override { return position_; }
    // Positions outside 0..size are refused.
    bool seek(int64_t pos, bool fromStart) override;
    bool isGood() override { return !closed_; }
    void close() override;

private:
    const unsigned char* data_;
    int64_t size_;
    int64_t position_ = 0;
    bool closed_ = false;
};
