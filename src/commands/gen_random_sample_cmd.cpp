/*
 * Runs a percentage sampler over the points of each object of a command, from the dialog or from a
 * script. Starting attaches one sampler per object and notes which objects had no selection;
 * applying, ending and painting then walk objects and samplers by the same index. One dialog field
 * both takes the percentage that an apply reads and shows the share the samplers report as kept.
 * Painting or a select-all or select-none event changes what the samplers work on, while points
 * are sampled only by an apply. The free functions hold the range check, the dialog and the script
 * argument, so they can be used without the class.
 */
#include "commands/gen_random_sample_cmd.h"

#include <cmath>
#include <limits>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "host_api/inax_selector.h"
#include "host_api/iscript_factory.h"
#include "tools/ipoint_random_sampler.h"

namespace {

// Passed to naxAssert as the source name, together with the fixed line number below.
constexpr const char kRandomSampleSource[] = "gen/gensamplecmd";
// The line number an unexpected control id is reported with: a fixed number,
// not its place in this file.
constexpr int kLineControlId = 157;

// The host's view event that selects everything.
constexpr int kSelectAllEvent = 257;

}  // namespace

// Both bounds are included, so 0 and 100 pass. NaN and infinities fail, which lets a script run
// without arguments be refused by this same test.
bool validSamplePercentage(double percentage) {
    return std::isfinite(percentage) && percentage >= 0.0 && percentage <= 100.0;
}

void buildSamplePercentageDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addEdit({LumCString::borrowed("Percentage"), GenRandomSampleCmd::kPercentage},
                     translated("Percentage"), 1, 3, 2, 0, 0, 0);
    builder->setRange(GenRandomSampleCmd::kPercentage, 0.0, 100.0, 1.0, 4, 0);
    // Only a first value: start writes the samplers' kept share over it.
    builder->setDisplayedDouble(GenRandomSampleCmd::kPercentage, 1.0, 4);
    builder->endGroup();
    builder->endGroup();
}

GenRandomSampleCmd::GenRandomSampleCmd() {
    hadNoSelection_.reserve(21);
    setText(translated("Random Sample"));
}

GenRandomSampleCmd::~GenRandomSampleCmd() = default;

// The lookups run in order and stop at the first match. The cast matters because IScriptable is a
// virtual base: its part of the object has its own address, and a caller asking for that interface
// must get that one.
bool GenRandomSampleCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenRandomSampleCmd::isEnabled(IComponentCommandState* state) {
    return pointCommandEnabled(state, false);
}

void GenRandomSampleCmd::buildDialog(IGuiDialogBuilder* builder) {
    buildSamplePercentageDialog(builder);
}

// Takes the sum of fractions, not of percentages. With two objects keeping 0.5 and 0.25 the sum is
// 0.75 and the field shows 0.75 * 100 / 2 = 37.5. Without objects it shows 0 instead of dividing
// by zero.
void GenRandomSampleCmd::showKeptPercentage(double keptSum) {
    const int n = objectCount();
    if (IGuiDialogBuilder* d = dialog())
        d->setDouble(kPercentage, n > 0 ? keptSum * 100.0 / n : 0.0, 0);
}

bool GenRandomSampleCmd::start() {
    // Both lists are filled anew by appending, so leftovers of an earlier run would shift every
    // index.
    hadNoSelection_.clear();
    samplers_.releaseAll();
    double keptSum = 0.0;
    const int n = objectCount();
    for (int i = 1; i <= n; ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        // An entry is added for objects without points too (as 0), so that entry i - 1 belongs to
        // object i.
        hadNoSelection_.push_back(points && points->selectedCount() == 0 ? 1 : 0);
        IPtr<IPointRandomSampler> sampler;
        if (points) {
            sampler = createByName<IPointRandomSampler>();
            // A sampler that cannot take the object is not kept: the object is skipped.
            if (sampler && !sampler->attach(points)) sampler.release();
        }
        // A null is appended for a skipped object to keep the place: if the second of three
        // objects has no points, the third one's sampler must still be found at index 3. The other
        // loops therefore test each entry for null.
        samplers_.append(sampler.get());
        if (sampler) keptSum += sampler->keptFraction();
    }
    showKeptPercentage(keptSum);
    requestRedraw(0);
    return true;
}

void GenRandomSampleCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    const double percentage = d->getDouble(kPercentage);
    // The dialog may hold what the user typed: a value outside 0..100 (or
    // not a number) is not handed to the samplers.
    if (!validSamplePercentage(percentage)) return;
    // The samplers take a fraction: 25 in the dialog becomes 0.25.
    const double fraction = percentage / 100.0;
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointRandomSampler* sampler = samplers_.at(i)) {
            // A sampler that refuses has changed nothing; the next one goes on.
            sampler->apply(fraction);
            objectChanged(object(i), 0);
        }
    }
    requestRedraw(0);
    notifyModelChanged();
}

bool GenRandomSampleCmd::ok() {
    BusyIndicator busy;
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointRandomSampler* sampler = samplers_.at(i)) {
            // Each sampler is finished before its object's change is closed, and the edit as a
            // whole ends only after every object is done.
            sampler->finish();
            if (INaxDocObject* o = object(i)) o->endChange(0);
        }
    }
    endEdit(true);
    return true;
}

