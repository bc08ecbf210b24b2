/*
 * Turns a path into the system's form and hands it to one standard call, whose result and errno go
 * back to the caller unchanged. The conversion always runs first, so a path without a system form
 * fails before any file is touched. Copying works on two file streams instead, and counts as done
 * only once the target has closed without an error.
 */
#include "data/io/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "data/io/nax_fstream.h"
#include "data/io/os_path.h"
#include "frame/lum_wstring.h"

namespace {

// The system's form of a path; false (errno set) when it has none.
bool toOs(const LumWString& path, std::string* osPath) {
    if (path.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    if (!pathToOs(path, osPath)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

// fopen's mode without the letters that mean nothing here, and with "e"
// (close on exec) added.
std::string systemMode(const char* mode) {
    // "rt,ccs=UTF-8" becomes "re": the "t" is skipped and the comma ends the scan. A null mode
    // yields just "e", which names no access.
    std::string kept;
    for (const char* p = mode ? mode : ""; *p; ++p) {
        if (*p == ',') break;  // an encoding suffix ("ccs=...")
        if (*p == 'c' || *p == 'n' || *p == 't') continue;
        kept += *p;
    }
    return kept + "e";
}

constexpr int kCopyBlock = 8192;

}  // namespace

FILE* wfopenPath(const LumWString& path, const char* mode) {
    std::string osPath;
    if (!toOs(path, &osPath)) return nullptr;
    return std::fopen(osPath.c_str(), systemMode(mode).c_str());
}

FILE* wfreopenPath(const LumWString& path, const char* mode, FILE* file) {
    std::string osPath;
    // A failure here leaves `file` open; a failure inside freopen comes after the old stream was
    // closed.
    if (!toOs(path, &osPath)) return nullptr;
    return std::freopen(osPath.c_str(), systemMode(mode).c_str(), file);
}

int openPath(const LumWString& path, int flags, int permissions) {
    std::string osPath;
    if (!toOs(path, &osPath)) return -1;
    return ::open(osPath.c_str(), flags | O_CLOEXEC, permissions);
}

int isReadable(const LumWString& path) {
    std::string osPath;
    if (!toOs(path, &osPath)) return -1;
    return ::access(osPath.c_str(), R_OK);
}

int statPath(const LumWString& path, struct stat* info) {
    std::string osPath;
    if (!toOs(path, &osPath)) return -1;
    return ::stat(osPath.c_str(), info);
}

int removePath(const LumWString& path) {
    std::string osPath;
    if (!toOs(path, &osPath)) return -1;
    return std::remove(osPath.c_str());
}

int removeFile(const LumWString& path) {
    std::string osPath;
    if (!toOs(path, &osPath)) return -1;
    return ::unlink(osPath.c_str());
}

int renamePath(const LumWString& from, const LumWString& to) {
    std::string osFrom, osTo;
    if (!toOs(from, &osFrom) || !toOs(to, &osTo)) return -1;
    return std::rename(osFrom.c_str(), osTo.c_str());
}

bool copyFile(const LumWString& from, const LumWString& to) {
    NaxIfstream in(from);
    if (!in.isOpen()) return false;
    // Opening a file onto itself would truncate the source before it is read.
    struct stat source {
    }, target{};
    // Device and inode are compared, not names, so another link to the source is caught too. A
    // target that does not exist yet fails statPath, and the copy goes on.
    if (::fstat(in.buffer()->descriptor(), &source) == 0 && statPath(to, &target) == 0 &&
        source.st_dev == target.st_dev && source.st_ino == target.st_ino)
        return false;
    NaxOfstream out(to, NaxOpenMode::kOut | NaxOpenMode::kTrunc | NaxOpenMode::kBinary);
    if (!out.isOpen()) return false;
    char block[kCopyBlock];
    for (;;) {
        const std::streamsize got = in.buffer()->readBlock(block, kCopyBlock);
        if (got > 0 && out.buffer()->sputn(block, got) != got) return false;
        // readBlock stops short only at the end or on an error: 20000 bytes arrive as 8192, 8192
        // and 3616. A file of exactly 8192 bytes takes a second round that gets 0 and writes
        // nothing.
        if (got < kCopyBlock) break;
    }
    // A short block is the end of the file only when no read failed.
    if (in.buffer()->readFailed()) return false;
    // Buffered bytes may go out only now, so the outcome is asked for after the close.
    out.close();
    return !out.fail();
}

int64_t fileTell64(FILE* file) {
    return static_cast<int64_t>(::ftello(file));
}

int fileSeek64(FILE* file, int64_t offset, int origin) {
    return ::fseeko(file, static_cast<off_t>(offset), origin);
}

int fileClose(FILE* file) {
    return std::fclose(file);
}
