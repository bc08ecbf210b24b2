#include "commands/gen_grid_envel_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/adopt_reference.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igfx_doc.h"
#include "host_api/inax_data_receiver.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_object_updater.h"
#include "host_api/iphase_service.h"
#include "runtime/lum_progress_split.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_enveler.h"

namespace {

// The phase of meshes, from a freshly bound phase service (null without one).
INaxUnknown* polygonPhase() {
    SPtr<IPhaseService> phases = phaseService();
    return phases ? phases->polygonPhase() : nullptr;
}

// Turns one object's scan into a mesh; an object without a scan, or whose
// scan gives no triangle, stays as it is (as every object does on a host
// that cannot give objects a new model). False when it stayed.
bool envelObject(INaxDocObject* object, INaxObjectUpdater* updater) {
    INaxScan* scan = iNaxScan(object);
    if (!scan || !updater) return false;
    IPtr<IPointGridEnveler> enveler = createByName<IPointGridEnveler>();
    if (!enveler) return false;
    IPtr<INaxMesh> mesh = adoptReference(enveler->envel(scan, 1));
    if (!mesh) return false;
    mesh->setOption(4);
    object->removeModel(LumCString::borrowed("ScanModel"));
    object->setObjectPhase(polygonPhase());
    updater->replaceModel(object, static_cast<INaxUnknown*>(mesh.get()));
    updater->setPhase(object, polygonPhase());
    return true;
}

}  // namespace

GenGridEnvelCmd::GenGridEnvelCmd() {
    setText(translated("Envel"));
    setStateWord(0);
}

bool GenGridEnvelCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenGridEnvelCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("allObjectsEmpty") &&
           state->activeTypeIs("Scan");
}

bool GenGridEnvelCmd::execute() {
    SPtr<INaxObjectUpdater> updater;
    {
        BusyIndicator busy(translated("Surface enveling points..."));
        RenderSuspendGuard rendering;
        rendering.suspend();
        IPtr<INaxProgressSplit> split = newHostObject<INaxProgressSplit>();
        if (split) split->begin(objectCount());
        // The count is asked again after every object; every object is
        // visited, a cancel does not stop the command.
        for (int i = 1; i <= objectCount(); ++i) {
            envelObject(this->object(i), updater.get());
            if (split) split->step();
        }
        // The graphics document takes the triangle setting again for the
        // new meshes.
        SPtr<IDataStore> settings;
        const int maxTriangles = settings ? settings->getInt(kMaxStaticTrisSetting, nullptr) : 0;
        SPtr<IGfxDoc> graphics;
        if (QueryCast<INaxDataReceiver> receiver{graphics.get()})
            receiver->onInt(kMaxStaticTrisSetting, maxTriangles);
        if (updater) updater->finish();
    }
    requestRedraw(0);
    // A scan too small or too sparse for a single cell (a 1 x 1 grid) gives
    // no mesh and stays a scan; the others are converted all the same.
    return true;
}

IScriptCommand* GenGridEnvelCmd::declareScript() {
    ScriptDeclaration script("grid_envel");
    return script.command();
}

bool GenGridEnvelCmd::runScript(IScriptArgs*, int, int) {
    return executeCommand();
}
