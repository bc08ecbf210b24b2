#pragma once
// The stand-in host with its memory manager, installed once for a benchmark
// program (paged arrays need the manager). Call installBenchHost() before
// anything makes module objects; it stays up until the program ends.
// benchHost() installs it too and answers it (to attach the module's
// component, for instance).

#include "frame/module_seam.h"
#include "host/document/stand_in_host.h"
#include "host/services/stand_in_memory_manager.h"
#include "host_api/inax_mmanager.h"
#include "host_api/nax_entry_point.h"

inline StandInHost& benchHost() {
    struct Host {
        Host() {
            module_seam::resetCachedLookups();
            module_seam::setHostHook(&host);
            host.addService(NaxMM::INaxMManager::kInterfaceName,
                            static_cast<INaxUnknown*>(new StandInMemoryManager));
        }
        StandInHost host;
    };
    static Host host;
    return host.host;
}

inline void installBenchHost() {
    benchHost();
}

// The bench host with the module's component attached, so that module
// classes are made by interface name (undo steps, operation classes).
inline void installModuleHost() {
    static const bool attached = [] {
        void* made = nullptr;
        return EntryPoint(nullptr, &made) == 1 &&
               benchHost().attachComponent(static_cast<INaxUnknown*>(made));
    }();
    (void)attached;
}
