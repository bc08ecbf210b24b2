#pragma once
// A fresh folder of temporary files under the system's temporary directory
// ($TMPDIR, /tmp when it is unset or empty), named "cloudops-XXXXXX" (or
// with another prefix), that goes with everything in it when the object
// does.
//
// Its files are made through newFile and named "part-1", "part-2", ... so
// that a signal handler that ends the process can remove them and the
// folder without reading it (removeAll, async-signal-safe). Every folder
// is known process-wide while it exists.

#include <cstdio>
#include <string>

class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder() { remove(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Makes the folder "PREFIX-XXXXXX" (once); false with error() when it
    // cannot.
    bool create(const char* prefix = "cloudops");
    bool exists() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

    // The path of the next file of the folder, made empty (a new regular
    // file, created exclusively); empty without a folder or when it cannot
    // be made (error()).
    std::string newFile();
    // Removes the files made and the folder; the folder stays known to
    // removeAll until it is gone.
    void remove();

    // Removes every folder of the process with its files. For a handler
    // that then ends the process.
    static void removeAll() noexcept;

    // For tests: `probe` is told the path of each file remove() has just
    // unlinked, while the rest of the folder is still there (null: nothing
    // is told).
    static void setRemovalProbe(void (*probe)(const char* path));

    // The system's temporary directory: $TMPDIR, /tmp when that is unset or
    // empty; without a trailing '/'.
    static std::string systemDirectory();

private:
    std::string path_;
    std::string error_;
    int files_ = 0;
    int slot_ = -1;
};
