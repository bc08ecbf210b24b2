#pragma once
// A pool of small blocks kept in per-size buckets. The host may offer one
// shared by all its modules; its class answers "BucketMemoryPool".

#include "frame/nax_object.h"

class IBucketMemoryPool : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IBucketMemoryPool";

    // slot 0: frees every pooled block.
    virtual void clear() = 0;
    // slot 1: a block of at least `size` bytes; *actual receives its usable size.
    virtual void* alloc(int size, int* actual) = 0;
    // slot 2: takes a block back and nulls the caller's pointer; false for a
    // null block or a size of 0.
    virtual bool free(int size, void** block) = 0;
    // slot 3: switches pooling on or off; answers true.
    virtual bool setPooling(bool on) = 0;
};
