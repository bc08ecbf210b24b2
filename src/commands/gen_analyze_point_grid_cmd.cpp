/*
 * Shows one row and one column of the active scan's grid by selecting their points and, on
 * request, drawing the two planes as line grids. The dialog's fields are the state the display is
 * built from: start sets them, a click writes into them, and a change ends in updateDisplay, which
 * rebuilds selection and drawing from scratch. PlaneItr feeds the drawing from corners kept in the
 * command. Project changes the scan's points themselves, so a snapshot from before the first press
 * is held until ok offers it to the history or cancel swaps it back.
 */
#include "commands/gen_analyze_point_grid_cmd.h"

#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "data/points/ireal_p_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "geometry/plane.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igrid_locator_calculator.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_color_node.h"
#include "host_api/inax_pick_on_model.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_scene_node.h"
#include "host_api/iscan.h"

namespace {

// The scan's data object, or null.
IScan* scanData(INaxScan* scan) {
    return scan ? QueryCast<IScan>(scan->scanData()).get() : nullptr;
}

}  // namespace

// ---- PlaneItr ----------------------------------------------------------------------

GenAnalyzePointGridCmd::PlaneItr::PlaneItr(const NaxVector* corners, int lines)
    : p_(corners), n_(lines) {
    setHint(hint() | NaxNodeEnum::PrimitiveClass1);
}

bool GenAnalyzePointGridCmd::PlaneItr::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           NaxItr::queryInterface(name, context, this, flag);
}

void GenAnalyzePointGridCmd::PlaneItr::reset(int) {
    // Two pairs of corners falling together leave no area, so the iterator counts as finished at
    // once. done_ starts out true, so nothing is drawn until reset has run.
    done_ = (p_[2] == p_[0] && p_[3] == p_[1]) || (p_[0] == p_[1] && p_[2] == p_[3]);
    primitives_ = 0;
}

bool GenAnalyzePointGridCmd::PlaneItr::nextPrimitive(int* primitiveType) {
    // One primitive holds all the segments, so a second call ends the iteration. Fewer than two
    // lines are refused because vertex divides by n_ - 1.
    if (done_ || primitives_ > 0 || n_ < 2) return false;
    ++primitives_;
    // This is the position just before the first vertex: the first hasVertex call wraps j_ from 1
    // to 0 and moves i_ to 0.
    i_ = -1;
    j_ = 1;
    if (primitiveType) *primitiveType = 3;
    return true;
}

// Steps to the next vertex as well as testing for it, so it must be called exactly once per
// vertex. i_ is the segment and j_ its end. With n_ = 11 it runs through segments 0 to 21, giving
// indices 0 to 43, and returns false at i_ = 22.
bool GenAnalyzePointGridCmd::PlaneItr::hasVertex(int* index) {
    if (++j_ > 1) {
        ++i_;
        j_ = 0;
    }
    if (index) *index = 2 * i_ + j_;
    return i_ < 2 * n_;
}

bool GenAnalyzePointGridCmd::PlaneItr::vertex(NaxVector* out) {
    if (!out || i_ < 0 || i_ >= 2 * n_) return false;
    const double last = n_ - 1;
    // With n_ = 11, i_ = 3 lies in the first family and gives u = 0.3, so the segment joins 0.7 P1
    // + 0.3 P0 to 0.7 P3 + 0.3 P2. i_ = 14 gives the same u in the crossing family and joins 0.7
    // P2 + 0.3 P0 to 0.7 P3 + 0.3 P1.
    if (i_ < n_) {
        const double u = i_ / last;
        *out = j_ == 0 ? (1 - u) * p_[1] + u * p_[0] : (1 - u) * p_[3] + u * p_[2];
    } else {
        const double u = (i_ - n_) / last;
        *out = j_ == 0 ? (1 - u) * p_[2] + u * p_[0] : (1 - u) * p_[3] + u * p_[1];
    }
    return true;
}

