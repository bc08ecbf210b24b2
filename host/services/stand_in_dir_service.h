#pragma once
// The stand-in host's directory service ("INaxDirService"). It keeps named
// directories as paths in the module's form; "temp" starts as the system's
// temporary directory ($TMPDIR when set and usable, else /tmp). Removing it
// from the host (StandInHook::removeService) switches it off.

#include <map>
#include <mutex>
#include <string>

#include "host_api/inax_dir_service.h"

class StandInDirService : public virtual INaxDirService {
public:
    StandInDirService();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInDirService"; }

    LumWString directory(const char* name) override;

    // Names a directory by its system path (UTF-8, "/"). False, with the
    // reason in *why and the entry unchanged, for a path the module could
    // not use.
    bool setDirectory(const char* name, const char* osPath, std::string* why = nullptr);
    // Forgets a directory: it is then answered as empty.
    void removeDirectory(const char* name);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::u16string> directories_;
};
