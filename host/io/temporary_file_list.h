#pragma once
// The process's one list of the temporary files that stand beside their
// targets while a file is written: the save's (AtomicFile) and, through the
// host service "ITemporaryFiles" (stand_in_temporary_files.h), the module's
// writers' (SafeOutputFile). A signal handler that ends the process removes
// every file on it (removeAll), so that no partial file is left in a user's
// folder.
//
// A writer puts a name on the list before it creates the file (exclusively)
// and takes it off after the file is renamed into place or removed: there is
// no moment at which the file exists and the list does not know it.
// Removing a name that no longer exists (renamed, never created) is
// harmless, and the names carry the process id and a counter, so none is
// another writer's.
//
// Fixed slots filled and emptied through atomics: removeAll allocates
// nothing and takes no lock. A name is used only when its slot did not
// change while it was copied.

#include <cstdint>
#include <string>

class TemporaryFileList {
public:
    // Files on the list at once; more are written, but not covered.
    static constexpr int kSlots = 64;
    // The longest path listed (with its terminating zero).
    static constexpr std::size_t kMaxPath = 4096;

    // Puts `path` on the list. Answers the ticket that takes it off again,
    // -1 when it is not listed (the list full or the path too long).
    static std::int64_t add(const char* path) noexcept;
    // Takes the entry of `ticket` off the list; nothing for -1 or an entry
    // already taken off.
    static void remove(std::int64_t ticket) noexcept;
    // Unlinks every file on the list at this moment. Async-signal-safe: for
    // a handler that then ends the process.
    static void removeAll() noexcept;

    // Whether `path` is on the list now (for tests).
    static bool holds(const std::string& path);
};
