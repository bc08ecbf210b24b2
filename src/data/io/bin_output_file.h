#pragma once
// BinOutputFile: a BinOutput over a standard I/O FILE* opened for update, so
// that written data can be read back. It owns the file: destruction hands the
// buffer on, flushes and closes it.

#include <cstdio>

#include "data/io/bin_output.h"

class LumWString;

class BinOutputFile : public BinOutput {
public:
    explicit BinOutputFile(FILE* file = nullptr) : file_(file) {}
    // Creates or truncates the path for reading and writing in binary, and
    // commits every flush to the disk (the fopen mode "w+bc"). An empty path
    // or a failed open leaves no file, and the stream reports not good.
    explicit BinOutputFile(const LumWString& path);
    // Flushes, then closes the file.
    ~BinOutputFile() override;

    // Hands the buffer on, then fflush (and fsync when committing on
    // flush); true only when every step succeeded. False without a file.
    bool flush() override;
    bool reservedQuery() override { return false; }
    int write(const void* src, int len) override;
    int read(void* dst, int len) override;
    int64_t tell() override;
    bool seek(int64_t pos, bool fromStart) override;
    // A file is open, it reports no error and no buffer was lost.
    bool isGood() override;
    // Hands the buffer on and closes the file; true when all data reached it.
    bool close() override;

    FILE* file() const { return file_; }
    // Replaces the file pointer without closing the old one.
    void setFile(FILE* file);

    // Makes every flush also commit the data to the disk (fsync).
    void setCommitOnFlush(bool commit) { commitOnFlush_ = commit; }
    bool commitOnFlush() const { return commitOnFlush_; }

private:
    // A stream opened for update needs a flush or a seek between a write and
    // a read, and a seek between a read and a write.
    enum class LastOp { kNone, kRead, kWrite };

    FILE* file_ = nullptr;
    LastOp lastOp_ = LastOp::kNone;
    bool commitOnFlush_ = false;
};
