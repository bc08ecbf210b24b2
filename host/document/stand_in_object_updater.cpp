/*
 * Swaps models and phases on document objects, writing each call down before checking whether it
 * can be carried out, so refused calls are in the record too. replaceModel collects the objects it
 * changed in changed_, and finish goes through that list and empties it. The list holds plain
 * pointers, so those objects must stay alive until finish.
 */
#include "host/document/stand_in_object_updater.h"

#include <algorithm>

#include "frame/query_context.h"
#include "host/document/stand_in_doc_object.h"
#include "host/services/stand_in_phase_service.h"

namespace {

std::string nameOf(INaxDocObject* object) {
    return object ? object->objectName().utf8() : "(null)";
}

}  // namespace

bool StandInObjectUpdater::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxObjectUpdater*>(this),
                              INaxObjectUpdater::kInterfaceName);
}

bool StandInObjectUpdater::replaceModel(INaxDocObject* object, INaxUnknown* model) {
    record_.add("replaceModel " + nameOf(object));
    auto* own = asClass<StandInDocObject>(object);
    auto* mesh = asClass<StandInMesh>(model);
    if (!own || !mesh) return false;
    StandInDocObject::Model replaced;
    replaced.mesh = mesh;
    // The new Model replaces the old one whole, so the present phase has to be carried over.
    replaced.phase = own->phase();
    own->setModel(replaced);
    // An object replaced twice before finish is entered once and gets a single endChange.
    if (std::find(changed_.begin(), changed_.end(), own) == changed_.end()) changed_.push_back(own);
    return true;
}

void StandInObjectUpdater::setPhase(INaxDocObject* object, INaxUnknown* phase) {
    auto* named = asClass<StandInPhase>(phase);
    record_.add("setPhase " + nameOf(object) + " " + (named ? named->name() : "?"));
    if (auto* own = asClass<StandInDocObject>(object)) own->setObjectPhase(phase);
}

void StandInObjectUpdater::finish() {
    record_.add("finish");
    for (StandInDocObject* object : changed_)
        object->endChange(0);
    changed_.clear();
}
