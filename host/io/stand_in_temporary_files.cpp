/*
 * Forwards the module's calls to the process-wide TemporaryFileList and keeps no entries of its
 * own.
 */
#include "host/io/stand_in_temporary_files.h"

#include "frame/query_context.h"
#include "host/io/temporary_file_list.h"

bool StandInTemporaryFiles::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ITemporaryFiles*>(this),
                              ITemporaryFiles::kInterfaceName);
}

std::int64_t StandInTemporaryFiles::add(const char* path) {
    // The list measures the path without a null check, so null is answered here with -1, a ticket
    // that remove ignores.
    return path ? TemporaryFileList::add(path) : -1;
}

void StandInTemporaryFiles::remove(std::int64_t ticket) {
    TemporaryFileList::remove(ticket);
}
