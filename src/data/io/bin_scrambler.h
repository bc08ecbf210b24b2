#pragma once
// The module-wide hook through which every buffer that reaches or leaves the
// device of a binary stream can be transformed in place. None is installed by
// default, so streams read and write plain bytes.

#include <cstdint>

class BinIO_Scrambler {
public:
    // Slot 0.
    virtual ~BinIO_Scrambler() = default;
    // Slot 1: called with a buffer about to be written; `position` is where
    // on the device its first byte will land.
    virtual void processWriteBuffer(void* buffer, int64_t position, int len) = 0;
    // Slot 2: called with bytes just read; `position` is where on the device
    // the first of them was.
    virtual void processReadBuffer(void* buffer, int64_t position, int len) = 0;
};

// Deletes the installed scrambler and installs `scrambler` (null
// uninstalls). Install before any stream is used: there is no locking.
void setScrambler(BinIO_Scrambler* scrambler);

// The installed scrambler, or null.
BinIO_Scrambler* binScrambler();
