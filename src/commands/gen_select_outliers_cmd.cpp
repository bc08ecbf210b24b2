/*
 * Selects the outliers of each active point object in two stages: a costly computation per object,
 * then a threshold that can change as often as wanted. start() only loads the sensitivity; the
 * first apply() or ok() runs compute(), and later changes just pass a new threshold to the
 * selectors. The flag computed_ separates the two stages, and wholeSet_ remembers the objects that
 * had nothing selected. As the selectors' cancel() keeps a selection and their finish() restores
 * the old one, ok() calls the former and cancel() the latter.
 */
#include "commands/gen_select_outliers_cmd.h"

#include <algorithm>
#include <cmath>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/idata_store.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_points.h"
#include "host_api/iscript_factory.h"
#include "tools/ipoint_outlier_selector.h"

namespace {

constexpr const char kSelectOutliersSource[] = "gen/gensamplecmd";
// The lines the missing services are reported with: fixed numbers, not
// places in this file.
constexpr int kOutliersLineSimpleDlg = 620;
constexpr int kOutliersLineThemeMgr = 665;

// The highest and lowest thresholds: 15 at sensitivity 0, 1.5 at 100.
constexpr double kTopThreshold = 15.0;
constexpr double kThresholdSpan = 15.0 * 0.9;

}  // namespace

GenSelectOutliersCmd::GenSelectOutliersCmd() {
    setText(translated("Select Outliers"));
}

GenSelectOutliersCmd::~GenSelectOutliersCmd() = default;

bool GenSelectOutliersCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

// Inverse of storedFromDialog(): a stored 45 gives 45 / 0.9 = 50, then 100 * 0.5^4 = 6.25. Stored
// values above 90 end at 100. The input must not be negative, since the even power would turn it
// into a positive sensitivity.
double GenSelectOutliersCmd::dialogFromStored(double s) {
    return 100.0 * std::pow(std::min(s / 0.9, 100.0) * 0.01, 4.0);
}

// The fourth root needs a value of 0 or more, as a negative base would give NaN. 6.25 becomes 90 *
// 0.5 = 45.
double GenSelectOutliersCmd::storedFromDialog(double v) {
    return 90.0 * std::pow(v * 0.01, 0.25);
}

// Higher sensitivity means a lower threshold, falling fastest near 0: sensitivity 6.25 gives 15 -
// 13.5 * 0.5 = 8.25, so half of the way is covered there.
double GenSelectOutliersCmd::thresholdOf(double v) {
    return kTopThreshold - kThresholdSpan * std::pow(v * 0.01, 0.25);
}

bool GenSelectOutliersCmd::validSensitivity(double v) {
    return std::isfinite(v) && v >= 0.0 && v <= 100.0;
}

bool GenSelectOutliersCmd::isEnabled(IComponentCommandState* state) {
    return pointCommandEnabled(state, false);
}

void GenSelectOutliersCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addEdit({LumCString::borrowed("Sensitivity"), kSensitivity}, translated("Sensitivity"),
                     1, 3, 2, 0, 0, 0);
    builder->setRange(kSensitivity, 0.0, 100.0, 0.2, 4, 0);
    builder->endGroup();
    builder->endGroup();
}

// Opens without computing, so the selections are untouched until the first apply() or ok().
bool GenSelectOutliersCmd::start() {
    computed_ = false;
    wholeSet_.reset();
    IGuiDialogBuilder* d = dialog();
    if (d) d->prepare(1);
    warnOfFewPoints(*this, kFewPoints,
                    translated("Point model contains too few points\nto successfully identify "
                               "outliers.\nResults may be inaccurate."),
                    kSelectOutliersSource, kOutliersLineSimpleDlg);
    SPtr<IDataStore> settings;
    bool found = false;
    double stored = settings ? settings->getDouble(kSettingsKey, &found) : 0.0;
    // A stored value the curves cannot take counts as absent.
    if (!found || !std::isfinite(stored) || stored < 0.0) stored = kDefaultStored;
    if (d) d->setDouble(kSensitivity, dialogFromStored(stored), 0);
    selectors_.releaseAll();
    requestRedraw(0);
    return true;
}

// A typed 120 counts as 100 and gives 1.5; with no dialog, or a value that is not finite,
// sensitivity 0 gives 15.
double GenSelectOutliersCmd::currentThreshold() {
    IGuiDialogBuilder* d = dialog();
    const double v = d ? d->getDouble(kSensitivity) : 0.0;
    // What the user typed may lie outside the range: the nearest end counts.
    return thresholdOf(std::isfinite(v) ? std::clamp(v, 0.0, 100.0) : 0.0);
}

