/*
 * Turns the line-scan points of the command's objects into new scan objects, through one line
 * handler per object. start drops the objects without scan lines and proposes a cell size;
 * initialize, which apply runs if it has not succeeded yet, makes the handlers and derives the
 * edge length from them. apply then feeds the dialog's values to each handler, commits the scans
 * it yields, lists them in created_ and hides the sources. handlers_ holds counted references in
 * the order of the objects, and releaseHandlers gives them back. applied_ tells a repeated apply
 * to start over, and tells ok and cancel whether there are results to judge or remove.
 */
#include "commands/gen_order_points_cmd.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_builder.h"
#include "host_api/inax_object_remover.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "runtime/lum_progress_split.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_line_handler.h"

namespace {

void showMessage(int kind, const char* message) {
    SPtr<IGuiSimpleDlg> messages;
    if (messages)
        messages->showMessage(kind, translated(message), LumWString::fromUtf8(" "), 0, 0, 0);
    else
        naxAssert("theSimpleDlg", __FILE__, __LINE__);
}

// Shared by removeCreated and ok; a null object or a missing remover makes it do nothing.
void removeObject(INaxDocObject* object) {
    SPtr<INaxObjectRemover> remover;
    if (remover && object) remover->remove(object, 1, 0);
}

}  // namespace

GenOrderPointsCmd::GenOrderPointsCmd() {
    setText(translated("Order Scanlines"));
}

// handlers_ holds plain pointers with a reference each, so they have to be released by hand. After
// finish the list is already empty and this does nothing.
GenOrderPointsCmd::~GenOrderPointsCmd() {
    releaseHandlers();
}

bool GenOrderPointsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

// Does not ask for scan lines: the command can be opened on points without them, and start then
// refuses.
bool GenOrderPointsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           !state->flag("allObjectsEmpty");
}

void GenOrderPointsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    // The names are string literals, which live as long as the program, so borrowing them is
    // enough.
    auto id = [](const char* name, int number) {
        return GuiControlId{LumCString::borrowed(name), number};
    };
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Options"), 1);
    builder->addCheckBox(id("OutliersEnable", kOutliersEnable), translated("Remove Outliers"));
    builder->beginIndent();
    builder->addEdit(id("OutlierSpacing", kOutlierSpacing), translated("Spacing"), 2, 1, 2, 0, 0,
                     0);
    builder->setRange(kOutlierSpacing, 1, 1000000, 0.1, 4, 0);
    builder->setDouble(kOutlierSpacing, 2, 0);
    builder->endIndent();
    builder->setBool(kOutliersEnable, true);
    builder->addCheckBox(id("SmoothEnable", kSmoothEnable), translated("Reduce Noise"));
    builder->beginIndent();
    builder->beginRow(0, LumWString::empty(), 1);
    builder->addLabel(translated("Low"), 0, 0, 12, 0, 0);
    builder->addSlider(id("SmoothRadius", kSmoothRadius), 0, 0);
    builder->setIntRange(kSmoothRadius, 1, 5, 1);
    builder->setSliderMode(kSmoothRadius, 1);
    builder->setInt(kSmoothRadius, 3);
    builder->addLabel(translated("High"), 0, 0, 12, 0, 0);
    builder->endGroup();
    builder->endIndent();
    builder->setBool(kSmoothEnable, true);
    // This spacing and the edge length get no range here, because both depend on the data: start
    // sets the first and initialize the second.
    builder->addEdit(id("OrderSpacing", kOrderSpacing), translated("Spacing"), 2, 1, 3, 0, 0, 0);
    builder->addEdit(id("OrderMaxEdgeLength", kOrderMaxEdgeLength), translated("Max. Edge Length"),
                     2, 1, 3, 0, 0, 0);
    builder->addEdit(id("OrderMaxViewDeviation", kOrderMaxViewDeviation),
                     translated("Max. View Deviation"), 2, 1, 2, 0, 0, 0);
    builder->setRange(kOrderMaxViewDeviation, 1, 90, 1, 4, 0);
    builder->setDouble(kOrderMaxViewDeviation, 45, 0);
    builder->addEdit(id("FilterAngle", kFilterAngle), translated("Filter Angle"), 2, 1, 2, 0, 0, 0);
    builder->setRange(kFilterAngle, 1, 90, 1, 4, 0);
    // 85 leaves the angle filter on; the top of the range, 90, is the value at which apply turns
    // it off.
    builder->setDouble(kFilterAngle, 85, 0);
    builder->addCheckBox(id("KeepOldData", kKeepOldData), translated("Keep Original Data"));
    builder->setBool(kKeepOldData, true);
    builder->endGroup();
    builder->endGroup();
}

