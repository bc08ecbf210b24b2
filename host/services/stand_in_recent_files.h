#pragma once
// The stand-in host's recent-file list ("IRecentFileHandler"): keeps every
// path added, newest last, in the system's form. With an output stream (the
// program's standard output) each one is also reported as "wrote FILE". A
// listener is told of each one as it is added: the writers add a file once
// it is in place, so the listener learns when a step's files are committed.

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "host_api/irecent_file_handler.h"

class StandInRecentFiles : public virtual IRecentFileHandler {
public:
    static constexpr const char kClassName[] = "StandInRecentFiles";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void addFile(const LumWString& path) override;

    void setOutput(std::ostream* out) { out_ = out; }
    void setListener(std::function<void(const std::string& path)> listener) {
        listener_ = std::move(listener);
    }
    const std::vector<std::string>& files() const { return files_; }
    void clear() { files_.clear(); }

private:
    std::ostream* out_ = nullptr;
    std::function<void(const std::string& path)> listener_;
    std::vector<std::string> files_;
};
