/*
 * Projects the points of a chosen target onto the active object and draws the outcome as three
 * coloured lists. apply is the centre: it hands the active object to the projector, collects the
 * target's points through collectCandidates, sorts them into hits and misses, and calls refresh to
 * rebuild the drawing. start and the dialog's change events lead to apply, which reads the
 * dialog's state afresh. The drawing reads the three member lists in place, so they have to
 * outlive it. Indices of points and bits run from 1.
 */
#include "commands/gen_project_point_grid_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/display/display_attributes.h"
#include "data/points/nax_vector_array.h"
#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "geometry/lum_color.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/iglobal_aligner_projector.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_draw_style_node.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_object_iter.h"
#include "host_api/inax_p_array_itr.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_scene_node.h"
#include "runtime/bit_vector.h"

namespace {

// Where the command's assertion reports say they come from.
constexpr const char kProjectPointGridSource[] = "gen/gendebugpointgridcmds";
// These tell the three assertion reports apart: no phase service, a source of an unexpected kind,
// and a target of an unexpected kind.
constexpr int kLinePhaseService = 609;
constexpr int kLineSourcePhase = 626;
constexpr int kLineTargetPhase = 658;

// The kinds of object the command projects onto and from, as the selector
// and the enabled test ask for them.
constexpr const char* kTypes[] = {"Point", "Scan", "Polygon"};

// The display iterator modes of the drawn lists.
constexpr int kPlainPoints = 0;
constexpr int kProjectionPoints = 3;

// Draws `points` in `colour` under `node`: a colour node, then a static
// iterator node over a host point-array iterator on the list.
void drawList(INaxSceneNode* node, const NaxVectorArray& points, const LumColor& colour, int mode) {
    if (INaxColorNode* c = createColorNode(node, "node")) c->setColor(colour);
    IPtr<INaxPArrayItr> itr = createByName<INaxPArrayItr>();
    // The cast is there because bind takes a non-const list. The node reads the list when it
    // draws, so `points` must not be a temporary.
    if (itr) itr->bind(const_cast<NaxVectorArray*>(&points), mode);
    createStaticIteratorNode(node, itr.get(), "node");
}

}  // namespace

bool GenProjectPointGridCmd::ObjFilter::accepts(INaxDocObject* object) {
    // The active object is what the points are projected onto, so it cannot be its own target.
    if (!object || object == active_) return false;
    for (const char* type : kTypes)
        if (object->isType(LumCString::borrowed(type))) return true;
    return false;
}

// The three lists are made once and later only cleared and refilled, so the accessors can
// dereference them at any time and the drawing's pointers to them stay valid.
GenProjectPointGridCmd::GenProjectPointGridCmd()
    : target_(*this),
      unprojected_(new NaxVectorArray(16)),
      projected_(new NaxVectorArray(16)),
      projections_(new NaxVectorArray(16)) {
    setText(translated("Align Project Debug"));
}

GenProjectPointGridCmd::~GenProjectPointGridCmd() = default;

bool GenProjectPointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenProjectPointGridCmd::isEnabled(IComponentCommandState* state) {
    // A single active object is required because object(1) serves as the one surface to project
    // onto throughout the command.
    if (!state || state->flag("inCommand") || !state->flag("singleObjectActive")) return false;
    for (const char* type : kTypes)
        if (state->activeTypeIs(type)) return true;
    return false;
}

void GenProjectPointGridCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    // The target selector's controls open and close the dialog, so the command's own fields have
    // to be added between beginDialog and endDialog.
    target_.beginDialog(builder);
    builder->addEdit({LumCString::borrowed("MaxDistance"), kMaxDistance},
                     translated("Max. Distance"), 2, 1, 3, 0, 0, 0);
    // Built and bounded like the distance; the projection does not read it.
    builder->addEdit({LumCString::borrowed("Maximum"), kMaximum}, translated("Maximum"), 0, 1, 1, 0,
                     0, 0);
    builder->setIntRange(kMaximum, 0, 100000000, 100);
    builder->setInt(kMaximum, 1000000);
    ObjectTarget::endDialog(builder);
}

bool GenProjectPointGridCmd::start() {
    // The filter is tried before anything is hidden, so a refused start leaves the visibility of
    // the document's objects as it was.
    IPtr<ObjFilter> filter(new ObjFilter(object(1)));
    if (!target_.setFilter(filter.get()))
        return refuse("no other point object, ordered scan or mesh is open to project %1 onto",
                      objectNameText(object(1)));
    // Only the active objects stay shown.
    SPtr<INaxDoc> doc;
    if (INaxObjectIter* objects = doc ? doc->objects(2, 0, 0, 0) : nullptr)
        for (INaxDocObject* o = objects->first(); o; o = objects->next())
            o->setVisible(o->intProperty(LumCString::borrowed("Active"), 0));
    if (IGuiDialogBuilder* d = dialog()) {
        // The distance follows the size of the data: a size of 500 gives a range from 0 to 500 and
        // a first value of 10. It is set before apply, which reads it.
        const double size = measure(1);
        d->setRange(kMaxDistance, 0.0, size, size * 0.001, 4, 0);
        d->setDouble(kMaxDistance, size * 0.02, 0);
    }
    BusyIndicator busy(translated("Initializing..."));
    apply();
    // apply returns early while no target is chosen; this call sets up the drawing in that case
    // too.
    refresh();
    return true;
}

void GenProjectPointGridCmd::onToggle(int, int) {
    // It does not matter which control changed, since apply reads the target and the distance
    // again.
    apply();
}

