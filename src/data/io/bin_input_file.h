#pragma once
// BinInputFile: a BinInput over a standard I/O FILE*, which it owns and
// closes. The source size is measured when the file is taken, so chunked data
// can be checked against the end of the file.

#include <cstdio>

#include "data/io/bin_input.h"

class LumWString;

class BinInputFile : public BinInput {
public:
    // Takes an open file (or none), measures its size and reads it from the
    // start. A file that cannot seek has no measured size.
    explicit BinInputFile(FILE* file = nullptr);
    // Opens the path for reading ("rb"); an empty path or a failed open
    // leaves no file, and the stream reports not good.
    explicit BinInputFile(const LumWString& path);
    ~BinInputFile() override;

    int read(void* dst, int len) override;
    int64_t tell() override;
    bool seek(int64_t pos, bool fromStart) override;
    bool isGood() override;
    void close() override;

    FILE* file() const { return file_; }
    // Replaces the file pointer without closing the old one, and measures the
    // new file, keeping its position.
    void setFile(FILE* file);

private:
    // Measures the size of file_; leaves the file at `restore` (from the start).
    void measure(int64_t restore);

    FILE* file_ = nullptr;
};
