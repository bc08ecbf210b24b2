/*
 * Registers two scans through grid projectors and corrects the placement of the chosen target.
 * Starting sets up the target selector and prepares the active scan once; each apply then prepares
 * the target, runs the aligner on both with their current placements and stores the corrected one.
 * The active scan's projector is shared by repeated applies and dropped at the end.
 */
#include "commands/gen_align_point_grid_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host_api/ialigner_projector.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/inax_doc_object.h"
#include "host_api/ipoint_grid_projector.h"
#include "runtime/distance_info.h"
#include "tools/ipoint_grid_aligner.h"

bool GenAlignPointGridCmd::ObjFilter::accepts(INaxDocObject* object) {
    // A scan whose "Active" property is not 0 is turned down, which keeps the active scan from
    // being aligned to itself.
    return object && object->isType(LumCString::borrowed("Scan")) &&
           object->intProperty(LumCString::borrowed("Active"), 0) == 0;
}

GenAlignPointGridCmd::GenAlignPointGridCmd() : target_(*this) {
    setText(translated("Align Point Grid"));
}

GenAlignPointGridCmd::~GenAlignPointGridCmd() = default;

bool GenAlignPointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenAlignPointGridCmd::isEnabled(IComponentCommandState* state) {
    return state && state->activeTypeIs("Scan") && state->flag("singleObjectActive") &&
           !state->flag("inCommand");
}

void GenAlignPointGridCmd::buildDialog(IGuiDialogBuilder* builder) {
    target_.beginDialog(builder);
    ObjectTarget::endDialog(builder);
}

bool GenAlignPointGridCmd::start() {
    IPtr<ObjFilter> filter(new ObjFilter);
    // Checked before the grids are built, so a run without a possible target fails early and
    // prepares nothing.
    if (!target_.setFilter(filter.get()))
        return refuse("no ordered scan other than the active ones is open to align %1 to",
                      objectNameText(object(1)));
    INaxScan* scan = iNaxScan(object(1));
    // Lives until start returns, so it covers the setup below.
    BusyIndicator busy(translated("Initializing grids..."));
    projector_ = newHostObject<IPointGridProjector>();
    if (projector_) projector_->setup(scan, -1, 0, 0.05);
    return true;
}

void GenAlignPointGridCmd::apply() {
    INaxDocObject* target = target_.selected();
    if (!target || !projector_) return;
    IPtr<IPointGridAligner> aligner = createByName<IPointGridAligner>();
    SPtr<IGenGfxService> gfx;
    if (!aligner || !gfx) return;
    Matrix4 sourcePlacement;
    gfx->objectTransform(sourcePlacement, object(1));
    aligner->addMoving(projector_.get(), &sourcePlacement);
    IPtr<IPointGridProjector> targetProjector = newHostObject<IPointGridProjector>();
    // Uses the same settings as the active scan's projector in start; keep the two calls alike so
    // both grids are prepared the same way. If setup fails, apply returns before any placement has
    // changed.
    if (!targetProjector || !targetProjector->setup(iNaxScan(target), -1, 0, 0.05)) return;
    Matrix4 targetPlacement;
    // Read afresh on each apply, so a second one continues from the first. A target at x = 10 with
    // a correction of -0.2 goes to 9.8, and the next apply starts from there.
    gfx->objectTransform(targetPlacement, target);
    aligner->addFixed(targetProjector->alignerProjector(), &targetPlacement);
    IPtr<DistanceInfo> statistics(new DistanceInfo);
    aligner->align(10, statistics.get());
    Matrix4 result;
    aligner->transform(&result);
    // The result corrects the target in world coordinates: it acts after
    // the target's placement.
    gfx->setObjectTransform(target, result * targetPlacement);
    requestRedraw(0);
}

void GenAlignPointGridCmd::finish() {
    target_.close(object(1), false);
    // The projector belongs to the scan that was active in this run; the next start makes a new
    // one for whichever scan is active then.
    projector_ = nullptr;
}
