#pragma once
// ITemporaryFiles: the host's list of the temporary files a run has open
// (one shared service). A writer lists a temporary file's name before it
// creates the file and takes it off once the file is renamed into place or
// removed, so that a host ending the process at a signal can remove every
// one of them first. A host without the service removes nothing; the
// writers work the same.
//
// Operations in slot order.

#include <cstdint>

#include "frame/nax_object.h"

class ITemporaryFiles : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ITemporaryFiles";

    // slot 0: Lists the file at `path` (the system's form, zero-terminated).
    // Answers the ticket that takes it off again; -1 when it is not listed.
    virtual std::int64_t add(const char* path) = 0;
    // slot 1: Takes the file of `ticket` off the list (nothing for -1).
    virtual void remove(std::int64_t ticket) = 0;
};
