#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Removes `path` with everything in it, the folders a test made unwritable
// or unreadable among them (their owner's rights are put back first).
void removeTree(const std::string& path) {
    std::error_code error;
    const auto writable = [&error](const fs::path& folder) {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    };
    if (fs::is_directory(fs::symlink_status(path, error))) {
        writable(path);
        for (auto it = fs::recursive_directory_iterator(path, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error)) writable(it->path());
    }
    fs::remove_all(path, error);
}

// The process's folder; removed by the process that made it only, not by a
// child forked from it that ends with exit(), and kept when
// CLOUDOPS_MATRIX_DUMP is set: the command matrices then keep their
// generated files for a look.
class ProcessFolder {
public:
    ProcessFolder() : owner_(::getpid()) {
        std::string pattern =
            ::testing::TempDir() + "cloudops-test-" + std::to_string(owner_) + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a temporary folder %s\n", pattern.c_str());
            std::abort();
        }
        path_ = pattern;
    }
    ~ProcessFolder() {
        if (::getpid() == owner_ && !std::getenv("CLOUDOPS_MATRIX_DUMP")) removeTree(path_);
    }

    std::string path_;

private:
    pid_t owner_;
};

}  // namespace

const std::string& processTempFolder() {
    static const ProcessFolder folder;
    return folder.path_;
}

std::string tempPath(const std::string& name) {
    return processTempFolder() + "/" + name;
}

TempFiles::~TempFiles() {
    for (const std::string& path : paths_)
        removeTree(path);
}

std::string TempFiles::operator()(const std::string& name) {
    paths_.push_back(tempPath(name));
    return paths_.back();
}

TempFolder::TempFolder(const std::string& stem) {
    std::string pattern = tempPath(stem + "-XXXXXX");
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
    path_ = pattern;
}

TempFolder::~TempFolder() {
    removeTree(path_);
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(path_, error))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

TmpdirSetting::TmpdirSetting(const char* value) {
    // The process's folder stays where TMPDIR pointed before.
    processTempFolder();
    if (const char* was = std::getenv("TMPDIR")) before_ = was, had_ = true;
    if (value)
        ::setenv("TMPDIR", value, 1);
    else
        ::unsetenv("TMPDIR");
}

TmpdirSetting::~TmpdirSetting() {
    if (had_)
        ::setenv("TMPDIR", before_.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}
