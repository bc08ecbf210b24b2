#pragma once
// File functions by path. Paths are in the module's form and reach the
// system through data/io/os_path.h; a path that cannot (an empty one included)
// fails with errno EINVAL (ENOENT for an empty one) and touches nothing.
// Offsets are 64 bits wide throughout.

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

class LumWString;

// Opens a standard file stream. The mode is fopen's; its "c" (commit on
// flush) and "t" (text) letters are dropped: text is never translated here,
// and committing is the caller's (BinOutputFile::setCommitOnFlush). Null for
// an empty path or a failure.
FILE* wfopenPath(const LumWString& path, const char* mode);
// The same with freopen on `file`; null for an empty path (the file is left alone).
FILE* wfreopenPath(const LumWString& path, const char* mode, FILE* file);

// A descriptor for the path with open(2) flags and permissions (the umask
// applies); -1 on failure. O_CLOEXEC is always added.
int openPath(const LumWString& path, int flags, int permissions);

// 0 when the file can be read, negative otherwise.
int isReadable(const LumWString& path);
// stat(2) of the path: 0 on success, -1 on failure.
int statPath(const LumWString& path, struct stat* info);
// remove(3): a file or an empty directory; 0 on success.
int removePath(const LumWString& path);
// unlink(2): a file; 0 on success.
int removeFile(const LumWString& path);
// rename(2); 0 on success.
int renamePath(const LumWString& from, const LumWString& to);

// Copies a file's bytes into `to` (created or truncated). False when either
// file cannot be opened, both paths name the same file, or a read or write
// fails; the target may then hold part of the data.
bool copyFile(const LumWString& from, const LumWString& to);

int64_t fileTell64(FILE* file);
int fileSeek64(FILE* file, int64_t offset, int origin);
int fileClose(FILE* file);
