#pragma once
// The files and folders the tests write. Each test process has a folder of
// its own in the temporary folder (TEST_TMPDIR or TMPDIR, else /tmp), made
// on first use and removed with everything in it when the process ends
// (unless CLOUDOPS_MATRIX_DUMP asks to keep the matrices' files), so
// that two runs at once never share a file and a test that fails (its
// clean-up skipped by a failed assertion) leaves nothing behind. tempPath
// names a file in that folder; TempFiles hands out such names and removes
// them when the object goes; TempFolder is a fresh folder in it, removed
// with its contents when the object goes; TmpdirSetting points TMPDIR
// elsewhere for a while.

#include <string>
#include <vector>

// The test process's own folder (no trailing '/').
const std::string& processTempFolder();

// `name` in the test process's own folder. The name is the caller's to keep
// apart from the other names of the process.
std::string tempPath(const std::string& name);

// The files (or folders) one test writes: names in the test process's
// folder, each removed with everything in it when the object goes (also
// when the test fails), so that the next test of the process finds none.
class TempFiles {
public:
    TempFiles() = default;
    ~TempFiles();
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    // tempPath(name), removed with the object.
    std::string operator()(const std::string& name);

private:
    std::vector<std::string> paths_;
};

// A fresh folder in the test process's folder ("STEM-XXXXXX"), removed with
// everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& stem = "folder");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // `name` in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

// TMPDIR set to `value` (unset for null) for the object's life, then put
// back as it was.
class TmpdirSetting {
public:
    explicit TmpdirSetting(const char* value);
    explicit TmpdirSetting(const std::string& value) : TmpdirSetting(value.c_str()) {}
    ~TmpdirSetting();
    TmpdirSetting(const TmpdirSetting&) = delete;
    TmpdirSetting& operator=(const TmpdirSetting&) = delete;

private:
    std::string before_;
    bool had_ = false;
};
