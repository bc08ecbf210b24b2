/*
 * Lets the macro manager be found under its own class name or the name of the IMacroMgr interface.
 */
#include "host/document/stand_in_macro_mgr.h"

#include "frame/query_context.h"

bool StandInMacroMgr::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IMacroMgr*>(this),
                              IMacroMgr::kInterfaceName);
}
