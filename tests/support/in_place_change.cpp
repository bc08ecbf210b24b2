/*
 * Overwrites one byte through an open descriptor, restores the times and then checks that the
 * file's status shows no trace.
 */
#include "support/in_place_change.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool changeByteInPlace(const std::string& path, std::int64_t at, unsigned char value) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) return false;
    struct stat before {};
    bool changed = ::fstat(descriptor, &before) == 0;
    // In a file of 10 bytes, -1 becomes 9, while -11 becomes -1 and is refused.
    const std::int64_t offset = at < 0 ? before.st_size + at : at;
    changed = changed && offset >= 0 && offset < before.st_size &&
              ::pwrite(descriptor, &value, 1, static_cast<off_t>(offset)) == 1;
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    // Must follow the write, which itself moves the modification time.
    changed = changed && ::futimens(descriptor, times) == 0;
    struct stat after {};
    changed = changed && ::fstat(descriptor, &after) == 0 && after.st_size == before.st_size &&
              after.st_ino == before.st_ino && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
              after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
    return ::close(descriptor) == 0 && changed;
}
