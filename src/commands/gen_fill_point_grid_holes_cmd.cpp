/*
 * Fills holes in scan grids, either all up to a size, one by a click, or part of one by three
 * clicks. start makes one hole filler per object, and the fillers do the grid work; the command
 * feeds them edges found by picking on the outlines it draws. The radio buttons double as the
 * state of the picking: onMouseUp reads them to tell which click is due and checks the next one.
 * After a change of fillers, markers or buttons, refreshDisplay rebuilds the outlines and
 * updateEnabled the controls. Scripts set the size field and go through the same apply as the
 * dialog.
 */
#include "commands/gen_fill_point_grid_holes_cmd.h"

#include <algorithm>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/display/display_attributes.h"
#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/igui_themes.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_draw_style_node.h"
#include "host_api/inax_pick.h"
#include "host_api/inax_pick_visible_rect.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_scan_display_settings.h"
#include "host_api/inax_scene_node.h"
#include "host_api/iscan.h"
#include "host_api/iscript_factory.h"
#include "tools/grid_tool_frame.h"

namespace {

constexpr const char kFillPointGridHolesSource[] = "genpointgridcmds";
constexpr const char kMaxSizeParameter[] = "max_size";
const LumColor kGrey(0.5f, 0.5f, 0.5f, 1.0f);

// How the outlines are drawn.
DisplayAttributes outlineStyle() {
    return DisplayAttributes(1, 0, 3.0f, kGrey, 1.0f, kGrey, 0, 0, 0, 0, 0, 0, true, true, 0xFFFF,
                             0);
}

void addDrawStyle(INaxSceneNode* node) {
    if (INaxDrawStyleNode* style = createDrawStyleNode(node, "node"))
        style->setAttributes(outlineStyle());
}

void addColour(INaxSceneNode* node, const char* name, const LumColor& colour) {
    if (INaxColorNode* colourNode = createColorNode(node, name)) colourNode->setColor(colour);
}

// The scan's display as start and finish set it.
void showForFilling(INaxScan* scan) {
    INaxScanDisplaySettings* settings = scan->displaySettings();
    IScan* data = scanDataOf(scan);
    if (!settings) return;
    settings->enable(1);
    settings->setRange(0, 100);
    // A scan without scan data gets source 0.
    settings->setSource(data ? data->sourceId() : 0);
}

// Point indices start at 1. An index outside the array, or a scan without points, gives the
// origin.
NaxVector positionOf(INaxScan* scan, int point) {
    double xyz[3] = {0, 0, 0};
    if (RealPArray* points = scan->points(); points && point > 0 && point <= points->size())
        points->getDoubles(point, xyz);
    return NaxVector(xyz[0], xyz[1], xyz[2]);
}

}  // namespace

GenFillPointGridHolesCmd::GenFillPointGridHolesCmd() {
    SPtr<INaxMarkersWidget> widget;
    markers_ = widget.get();
    if (markers_) {
        // Marker 0 is the first picked point and marker 1 the second. Their count also drives
        // updateEnabled, which takes it as the number of points placed so far.
        markers_->setMarkerCount(2);
        markers_->setMarkerStyle(9);
    }
    setText(translated("Fill Holes"));
}

GenFillPointGridHolesCmd::~GenFillPointGridHolesCmd() = default;

bool GenFillPointGridHolesCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenFillPointGridHolesCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           !state->flag("allObjectsEmpty");
}

void GenFillPointGridHolesCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Fill Options"), 1);
    builder->addRadioItem({LumCString::borrowed("AllHoles"), kAllHoles}, translated("All Holes"),
                          0);
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("MaxSize"), kMaxSize}, translated("Maximum Size"), 2, 1,
                     1, 0, 0, 0);
    // The same two bounds are checked by runScript, so a script cannot pass a size that the field
    // would not accept.
    builder->setIntRange(kMaxSize, kSmallestSize, kLargestSize, 1);
    builder->setInt(kMaxSize, 150);
    builder->endIndent();
    builder->addRadioItem({LumCString::borrowed("PartialHole"), kPartialHoles},
                          translated("Partial Holes"), 0);
    builder->beginIndent();
    // These three are the stages of a partial fill. The code moves from one to the next by
    // checking the button, and the user can go back by checking an earlier one.
    builder->addRadioItem({LumCString::borrowed("FirstPoint"), kFirstPoint},
                          translated("First Point"), 0);
    builder->addRadioItem({LumCString::borrowed("SecondPoint"), kSecondPoint},
                          translated("Second Point"), 0);
    builder->addRadioItem({LumCString::borrowed("IncludedBoundary"), kIncludedBoundary},
                          translated("Included Boundary"), 0);
    builder->endIndent();
    builder->endGroup();
    builder->endGroup();
}

