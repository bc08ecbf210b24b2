#pragma once
// A fresh directory per test for the scan-file tests, with helpers to write
// and read whole files, list what is left in the directory and compare
// clouds bit for bit.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "host/io/scan_cloud.h"
#include "support/temp_files.h"

class ScanIoTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string writeFile(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        std::ofstream out(p, std::ios::binary);
        out << bytes;
        return p;
    }

    static std::string readFile(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The names in the test directory (to see that no temporary file is left).
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            names.insert(e.path().filename().string());
        }
        return names;
    }

    // A cloud that a failed read must leave exactly as it was.
    static ScanCloud sentinelCloud() {
        ScanCloud cloud;
        cloud.positions = {7.0, 8.0, 9.0};
        cloud.colours = {0.25f, 0.5f, 0.75f};
        cloud.colourType = ScanColourType::Float;
        return cloud;
    }
    static bool isSentinel(const ScanCloud& cloud) {
        const ScanCloud s = sentinelCloud();
        return cloud.positions == s.positions && cloud.normals.empty() &&
               cloud.colours == s.colours && cloud.colourType == s.colourType;
    }

    const TempFolder folder_{"scanio"};
    const std::string dir_ = folder_.path();
};

// Bitwise equality of two double arrays (tells -0.0 from 0.0 and compares NaN
// payloads).
inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// While it lives, files this process writes cannot grow beyond `limit` bytes
// (writes beyond fail with EFBIG instead of raising SIGXFSZ): a full disk
// that works even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};
