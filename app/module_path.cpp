/*
 * Picks the module's path in a fixed order: a requested path is returned without a look at the
 * disk, while the two defaults count only if they are regular files.
 */
#include "app/module_path.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace {

std::string programDirectory() {
    std::error_code error;
    // The link names the executable itself, so the working directory does not matter; on an error
    // the empty result makes the caller skip this place.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

bool isFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string findModulePath(const std::string& requested) {
    if (!requested.empty()) return requested;
    const std::string directory = programDirectory();
    if (!directory.empty()) {
        const std::string beside = directory + "/" + kModuleFileName;
        if (isFile(beside)) return beside;
    }
#ifdef CLOUDOPS_BUILD_MODULE
    if (isFile(CLOUDOPS_BUILD_MODULE)) return CLOUDOPS_BUILD_MODULE;
#endif
    return std::string();
}
