#pragma once
// StandInTemporaryFiles: the stand-in host's "ITemporaryFiles", the
// module's way onto the process's list of temporary files
// (TemporaryFileList), which the program's second Ctrl+C empties.

#include "host_api/itemporary_files.h"

class StandInTemporaryFiles : public virtual ITemporaryFiles {
public:
    static constexpr const char kClassName[] = "StandInTemporaryFiles";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    std::int64_t add(const char* path) override;
    void remove(std::int64_t ticket) override;
};