void GenOrderPointsCmd::onToggle(int id, int) {
    if (id == kOutliersEnable || id == kSmoothEnable) refresh();
}

// Only greys the two fields. Their values stay, and apply passes them on together with the switch.
void GenOrderPointsCmd::refresh() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    d->setEnabled(kOutlierSpacing, d->getBool(kOutliersEnable), kAnyControlState);
    d->setEnabled(kSmoothRadius, d->getBool(kSmoothEnable), kAnyControlState);
}

// Sorts out the objects, then proposes the spacing from those that remain. False means that none
// can be worked on.
bool GenOrderPointsCmd::start() {
    initialized_ = false;
    applied_ = false;
    IGuiDialogBuilder* d = dialog();
    // Gathered first and dropped later, since dropping an object inside this loop would shift the
    // numbers it runs over.
    std::vector<INaxDocObject*> withoutLines;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points || !points->hasScanLines()) withoutLines.push_back(object(i));
    }
    // Also true with no objects at all (0 equals 0), so an empty command is refused too.
    if (static_cast<int>(withoutLines.size()) == objectCount()) {
        showMessage(IGuiSimpleDlg::kError, "No object has line-scan data.");
        return false;
    }
    if (d) {
        // A mere stand-by range: the field stays empty and greyed until initialize knows the
        // handlers' tolerances.
        d->setRange(kOrderMaxEdgeLength, 0, 1, 0.01, 4, 0);
        d->clearField(kOrderMaxEdgeLength);
        d->setEnabled(kOrderMaxEdgeLength, false, kAnyControlState);
    }
    if (!withoutLines.empty()) {
        showMessage(IGuiSimpleDlg::kWarning, "Objects without line-scan data will be skipped.");
        for (auto k = withoutLines.rbegin(); k != withoutLines.rend(); ++k)
            dropObject(*k);
    }
    // The proposed cell size: the geometric mean over the objects of
    // extent / sqrt(live point count). An object without extent (a single
    // position) has no say.
    double logSum = 0.0;
    int counted = 0;
    for (int k = 1; k <= objectCount(); ++k) {
        INaxDocObject* worked = object(k);
        INaxPoints* points = iNaxPoints(worked);
        const double extent = worked ? worked->extent(1) : 0.0;
        // Written as !(extent > 0.0) so that NaN is turned away as well; infinity needs the second
        // test.
        if (!points || !(extent > 0.0) || !std::isfinite(extent)) continue;
        const double n = points->liveCount();
        // Summing logarithms gives the geometric mean. Extents of 100 and 400 with 10000 points
        // each give 1 and 4, and so a mean of 2. The max keeps the divisor at 1 or more when an
        // object has no live points.
        logSum += std::log(extent / std::max(1.0, std::sqrt(n)));
        ++counted;
    }
    // With no usable object the proposal is 1, which also avoids a division by zero.
    const double estimate = counted > 0 ? std::exp(logSum / counted) : 1.0;
    if (d) {
        // An estimate of 2 allows spacings from 0.02 to 200.
        d->setRange(kOrderSpacing, estimate * 0.01, estimate * 100, estimate * 0.01, 4, 0);
        d->setDouble(kOrderSpacing, estimate, 0);
    }
    refresh();
    return true;
}

