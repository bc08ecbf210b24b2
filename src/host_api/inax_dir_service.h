#pragma once
// The host's directory service: the directories the host keeps for its
// modules, by name. The module asks only for "temp", its temporary directory.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class INaxDirService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDirService";

    // slot 0: the directory of that name as a path in the module's form; an
    // empty string when the host keeps no such directory.
    virtual LumWString directory(const char* name) = 0;
};
