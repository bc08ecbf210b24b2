/*
 * Answers interface queries by name, trying the class's own name chain before the data receiver
 * interface.
 */
#include "runtime/lum_data_receiver.h"

#include "frame/query_context.h"

bool LumDataReceiver::queryLumDataReceiver(const char* name, void* context, LumDataReceiver* self) {
    // The cast selects the INaxDataReceiver base, whose address may differ from self.
    return queryInterfaceClass(name, context, self, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxDataReceiver*>(self),
                              INaxDataReceiver::kInterfaceName);
}

bool LumDataReceiver::queryInterface(const char* name, void* context, bool) {
    return queryLumDataReceiver(name, context, this);
}
