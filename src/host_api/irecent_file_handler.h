#pragma once
// IRecentFileHandler: the host's list of recently used files, a service
// looked up by name. Writers add each file they completed.
//
// Operations in slot order.

#include "frame/nax_object.h"

class LumWString;

class IRecentFileHandler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IRecentFileHandler";

    // slot 0: Puts the path at the head of the list.
    virtual void addFile(const LumWString& path) = 0;
};
