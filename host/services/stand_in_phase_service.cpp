#include "host/services/stand_in_phase_service.h"

#include "frame/query_context.h"

bool StandInPhase::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName);
}

StandInPhaseService::StandInPhaseService()
    : point_(new StandInPhase("Point")),
      scan_(new StandInPhase("Scan")),
      polygon_(new StandInPhase("Polygon")) {}

bool StandInPhaseService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPhaseService*>(this),
                              IPhaseService::kInterfaceName);
}