void GenFillPointGridHolesCmd::onToggle(int id, int) {
    // The apply control reports through here as well, and runScript uses this path to start a
    // fill.
    if (id == kApply) {
        apply();
        return;
    }
    if (id != kAllHoles && id != kPartialHoles) return;
    // A change of mode drops the picks made so far, and the picking begins again at the first
    // point.
    if (markers_) markers_->clear();
    firstObject_ = nullptr;
    if (IGuiDialogBuilder* d = dialog()) d->setBool(kFirstPoint, true);
    refreshDisplay();
    updateEnabled();
}

void GenFillPointGridHolesCmd::onEvent(IGuiEvent* event) {
    if (!event || event->code() != kUndoEvent) return;
    // Every filler is told, whichever scan the last fill was on; the outlines are then rebuilt
    // from what the fillers hold.
    for (int i = 1; i <= holeFillers_.count(); ++i)
        if (IPointGridHoleFiller* filler = holeFillers_[i].get()) filler->undoStep();
    refreshDisplay();
}

// ---- display and enabling ----------------------------------------------------

void GenFillPointGridHolesCmd::updateEnabled() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    SPtr<IMacroMgr> macros;
    const bool recording = macros && macros->isRecording(1);
    const bool allHoles = d->getBool(kAllHoles);
    d->setEnabled(kMaxSize, allHoles, kAnyControlState);
    d->setEnabled(kApply, allHoles, kAnyControlState);
    // A recorded script carries nothing but the maximum size, so a partial fill could not be
    // played back from it.
    d->setEnabled(kPartialHoles, !recording, kAnyControlState);
    const bool partial = d->getBool(kPartialHoles);
    const int placed = markers_ ? markers_->count() : 0;
    // In partial mode the stages open up with the markers: with none placed only the first point
    // can be chosen, with one also the second, and with two also the included boundary.
    d->setEnabled(kFirstPoint, partial && placed >= 0, kAnyControlState);
    d->setEnabled(kSecondPoint, partial && placed > 0, kAnyControlState);
    d->setEnabled(kIncludedBoundary, partial && placed > 1, kAnyControlState);
}

void GenFillPointGridHolesCmd::refreshDisplay() {
    IGuiDialogBuilder* d = dialog();
    const bool allHoles = d && d->getBool(kAllHoles);
    const bool partial = d && d->getBool(kPartialHoles);
    SPtr<IGuiThemes> themes;
    IGuiTheme* theme = themes ? themes->currentTheme() : nullptr;
    const LumColor boundary = theme ? theme->color("ColorBoundaryEdges") : kGrey;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxSceneNode* node = objectNode(object(i));
        if (!node) continue;
        // The nodes of the last call go first; without this each refresh would add another set of
        // outlines on top of the old one.
        node->clearChildren();
        IPointGridHoleFiller* filler = i <= holeFillers_.count() ? holeFillers_[i].get() : nullptr;
        if (!filler) continue;
        addColour(node, "node", boundary);
        addDrawStyle(node);
        // The two modes show different outlines: the filler's holes for all holes, its boundary
        // for partial holes, and nothing when neither button is checked.
        INaxItr* outline = allHoles  ? filler->holeDisplay()
                           : partial ? filler->boundaryDisplay()
                                     : nullptr;
        // Kept under the object's index, because pick offers these nodes to the picker.
        if (outline) boundaryNodes_.at(i) = createStaticIteratorNode(node, outline, "node");
    }
    // This has to follow the loop, which clears the children of the first object's node too. Each
    // colour node is added before the section it colours: green for sectionDisplay(false), red for
    // sectionDisplay(true).
    if (firstObject_) {
        INaxSceneNode* node = objectNode(firstObject_);
        IPointGridHoleFiller* filler = fillerOf(firstObject_);
        if (node && filler) {
            addDrawStyle(node);
            addColour(node, "Valid", LumColor(0, 1, 0, 1));
            if (INaxItr* first = filler->sectionDisplay(false))
                markerNodes_[0] = createStaticIteratorNode(node, first, "node");
            addColour(node, "Invalid", LumColor(1, 0, 0, 1));
            if (INaxItr* second = filler->sectionDisplay(true))
                markerNodes_[1] = createStaticIteratorNode(node, second, "node");
            if (markers_ && markers_->displayNode()) node->addChild(markers_->displayNode());
        }
    } else {
        markerNodes_[0].release();
        markerNodes_[1].release();
    }
    requestRedraw(0);
}

