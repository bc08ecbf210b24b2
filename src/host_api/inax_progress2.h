#pragma once
// The second form of the progress service: the operations of INaxProgress
// and two notifications without arguments. The module's LumProgress
// implements it; the module itself never calls the two additions.

#include "host_api/inax_progress.h"

class INaxProgress2 : public virtual INaxProgress {
public:
    static constexpr const char kInterfaceName[] = "INaxProgress2";

    // slots 10 and 11 (after the ten of INaxProgress): notifications
    // without arguments.
    virtual void notify10() = 0;
    virtual void notify11() = 0;
};