// ---- the command -----------------------------------------------------------------------

GenAnalyzePointGridCmd::GenAnalyzePointGridCmd() {
    setText(translated("Analyze Point Grid"));
}

GenAnalyzePointGridCmd::~GenAnalyzePointGridCmd() = default;

bool GenAnalyzePointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenAnalyzePointGridCmd::isEnabled(IComponentCommandState* state) {
    return state && state->activeTypeIs("Scan") && !state->flag("inCommand") &&
           state->flag("singleObjectActive") && !state->flag("allObjectsEmpty");
}

void GenAnalyzePointGridCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->setReceiver(this);
    builder->beginGroup(1, translated("Position"), 1);
    builder->addCheckBox({LumCString::borrowed("ShowSPos"), kShowS}, translated("S Coordinate"));
    builder->setBool(kShowS, true);
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("SPos"), kS}, translated("Value"), 2, 3, 1, 0, 0, 0);
    builder->endIndent();
    builder->addCheckBox({LumCString::borrowed("ShowTPos"), kShowT}, translated("T Coordinate"));
    builder->setBool(kShowT, true);
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("TPos"), kT}, translated("Value"), 2, 3, 1, 0, 0, 0);
    builder->endIndent();
    builder->addCheckBox({LumCString::borrowed("Locator"), kLocators}, translated("Locators"));
    builder->addPushButton({LumCString::borrowed("ProjectToSphere"), kProject},
                           translated("Project"), 1);
    builder->endGroup();
    builder->setNotifier(this);
    builder->showControl(kApplyButtonId, false);
}

bool GenAnalyzePointGridCmd::start() {
    INaxScan* scan = iNaxScan(object(1));
    IGuiDialogBuilder* d = dialog();
    if (!scan || !d) return false;
    // A snapshot left from an earlier run must not be taken for this run's, since project makes
    // one only while projected_ is null.
    projected_.release();
    int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
    scan->gridExtent(rowMin, rowMax, columnMin, columnMax);
    // Every row and column of the grid can be chosen, the last ones too (a
    // click on a point of the last row gives that row).
    d->setEnabled(kS, true, -30000);
    d->setIntRange(kS, rowMin, rowMax, 1);
    d->setInt(kS, rowMin);
    d->setEnabled(kT, true, -30000);
    d->setIntRange(kT, columnMin, columnMax, 1);
    d->setInt(kT, columnMin);
    d->setBool(kLocators, false);
    // cancel puts this selection back, so it must be copied before updateDisplay overwrites the
    // scan's own.
    if (BitVector* selection = scan->selection()) saved_ = *selection;
    refresh();
    updateDisplay();
    return true;
}

void GenAnalyzePointGridCmd::refresh() {
    if (IGuiDialogBuilder* d = dialog()) {
        d->setEnabled(kS, d->getBool(kShowS), -30000);
        d->setEnabled(kT, d->getBool(kShowT), -30000);
    }
}