// ---- the command's life ----------------------------------------------------------

bool GenFillPointGridHolesCmd::start() {
    holeFillers_.setCount(0);
    boundaryNodes_.setCount(0);
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        IPtr<IPointGridHoleFiller> filler;
        if (scan) {
            scan->setHoleView(1);
            showForFilling(scan);
            filler = createByName<IPointGridHoleFiller>();
            if (filler) filler->attach(scan);
        }
        // Pushed even when null, so that entry i of both lists belongs to object(i). fillerOf and
        // refreshDisplay rely on these matching indices; skipping an object without a scan would
        // shift all later ones.
        holeFillers_.push(filler);
        boundaryNodes_.push(IPtr<INaxStaticIteratorNode>());
    }
    if (IGuiDialogBuilder* d = dialog()) {
        d->setBool(kAllHoles, true);
        d->setBool(kFirstPoint, true);
    }
    // Comes after the radio buttons are set, since both calls read them to choose the outlines and
    // the enabled controls.
    refreshDisplay();
    updateEnabled();
    largestMaxSize_ = 0;
    return true;
}

void GenFillPointGridHolesCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    {
        BusyIndicator busy(translated("Filling holes..."));
        const int size = d->getInt(kMaxSize);
        for (int i = 1; i <= holeFillers_.count(); ++i)
            if (IPointGridHoleFiller* filler = holeFillers_[i].get()) filler->fillHoles(size);
        // Recorded for the script as one number. Fills with 50, 200 and 100 in one run leave 200,
        // as a single fill up to 200 covers the smaller sizes.
        largestMaxSize_ = std::max(largestMaxSize_, size);
    }
    notifyModelChanged();
    // The outlines show the holes left.
    refreshDisplay();
}

bool GenFillPointGridHolesCmd::ok() {
    for (int i = 1; i <= holeFillers_.count(); ++i)
        if (IPointGridHoleFiller* filler = holeFillers_[i].get()) filler->reserved();
    // Closes the edit as kept, where cancel passes false.
    endEdit(true);
    return true;
}

bool GenFillPointGridHolesCmd::cancel() {
    // The fillers finish; the host takes the scans' steps of this command
    // back, so every scan is as it was before the command.
    for (int i = 1; i <= holeFillers_.count(); ++i)
        if (IPointGridHoleFiller* filler = holeFillers_[i].get()) filler->finish();
    requestRedraw(0);
    endEdit(false);
    return true;
}

void GenFillPointGridHolesCmd::finish() {
    for (int i = holeFillers_.count(); i >= 1; --i)
        holeFillers_[i].release();
    holeFillers_.setCount(0);
    if (markers_) markers_->clear();
    for (int i = 1; i <= boundaryNodes_.count(); ++i)
        boundaryNodes_[i].release();
    boundaryNodes_.setCount(0);
    // The picked object belongs to this run only and must not be taken for a first point in the
    // next one.
    firstObject_ = nullptr;
    notifyModelChanged();
    for (int i = 1; i <= objectCount(); ++i)
        if (INaxScan* scan = iNaxScan(object(i))) showForFilling(scan);
}

