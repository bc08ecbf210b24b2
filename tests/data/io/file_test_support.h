#pragma once
// Helpers for the path and file stream tests: a temporary directory removed
// with its contents, module paths made from system paths, and whole-file
// reads and writes done with the standard library.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/io/os_path.h"
#include "frame/lum_wstring.h"

class TestDir {
public:
    TestDir() {
        std::string pattern = ::testing::TempDir() + "paths_XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    ~TestDir() { std::filesystem::remove_all(path_); }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::string& path() const { return path_; }
    // A file name inside the directory, in the system's form.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The module form of a system path (the test fails when it is refused).
inline LumWString modulePath(const std::string& osPath) {
    LumWString path;
    EXPECT_TRUE(pathFromOs(osPath.c_str(), &path)) << osPath;
    return path;
}

inline std::string readWhole(const std::string& osPath) {
    std::ifstream in(osPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWhole(const std::string& osPath, const std::string& bytes) {
    std::ofstream(osPath, std::ios::binary | std::ios::trunc) << bytes;
}
