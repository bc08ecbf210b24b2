/*
 * Holds three phase objects, made in the constructor, and picks one by asking a document object
 * which type it is. The active-object query goes through the same choice, so both ways of asking
 * give identical pointers.
 */
#include "host/services/stand_in_phase_service.h"

#include "frame/iptr.h"
#include "frame/lum_cstring.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_doc_object.h"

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

// The tests run in order and the first match wins; a null object or another type gives null. This
// path leaves requests_ alone.
INaxUnknown* StandInPhaseService::objectPhase(INaxDocObject* object) {
    if (!object) return nullptr;
    if (object->isType(LumCString::borrowed("Point"))) return point_.get();
    if (object->isType(LumCString::borrowed("Scan"))) return scan_.get();
    if (object->isType(LumCString::borrowed("Polygon"))) return polygon_.get();
    return nullptr;
}

// A k other than 1, an empty doc or a null active object gives null.
INaxUnknown* StandInPhaseService::activePhase(int k) {
    if (k != 1) return nullptr;
    SPtr<INaxDoc> doc;
    return doc ? objectPhase(doc->activeObject(0, 0)) : nullptr;
}
