#pragma once
#include "frame/nax_object.h"

// The host's test runner, handed to the component's runTests: the component
// passes it the handle of each of its registered tests, in order.
class INaxTestService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTestService";

    // slot 0: runs the test whose handle is given.
    virtual void runTest(void* handle) = 0;
};
