/*
 * Selects small separated groups of points through one selector per active object, kept in a list
 * whose positions match the object numbers, counted from 1. start() fills the list with empty
 * slots and compute() puts the selectors in; after that a new size or a painted region only
 * adjusts the existing selectors, while a new separation runs compute() again. The selectors'
 * closing calls read the wrong way round: their cancel() keeps the selection and their finish()
 * restores the earlier one. So ok() or cancel() has to run before the command's finish(), which
 * releases the selectors.
 */
#include "commands/gen_select_disconnected_components_cmd.h"

#include <algorithm>
#include <cmath>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/lum_wstring_stack.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/inax_points.h"
#include "host_api/inax_selector.h"
#include "host_api/iscript_factory.h"
#include "tools/ipoint_outlier_selector.h"

namespace {

constexpr const char kSelectDisconnectedComponentsSource[] = "gen/gensamplecmd";
// The lines the missing services are reported with: fixed numbers.
constexpr int kLineSimpleDlg = 914;
constexpr int kDisconnectedLineThemeMgr = 931;
// Both ends are allowed. The finite test also refuses NaN, for which a range check written the
// other way round would let the value pass.
bool validSize(double size) {
    return std::isfinite(size) && size >= 0.0 && size <= 100.0;
}

}  // namespace

GenSelectDisconnectedComponentsCmd::GenSelectDisconnectedComponentsCmd() {
    setText(translated("Select Disconnected Components"));
}

GenSelectDisconnectedComponentsCmd::~GenSelectDisconnectedComponentsCmd() = default;

bool GenSelectDisconnectedComponentsCmd::queryInterface(const char* name, void* context,
                                                        bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

// Out-of-range items are clamped before the shift by 3: -1 gives level 3, 1 gives 4 and 7 gives 5.
int GenSelectDisconnectedComponentsCmd::levelOf(int separation) {
    return std::clamp(separation, 0, kSeparations - 1) + 3;
}

bool GenSelectDisconnectedComponentsCmd::isEnabled(IComponentCommandState* state) {
    return pointCommandEnabled(state, false);
}

void GenSelectDisconnectedComponentsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    LumWStringStack items;
    for (const char* item : {"Low", "Medium", "High"})
        items.push(translated(item));
    builder->addComboBox({LumCString::borrowed("Separation"), kSeparation},
                         translated("Separation"), &items, 0, 1, 0, 1, 0, 12, 0, 0);
    builder->addEdit({LumCString::borrowed("Size"), kSize}, translated("Size"), 3, 3, 2, 0, 0, 0);
    builder->setRange(kSize, 0.0, 100.0, 1.0, 4, 0);
    builder->endGroup();
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);  // every change shows at once
}

// Sets up the list and the fields, then computes under the busy indicator. If that fails or the
// user aborts, the command undoes its own work and answers false.
bool GenSelectDisconnectedComponentsCmd::start() {
    IGuiDialogBuilder* d = dialog();
    if (d) d->prepare(1);
    selectors_.releaseAll();
    // -1 is no level that levelOf() can return, so whatever separation comes first counts as new.
    level_ = -1;
    warnOfFewPoints(*this, kFewPoints,
                    translated("Point model contains too few points to\nsuccessfully identify "
                               "disconnected components.\nResults may be inaccurate."),
                    kSelectDisconnectedComponentsSource, kLineSimpleDlg);
    // One empty slot per object, needed before compute(), which reads and fills the slots by
    // object number.
    for (int i = 1; i <= objectCount(); ++i)
        selectors_.append(nullptr);
    if (d) {
        d->selectItem(kSeparation, kStartSeparation, 1);
        d->setDouble(kSize, kStartSize, 0);
    }
    beginActive();
    bool computed = false;
    {
        // The inner block ends the indicator's life before the result is redrawn or the failure is
        // cleaned up.
        BusyIndicator busy(
            abortableBusyText("Computing point to model distances... (Press %1 to exit)",
                              kSelectDisconnectedComponentsSource, kDisconnectedLineThemeMgr),
            1);
        computed = compute();
    }
    if (computed) {
        requestRedraw(0);
        return true;
    }
    // The order matters: cancel() needs the selectors to restore the selections, and finish()
    // releases them.
    cancel();
    finish();
    return false;
}

bool GenSelectDisconnectedComponentsCmd::compute() {
    IGuiDialogBuilder* d = dialog();
    const int level = levelOf(d ? d->selectedIndex(kSeparation) : kStartSeparation);
    level_ = level;
    for (int i = 1; i <= objectCount(); ++i) {
        // The old selector gives back the selection it found before it is dropped, so that the new
        // one starts from the user's selection and not from the last result.
        if (IPointOutlierSelector* old = selectors_.at(i)) {
            old->finish();  // the selection before it comes back
            selectors_.drop(i);
        }
        INaxPoints* points = iNaxPoints(object(i));
        IPtr<IPointOutlierSelector> selector;
        if (points) selector = createByName<IPointOutlierSelector>();
        // The slot is filled even when there is no selector, because the object is no point object
        // or none could be made; the other loops skip such empty slots.
        selectors_.put(i, selector.get());
        if (!selector) continue;
        selector->attach(points);
        // Counts attempts, so a computation that then fails or is aborted is included.
        ++computations_;
        // The selector is already in its slot when this returns, so cancel() can still restore the
        // object.
        if (selector->selectWith(level) == -1) return false;
        // Two different scales meet here: selectWith() takes the octree level, 3 to 5, while
        // setLevel() takes the size in percent.
        selector->setLevel(d ? d->getDouble(kSize) : kStartSize);
        objectChanged(object(i), 0);
    }
    notifyModelChanged();
    requestRedraw(0);
    return true;
}

