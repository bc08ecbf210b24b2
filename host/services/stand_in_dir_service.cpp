/*
 * Directory names are mapped to paths that were converted from system form when they were set, so
 * a look-up only copies the stored text. The constructor enters "temp" through the same
 * setDirectory that callers use. A mutex guards the map.
 */
#include "host/services/stand_in_dir_service.h"

#include <cstdlib>

#include "data/io/os_path.h"
#include "frame/query_context.h"

StandInDirService::StandInDirService() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    // If the value of TMPDIR cannot be converted, setDirectory leaves the map untouched and /tmp
    // is entered instead.
    if (!fromEnvironment || !setDirectory("temp", fromEnvironment)) setDirectory("temp", "/tmp");
}

bool StandInDirService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxDirService*>(this),
                              INaxDirService::kInterfaceName);
}

LumWString StandInDirService::directory(const char* name) {
    std::lock_guard lock(mutex_);
    // A null name is looked up as the empty name, as in setDirectory and removeDirectory.
    auto it = directories_.find(name ? name : "");
    if (it == directories_.end()) return LumWString::empty();
    return LumWString::copyOf(it->second.c_str());
}

bool StandInDirService::setDirectory(const char* name, const char* osPath, std::string* why) {
    LumWString path;
    // Conversion comes before the lock and the map access, so a refused path leaves an earlier
    // entry in place.
    if (!pathFromOs(osPath, &path, why)) return false;
    std::lock_guard lock(mutex_);
    directories_[name ? name : ""] = path.text();
    return true;
}

void StandInDirService::removeDirectory(const char* name) {
    std::lock_guard lock(mutex_);
    directories_.erase(name ? name : "");
}
