/*
 * Answers interface queries for the local undo base, trying the class name before the INaxUndoable
 * interface name.
 */
#include "tools/lum_local_undo.h"

bool LumLocalUndo::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxUndoable*>(this),
                              INaxUndoable::kInterfaceName);
}
