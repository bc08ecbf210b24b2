#pragma once
// StepFiles: the files a writer command makes in one step, committed
// together once every one is written. Each waits in its temporary file
// (SafeOutputFile) until `commit`, so a step the user cancels, at any of
// its objects, leaves none of its files and every file they would have
// replaced as it was. A file that cannot be made ends the step as a failure
// does: the files written before it are committed, and the message names
// the file that failed. Files not committed are discarded when the object
// goes.

#include <memory>
#include <vector>

#include "data/io/safe_output_file.h"
#include "frame/lum_wstring.h"

class StepFiles {
public:
    // Failures are reported (reportCantCreate) at this source file and line.
    StepFiles(const char* sourceFile, int line) : sourceFile_(sourceFile), line_(line) {}
    StepFiles(const StepFiles&) = delete;
    StepFiles& operator=(const StepFiles&) = delete;

    // A new file for `path`, for the writer to open and write; it waits for
    // the commit.
    SafeOutputFile& add(const LumWString& path);
    // Forgets the file added last: its object had nothing to write.
    void dropLast();
    // The file of `path` could not be made (the one added last is dropped).
    // Once the user cancelled nothing is kept and nothing shown; otherwise
    // the files written before are committed and "Can't create file: %1"
    // shows the path, with the file's reason (SafeOutputFile::reason) when
    // it was the one added last. Answers false.
    bool fail(const LumWString& path);
    // Commits every file in turn, each joining the host's recent files.
    // Nothing once the user cancelled (false). The first file that cannot
    // be renamed into place is reported and the rest are discarded (false).
    bool commit();

private:
    struct Pending {
        LumWString path;
        std::unique_ptr<SafeOutputFile> file;
    };

    const char* sourceFile_;
    int line_;
    std::vector<Pending> files_;
};
