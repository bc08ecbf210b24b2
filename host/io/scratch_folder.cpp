#include "host/io/scratch_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The folders of the process. A slot's state is (uses << 2) | phase, phase
// 0 free, 1 being filled, 2 live; files counts the files made so far.
constexpr int kFolderSlots = 8;
constexpr std::size_t kMaxPath = 4096;

struct FolderSlot {
    std::atomic<std::uint32_t> state{0};
    std::atomic<int> files{0};
    char path[kMaxPath];
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

FolderSlot gFolders[kFolderSlots];

int remember(const std::string& path) {
    if (path.size() + 32 >= kMaxPath) return -1;
    for (int i = 0; i < kFolderSlots; ++i) {
        FolderSlot& slot = gFolders[i];
        std::uint32_t state = slot.state.load();
        if ((state & 3) != 0 || !slot.state.compare_exchange_strong(state, state | 1)) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.files.store(0);
        slot.state.store((state & ~3u) | 2);
        return i;
    }
    return -1;
}

void forget(int index) {
    if (index < 0) return;
    FolderSlot& slot = gFolders[index];
    slot.state.store(((slot.state.load() >> 2) + 1) << 2);
}

// folder + "/part-" + k into out (async-signal-safe).
void partPath(char* out, const char* folder, int k) {
    std::size_t n = 0;
    while (folder[n] != '\0' && n < kMaxPath - 32) {
        out[n] = folder[n];
        ++n;
    }
    for (const char* s = "/part-"; *s != '\0'; ++s)
        out[n++] = *s;
    char digits[16];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + k % 10);
        k /= 10;
    } while (k > 0);
    while (d > 0)
        out[n++] = digits[--d];
    out[n] = '\0';
}

// What ScratchFolder::remove tells after each file it unlinked (null: none).
void (*gRemovalProbe)(const char* path) = nullptr;

// Unlinks the folder's files and removes it; `probe` (when given) hears of
// each file as it is gone.
void removeFolder(const char* folder, int files, void (*probe)(const char*) = nullptr) {
    char path[kMaxPath];
    for (int k = 1; k <= files; ++k) {
        partPath(path, folder, k);
        ::unlink(path);
        if (probe) probe(path);
    }
    ::rmdir(folder);
}

}  // namespace

bool ScratchFolder::create(const char* prefix) {
    if (exists()) return true;
    const std::string directory = systemDirectory();
    const std::string pattern = directory + "/" + prefix + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        error_ = directory + ": cannot make a temporary folder: " + std::strerror(errno);
        return false;
    }
    path_ = name.data();
    files_ = 0;
    slot_ = remember(path_);
    return true;
}

std::string ScratchFolder::systemDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string path = (base && *base) ? base : "/tmp";
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ScratchFolder::newFile() {
    if (!exists()) return {};
    ++files_;
    if (slot_ >= 0) gFolders[slot_].files.store(files_);
    std::string path = path_ + "/part-" + std::to_string(files_);
    // Made here, empty and exclusively, so that what the caller opens is a
    // new regular file of this folder and never anything put in its place.
    const int made =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0) {
        error_ = path + ": cannot make a temporary file: " + std::strerror(errno);
        return {};
    }
    ::close(made);
    return path;
}

void ScratchFolder::remove() {
    if (!exists()) return;
    // The folder stays on the process's list until it is gone: a second
    // signal during the removal (removeAll) removes what is left.
    removeFolder(path_.c_str(), files_, gRemovalProbe);
    forget(slot_);
    slot_ = -1;
    path_.clear();
    files_ = 0;
}

void ScratchFolder::setRemovalProbe(void (*probe)(const char* path)) {
    gRemovalProbe = probe;
}

void ScratchFolder::removeAll() noexcept {
    for (FolderSlot& slot : gFolders) {
        const std::uint32_t state = slot.state.load();
        if ((state & 3) != 2) continue;
        char path[kMaxPath];
        std::memcpy(path, slot.path, sizeof path);
        path[sizeof path - 1] = '\0';
        const int files = slot.files.load();
        if (slot.state.load() == state) removeFolder(path, files);
    }
}
