/*
 * Creates, unloads, reloads and frees fixed-size units of block memory for paged arrays. Calls
 * that look at units take one mutex, find the unit of a block through unitOf and change it with
 * private helpers, which expect the lock to be held already. A null data pointer marks an unloaded
 * unit, whose bytes wait in its stored copy until makeResident brings them back. Steps that change
 * the number of resident or stored units end with updateCounters, which copies the counts to
 * atomically written fields.
 */
#include "host/services/stand_in_memory_manager.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "frame/query_context.h"
#include "runtime/atomic_field.h"
#include "runtime/nax_mm_array.h"
#include "runtime/paged_array.h"

using NaxMM::Block;
using NaxMM::kUnitBytes;

namespace {

// The manager locks the calling thread holds. An allocation that fails
// under the lock may ask for memory to be released (the program's handler
// of failed allocations does); that call answers "nothing" at once instead
// of waiting for the lock its own thread holds.
thread_local int tLocksHeld = 0;

// The member takes the mutex before the constructor body counts, and the destructor body counts
// down before the member lets go, so the count is above zero only while the mutex is held. The
// count belongs to the thread and not to one manager: a thread inside one manager is also turned
// away by releaseMemory of another.
class ManagerLock {
public:
    explicit ManagerLock(std::mutex& mutex) : lock_(mutex) { ++tLocksHeld; }
    ~ManagerLock() { --tLocksHeld; }
    ManagerLock(const ManagerLock&) = delete;
    ManagerLock& operator=(const ManagerLock&) = delete;

private:
    std::lock_guard<std::mutex> lock_;
};

// A unit's bytes, 64-byte aligned. When the memory cannot be had (after the
// program's handler of failed allocations had its say) std::bad_alloc goes
// to the step that asked for the block, with nothing changed here.
unsigned char* newUnitMemory() {
    return static_cast<unsigned char*>(::operator new (kUnitBytes, std::align_val_t{64}));
}

void deleteUnitMemory(unsigned char* memory) {
    ::operator delete (memory, std::align_val_t{64});
}

}  // namespace

StandInMemoryManager::StandInMemoryManager() = default;

StandInMemoryManager::~StandInMemoryManager() {
    ManagerLock lock(mutex_);
    // Giving up each pointer before the map is destroyed keeps both the block records and their
    // bytes alive for the arrays that still point to them.
    for (auto& [id, unit] : units_) {
        (void)id;
        (void)unit.release();
    }
}

bool StandInMemoryManager::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<NaxMM::INaxMManager*>(this),
                              NaxMM::INaxMManager::kInterfaceName);
}

StandInMemoryManager::Unit* StandInMemoryManager::unitOf(const Block* block) const {
    if (!block) return nullptr;
    // The id alone is not enough: the record's address must also match, which rejects a copied
    // record or one from another manager that uses the same id. The block is read here, so it must
    // still be live memory.
    auto it = units_.find(block->id);
    if (it == units_.end()) return nullptr;
    Unit* unit = it->second.get();
    const int k = block->extra;
    return (k >= 0 && k < unit->records && &unit->blocks[k] == block) ? unit : nullptr;
}

void StandInMemoryManager::publishData(Unit& unit) {
    // Three records get 24576 / 3 = 8192 bytes each, at offsets 0, 8192 and 16384; a single record
    // addresses the whole unit.
    const int blockBytes = unit.records == 1 ? kUnitBytes : kUnitBytes / 3;
    for (int k = 0; k < unit.records; ++k) {
        void* data = unit.memory ? unit.memory + size_t(k) * blockBytes : nullptr;
        atomicStoreRelease(unit.blocks[k].data, data);
    }
}

// Every live unit is either resident or stored, so resident_ + stored_ equals the size of the map
// whenever a step that moves units has finished.
void StandInMemoryManager::updateCounters() {
    atomicStoreRelaxed(reserved_, static_cast<int>(units_.size()));
    atomicStoreRelaxed(coreInUse_, resident_);
}

void StandInMemoryManager::makeResident(Unit& unit, bool readContents) {
    if (unit.memory) return;
    // Allocated before anything else changes, so a std::bad_alloc leaves the unit unloaded and the
    // counts right.
    unit.memory = newUnitMemory();
    if (readContents && unit.stored.size() == size_t(kUnitBytes)) {
        std::memcpy(unit.memory, unit.stored.data(), kUnitBytes);
    } else {
        std::memset(unit.memory, kUnreadFill, kUnitBytes);
        // The old copy no longer matches the memory. Emptying it makes the next unload write the
        // unit out even when no block was marked dirty.
        unit.stored.clear();
        unit.stored.shrink_to_fit();
        ++stats_.loadsWithoutContents;
    }
    for (int k = 0; k < unit.records; ++k) {
        atomicStoreRelaxed(unit.blocks[k].dirty, std::uint8_t(0));
        atomicStoreRelaxed(unit.blocks[k].queued, 1);
    }
    unit.lastUse = ++clock_;
    ++resident_;
    --stored_;
    ++stats_.loads;
    // Published after the contents and flags are in place, so a reader that acquires a non-null
    // pointer also sees the bytes behind it.
    publishData(unit);
    updateCounters();
}

