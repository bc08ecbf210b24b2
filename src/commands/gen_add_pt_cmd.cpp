/*
 * Collects clicked positions in a list, shows them as a preview and writes them to the point
 * object on OK. A mouse release either drives the plane widget or adds the hit on its plane to the
 * list, and each change of the list rebuilds the preview node from it. The object's own points
 * stay untouched until OK feeds the list to the adder that start attached. The command holds the
 * widget and the picker, while the picker only points back at the command and has to be told when
 * it goes.
 */
#include "commands/gen_add_pt_cmd.h"

#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/display/display_attributes.h"
#include "data/points/ireal_p_array.h"
#include "frame/format_message.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "geometry/matrix4.h"
#include "geometry/plane.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_doc.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/igui_status_bar.h"
#include "host_api/igui_theme_mgr.h"
#include "host_api/igui_themes.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_doc.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_draw_style_source_node.h"
#include "host_api/inax_pick.h"
#include "host_api/inax_pick_points_rect.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scene_node.h"
#include "host_api/ireal_p_array_factory.h"

namespace {

constexpr char kSourceFile[] = "genaddptcmd";
// The list's kind (doubles) and first room.
constexpr int kDoubles = 1;
constexpr int kFirstRoom = 1024;

}  // namespace

// ---- GenAddPt_Picker -------------------------------------------------------------

bool GenAddPt_Picker::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxObjPlaneWidget_Picker*>(this),
                              INaxObjPlaneWidget_Picker::kInterfaceName);
}

bool GenAddPt_Picker::pick(int x, int y, NaxVector& point) {
    // Without a preview there is nothing to pick: the node first appears when rebuildPreview runs
    // after a click.
    if (!command_ || !command_->previewNode() || !command_->newPoints()) return false;
    SPtr<INaxDoc> document;
    INaxDocObject* active = document ? document->activeObject(0, 0) : nullptr;
    SPtr<INaxPickPointsRect> picker;
    if (!picker) return false;
    picker->setRect(x, y, 0);
    QueryCast<INaxPick> pick(picker.get());
    if (!pick) return false;
    pick->addNode(command_->previewNode());
    SPtr<IGfxDoc> graphics;
    IGfxObjectGraphics* display = graphics ? graphics->objectGraphics(active) : nullptr;
    if (IGfxObjectGraphics* points = display ? display->child("Point") : nullptr)
        pick->addTarget(points->target());
    pick->run();
    if (!pick->hasHit(0)) return false;
    // The hit index counts from 0 and the list from 1, so hit 0 reads point 1.
    const int i = pick->hitIndex(active);
    NaxVector p;
    if (!command_->newPoints()->get(i + 1, p)) return false;
    SPtr<IGenGfxService> gfx;
    Matrix4 transform;
    if (gfx) gfx->objectTransform(transform, active);
    // The list is kept in the object's own coordinates, so the hit has to go through the object's
    // placement to come out in world coordinates.
    point = transform.transformPoint(p);
    return true;
}

// ---- GenAddPtCmd -------------------------------------------------------------------

GenAddPtCmd::GenAddPtCmd() {
    // Creation can fail, which is why the later uses of the widget test it first; the command then
    // still opens but cannot place points.
    widget_ = createByName<INaxObjPlaneWidget>();
    if (widget_) widget_->attach(static_cast<IComponentCommand*>(this), 2, 0);
    setText(translated("Add Points"));
    picker_ = new GenAddPt_Picker(this);
    if (widget_) {
        widget_->setPicker(picker_.get());
        widget_->setStyle(1);
    }
    SPtr<IRealPArrayFactory> factory;
    if (factory) points_ = factory->create(kDoubles, kFirstRoom);
    // The list is a plain pointer, so this reference is counted by hand and given back in the
    // destructor.
    if (points_) static_cast<INaxUnknown*>(points_)->addRef();
}

GenAddPtCmd::~GenAddPtCmd() {
    // Comes first because the widget may still hold the picker: from here on a pick answers false
    // instead of reaching into a command being destroyed.
    picker_->forget();
    if (widget_) widget_->setPicker(nullptr);
    // The node draws from the iterator and the iterator reads the list, so they are let go in that
    // order, before the list.
    previewNode_.release();
    previewItr_.release();
    if (points_) static_cast<INaxUnknown*>(points_)->release();
}