void GenSelectDisconnectedComponentsCmd::selectSmall(double size) {
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointOutlierSelector* selector = selectors_.at(i)) {
            selector->setLevel(size);
            objectChanged(object(i), 0);
        }
    }
    notifyModelChanged();
    requestRedraw(0);
}

// Compares levels rather than items, so with High active (level 5) an item value beyond the last
// one clamps to 5 again and computes nothing.
void GenSelectDisconnectedComponentsCmd::onIntChanged(int id, int value, int) {
    // Only a new separation computes the components again.
    if (id == kSeparation && levelOf(value) != level_) compute();
}

// A size outside 0 to 100 is ignored, and the selection of the last valid size stays.
void GenSelectDisconnectedComponentsCmd::onNumberChanged(int id, double value, int) {
    if (id == kSize && validSize(value)) selectSmall(value);
}

// The state of a stroke lives in the INaxSelector service and not in this command: press, drag and
// release are passed on by the three mouse methods.
void GenSelectDisconnectedComponentsCmd::onMouseDown(IGuiEvent* event) {
    SPtr<INaxSelector> selector;
    if (selector) selector->press(event, 0, -1, 0);
}

void GenSelectDisconnectedComponentsCmd::onMouseMove(IGuiEvent* event) {
    SPtr<INaxSelector> selector;
    if (selector) selector->drag(event);
}

void GenSelectDisconnectedComponentsCmd::onMouseUp(IGuiEvent* event) {
    SPtr<INaxSelector> painter;
    if (!painter || !painter->release(event)) return;
    // Painting without a modifier key replaces the selection.
    const int mode = event && event->modifiers() == 0 ? 1 : 0;
    for (int i = 1; i <= objectCount(); ++i) {
        IPointOutlierSelector* selector = selectors_.at(i);
        if (!selector) continue;
        // The region comes with a reference that this loop owns; it is given back once the
        // selector has been handed the region.
        INaxUnknown* region = painter->selectionOf(object(i), mode, 1);
        if (!region) continue;
        selector->setRegion(region);
        region->release();
    }
    requestRedraw(0);
}

// Select-none takes back only the manual picks, so the choice made by size stays in force. Other
// events go to the painter.
void GenSelectDisconnectedComponentsCmd::onEvent(IGuiEvent* event) {
    if (event && event->code() == kSelectNoneEvent) {
        for (int i = 1; i <= objectCount(); ++i)
            if (IPointOutlierSelector* selector = selectors_.at(i)) selector->clearManual();
        requestRedraw(0);
        return;
    }
    SPtr<INaxSelector> painter;
    if (painter) painter->handleEvent(event);
}

bool GenSelectDisconnectedComponentsCmd::ok() {
    BusyIndicator busy;
    IGuiDialogBuilder* d = dialog();
    // Applies the size field once more, so that the selection kept matches what the dialog shows.
    onNumberChanged(kSize, d ? d->getDouble(kSize) : kStartSize, 0);
    for (int i = 1; i <= objectCount(); ++i)
        if (IPointOutlierSelector* selector = selectors_.at(i)) selector->cancel();  // keeps it
    return true;
}

bool GenSelectDisconnectedComponentsCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."));
    for (int i = 1; i <= objectCount(); ++i)
        if (IPointOutlierSelector* selector = selectors_.at(i)) selector->finish();  // restores
    endActive();
    return true;
}

// Runs after ok() or cancel() has settled the selections. The edit ends with false, as a selection
// is no undo step.
void GenSelectDisconnectedComponentsCmd::finish() {
    selectors_.releaseAll();
    requestRedraw(0);
    endEdit(false);
    notifyModelChanged();
}

// The -1 given with each argument lies outside what runScript() accepts, 0 to 2 and 0 to 100.
IScriptCommand* GenSelectDisconnectedComponentsCmd::declareScript() {
    ScriptDeclaration script("select_disconnected_components");
    script.addInt("separation", 1, -1);
    script.addReal("size", 1, -1.0);
    return script.command();
}

bool GenSelectDisconnectedComponentsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    // Checked before the run begins: a refused value attaches nothing.
    const int separation = arguments->getInt(LumCString::borrowed("separation"));
    const double size = arguments->getReal(LumCString::borrowed("size"), 0);
    if (separation < 0 || separation >= kSeparations || !validSize(size)) return false;
    if (!beginScriptRun()) return false;
    // The handlers are called directly, so the result does not depend on the dialog reporting
    // values set by code. Separation 1 means level 4; if that level is already computed, only the
    // size is applied.
    if (IGuiDialogBuilder* d = dialog()) {
        d->setInt(kSeparation, separation);
        onIntChanged(kSeparation, separation, 0);
        d->setDouble(kSize, size, 0);
        onNumberChanged(kSize, size, 0);
    }
    return endScriptRun();
}

bool GenSelectDisconnectedComponentsCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    arguments->setInt(LumCString::borrowed("separation"), d->getInt(kSeparation));
    arguments->setReal(LumCString::borrowed("size"), d->getDouble(kSize));
    return true;
}
