/*
 * Drives a standard I/O file as the device behind the output buffer. Data goes from the base class
 * buffer to the FILE and, when commits are on, from there to the disk with fsync. lastOp_ records
 * the last direction, so that write and read can insert the step needed between the two.
 */
#include "data/io/bin_output_file.h"

#include <sys/types.h>
#include <unistd.h>

#include "data/io/file_ops.h"

BinOutputFile::BinOutputFile(const LumWString& path) : file_(wfopenPath(path, "w+bc")) {
    setCommitOnFlush(true);
}

BinOutputFile::~BinOutputFile() {
    if (!file_) return;
    // Closing alone would not run fsync, so flush goes first.
    flush();
    close();
}

bool BinOutputFile::flush() {
    if (!file_) return false;
    const bool handedOn = flushBuffer();
    const bool flushed = std::fflush(file_) == 0;
    lastOp_ = LastOp::kNone;
    // Skips fsync when commits are off or fflush failed; in the second case flushed already makes
    // the answer false.
    const bool committed = !commitOnFlush_ || !flushed || fsync(fileno(file_)) == 0;
    return handedOn && flushed && committed;
}

int BinOutputFile::write(const void* src, int len) {
    if (!file_ || len <= 0) return 0;
    // A seek by zero keeps the position yet allows the change from reading to writing.
    if (lastOp_ == LastOp::kRead && fseeko(file_, 0, SEEK_CUR) != 0) return 0;
    lastOp_ = LastOp::kWrite;
    return static_cast<int>(std::fwrite(src, 1, static_cast<size_t>(len), file_));
}

int BinOutputFile::read(void* dst, int len) {
    if (!file_ || len <= 0) return 0;
    if (lastOp_ == LastOp::kWrite && std::fflush(file_) != 0) return 0;
    lastOp_ = LastOp::kRead;
    return static_cast<int>(std::fread(dst, 1, static_cast<size_t>(len), file_));
}

int64_t BinOutputFile::tell() {
    return file_ ? static_cast<int64_t>(ftello(file_)) : 0;
}

bool BinOutputFile::seek(int64_t pos, bool fromStart) {
    if (!file_) return false;
    lastOp_ = LastOp::kNone;
    return fseeko(file_, static_cast<off_t>(pos), fromStart ? SEEK_SET : SEEK_END) == 0;
}

bool BinOutputFile::isGood() {
    return file_ && std::ferror(file_) == 0 && !writeFailed();
}

bool BinOutputFile::close() {
    if (!file_) return false;
    const bool handedOn = flushBuffer();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    lastOp_ = LastOp::kNone;
    return handedOn && closed;
}

void BinOutputFile::setFile(FILE* file) {
    file_ = file;
    lastOp_ = LastOp::kNone;
    clearWriteFailed();
}
