#include "commands/command_frame.h"

#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igfx_renderer.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"

namespace {

// The interface `I` of the object's model part of that name.
template <class I>
I* modelPartAs(INaxDocObject* object, const char* partName) {
    if (!object) return nullptr;
    INaxUnknown* part = object->modelPart(LumCString::borrowed(partName));
    if (!part) return nullptr;
    void* found = nullptr;
    if (!part->queryInterface(I::kInterfaceName, &found, false)) return nullptr;
    return static_cast<I*>(found);
}

}  // namespace

INaxPoints* iNaxPoints(INaxDocObject* object) {
    return modelPartAs<INaxPoints>(object, "PointModel");
}

INaxScan* iNaxScan(INaxDocObject* object) {
    return modelPartAs<INaxScan>(object, "ScanModel");
}

bool pointCommandEnabled(IComponentCommandState* state, bool singleObject) {
    if (!state) return false;
    return !state->flag("inCommand") && !state->flag("sectionCurrent") &&
           (!singleObject || state->flag("singleObjectActive")) && state->activeTypeIs("Point") &&
           !state->flag("allObjectsEmpty");
}

void requestRedraw(int flag) {
    SPtr<IGfxRenderer> renderer;
    if (renderer) renderer->requestRedraw(flag);
}

void notifyModelChanged() {
    SPtr<IDataStore> store;
    if (store) store->notifyChanged(0, "Document/ModelInfo");
}
