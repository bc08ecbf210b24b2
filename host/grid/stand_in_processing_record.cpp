/*
 * Answers interface queries for the record, trying its own class name first and the
 * INaxProcessingRecord name second.
 */
#include "host/grid/stand_in_processing_record.h"

bool StandInProcessingRecord::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProcessingRecord*>(this),
                              INaxProcessingRecord::kInterfaceName);
}
