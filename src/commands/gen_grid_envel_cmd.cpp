#include "commands/gen_grid_envel_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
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
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_enveler.h"

namespace {

constexpr char kMaxStaticTris[] = "Graphics/Max Static Tris";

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
        // The count is asked again after every object.
        for (int i = 1; i <= objectCount(); ++i) {
            INaxDocObject* object = this->object(i);
            INaxScan* scan = iNaxScan(object);
            if (!scan) continue;
            IPtr<IPointGridEnveler> enveler = createByName<IPointGridEnveler>();
            if (!enveler) continue;
            INaxMesh* made = enveler->envel(scan, 1);
            if (!made) continue;  // no triangle: the object stays a scan
            IPtr<INaxMesh> mesh(made);
            static_cast<INaxUnknown*>(made)->release();  // the envel's reference is ours
            mesh->setOption(4);
            object->removeModel(LumCString::borrowed("ScanModel"));
            object->setObjectPhase(phaseService() ? phaseService()->polygonPhase() : nullptr);
            if (updater) {
                updater->replaceModel(object, static_cast<INaxUnknown*>(mesh.get()));
                SPtr<IPhaseService> phases = phaseService();
                updater->setPhase(object, phases ? phases->polygonPhase() : nullptr);
            }
        }
        // The graphics document takes the triangle setting again for the
        // new meshes.
        SPtr<IDataStore> settings;
        const int maxTriangles = settings ? settings->getInt(kMaxStaticTris, nullptr) : 0;
        SPtr<IGfxDoc> graphics;
        if (QueryCast<INaxDataReceiver> receiver{graphics.get()})
            receiver->onInt(kMaxStaticTris, maxTriangles);
        if (updater) updater->finish();
    }
    requestRedraw(0);
    return true;
}

IScriptCommand* GenGridEnvelCmd::declareScript() {
    ScriptDeclaration script("grid_envel");
    return script.command();
}

bool GenGridEnvelCmd::runScript(IScriptArgs*, int, int) {
    executeCommand();
    return true;
}
