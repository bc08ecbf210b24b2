#pragma once
// Small blocks for strings and other short-lived buffers. Every block carries
// in its header the allocator that can free it, so that a block is always
// released correctly whichever pool is current.

// Answers a block of at least `size` bytes; *actual receives its usable size.
void* lumPoolAlloc(int size, int* actual);

// Gives a block back and nulls the caller's pointer; nothing for size 0 or a null block.
void lumPoolFree(int size, void** block);