void GenAnalyzePointGridCmd::updateDisplay() {
    IGuiDialogBuilder* d = dialog();
    INaxScan* scan = iNaxScan(object(1));
    if (!d || !scan) return;
    INaxSceneNode* node = objectNode(object(1));
    // The old line nodes go first, since their iterators point into sQuad_ and tQuad_, which may
    // be rewritten below.
    if (node) node->clearChildren();
    BitVector* selection = scan->selection();
    BitVector* mask = scan->pointMask();
    const int n = scan->points() ? scan->points()->size() : 0;
    const bool showS = d->getBool(kShowS), showT = d->getBool(kShowT);
    const int s = d->getInt(kS), t = d->getInt(kT);

    if (d->getBool(kLocators)) {
        Box3 box;
        scan->bounds(box, 1);
        const auto draw = [&](const Plane& plane, NaxVector* quad, const LumColor& colour) {
            plane.rectangleOverBox(box, quad);
            if (INaxColorNode* c = createColorNode(node, "node")) c->setColor(colour);
            IPtr<PlaneItr> lines(new PlaneItr(quad, 11));
            createStaticIteratorNode(node, lines.get(), "node");
        };
        if (showS) draw(scan->rowPlane(s), sQuad_, LumColor(0, 0, 1, 1));
        if (showT) draw(scan->columnPlane(t), tQuad_, LumColor(0, 1, 0, 1));
    }
    if (selection) {
        selection->clearAll();
        // Point numbers start at 1. A point is selected only if its mask bit is set and it lies in
        // a shown row or column, so without a mask the selection ends up empty.
        for (int k = 1; k <= n; ++k) {
            int row = 0, column = 0;
            scan->gridPosition(k, row, column);
            if (mask && mask->isSet(k) && ((showS && row == s) || (showT && column == t)))
                selection->set(k);
        }
        scan->setSelection(*selection);
    }
    notifyModelChanged();
    requestRedraw(0);
}

void GenAnalyzePointGridCmd::onIntChanged(int, int, int) {
    updateDisplay();
}

void GenAnalyzePointGridCmd::project() {
    INaxScan* scan = iNaxScan(object(1));
    IScan* data = scanData(scan);
    IRealPArray* points = data ? data->points() : nullptr;
    if (!points) return;
    // The scan as it was before the first press, for cancel and for the
    // scan's history at OK.
    if (!projected_) projected_ = scan->createHistoryState(1);
    const int n = points->size();
    for (int k = 1; k <= n; ++k) {
        NaxVector p;
        points->get(k, p);
        // A point (0, 3, 4) becomes (0, 0.6, 0.8): its direction from the origin stays but its
        // distance is lost, hence the snapshot above.
        p.normalize();
        points->set(k, p);
    }
    scan->notifyChanged(1, 1, nullptr);
    requestRedraw(1);
}

void GenAnalyzePointGridCmd::onToggle(int id, int) {
    if (id == kLocators) {
        IScan* data = scanData(iNaxScan(object(1)));
        // The locator is computed only when it is missing, and before updateDisplay below asks the
        // scan for its planes.
        if (data && !data->hasLocator(0)) {
            SPtr<IGrid_LocatorCalculator> calculator;
            if (calculator && calculator->setScan(data)) calculator->compute(0);
        }
    } else if (id == kProject) {
        project();
    }
    refresh();
    updateDisplay();
}

void GenAnalyzePointGridCmd::onMouseUp(IGuiEvent* event) {
    SPtr<INaxPickOnModel> pick;
    INaxScan* scan = iNaxScan(object(1));
    IGuiDialogBuilder* d = dialog();
    if (!pick || !scan || !d) return;
    pick->pick(event);
    if (!pick->hasHit(0)) return;
    // Only a point of the scan has a cell.
    const int k = pick->hitIndex();
    const int n = scan->points() ? scan->points()->size() : 0;
    if (k < 1 || k > n) return;
    int row = 0, column = 0;
    if (!scan->gridPosition(k, row, column)) return;
    d->setInt(kS, row);
    d->setInt(kT, column);
    updateDisplay();
}

bool GenAnalyzePointGridCmd::ok() {
    INaxScan* scan = iNaxScan(object(1));
    // Without a press of Project there is no snapshot and nothing to record. The row and column
    // selection is left in place; only cancel goes back to saved_.
    if (projected_ && scan && scan->isRecordingHistory()) scan->addHistoryItem(projected_.get());
    projected_.release();
    return true;
}

bool GenAnalyzePointGridCmd::cancel() {
    INaxScan* scan = iNaxScan(object(1));
    if (projected_) {
        projected_->swap(false);
        projected_.release();
        if (scan) scan->notifyChanged(1, 1, nullptr);
    }
    if (scan) scan->setSelection(saved_);
    notifyModelChanged();
    requestRedraw(0);
    return true;
}
