#pragma once
// Helpers for the path and file stream tests: module paths made from system
// paths, and whole-file reads and writes done with the standard library. The
// tests' folders are TempFolders (support/temp_files.h).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/io/os_path.h"
#include "frame/lum_wstring.h"
#include "support/temp_files.h"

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
