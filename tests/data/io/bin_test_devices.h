#pragma once
// Devices for the binary stream tests: an output that records every device
// write and can take bytes only partly or not at all, an input whose size is
// never measured and that can hand out its bytes a few at a time, and a
// temporary file removed at the end of the test.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "support/temp_files.h"

// Bytes as a vector, for comparisons that print well.
inline std::vector<unsigned char> byteVector(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(p, p + n);
}

class RecordingOutput : public BinOutput {
public:
    // Each device write takes at most this many bytes.
    int maxPerWrite = 1 << 30;
    // The device holds at most this many bytes; later writes take nothing.
    size_t capacity = size_t(1) << 30;

    std::vector<int> writeSizes;  // the len of every device write call
    std::string stored;
    size_t at = 0;

    bool flush() override { return flushBuffer(); }
    int write(const void* src, int len) override {
        writeSizes.push_back(len);
        const size_t room = capacity > at ? capacity - at : 0;
        const int take =
            static_cast<int>(std::min<size_t>({size_t(len), size_t(maxPerWrite), room}));
        if (take <= 0) return 0;
        if (stored.size() < at + take) stored.resize(at + take);
        std::memcpy(&stored[at], src, take);
        at += take;
        return take;
    }
    int read(void* dst, int len) override {
        const int n =
            static_cast<int>(std::min<size_t>(len, stored.size() - std::min(at, stored.size())));
        if (n > 0) std::memcpy(dst, stored.data() + at, n);
        at += n;
        return n;
    }
    int64_t tell() override { return static_cast<int64_t>(at); }
    bool seek(int64_t pos, bool fromStart) override {
        const int64_t target = fromStart ? pos : static_cast<int64_t>(stored.size()) + pos;
        if (target < 0) return false;
        at = static_cast<size_t>(target);
        return true;
    }
    bool isGood() override { return !writeFailed(); }
    bool close() override { return flushBuffer(); }
};

class UnsizedInput : public BinInput {
public:
    explicit UnsizedInput(std::string bytes, int maxPerRead = 1 << 30)
        : bytes_(std::move(bytes)), maxPerRead_(maxPerRead) {}

    int read(void* dst, int len) override {
        const int n = static_cast<int>(
            std::min<size_t>({size_t(len), size_t(maxPerRead_), bytes_.size() - at_}));
        if (n > 0) std::memcpy(dst, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }
    int64_t tell() override { return static_cast<int64_t>(at_); }
    bool seek(int64_t pos, bool fromStart) override {
        const int64_t target = fromStart ? pos : static_cast<int64_t>(bytes_.size()) + pos;
        if (target < 0 || target > static_cast<int64_t>(bytes_.size())) return false;
        at_ = static_cast<size_t>(target);
        return true;
    }
    bool isGood() override { return true; }
    void close() override {}

private:
    std::string bytes_;
    size_t at_ = 0;
    int maxPerRead_;
};

class TempFile {
public:
    TempFile() {
        std::string pattern = tempPath("binio_XXXXXX");
        const int fd = mkstemp(pattern.data());
        EXPECT_GE(fd, 0);
        if (fd >= 0) ::close(fd);
        path_ = pattern;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* path() const { return path_.c_str(); }
    FILE* open(const char* mode) const { return std::fopen(path_.c_str(), mode); }

    std::vector<unsigned char> contents() const {
        std::vector<unsigned char> bytes;
        if (FILE* f = std::fopen(path_.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF)
                bytes.push_back(static_cast<unsigned char>(c));
            std::fclose(f);
        }
        return bytes;
    }
    void write(const std::vector<unsigned char>& bytes) const {
        FILE* f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    std::string path_;
};