// Gives back the reference makeHandlers took for each entry. Calling it again is harmless, as the
// count is then 0.
void GenOrderPointsCmd::releaseHandlers() {
    for (int k = handlers_.count(); k >= 1; --k) {
        if (handlers_[k]) handlers_[k]->release();
        handlers_[k] = nullptr;
    }
    handlers_.setCount(0);
}

// All or nothing: either every object has its handler in the matching place, or the list is empty
// and the answer is false. Both pointers may be null; initialize wants the tolerances and the
// progress, while a repeated apply wants neither.
bool GenOrderPointsCmd::makeHandlers(double* spacingSum, LumProgressSplit* split) {
    releaseHandlers();
    for (int i = 1; i <= objectCount(); ++i) {
        IPtr<IPointLineHandler> handler = createByName<IPointLineHandler>();
        bool attached = false;
        if (handler) {
            // This reference belongs to the list. The local IPtr lets go of its own at the end of
            // the pass, and the stored pointer would be left without a hold.
            handler->addRef();
            handlers_.push(handler.get());
            handler->initialize();
            attached = handler->setPoints(iNaxPoints(object(i)));
        }
        // The failed handler is already in the list if it was made, so releaseHandlers covers it
        // too.
        if (!attached) {
            releaseHandlers();
            return false;
        }
        if (spacingSum) *spacingSum += handler->tolerance();
        // A false step ends the work early, and the handlers made so far go with it.
        if (split && !split->step()) {
            releaseHandlers();
            return false;
        }
    }
    return true;
}

// Does its work once after each start. If the handlers cannot be made, or the user aborts,
// initialized_ stays false and the next apply tries again.
void GenOrderPointsCmd::initialize() {
    if (initialized_) return;
    BusyIndicator busy(abortableBusyText("Initializing, %1 to abort...", __FILE__, __LINE__), 1);
    double sum = 0.0;
    {
        LumProgressSplit split(objectCount());
        if (!makeHandlers(&sum, &split)) return;
    }
    // The mean tolerance sets the scale of the edge length: 0.2 and 0.4 give 0.3, hence a range
    // from 0.15 to 15 and a proposal of 1.2.
    const double s = handlers_.count() > 0 ? sum / handlers_.count() : 0.0;
    if (IGuiDialogBuilder* d = dialog()) {
        d->setEnabled(kOrderMaxEdgeLength, true, kAnyControlState);
        d->setRange(kOrderMaxEdgeLength, s * 0.5, s * 50, s * 0.05, 4, 0);
        d->setDouble(kOrderMaxEdgeLength, s * 4, 0);
    }
    initialized_ = true;
    refresh();
}