void StandInMemoryManager::unload(Unit& unit) {
    if (!unit.memory) return;
    // Without a full stored copy the unit must be written, which covers a new unit and one loaded
    // without its contents. A unit reloaded with contents and not marked dirty since still equals
    // its copy and skips the write.
    bool dirty = unit.stored.size() != size_t(kUnitBytes);
    for (int k = 0; k < unit.records; ++k)
        dirty = dirty || atomicLoadRelaxed(unit.blocks[k].dirty) != 0;
    if (dirty) {
        // The copy may itself run out of memory; made before the bytes are freed, it then leaves
        // the unit resident and its data intact.
        unit.stored.assign(unit.memory, unit.memory + kUnitBytes);
        ++stats_.storeWrites;
    }
    for (int k = 0; k < unit.records; ++k) {
        atomicStoreRelaxed(unit.blocks[k].dirty, std::uint8_t(0));
        atomicStoreRelaxed(unit.blocks[k].queued, 0);
    }
    deleteUnitMemory(unit.memory);
    unit.memory = nullptr;
    publishData(unit);
    --resident_;
    ++stored_;
    ++stats_.unloads;
    updateCounters();
}

void StandInMemoryManager::loadBlock(Block* block, bool readContents) {
    ManagerLock lock(mutex_);
    if (Unit* unit = unitOf(block)) makeResident(*unit, readContents);
}

Block* StandInMemoryManager::createBlock(NaxMM::ArrayBase* array, int blockIndex, int) {
    if (!array || blockIndex < 0) return nullptr;
    ManagerLock lock(mutex_);
    PagedArray<Block*>& table = array->blocks();
    // Like any manager, this one trusts the caller: a slot that already
    // holds a block is overwritten, and the block it held is lost to the
    // array (it stays live here, which the counts show).
    if (table.load(blockIndex)) ++stats_.replacedSlots;
    auto unit = std::make_unique<Unit>();
    unit->id = nextId_++;
    unit->records = array->blockBytes() == kUnitBytes ? 1 : 3;
    unit->memory = newUnitMemory();
    std::memset(unit->memory, 0, kUnitBytes);
    unit->lastUse = ++clock_;
    // Rounds down to the start of the triple: index 7 with three records gives 7 - 1 = 6, so slots
    // 6, 7 and 8 are filled and the answer is record 1. With one record this is blockIndex itself.
    const int first = blockIndex - blockIndex % unit->records;
    for (int k = 0; k < unit->records; ++k) {
        Block& record = unit->blocks[k];
        record.id = unit->id;
        record.extra = k;
        record.queued = 1;
        record.next = k + 1 < unit->records ? &unit->blocks[k + 1] : nullptr;
    }
    // Kept before it is published: should the map find no memory, the
    // array's table is as it was.
    Unit* added = nullptr;
    try {
        added = units_.emplace(unit->id, std::move(unit)).first->second.get();
    } catch (const std::bad_alloc&) {
        // Unit holds its bytes through a raw pointer and has no destructor to free them, so they
        // are released by hand before the exception goes on.
        deleteUnitMemory(unit->memory);
        throw;
    }
    Unit& kept = *added;
    // Data pointers are set before the table entries, so whoever finds a block in the table finds
    // its data as well.
    publishData(kept);
    for (int k = 0; k < kept.records; ++k)
        table.publish(first + k, &kept.blocks[k]);
    Block* answer = &kept.blocks[blockIndex - first];
    ++resident_;
    ++stats_.creates;
    updateCounters();
    return answer;
}

void StandInMemoryManager::touchBlock(Block* block) {
    ManagerLock lock(mutex_);
    Unit* unit = unitOf(block);
    if (!unit) return;
    unit->lastUse = ++clock_;
    ++stats_.touches;
    // Uses are worth recording again once the resident set has changed.
    atomicStoreRelaxed(useClock_, resident_);
}

