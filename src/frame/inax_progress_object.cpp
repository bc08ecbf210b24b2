/*
 * Answers interface requests for the progress mixin; the static form passes the same class lookup
 * to queryBase as a callback, for use in derived chains.
 */
#include "frame/inax_progress_object.h"

#include "frame/query_context.h"

bool INaxProgressObject::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kInterfaceName);
}

bool INaxProgressObject::queryInterface(const char* name, void* context, INaxProgressObject* self,
                                        bool) {
    return queryBase(name, context,
                     [&] { queryInterfaceClass(name, context, self, kInterfaceName); });
}
