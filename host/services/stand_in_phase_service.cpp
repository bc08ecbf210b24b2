#include "host/services/stand_in_phase_service.h"

#include "frame/query_context.h"

bool StandInPhase::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName);
}

StandInPhaseService::StandInPhaseService() : point_(new StandInPhase("Point")) {}

bool StandInPhaseService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPhaseService*>(this),
                              IPhaseService::kInterfaceName);
}