void StandInMemoryManager::freeBlock(PagedArray<Block*>* blocks, int blockIndex, int) {
    if (!blocks) return;
    ManagerLock lock(mutex_);
    Block* block = blocks->load(blockIndex);
    Unit* unit = unitOf(block);
    // Also covers an empty slot, since unitOf answers null for null; block may be read only after
    // this check.
    if (!unit) return;
    // The whole unit goes, whichever record was named: freeing index 7, held by record 1, starts
    // at slot 6 and covers 6, 7 and 8.
    const int first = blockIndex - block->extra;
    for (int k = 0; k < unit->records; ++k) {
        // A slot that createBlock has since given to another unit is left as it is.
        if (blocks->load(first + k) == &unit->blocks[k]) blocks->publish(first + k, nullptr);
        // Freeing never fails (arrays free their blocks while a step that
        // ran out of memory unwinds): a record that finds no memory is
        // dropped.
        try {
            freed_.push_back({blocks, first + k});
        } catch (const std::bad_alloc&) {
        }
        ++stats_.frees;
    }
    if (unit->memory) {
        deleteUnitMemory(unit->memory);
        --resident_;
    } else {
        --stored_;
    }
    units_.erase(unit->id);
    updateCounters();
}

void StandInMemoryManager::unloadBlock(Block* block, int, int) {
    ManagerLock lock(mutex_);
    // Unloading works on whole units, so naming one block of a triple also nulls the data pointers
    // of the other two.
    if (Unit* unit = unitOf(block)) unload(*unit);
}

void StandInMemoryManager::batch(bool begin) {
    ManagerLock lock(mutex_);
    if (begin) ++stats_.batches;
    bulk_ = begin;
}

bool StandInMemoryManager::bulkOn() const {
    ManagerLock lock(mutex_);
    return bulk_;
}

bool StandInMemoryManager::releaseMemory() {
    if (tLocksHeld > 0) return false;
    ManagerLock lock(mutex_);
    if (atomicLoadRelaxed(parallelSections_) > 0) return false;
    Unit* oldest = nullptr;
    for (auto& [id, unit] : units_) {
        (void)id;
        // The smallest lastUse is the least recently used: of resident units stamped 4, 9 and 6,
        // the one with 4 is unloaded. Creating, loading and touching a unit renew its stamp.
        if (unit->memory && (!oldest || unit->lastUse < oldest->lastUse)) oldest = unit.get();
    }
    if (!oldest) return false;
    unload(*oldest);
    ++stats_.releases;
    return true;
}

void StandInMemoryManager::enterParallelSection() {
    atomicAdd(parallelSections_, 1);
}

void StandInMemoryManager::leaveParallelSection() {
    ManagerLock lock(mutex_);
    // A leave without a matching enter is ignored; a negative count would let a later open section
    // go unnoticed by releaseMemory.
    if (atomicLoadRelaxed(parallelSections_) > 0) atomicAdd(parallelSections_, -1);
}

int StandInMemoryManager::coreLimit() {
    ManagerLock lock(mutex_);
    return coreLimit_;
}

int StandInMemoryManager::swapLimit() {
    ManagerLock lock(mutex_);
    return swapLimit_;
}

int StandInMemoryManager::swapInUse() {
    ManagerLock lock(mutex_);
    return stored_;
}

bool StandInMemoryManager::unloadEverything() {
    ManagerLock lock(mutex_);
    if (atomicLoadRelaxed(parallelSections_) > 0) return false;
    for (auto& [id, unit] : units_) {
        (void)id;
        unload(*unit);
    }
    return true;
}

void StandInMemoryManager::setLimits(int coreUnits, int swapUnits) {
    ManagerLock lock(mutex_);
    coreLimit_ = coreUnits;
    swapLimit_ = swapUnits;
}

void StandInMemoryManager::setReleaseAfterCopy(bool on) {
    atomicStoreRelaxed(releaseAfterCopy_, on ? 1 : 0);
}

StandInMemoryManager::Stats StandInMemoryManager::stats() const {
    ManagerLock lock(mutex_);
    return stats_;
}

std::vector<StandInMemoryManager::FreedBlock> StandInMemoryManager::freedBlocks() const {
    ManagerLock lock(mutex_);
    return freed_;
}

void StandInMemoryManager::clearRecords() {
    ManagerLock lock(mutex_);
    // Resets the history only; live units, their use stamps and the resident and stored counts
    // carry on.
    stats_ = Stats{};
    freed_.clear();
}

int StandInMemoryManager::liveUnits() const {
    ManagerLock lock(mutex_);
    return static_cast<int>(units_.size());
}

int StandInMemoryManager::residentUnits() const {
    ManagerLock lock(mutex_);
    return resident_;
}

int StandInMemoryManager::storedUnits() const {
    ManagerLock lock(mutex_);
    return stored_;
}