void GenOrderPointsCmd::apply() {
    if (!initialized_) initialize();
    // Tested again because initialize reports failure only through this flag.
    if (!initialized_) return;
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    BusyIndicator busy(translated("Computing..."), 0);
    RenderSuspendGuard rendering;
    rendering.suspend();
    // The first apply uses the handlers from initialize. Later ones remove the former scans and
    // make new handlers, so that no handler processes its points twice.
    if (applied_) {
        removeCreated();
        if (!makeHandlers(nullptr, nullptr)) return;
    }
    for (int i = 1; i <= handlers_.count() && i <= objectCount(); ++i) {
        IPointLineHandler* h = handlers_[i];
        INaxDocObject* source = object(i);
        h->setDecimateEnabled(false);
        h->setDropCloseLinesEnabled(true);
        h->setOutliersEnabled(d->getBool(kOutliersEnable));
        h->setOutlierSpacingFactor(d->getDouble(kOutlierSpacing));
        h->setSmoothEnabled(d->getBool(kSmoothEnable));
        h->setSmoothRadiusFactor(static_cast<double>(d->getInt(kSmoothRadius)));
        h->setOrderEnabled(false);
        h->setMakeScans(true);
        h->setCellSize(d->getDouble(kOrderSpacing), true);
        h->setMaxEdge(d->getDouble(kOrderMaxEdgeLength), true);
        // The dialog works in degrees and the handler in radians: 45 becomes about 0.785.
        h->setMaxViewDeviation(d->getDouble(kOrderMaxViewDeviation) * (std::numbers::pi / 180));
        const double angle = d->getDouble(kFilterAngle);
        // 90 degrees switches the filter off; the default of 85 keeps it on, at about 1.484
        // radians.
        h->setAngleFilterEnabled(angle < 90);
        h->setAngleFilterAngle(angle * (std::numbers::pi / 180));
        // An object that fails is passed over with its source still visible, and the others are
        // processed all the same.
        if (!h->process(kMaxScans)) continue;
        if (h->scanLimitReached())
            showMessage(IGuiSimpleDlg::kWarning, "Not all data could be converted.");
        // takeScans hands over a reference with every scan, and each is released at the end of the
        // pass below, whether or not the builder took it.
        DynArray<INaxScan*> results;
        h->takeScans(results);
        const LumWString sourceName = source ? source->objectName() : LumWString::empty();
        SPtr<IPhaseService> phases = phaseService();
        for (int j = 1; j <= results.count(); ++j) {
            // A single scan keeps its source's name. Three scans from "Wall" become "Wall / 1",
            // "Wall / 2" and "Wall / 3".
            LumWString name = sourceName;
            if (results.count() > 1) {
                const LumWString number = LumWString::fromUtf8(std::to_string(j).c_str());
                translateMessage(name, "%1 / %2", &sourceName, &number);
            }
            SPtr<INaxObjectBuilder> builder;
            // The commit is reached only when both steps before it succeeded. Its object is noted
            // in created_, the only record by which removeCreated can find it again.
            if (builder && builder->create(phases ? phases->scanPhase() : nullptr, name, 1) &&
                builder->setGeometry(results[j]))
                if (INaxDocObject* made = builder->commit(1)) created_.push(made);
            results[j]->release();  // the builder holds what it keeps
            // Inside the loop over the scans, so a source that gave none stays visible.
            if (source && source->isVisible()) source->setVisible(0);
        }
    }
    // Set even when no scan came out, so that ok can tell a fruitless apply from none at all.
    applied_ = true;
    requestRedraw(0);
}

void GenOrderPointsCmd::removeCreated() {
    for (int k = 1; k <= created_.count(); ++k)
        removeObject(created_[k]);
    // Emptied so that a later call does not remove the same objects again.
    created_.setCount(0);
}

void GenOrderPointsCmd::showSources() {
    for (int i = 1; i <= objectCount(); ++i)
        if (INaxDocObject* source = object(i)) source->setVisible(1);
}

// The sources are shown first on every path, so those that are kept end up visible beside the new
// scans.
bool GenOrderPointsCmd::ok() {
    showSources();
    // OK keeps what Apply made. Without an Apply nothing was made and the
    // sources stay. When the lines gave no scan with these values the
    // command could not do what was asked: it fails, the sources kept.
    if (!applied_) return true;
    if (created_.count() == 0) {
        showMessage(IGuiSimpleDlg::kError,
                    "The scan lines gave no ordered scan with these values.");
        return false;
    }
    IGuiDialogBuilder* d = dialog();
    // Without a dialog the sources are kept, the choice that deletes nothing.
    const bool keep = d ? d->getBool(kKeepOldData) : true;
    if (!keep)
        for (int i = 1; i <= objectCount(); ++i)
            removeObject(object(i));
    return true;
}

// Removes what apply made before the sources reappear. Without an apply, only the visibility is
// set.
bool GenOrderPointsCmd::cancel() {
    if (applied_) removeCreated();
    showSources();
    return true;
}

// Lets go of the handlers only. The scans listed in created_ belong to the document by now.
void GenOrderPointsCmd::finish() {
    releaseHandlers();
}
