#include "commands/gen_orient_normals_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_normal_orienter.h"

GenOrientNormalsCmd::GenOrientNormalsCmd() {
    setText(translated("Orient Normals"));
    setStateWord(0);
}

bool GenOrientNormalsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenOrientNormalsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point");
}

bool GenOrientNormalsCmd::execute() {
    BusyIndicator busy(translated("Orienting normals..."));
    // The count is asked again each pass, as the container may change it.
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* object = this->object(i);
        INaxPoints* points = iNaxPoints(object);
        // An object without a point has no normal to orient (attaching would
        // give it an empty set of normals).
        if (!points || points->liveCount() == 0) continue;
        // Attaching already writes normals (missing ones are estimated).
        recordNormalsSnapshot(points);
        IPtr<IPointNormalOrienter> orienter = createByName<IPointNormalOrienter>();
        if (!orienter) continue;
        orienter->attach(points);
        // The preparation reports into the first part, the orientation into
        // the second, heavier one.
        const float weights[] = {1.0f, 2.0f, -1.0f};
        LumProgressSubdivide parts(weights);
        parts.step();
        orienter->orientNormals();
        object->setDisplayStyle(LumCString::borrowed("PrimViewShadedPoints"), 1, 1);
        object->setDisplayStyle(LumCString::borrowed("PrimColorBackfacingTriangles"), 1, 1);
    }
    requestRedraw(0);
    return true;
}
