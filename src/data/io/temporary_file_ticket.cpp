/*
 * Gets a ticket from the host's service and keeps the two together, so that `release` hands it
 * back to the same list; a second release does nothing.
 */
#include "data/io/temporary_file_ticket.h"

#include <string>

#include "data/io/os_path.h"

bool TemporaryFileTicket::list(const LumWString& path) {
    release();
    std::string osPath;
    if (!pathToOs(path, &osPath)) return false;
    SPtr<ITemporaryFiles> files;
    if (!files) return false;
    ticket_ = files->add(osPath.c_str());
    if (ticket_ < 0) return false;
    files_ = files;
    return true;
}

void TemporaryFileTicket::release() {
    if (files_ && ticket_ >= 0) files_->remove(ticket_);
    ticket_ = -1;
    files_.release();
}