// Runs once per start(); further calls return at once, so ok() can call it without checking.
void GenSelectOutliersCmd::compute() {
    if (computed_) return;
    BusyIndicator busy(abortableBusyText("Computing point to model distances... (Press %1 to exit)",
                                         kSelectOutliersSource, kOutliersLineThemeMgr),
                       1);
    const double threshold = currentThreshold();
    selectors_.releaseAll();
    const int n = objectCount();
    for (int i = 1; i <= n; ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        IPtr<IPointOutlierSelector> selector;
        if (points) selector = createByName<IPointOutlierSelector>();
        // Appended even when empty, so that position i in the list stays object i.
        selectors_.append(selector.get());
        if (!selector) continue;
        selector->attach(points);
        BitVector& selected = *points->selectedBits();
        const BitVector& deleted = *points->deletedBits();
        // Deleted points must not count as a selection: if only deleted points were selected, this
        // leaves none and the whole object is used below.
        if (selected.getNumSet() > 0 && deleted.getNumSet() > 0) selected.andNot(deleted);
        bool whole = false;
        // With nothing selected all live points are examined. The object is marked in wholeSet_,
        // whose size is n + 1 because objects count from 1, so that cancel() knows the full
        // selection was made here and not by the user.
        if (selected.getNumSet() == 0) {
            selected.setAll(points->pointCount());
            selected.andNot(deleted);
            if (!wholeSet_) wholeSet_ = std::make_unique<BitVector>(n + 1);
            wholeSet_->set(i);
            whole = true;
        }
        if (selector->select() != -1) {
            // Until now the bits held the points to examine; they are emptied before
            // setThreshold() brings in the outliers.
            selected.clearAll();
            selector->setThreshold(threshold);
            objectChanged(object(i), 0);
        } else {
            // Failed or cancelled: the selection as it was, no selector.
            selector->finish();
            selectors_.drop(i);
            // The selector gives back the full selection made above, so it is cleared, and the
            // mark goes as there is nothing left for cancel() to do.
            if (whole) {
                selected.clearAll();
                wholeSet_->clear(i);
            }
        }
    }
    notifyModelChanged();
    // Set even when some objects failed, so a later apply() does not try them again.
    computed_ = true;
    requestRedraw(0);
}

// The first call computes, and compute() already applies the current threshold; later calls only
// change the threshold.
void GenSelectOutliersCmd::apply() {
    if (computed_) {
        const double threshold = currentThreshold();
        for (int i = 1; i <= objectCount(); ++i) {
            if (IPointOutlierSelector* selector = selectors_.at(i)) {
                selector->setThreshold(threshold);
                objectChanged(object(i), 0);
            }
        }
    } else {
        compute();
    }
    requestRedraw(0);
    notifyModelChanged();
}

bool GenSelectOutliersCmd::ok() {
    BusyIndicator busy;
    // Has to be read before compute(), which sets the flag.
    const bool wasComputed = computed_;
    compute();
    const double threshold = currentThreshold();
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointOutlierSelector* selector = selectors_.at(i)) {
            if (!wasComputed) selector->setThreshold(threshold);
            selector->cancel();  // keeps the selection
            objectChanged(object(i), 0);
        }
    }
    IGuiDialogBuilder* d = dialog();
    SPtr<IDataStore> settings;
    const double v = d ? d->getDouble(kSensitivity) : 0.0;
    // Only a sensitivity within 0 to 100 is remembered. A typed 120 works as 100 for this
    // selection but is not stored.
    if (settings && validSensitivity(v)) settings->setDouble(0, kSettingsKey, storedFromDialog(v));
    return true;
}

bool GenSelectOutliersCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."));
    // Before any computation the list is empty and nothing needs restoring.
    for (int i = selectors_.count(); i >= 1; --i) {
        IPointOutlierSelector* selector = selectors_.at(i);
        if (!selector) continue;
        selector->finish();  // the selection at the computation comes back
        // Clearing comes after the selector's finish(), which would otherwise bring the full
        // selection back.
        if (wholeSet_ && wholeSet_->isSet(i)) {
            if (INaxPoints* points = iNaxPoints(object(i))) points->clearSelection();
        }
        objectChanged(object(i), 0);
    }
    return true;
}

// Drops what ok() and cancel() work with, so it has to come after them.
void GenSelectOutliersCmd::finish() {
    selectors_.releaseAll();
    wholeSet_.reset();
    endEdit(false);
    requestRedraw(0);
    notifyModelChanged();
}

// Before the first computation a change needs no action, because compute() reads the field itself.
void GenSelectOutliersCmd::onNumberChanged(int id, double, int) {
    if (id == kSensitivity && computed_) apply();
}

IScriptCommand* GenSelectOutliersCmd::declareScript() {
    ScriptDeclaration script("select_outliers");
    script.addReal("sensitivity", 1, -1.0);
    return script.command();
}

bool GenSelectOutliersCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    // Checked before the run begins: a refused value attaches nothing and
    // stores nothing.
    const double sensitivity = arguments->getReal(LumCString::borrowed("sensitivity"), 0);
    if (!validSensitivity(sensitivity)) return false;
    if (!beginScriptRun()) return false;
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kSensitivity, sensitivity, 0);
    // Called directly, since onNumberChanged() does nothing while no computation has been made.
    apply();
    return endScriptRun();
}

bool GenSelectOutliersCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    // Records the dialog's scale of 0 to 100, the one runScript() checks, and not the stored scale
    // that ends at 90.
    arguments->setReal(LumCString::borrowed("sensitivity"), d->getDouble(kSensitivity));
    return true;
}
