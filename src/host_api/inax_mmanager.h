#pragma once
// The host's block memory manager. It owns the blocks of the module's paged
// arrays, can write them out to its swap file and drop their memory, and is
// asked to give memory back when the heap runs short. It counts memory in
// units of 24 kilobytes (24576 bytes). Looked up as "INaxMManager".

#include <cstdint>

#include "frame/nax_object.h"

template <class T>
class PagedArray;

namespace NaxMM {

class ArrayBase;

// One 24-kilobyte unit, in bytes.
constexpr int kUnitBytes = 24576;

// A block record, created and owned by the manager; the module reads and
// writes these fields directly.
struct Block {
    int id = -1;             // -1 for a new record
    void* data = nullptr;    // the block's memory; null while not resident
    std::uint8_t dirty = 0;  // set to 1 after every write into the block
    std::uint8_t state = 0;  // 0 and 1 ordinary; above 1 left alone by bulk loads
    int queued = 0;          // non-zero while the manager tracks the block's use
    Block* next = nullptr;   // next record of the same triple
    int extra = 0;
};

class INaxMManager : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxMManager";

    // Public counters, read directly by the module.
    int reserved_ = 0;          // not read
    int useClock_ = 0;          // compared with the next counter by the touch rule
    int coreInUse_ = 0;         // resident units (the data selector reads it as `usage`)
    int parallelSections_ = 0;  // positive while a parallel section is open
    int releaseAfterCopy_ = 0;  // positive: unload a source block after copying it

    // slot 0: makes the block resident; with readContents false the old
    // contents need not be read.
    virtual void loadBlock(Block* block, bool readContents) = 0;
    virtual void reserved1() {}  // slot 1: not called by the module
    // slot 2: creates the block for that index of the array, enters it in the
    // array's block table and answers it resident.
    virtual Block* createBlock(ArrayBase* array, int blockIndex, int flag) = 0;
    // slot 3: records a use of a resident block.
    virtual void touchBlock(Block* block) = 0;
    // slot 4: returns the block to the manager and clears its table entry.
    virtual void freeBlock(PagedArray<Block*>* blocks, int blockIndex, int blockBytes) = 0;
    // slot 5: lets the manager write the block out and drop its memory (called with 1, 0).
    virtual void unloadBlock(Block* block, int writeOut, int flag) = 0;
    // slot 6: true before and false after a pass that unloads many blocks
    // (the data selector brackets its release of idle sources with it and
    // calls it setBusy).
    virtual void batch(bool begin) = 0;
    virtual void reserved7() {}   // slot 7
    virtual void reserved8() {}   // slot 8
    virtual void reserved9() {}   // slot 9
    virtual void reserved10() {}  // slot 10
    virtual void reserved11() {}  // slot 11
    // slot 12: frees some resident memory (one unit per call); false when
    // there is nothing left to give.
    virtual bool releaseMemory() = 0;
    // slots 13, 14: bracket a run of worker threads.
    virtual void enterParallelSection() = 0;
    virtual void leaveParallelSection() = 0;
    // slot 15: resident-memory limit, in units (the data selector's
    // `capacity`).
    virtual int coreLimit() = 0;
    // slot 16: swap-file limit, in units.
    virtual int swapLimit() = 0;
    // slot 17: swap-file use, in units.
    virtual int swapInUse() = 0;
};

}  // namespace NaxMM
