/*
 * Each call allocates a fresh assertion handler and memory manager, registers them with the given
 * host by interface name, then delegates the point-array services.
 */
#include "app/program_services.h"

#include "app/printing_assert_handler.h"
#include "host/document/stand_in_host.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host/services/stand_in_memory_manager.h"

void addProgramServices(StandInHost& host) {
    host.addService(INaxAssertHandlerCB::kInterfaceName, new PrintingAssertHandler);
    host.addService(NaxMM::INaxMManager::kInterfaceName,
                    static_cast<INaxUnknown*>(new StandInMemoryManager));
    addPointArrayServices(host);
}