// ---- picking -----------------------------------------------------------------------

IPointGridHoleFiller* GenFillPointGridHolesCmd::fillerOf(INaxDocObject* object) {
    // A null object gives index 0, which is outside the list. The range check turns this, and any
    // index without a filler, into null, and pick uses that to refuse foreign objects.
    const int k = object ? objectIndex(object) : 0;
    return k >= 1 && k <= holeFillers_.count() ? holeFillers_[k].get() : nullptr;
}

// Finds the outline segment under the mouse. edge is written only when an object is returned; on
// every failure the caller's value stays as it was.
INaxDocObject* GenFillPointGridHolesCmd::pick(IGuiEvent* event, int& edge) {
    SPtr<INaxPickVisibleRect> picker;
    if (!picker) return nullptr;
    QueryCast<INaxPick> result(picker.get());
    if (!result) return nullptr;
    // The outlines have to be added before pickAt, which does the search.
    for (int i = 1; i <= boundaryNodes_.count(); ++i)
        if (INaxStaticIteratorNode* node = boundaryNodes_[i].get()) result->addNode(node);
    picker->pickAt(event, 1, 0, 0, -1);
    if (!result->hasHit(0)) return nullptr;
    INaxDocObject* hit = result->pickedObject();
    // A hit on an object the command does not work on is no pick.
    if (!hit || !fillerOf(hit)) return nullptr;
    // Each segment has two edge numbers that differ in the lowest bit, one for each end: segment 7
    // gives 14 here, and nearestEnd may turn it into 15.
    edge = 2 * result->hitIndex(hit);
    return hit;
}

// Returns the end of the edge that is closer to the mouse on the screen, and changes edge to the
// number belonging to that end. With the mouse at (100, 100) and the ends drawn at (90, 100) and
// (104, 100), the distances are 10 and 4, so the second end is returned and edge 14 becomes 15. At
// equal distances the first end and the edge are kept.
NaxVector GenFillPointGridHolesCmd::nearestEnd(IGuiEvent* event, INaxDocObject* object, int& edge) {
    INaxScan* scan = iNaxScan(object);
    if (!scan) return NaxVector();
    SPtr<IGenGfxService> graphics;
    const Matrix4 screen = graphics ? graphics->screenTransform(object) : Matrix4();
    int first = 0, second = 0;
    scan->edgePoints(edge, &first, &second);
    const NaxVector a = positionOf(scan, first);
    const NaxVector b = positionOf(scan, second);
    const NaxVector mouse(event ? event->x() : 0, event ? event->y() : 0, 0);
    NaxVector onScreenA = screen.transformPoint(a);
    NaxVector onScreenB = screen.transformPoint(b);
    // Depth is dropped, so that only the distance within the screen plane counts.
    onScreenA.z = onScreenB.z = 0;
    if ((onScreenB - mouse).length() < (onScreenA - mouse).length()) {
        edge ^= 1;
        return b;
    }
    return a;
}

// Calls acceptStep on all fillers. onMouseUp does this once a pick is known to be usable and
// before it fills or ignores anything.
void GenFillPointGridHolesCmd::discardPending() {
    for (int i = 1; i <= holeFillers_.count(); ++i)
        if (IPointGridHoleFiller* filler = holeFillers_[i].get()) filler->acceptStep();
}

void GenFillPointGridHolesCmd::pickFirstPoint(IGuiEvent* event, INaxDocObject* object, int edge) {
    firstObject_ = object;
    // Has to run before selectHole below, because it may change edge to the other end's number.
    const NaxVector at = nearestEnd(event, object, edge);
    if (markers_) {
        markers_->clear();
        markers_->setMarker(0, at, 0);
    }
    if (IGuiDialogBuilder* d = dialog()) d->setBool(kSecondPoint, true);
    if (IPointGridHoleFiller* filler = fillerOf(object)) filler->selectHole(edge);
    updateEnabled();
    refreshDisplay();
}