bool GenAddPtCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenAddPtCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("recordingMacro") &&
           !state->flag("sectionCurrent") && state->flag("singleObjectActive") &&
           state->activeTypeIs("Point");
}

void GenAddPtCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString(), 1);
    builder->beginGroup(1, translated("Mouse Use"), 1);
    builder->addRadioItem({LumCString::borrowed("PickPoint"), kPickPoint}, translated("Pick Point"),
                          -1);
    builder->addRadioItem({LumCString::borrowed("PickPlane"), kDefinePlane},
                          translated("Define Plane"), -1);
    builder->endGroup();
    if (widget_) {
        widget_->setFlags(16);
        widget_->buildControls(builder, 1);
    }
    builder->endGroup();
    // Apply has no work here: clicks show in the preview at once and the object is written on OK.
    builder->showControl(kApplyButtonId, false);
}

// The mode is read from the dialog each time and not stored, so it cannot drift from the radio
// buttons. Without a dialog it counts as not defining a plane.
bool GenAddPtCmd::definingPlane() {
    IGuiDialogBuilder* d = dialog();
    return d && d->getBool(kDefinePlane);
}

void GenAddPtCmd::refresh() {
    if (widget_) widget_->setActive(definingPlane());
}

void GenAddPtCmd::onToggle(int, int) {
    // Which button changed does not matter, since refresh reads the mode itself; being called once
    // per radio button does no harm.
    refresh();
}

void GenAddPtCmd::onMouseDown(IGuiEvent* event) {
    if (definingPlane() && widget_) widget_->mouseDown(event);
}

void GenAddPtCmd::onMouseMove(IGuiEvent* event) {
    if (definingPlane() && widget_) widget_->mouseMove(event);
}

// Points are added on release, not on press, so dragging in "Pick Point" places the point where
// the button comes up.
void GenAddPtCmd::onMouseUp(IGuiEvent* event) {
    if (definingPlane()) {
        if (widget_) widget_->mouseUp(event);
        return;
    }
    IGuiDialogBuilder* d = dialog();
    if (d && d->getBool(kPickPoint)) addPointAt(event);
}

void GenAddPtCmd::onEvent(IGuiEvent* event) {
    if (!event) return;
    // Handled before the widget and in both modes, and swallowed even when the list is empty, so
    // the widget does not see this key from here.
    if (event->code() == kUndoKey) {
        if (points_ && points_->size() > 0) {
            // The last point is the newest because clicks append: a list of 3 shrinks to 2, and
            // the preview has to be rebuilt to show it.
            points_->setSize(points_->size() - 1);
            rebuildPreview();
        }
        return;
    }
    if (definingPlane() && widget_) widget_->handleEvent(event);
}

bool GenAddPtCmd::start() {
    IGuiDialogBuilder* d = dialog();
    if (d) d->setBool(kPickPoint, true);
    INaxDocObject* current = currentObject();

    DisplayAttributes style(1, 0, 3.0f, LumColor(0.5f, 0.5f, 0.5f, 1.0f), 1.0f,
                            LumColor(0.5f, 0.5f, 0.5f, 1.0f), 0, 0, 0, 0, 0, 0, true, true, 0xffff,
                            0);
    SPtr<IDataStore> settings;
    bool found = false;
    const int vertexSize = settings ? settings->getInt("Model/Triangle Vertex Size", &found) : 0;
    // A missing setting gives size 0, since the stored value is used only when it was found.
    style.pointSize = static_cast<float>(found ? vertexSize : 0);
    INaxSceneNode* node = objectNode(current);
    if (INaxDrawStyleSourceNode* drawStyle = createDrawStyleSourceNode(node, "node"))
        drawStyle->setAttributes(style);
    if (INaxColorNode* colour = createColorNode(node, "node")) {
        SPtr<IGuiThemes> themes;
        if (IGuiTheme* theme = themes ? themes->currentTheme() : nullptr)
            colour->setColor(theme->color("ColorUnselectedPoints"));
    }

    // The list lives as long as the command object, so points from an earlier run must be cleared
    // or OK would add them again.
    if (points_) points_->clear();
    if (widget_) widget_->setObject(current);
    refresh();

    SPtr<IGuiThemeMgr> themeMgr;
    LumWString button;
    if (themeMgr)
        themeMgr->mouseButtonText(button, 0);
    else
        naxAssert("theThemeMgr", kSourceFile, __LINE__);
    SPtr<IGuiStatusBar> statusBar;
    if (statusBar) {
        LumWString shown;
        statusBar->text(shown);
        LumWString prompt;
        // Puts the mouse button's text in front of what the bar already shows, in the form "button
        // | shown". It is pushed under this command, so finish can pop exactly that entry.
        translateMessage(prompt, "%1 | %2", &button, &shown);
        statusBar->push(this, prompt);
    }

    adder_ = createByName<IPointAdder>();
    // Attached before any click, so that OK and Cancel both have an adder to finish or cancel.
    if (adder_) adder_->attach(iNaxPoints(current));
    return true;
}

