/*
 * Answers interface queries for the fake manager, first by its class name and then by the
 * INaxMManager interface name.
 */
#include "frame/query_context.h"
#include "runtime/fake_heap.h"

bool FakeMemoryManager::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<NaxMM::INaxMManager*>(this),
                              NaxMM::INaxMManager::kInterfaceName);
}