// Handles one click according to the checked buttons: in all holes mode it fills or ignores the
// hole that was hit; in partial mode it takes the first point, the second point or the part to
// fill. A click that hits no outline changes nothing.
void GenFillPointGridHolesCmd::onMouseUp(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    int edge = 0;
    if (d->getBool(kAllHoles)) {
        INaxDocObject* hit = pick(event, edge);
        if (!hit) return;
        discardPending();
        IPointGridHoleFiller* filler = fillerOf(hit);
        {
            BusyIndicator busy(translated("Filling hole..."));
            // Only a modifier value of exactly 1 ignores the hole; any other value fills it.
            if (event && event->modifiers() == 1)
                filler->ignoreHole(edge);
            else
                filler->fillHole(edge);
        }
        refreshDisplay();
        return;
    }
    if (!d->getBool(kPartialHoles)) return;
    if (d->getBool(kFirstPoint)) {
        if (INaxDocObject* hit = pick(event, edge)) pickFirstPoint(event, hit, edge);
        return;
    }
    if (d->getBool(kSecondPoint)) {
        INaxDocObject* hit = pick(event, edge);
        if (!hit) return;
        // A second point on another scan than the first is refused: the
        // picking starts over with it as a first point.
        if (hit != firstObject_) {
            pickFirstPoint(event, hit, edge);
            return;
        }
        const NaxVector at = nearestEnd(event, hit, edge);
        IPointGridHoleFiller* filler = fillerOf(hit);
        // splitHole runs only if the edge lies in the hole chosen by the first point. If either
        // test fails, the click becomes a new first point on the same scan, and the stage stays at
        // the second point.
        if (filler->isInSelectedHole(edge) && filler->splitHole(edge)) {
            if (markers_) markers_->setMarker(1, at, 0);
            d->setBool(kIncludedBoundary, true);
        } else {
            filler->selectHole(edge);
            if (markers_) {
                // Clearing first brings the count back to one, which disables the included
                // boundary again.
                markers_->clear();
                markers_->setMarker(0, at, 0);
            }
        }
        updateEnabled();
        refreshDisplay();
        return;
    }
    if (!d->getBool(kIncludedBoundary)) return;
    INaxDocObject* hit = pick(event, edge);
    // A click on another scan is ignored here, and both placed points stay for a further try.
    if (!hit || hit != firstObject_) return;
    discardPending();
    BusyIndicator busy(translated("Filling hole..."));
    if (!fillerOf(hit)->fillSection(edge)) {
        SPtr<IGuiSimpleDlg> messages;
        if (messages)
            messages->showMessage(IGuiSimpleDlg::kError, translated("Unable to fill hole."),
                                  LumWString(" "), 0, 0, 0);
        else
            naxAssert("theSimpleDlg", kFillPointGridHolesSource, __LINE__);
    }
    // Reached after success and failure alike: the picks are used up, and the next click is a
    // first point again.
    d->setBool(kFirstPoint, true);
    if (markers_) markers_->clear();
    firstObject_ = nullptr;
    updateEnabled();
    refreshDisplay();
}

// ---- scripts -------------------------------------------------------------------------

IScriptCommand* GenFillPointGridHolesCmd::declareScript() {
    ScriptDeclaration script("fill_grid_holes");
    script.addInt(kMaxSizeParameter, 1, -1);
    return script.command();
}

bool GenFillPointGridHolesCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    const int size = arguments->getInt(LumCString::borrowed(kMaxSizeParameter));
    // Only what the field accepts reaches the fillers.
    if (size < kSmallestSize || size > kLargestSize) return false;
    // Both refusals return before this, so a run that was begun is also ended.
    beginScriptRun();
    // A scan without a hole of at most that size is left as it is; the run
    // still succeeds.
    if (IGuiDialogBuilder* d = dialog()) {
        // The size goes into the field first because apply reads it from there.
        d->setInt(kMaxSize, size);
        onToggle(kApply, 1);
    }
    endScriptRun();
    return true;
}

bool GenFillPointGridHolesCmd::recordScript(IScriptArgs* arguments) {
    if (!arguments) return false;
    // Holds 0 if apply has not run since start; holes filled by clicks do not count towards it.
    arguments->setInt(LumCString::borrowed(kMaxSizeParameter), largestMaxSize_);
    return true;
}
