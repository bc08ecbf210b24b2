#pragma once
// ISystemUtil: what the host knows of the machine (a service looked up by
// name).
//
// Operations in slot order.

#include <cstdint>

#include "frame/nax_object.h"

class ISystemUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ISystemUtil";

    // slot 0: The memory the process may still take, in bytes.
    virtual std::int64_t availableMemory() = 0;
    // slot 1: Whether work on data larger than memory (through temporary
    // files) may go ahead.
    virtual bool largeDataCheck() = 0;
};
