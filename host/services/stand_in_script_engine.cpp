/*
 * Answers look-ups of the script engine, by its class name first and then by the IScriptEngine
 * interface name.
 */
#include "host/services/stand_in_script_engine.h"

#include "frame/query_context.h"

bool StandInScriptEngine::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScriptEngine*>(this),
                              IScriptEngine::kInterfaceName);
}