void GenProjectPointGridCmd::onIntChanged(int, int, int) {
    apply();
}

// Chooses the source of the points by comparing the target's phase with the service's known
// phases. A null phase matches none of them and ends in the assertion. If the phase fits but the
// object lacks the matching interface, points stays null and nothing is appended.
void GenProjectPointGridCmd::collectCandidates(IPhaseService& phases, INaxDocObject* target,
                                               const Matrix4& m, NaxVectorArray& out) {
    INaxUnknown* phase = phases.objectPhase(target);
    IRealPArray* points = nullptr;
    BitVector candidates;
    if (phase && phase == phases.pointPhase()) {
        if (INaxPoints* set = iNaxPoints(target)) {
            points = set->positions();
            candidates.setAll(points ? points->size() : 0);
            // Live points are all slots minus the deleted ones: five slots with 2 and 4 deleted
            // leave 1, 3 and 5.
            candidates.andNot(*set->deletedBits());
        }
    } else if (phase && phase == phases.scanPhase()) {
        if (INaxScan* scan = iNaxScan(target)) {
            points = scan->points();
            scan->copyValidPoints(candidates);
        }
    } else if (phase && phase == phases.polygonPhase()) {
        if (INaxMesh* mesh = iNaxMesh(target)) {
            points = mesh->vertices();
            mesh->vertexMask(candidates, 4);
        }
    } else {
        naxAssert("0", kProjectPointGridSource, kLineTargetPhase);
    }
    if (!points) return;
    const int n = points->size();
    // nextSet looks beyond the index it is given, so starting from 0 reaches bit 1. The test
    // against n keeps a mask that is longer than the array from reading past its end.
    for (int t = candidates.nextSet(0); t > 0 && t <= n; t = candidates.nextSet(t)) {
        NaxVector p;
        points->get(t, p);
        // Appending numbers the points anew: with only slots 1, 3 and 5 live, slot 3 becomes entry
        // 2 of `out`. The projector's hits refer to these new numbers, not to the target's slots.
        out.append(m.transformPoint(p));
    }
}

void GenProjectPointGridCmd::apply() {
    INaxDocObject* target = target_.selected();
    if (!target) return;
    IGuiDialogBuilder* d = dialog();
    const double maxDistance = d ? d->getDouble(kMaxDistance) : 0.0;

    IPtr<IGlobalAlignerProjector> projector = createByName<IGlobalAlignerProjector>();
    SPtr<IPhaseService> phases = phaseService();
    if (!phases) {
        naxAssert("thePhaseService", kProjectPointGridSource, kLinePhaseService);
        return;
    }
    INaxDocObject* source = object(1);
    INaxUnknown* phase = phases->activePhase(1);
    if (!projector) return;
    // The phase decides which setter the projector gets; any other kind of source stops the run
    // before the target's points are collected.
    if (phase && phase == phases->pointPhase()) {
        projector->setPoints(iNaxPoints(source), 0, maxDistance);
    } else if (phase && phase == phases->scanPhase()) {
        projector->setScan(iNaxScan(source), maxDistance);
    } else if (phase && phase == phases->polygonPhase()) {
        projector->setMesh(iNaxMesh(source), maxDistance);
    } else {
        naxAssert("0", kProjectPointGridSource, kLineSourcePhase);
        return;
    }

    // The target's points in the source's coordinates.
    SPtr<IGenGfxService> gfx;
    const Matrix4 m = gfx ? gfx->relativeTransform(target, source) : Matrix4();
    // The projection works on local lists, so when it stops early the members and the drawing
    // still hold the last complete result.
    IPtr<NaxVectorArray> p(new NaxVectorArray(16));
    collectCandidates(*phases, target, m, *p);
    IPtr<NaxVectorArray> q(new NaxVectorArray(16));
    BitVector hits;
    // A stopped projection shows nothing new.
    if (!projector->project(p.get(), q.get(), &hits)) return;

    unprojected_->clear();
    projected_->clear();
    projections_->clear();
    // p, q and hits share one index. With three points and hits 1 and 3, projected_ gets p1 and
    // p3, projections_ gets q1 and q3, and unprojected_ gets p2. Appending to both hit lists in
    // the same branch keeps them matched.
    for (int i = 1; i <= p->size(); ++i) {
        if (hits.isSet(i)) {
            projected_->append(p->element(i));
            projections_->append(q->element(i));
        } else {
            unprojected_->append(p->element(i));
        }
    }
    requestRedraw(0);
    refresh();
}

void GenProjectPointGridCmd::refresh() {
    INaxSceneNode* node = objectNode(object(1));
    if (!node) return;
    // Each drawList call adds new nodes, so without this the drawings of earlier projections would
    // pile up under the node.
    clearGroup(node);
    const LumColor grey(0.5f, 0.5f, 0.5f, 1.0f);
    if (INaxDrawStyleNode* style = createDrawStyleNode(node, "node"))
        style->setAttributes(DisplayAttributes(1, 1, 3.0f, grey, 1.0f, grey, 0, 0, 0, 0, 0, 0, true,
                                               true, 0xFFFF, 0));
    drawList(node, *unprojected_, LumColor(1, 0, 0, 1), kPlainPoints);
    drawList(node, *projected_, LumColor(0, 0.7f, 0, 1), kPlainPoints);
    drawList(node, *projections_, LumColor(0.3f, 1, 0.3f, 1), kProjectionPoints);
}

void GenProjectPointGridCmd::finish() {
    // The drawing reads the command's lists: it goes with them.
    clearGroup(objectNode(object(1)));
    target_.close(object(1), true);
}
