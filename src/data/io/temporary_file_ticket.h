#pragma once
// TemporaryFileTicket: a temporary file's place on the host's list of the
// temporary files a run has open ("ITemporaryFiles"), so that a host that
// ends the process at a signal removes the file first. A writer lists the
// name before it creates the file and lets it go once the file is renamed
// into place or removed; the ticket lets go when it goes. Without the
// service (or with the list full) nothing is listed and the writer works
// the same.

#include <cstdint>

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host_api/itemporary_files.h"

class TemporaryFileTicket {
public:
    TemporaryFileTicket() = default;
    ~TemporaryFileTicket() { release(); }
    TemporaryFileTicket(const TemporaryFileTicket&) = delete;
    TemporaryFileTicket& operator=(const TemporaryFileTicket&) = delete;

    // Lists `path` (in the module's form), letting go of what was listed
    // before. False when it is not listed.
    bool list(const LumWString& path);
    // Takes the file off the list.
    void release();
    bool listed() const { return ticket_ >= 0; }

private:
    IPtr<ITemporaryFiles> files_;
    std::int64_t ticket_ = -1;
};
