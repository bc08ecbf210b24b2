/*
 * Calls that announce long work are noted and have no other effect here. Each service keeps its
 * own state, a count or a list, and also adds a line to its call record, which can be copied into
 * a shared log.
 */
#include "host/services/stand_in_cmd_util.h"

#include <string>

#include "frame/query_context.h"

bool StandInCmdUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxCmdUtil*>(this),
                              INaxCmdUtil::kInterfaceName);
}

void StandInCmdUtil::prepare() {
    ++prepared_;
    record_.add("prepare");
}

bool StandInEventService::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IEventService*>(this),
                              IEventService::kInterfaceName);
}

void StandInEventService::signal(int kind) {
    // Repeated kinds are kept, so the list shows how often and in what order events were posted.
    signals_.push_back(kind);
    record_.add("signal " + std::to_string(kind));
}
