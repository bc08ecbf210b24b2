#include "app/program_services.h"

#include "app/printing_assert_handler.h"
#include "host/stand_in_host.h"
#include "host/stand_in_memory_manager.h"
#include "host/stand_in_real_p_array_factory.h"

void addProgramServices(StandInHost& host) {
    host.addService(INaxAssertHandlerCB::kInterfaceName, new PrintingAssertHandler);
    host.addService(NaxMM::INaxMManager::kInterfaceName,
                    static_cast<INaxUnknown*>(new StandInMemoryManager));
    addPointArrayServices(host);
}
