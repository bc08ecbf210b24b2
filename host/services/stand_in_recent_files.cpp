/*
 * Adds each path to the list, then reports it to the stream, then tells the listener, who
 * therefore finds it already in files().
 */
#include "host/services/stand_in_recent_files.h"

#include <ostream>

#include "data/io/os_path.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"

bool StandInRecentFiles::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IRecentFileHandler*>(this),
                              IRecentFileHandler::kInterfaceName);
}

void StandInRecentFiles::addFile(const LumWString& path) {
    std::string osPath;
    // A path that has no system form is kept as its UTF-8 text instead.
    if (!pathToOs(path, &osPath)) osPath = path.utf8();
    files_.push_back(osPath);
    if (out_) *out_ << "wrote " << osPath << '\n';
    if (listener_) listener_(osPath);
}
