#pragma once
// The stand-in host's block memory manager ("INaxMManager"). It owns the
// blocks of the module's paged arrays in units of 24576 bytes: one unit per
// block of 24576 bytes, or one unit shared by a triple of 8192-byte blocks
// (contiguous; the first block's data pointer addresses the whole unit).
//
// Instead of a swap file it keeps the bytes of an unloaded unit in a store
// of its own; the unit's data pointers become null so that the module's
// reload path runs. A unit is written to the store only when it has no
// stored copy yet or one of its blocks is dirty. It never unloads a unit on
// its own: only on the module's request, when asked to release memory (not
// while a parallel section is open) or through the test switch
// `unloadEverything`.
//
// Blocks are created zero-filled. A load that need not read the old
// contents fills the unit with the byte 0xA5, so that a caller relying on
// contents it did not ask for shows up. Every operation is thread-safe;
// releaseMemory called on a thread that is inside another operation of a
// manager (an allocation failed there) answers false without waiting.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "host_api/inax_mmanager.h"

class StandInMemoryManager : public virtual NaxMM::INaxMManager {
public:
    static constexpr unsigned char kUnreadFill = 0xA5;

    struct Stats {
        int creates = 0;
        int loads = 0;  // every load that made a unit resident
        int loadsWithoutContents = 0;
        int unloads = 0;
        int storeWrites = 0;  // unloads that copied the unit to the store
        int frees = 0;        // block records freed
        int touches = 0;
        int batches = 0;        // batches opened (the bulk switch turned on)
        int releases = 0;       // releaseMemory calls that gave a unit back
        int replacedSlots = 0;  // creates over a slot that held a block
    };
    struct FreedBlock {
        const void* table;
        int index;
    };

    StandInMemoryManager();
    // Units still live belong to arrays that outlive the manager; they are
    // left alone rather than pulled from under those arrays.
    ~StandInMemoryManager() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInMemoryManager"; }

    void loadBlock(NaxMM::Block* block, bool readContents) override;
    NaxMM::Block* createBlock(NaxMM::ArrayBase* array, int blockIndex, int flag) override;
    void touchBlock(NaxMM::Block* block) override;
    void freeBlock(PagedArray<NaxMM::Block*>* blocks, int blockIndex, int blockBytes) override;
    void unloadBlock(NaxMM::Block* block, int writeOut, int flag) override;
    // The bulk switch: on before and off after a run of releases; the
    // switch counts how often it was turned on and whether it is on now.
    void batch(bool begin) override;
    bool bulkOn() const;
    bool releaseMemory() override;
    void enterParallelSection() override;
    void leaveParallelSection() override;
    int coreLimit() override;
    int swapLimit() override;
    int swapInUse() override;

    // ---- test switches and records ----------------------------------------

    // Unloads every resident unit; refused (false) while a parallel section
    // is open.
    bool unloadEverything();
    void setLimits(int coreUnits, int swapUnits);
    // Source blocks are unloaded after a copy while on.
    void setReleaseAfterCopy(bool on);

    Stats stats() const;
    // Block records freed, in order (table and block index).
    std::vector<FreedBlock> freedBlocks() const;
    void clearRecords();
    int liveUnits() const;
    int residentUnits() const;
    int storedUnits() const;

private:
    struct Unit {
        int id = 0;
        int records = 1;
        NaxMM::Block blocks[3];
        unsigned char* memory = nullptr;  // resident bytes
        std::vector<unsigned char> stored;
        std::uint64_t lastUse = 0;
    };

    Unit* unitOf(const NaxMM::Block* block) const;
    void makeResident(Unit& unit, bool readContents);
    void unload(Unit& unit);
    void publishData(Unit& unit);
    void updateCounters();

    mutable std::mutex mutex_;
    std::map<int, std::unique_ptr<Unit>> units_;
    int nextId_ = 1;
    std::uint64_t clock_ = 0;
    int coreLimit_ = 1 << 20;
    int swapLimit_ = 1 << 20;
    int resident_ = 0;
    int stored_ = 0;
    Stats stats_;
    bool bulk_ = false;
    std::vector<FreedBlock> freed_;
};