bool GenRandomSampleCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."));
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointRandomSampler* sampler = samplers_.at(i)) {
            // Resetting comes before endEdit(false), while the samplers are still held; finish
            // releases them.
            sampler->reset();
            objectChanged(object(i), 0);
        }
    }
    endEdit(false);
    return true;
}

void GenRandomSampleCmd::finish() {
    // The bound is the number of flags recorded by start, not the object count, so nothing is
    // cleared when start recorded none. Objects count from 1, the vector from 0.
    const int flags = static_cast<int>(hadNoSelection_.size());
    for (int i = 1; i <= flags; ++i) {
        if (!hadNoSelection_[static_cast<size_t>(i - 1)]) continue;
        INaxDocObject* o = object(i);
        if (INaxPoints* points = iNaxPoints(o)) {
            points->clearSelection();
            objectChanged(o, 0);
        }
    }
    samplers_.releaseAll();
    hadNoSelection_.clear();
    notifyModelChanged();
    requestRedraw(0);
}

void GenRandomSampleCmd::onNumberChanged(int id, double, int) {
    // The value takes effect on apply.
    if (id != kPercentage) naxAssert("id == Percentage", kRandomSampleSource, kLineControlId);
}

void GenRandomSampleCmd::onMouseDown(IGuiEvent* event) {
    SPtr<INaxSelector> selector;
    if (selector) selector->press(event, 0, -1, 0);
}

void GenRandomSampleCmd::onMouseMove(IGuiEvent* event) {
    SPtr<INaxSelector> selector;
    if (selector) selector->drag(event);
}

// Completes the gesture first, then asks the selector for the region of each object and hands it
// to that object's sampler. The kept share is read after the new region is set, so the dialog
// shows the effect of this stroke.
void GenRandomSampleCmd::onMouseUp(IGuiEvent* event) {
    BusyIndicator busy;
    SPtr<INaxSelector> selector;
    if (!selector) return;
    selector->release(event);
    // Painting without a modifier key replaces the selection.
    const int mode = event && event->modifiers() == 0 ? 1 : 0;
    double keptSum = 0.0;
    for (int i = 1; i <= objectCount(); ++i) {
        IPointRandomSampler* sampler = samplers_.at(i);
        if (!sampler) continue;
        INaxUnknown* region = selector->selectionOf(object(i), mode, 0);
        sampler->setSelectionObject(region);
        // The reference from selectionOf is given back here, only after the sampler has received
        // the region.
        if (region) region->release();
        keptSum += sampler->keptFraction();
    }
    showKeptPercentage(keptSum);
    requestRedraw(0);
}

void GenRandomSampleCmd::onEvent(IGuiEvent* event) {
    SPtr<INaxSelector> selector;
    // The selector gets every event, ahead of the test on the code, so events that don't concern
    // the samplers still reach it.
    if (selector) selector->handleEvent(event);
    const int code = event ? event->code() : 0;
    if (code != kSelectAllEvent && code != kSelectNoneEvent) return;
    BusyIndicator busy;
    double keptSum = 0.0;
    for (int i = 1; i <= objectCount(); ++i) {
        IPointRandomSampler* sampler = samplers_.at(i);
        if (!sampler) continue;
        // True for select all, false for select none; the share is read afterwards because this
        // call can change it.
        sampler->selectCandidates(code == kSelectAllEvent);
        keptSum += sampler->keptFraction();
        objectChanged(object(i), 0);
    }
    showKeptPercentage(keptSum);
    requestRedraw(0);
}

IScriptCommand* declareSamplePercentageScript(const char* scriptName) {
    ScriptDeclaration script(scriptName);
    script.addReal("percentage", 1, -1.0);
    return script.command();
}

// NaN stands for missing arguments and fails validSamplePercentage, so the caller needs no
// separate null test.
double scriptSamplePercentage(IScriptArgs* arguments) {
    return arguments ? arguments->getReal(LumCString::borrowed("percentage"), 0)
                     : std::numeric_limits<double>::quiet_NaN();
}

bool recordSamplePercentage(IScriptArgs* arguments, IGuiDialogBuilder* dialog) {
    if (!arguments || !dialog) return false;
    // Stored as a percentage, not a fraction, the same unit runScript reads back.
    arguments->setReal(LumCString::borrowed("percentage"),
                       dialog->getDouble(GenRandomSampleCmd::kPercentage));
    return true;
}

IScriptCommand* GenRandomSampleCmd::declareScript() {
    return declareSamplePercentageScript("random_sample");
}

bool GenRandomSampleCmd::runScript(IScriptArgs* arguments, int, int) {
    // Checked before the run begins: a refused value attaches nothing.
    const double percentage = scriptSamplePercentage(arguments);
    if (!validSamplePercentage(percentage)) return false;
    if (!beginScriptRun()) return false;
    // The value goes through the dialog field because apply takes it from there; it must be set
    // before apply is called.
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kPercentage, percentage, 0);
    apply();
    return endScriptRun();
}

bool GenRandomSampleCmd::recordScript(IScriptArgs* arguments) {
    return recordSamplePercentage(arguments, dialog());
}