void GenAddPtCmd::addPointAt(IGuiEvent* event) {
    if (!event || !widget_ || !points_) return;
    const Plane plane = widget_->plane();
    SPtr<IGenGfxService> gfx;
    if (!gfx) return;
    // The ray has to be in the same coordinates as the widget's plane, and the hit is stored as it
    // comes out, so the current object is passed in here.
    const Matrix4 view = gfx->viewTransform(0, 5, currentObject(), -1);
    const double x = event->x();
    const double y = event->y();
    // The same window position at depths 0 and 1 gives the two ends of the view ray. If they come
    // out as (0, 0, 10) and (0, 0, -10), a plane at z = 2 is hit at (0, 0, 2).
    const NaxVector near = view.transformPoint(NaxVector(x, y, 0.0));
    const NaxVector far = view.transformPoint(NaxVector(x, y, 1.0));
    NaxVector hit;
    // A ray that misses the plane leaves the list and preview unchanged.
    if (!plane.intersectSegment(near, far, &hit, nullptr, false)) return;
    points_->append(hit);
    rebuildPreview();
    requestRedraw(0);
}

void GenAddPtCmd::rebuildPreview() {
    INaxSceneNode* parent = objectNode(currentObject());
    previewItr_ = createByName<INaxPArrayItr>();
    if (previewItr_) previewItr_->bind(points_, 0);
    // The old node is removed only if it still hangs under this parent; without the removal,
    // previews would pile up with every click.
    if (parent && previewNode_ && parent->contains(previewNode_.get()))
        parent->removeChild(previewNode_.get());
    previewNode_ = createStaticIteratorNode(parent, previewItr_.get(), "node");
    requestRedraw(0);
}

bool GenAddPtCmd::ok() {
    // Without a new point OK would add nothing: the adder's step is taken
    // back, the edit ends unchanged and the run fails, saying so.
    if (!points_ || points_->size() == 0) {
        if (adder_) adder_->cancel();
        endEdit(false);
        return refuse("No point was added: no new point was placed on the plane.");
    }
    INaxDocObject* current = currentObject();
    if (adder_) {
        // List positions count from 1, so the loop includes size().
        for (int i = 1; points_ && i <= points_->size(); ++i) {
            NaxVector p;
            points_->get(i, p);
            adder_->addPoint(p, NaxVector());
        }
        // Closes the adder's step after the last point; the change notices and the end of the edit
        // follow, so listeners find the points already in place.
        adder_->finish();
    }
    finishChanges(1);
    objectChanged(current, 1);
    SPtr<IDataStore> store;
    if (store) {
        store->notifyChanged(0, "Document/ModelInfo");
        store->notifyChanged(0, "Document/ActiveObject");
    }
    endEdit(true);
    return true;
}

bool GenAddPtCmd::cancel() {
    // The adder is cancelled before the edit ends as unchanged, the same order OK uses when the
    // list is empty.
    if (adder_) adder_->cancel();
    endEdit(false);
    return true;
}

void GenAddPtCmd::finish() {
    // Runs the counterparts of start: the prompt comes off the status bar and the adder is let go,
    // to be made anew next time.
    SPtr<IGuiStatusBar> statusBar;
    if (statusBar) statusBar->pop(this);
    adder_.release();
    if (widget_) widget_->detach();
    requestRedraw(0);
}
