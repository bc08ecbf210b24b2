/*
 * Keeps paths in a fixed array of slots, each governed by one atomic state instead of a lock, so
 * that removeAll can run in a signal handler. add claims a free slot, fills it and publishes it,
 * and remove frees it by ticket. Readers copy the path first and use the copy only if the state is
 * still the same.
 */
#include "host/io/temporary_file_list.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// A slot's state is (uses << 2) | phase: phase 0 free, 1 being filled, 2
// listed. Taking an entry off counts a use, so a ticket (the uses and the
// slot) takes off only its own entry.
constexpr std::uint32_t kFree = 0, kFilling = 1, kListed = 2;
// The phase takes the lowest two bits of the state, which leaves 30 for the uses; the count wraps
// to 0.
constexpr std::uint32_t kUsesMask = 0x3fffffffu;
constexpr int kSlotBits = 8;
static_assert(TemporaryFileList::kSlots <= (1 << kSlotBits));

struct Slot {
    std::atomic<std::uint32_t> state{kFree};
    char path[TemporaryFileList::kMaxPath];
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

Slot gSlots[TemporaryFileList::kSlots];

std::uint32_t usesOf(std::uint32_t state) {
    return state >> 2;
}

std::uint32_t freed(std::uint32_t uses) {
    return ((uses + 1) & kUsesMask) << 2 | kFree;
}

}  // namespace

std::int64_t TemporaryFileList::add(const char* path) noexcept {
    const std::size_t length = std::strlen(path);
    if (length >= kMaxPath) return -1;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = gSlots[i];
        std::uint32_t state = slot.state.load();
        // A slot that another thread claims between the load and the exchange is passed over.
        if ((state & 3) != kFree || !slot.state.compare_exchange_strong(state, state | kFilling))
            continue;
        std::memcpy(slot.path, path, length + 1);
        // Stored after the copy, so whoever sees kListed finds a complete path.
        slot.state.store((state & ~3u) | kListed);
        // Use count 3 in slot 5 gives ticket 3 * 256 + 5 = 773.
        return static_cast<std::int64_t>(usesOf(state)) << kSlotBits | i;
    }
    return -1;
}

void TemporaryFileList::remove(std::int64_t ticket) noexcept {
    if (ticket < 0) return;
    const int index = static_cast<int>(ticket & ((1 << kSlotBits) - 1));
    if (index >= kSlots) return;
    const auto uses = static_cast<std::uint32_t>(ticket >> kSlotBits);
    std::uint32_t listed = uses << 2 | kListed;
    // Ticket 773 expects state 14 (3 << 2 | 2) and leaves 16, so removing it twice changes nothing
    // the second time.
    gSlots[index].state.compare_exchange_strong(listed, freed(uses));
}

void TemporaryFileList::removeAll() noexcept {
    for (Slot& slot : gSlots) {
        const std::uint32_t state = slot.state.load();
        if ((state & 3) != kListed) continue;
        char path[kMaxPath];
        std::memcpy(path, slot.path, sizeof path);
        path[sizeof path - 1] = '\0';
        // An unchanged state means the slot was not freed and refilled during the copy.
        if (slot.state.load() == state) ::unlink(path);
    }
}

bool TemporaryFileList::holds(const std::string& path) {
    for (Slot& slot : gSlots) {
        const std::uint32_t state = slot.state.load();
        if ((state & 3) != kListed) continue;
        char listed[kMaxPath];
        std::memcpy(listed, slot.path, sizeof listed);
        listed[sizeof listed - 1] = '\0';
        if (slot.state.load() == state && path == listed) return true;
    }
    return false;
}
