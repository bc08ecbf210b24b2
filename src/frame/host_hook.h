#pragma once
// The module's way to the host: the hook pointer and the free functions that
// reach host services, create host objects and report failed assertions.

class INaxHostHook;
class LumCString;
class NaxID;

// The installed host hook, or null before the component is attached.
INaxHostHook* hostHook();

// Looks up a host service by interface name. Without a hook answers 0 and
// leaves *out untouched; otherwise answers the hook's status.
int lookupHostService(const LumCString* interfaceName, void** out);

// Creates a host object of a host class, answered as the named interface.
// Without a hook answers 0 and leaves *out untouched.
int createHostObject(const NaxID* classId, const LumCString* interfaceName, void** out);

// Reference-count rules on a bare count: through the hook when installed,
// otherwise locally (reaching 0 stores -42 and answers true).
void hookAddRef(int* count);
bool hookRelease(int* count);

// Reports a failed assertion to the host's "INaxAssertHandlerCB" and returns;
// without a handler the process ends with exit code 255.
void naxAssert(const char* expression, const char* file, int line);
