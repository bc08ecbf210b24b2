/*
 * Two point commands work along the scan lines of the active objects: one holds a session that can
 * be tried and undone, the other does its work in a single pass on OK. The first fills an array of
 * resamplers in start, slot k standing for object k, and apply, undo, OK and cancel work on that
 * array until finish empties it. Its apply leaves the outcome of a run in fields, from which ok
 * chooses between committing and a message. The second keeps nothing between calls: its ok counts
 * successes, gathers the names of refused objects and decides at the end.
 */
#include "commands/gen_resample_points_cmds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_points.h"
#include "host_api/iscript_factory.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_line_tools.h"
#include "tools/ipoint_resampler.h"
#include "tools/point_line_interpolator.h"
#include "tools/point_resampler.h"

namespace {

// The view event of the host's undo key.
constexpr int kUndoKeyEvent = 294;
// The spacing proposed when no object gives estimates.
constexpr double kDefaultSpacing = 0.0005;

// A null state counts as not enabled; that test comes first because the flags are read through the
// pointer.
bool scanLinePointsEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           !state->flag("allObjectsEmpty") && state->flag("hasPointScanLines");
}

}  // namespace

// ---- Interpolate Scanlines ---------------------------------------------------------

GenResamplePointsCmd::GenResamplePointsCmd() {
    setText(translated("Interpolate Scanlines"));
}

GenResamplePointsCmd::~GenResamplePointsCmd() {
    releaseAll();
}

// The tests run in order and stop at the first match. The cast selects the IScriptable base, which
// may lie at another address than the command itself because the inheritance is virtual.
bool GenResamplePointsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenResamplePointsCmd::isEnabled(IComponentCommandState* state) {
    return scanLinePointsEnabled(state);
}

void GenResamplePointsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Parameters"), 1);
    builder->addEdit({LumCString::borrowed("Spacing"), kSpacing}, translated("Spacing"), 3, 1, 3, 0,
                     0, 0);
    builder->endGroup();
    builder->endGroup();
}

namespace {

// Why the resampler's last run answered false.
PointResampler::Refusal refusalOf(IPointResampler* resampler) {
    // The reason is read from the concrete class, so the object is asked for that class by name.
    // The answer arrives as void*, which makes the cast below right only while that name is
    // answered with a PointResampler pointer. A null resampler or an unanswered name gives a
    // default Refusal.
    void* found = nullptr;
    if (resampler) resampler->queryInterface(PointResampler::kClassName, &found, false);
    return found ? static_cast<PointResampler*>(found)->refusal() : PointResampler::Refusal();
}

// A count of points as a whole number (in three figures from 1e15 on).
LumWString countText(double count) {
    char text[32];
    // A count of 65536 gives "65536" and 2.5e15 gives "2.5e+15"; changing the format at 1e15 keeps
    // the text well inside the buffer however large the count is.
    std::snprintf(text, sizeof text, count < 1e15 ? "%.0f" : "%.3g", count);
    return LumWString::fromUtf8(text);
}

}  // namespace

// Gives back the reference held by each filled slot. Setting the count to 0 makes a repeated call
// harmless, which matters because start, finish and the destructor all come through here.
void GenResamplePointsCmd::releaseAll() {
    for (int k = resamplers_.count(); k >= 1; --k) {
        if (resamplers_[k]) resamplers_[k]->release();
        resamplers_[k] = nullptr;
    }
    resamplers_.setCount(0);
}

void GenResamplePointsCmd::changed() {
    notifyModelChanged();
    requestRedraw(0);
}

bool GenResamplePointsCmd::start() {
    // The objects are checked before beginActive, so one unsuitable object ends the start before a
    // resampler is made or the dialog is touched. An object without a point set is treated like
    // one without lines.
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (points && points->hasScanLines()) continue;
        SPtr<IGuiSimpleDlg> messages;
        if (messages)
            messages->showMessage(IGuiSimpleDlg::kError, translated("No scanline data found."),
                                  LumWString::fromUtf8(" "), 0, 0, 0);
        return false;
    }
    beginActive();
    lastSpacing_ = 0.0;
    resampled_ = 0;
    firstRefused_ = LumWString();
    IGuiDialogBuilder* d = dialog();
    const double m = measure(2);
    const double lo = m * 0.00002;
    if (d) {
        d->setRange(kSpacing, lo, m, m * 0.000001, 4, 0);
        d->setDouble(kSpacing, m * 0.0005, 0);
    }
    releaseAll();
    double sumA = 0.0, sumB = 0.0;
    int countA = 0, countB = 0;
    for (int i = 1; i <= objectCount(); ++i) {
        IPtr<IPointResampler> resampler = createByName<IPointResampler>();
        IPointResampler* held = resampler.get();
        // The array stores bare pointers, so it needs a reference of its own that outlives the
        // local IPtr. A resampler that could not be made is still pushed as null: without that
        // slot, k would no longer match object(k) in apply.
        if (held) held->addRef();
        resamplers_.push(held);
        if (!held) continue;
        held->attach(iNaxPoints(object(i)));
        double a = 0.0, b = 0.0;
        held->measureLines(a, b);
        // The two measures have separate counts, so an object that gives just one of them still
        // adds to that mean and does not pull the other one down.
        if (a > 0.0) sumA += a, ++countA;
        if (b > 0.0) sumB += b, ++countB;
    }
    double estimate = kDefaultSpacing;
    // With point spacings 0.001 and 0.003 (mean 0.002) and one line distance of 0.008, the
    // estimate is sqrt(0.008 * 0.002) = 0.004.
    if (countA >= 1 && countB >= 1) estimate = std::sqrt((sumB / countB) * (sumA / countA));
    if (d) {
        // The first range came from the measure alone and might not contain the estimate, so it is
        // widened before the value is set. For an estimate of 0.004 and a measure of 1 it runs
        // from 0.00002 to 1 in steps of 0.0002.
        d->setRange(kSpacing, std::min(lo, estimate / 5), std::max(m, estimate * 5), estimate / 20,
                    4, 0);
        d->setDouble(kSpacing, estimate, 0);
    }
    return true;
}

void GenResamplePointsCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    const double spacing = d->getDouble(kSpacing);
    // Pressing OK after an apply with the same spacing does not resample again; the result fields
    // then still describe the earlier run.
    if (spacing == lastSpacing_) return;
    {
        // The block ends the busy text and the progress split before the model change is
        // announced.
        BusyIndicator busy(translated("Resampling..."));
        LumProgressSplit split(resamplers_.count());
        firstRefused_ = LumWString();
        refusal_ = PointResampler::Refusal();
        cancelled_ = false;
        resampled_ = 0;
        for (int k = 1; k <= resamplers_.count(); ++k) {
            // A resampler that answers false left its object as it was: the
            // spacing is too fine for its lines, or the user cancelled (the
            // apply then stops).
            if (resamplers_[k] && resamplers_[k]->resample(spacing)) {
                ++resampled_;
            } else if (resamplers_[k]) {
                const PointResampler::Refusal why = refusalOf(resamplers_[k]);
                if (why.kind == PointResampler::Refusal::kCancelled) {
                    cancelled_ = true;
                    break;
                }
                // Just the first refusal is kept, name and reason together, so that the message in
                // ok speaks of one object. Later objects are still tried at this spacing.
                if (firstRefused_.isEmpty()) {
                    firstRefused_ = objectNameText(object(k));
                    refusal_ = why;
                }
            }
            split.step();
        }
    }
    ++runs_;
    changed();
    lastSpacing_ = spacing;
}

bool GenResamplePointsCmd::ok() {
    apply();
    // A cancelled run put every object back: nothing to refuse.
    if (cancelled_) {
        endEdit(false);
        return false;
    }
    // A run that resampled no object changed nothing: it fails and says
    // why, the objects as they were.
    if (resampled_ == 0 && !firstRefused_.isEmpty()) {
        // The edit is closed as failed before the message is shown. With at least one object
        // resampled this branch is skipped, and ok goes on to commit even if others refused.
        endEdit(false);
        IGuiDialogBuilder* d = dialog();
        const LumWString spacing = numberText(d ? d->getDouble(kSpacing) : 0.0);
        if (refusal_.kind == PointResampler::Refusal::kTooManyPoints)
            return refuse(
                "spacing: %1 is too fine for the scan lines of %2: the gaps between them would "
                "take %3 new points, more than memory holds",
                spacing, firstRefused_, countText(refusal_.count));
        return refuse(
            "spacing: %1 is too fine for the scan lines of %2: a gap between two lines would "
            "take %3 points, more than a line may hold (65535)",
            spacing, firstRefused_, countText(refusal_.count));
    }
    for (int k = 1; k <= resamplers_.count(); ++k)
        if (resamplers_[k]) resamplers_[k]->commit();
    endEdit(true);
    return true;
}

bool GenResamplePointsCmd::cancel() {
    {
        BusyIndicator busy(translated("Restoring initial state..."));
        for (int k = 1; k <= resamplers_.count(); ++k)
            if (resamplers_[k]) resamplers_[k]->restore();
    }
    changed();
    return true;
}

void GenResamplePointsCmd::onEvent(IGuiEvent* event) {
    if (!event || event->code() != kUndoKeyEvent) return;
    for (int k = 1; k <= resamplers_.count(); ++k)
        if (resamplers_[k]) resamplers_[k]->restoreAgain();
    changed();
    // A spacing taken from the dialog's positive range never equals -1, so the next apply passes
    // its equality test and resamples even with an unchanged field.
    lastSpacing_ = -1.0;
}

void GenResamplePointsCmd::finish() {
    releaseAll();
    endActive();
}

IScriptCommand* GenResamplePointsCmd::declareScript() {
    ScriptDeclaration script("interpolate_scanlines");
    script.addReal("spacing", 1, -1.0);
    return script.command();
}

bool GenResamplePointsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    const double spacing = arguments->getReal(LumCString::borrowed("spacing"), 0);
    // The finite test is needed besides the comparison, since a NaN is not <= 0 and would pass it.
    if (!std::isfinite(spacing) || spacing <= 0.0)
        return refuse("spacing: %1 is not a length above 0", numberText(spacing));
    if (!beginScriptRun()) return false;
    // The spacing goes in after the run has begun, because start writes its own estimate into the
    // same field and would overwrite it.
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kSpacing, spacing, 0);
    return endScriptRun();
}

bool GenResamplePointsCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    arguments->setReal(LumCString::borrowed("spacing"), d->getDouble(kSpacing));
    return true;
}

// ---- Interpolate Points ------------------------------------------------------------

GenInterpolatePointsCmd::GenInterpolatePointsCmd() {
    setText(translated("Interpolate Points"));
}

bool GenInterpolatePointsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenInterpolatePointsCmd::isEnabled(IComponentCommandState* state) {
    return scanLinePointsEnabled(state);
}

void GenInterpolatePointsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Parameters"), 1);
    builder->addEdit({LumCString::borrowed("Spacing"), kSpacing}, translated("Spacing"), 3, 1, 3, 0,
                     0, 0);
    builder->setRange(kSpacing, 0.00001, 0.001, 0.00001, 4, 0);
    builder->setDouble(kSpacing, 0.0001, 0);
    builder->addEdit({LumCString::borrowed("GapWidth"), kGapWidth}, translated("GapWidth"), 3, 1, 3,
                     0, 0, 0);
    builder->setRange(kGapWidth, 0.00002, 0.001, 0.00001, 4, 0);
    builder->setDouble(kGapWidth, 0.0002, 0);
    builder->endGroup();
    // The work is done in ok alone, so there is nothing for an Apply button to do.
    builder->showControl(kApplyButtonId, false);
}

bool GenInterpolatePointsCmd::ok() {
    IGuiDialogBuilder* d = dialog();
    // Without a dialog the values fall back to the ones buildDialog proposes.
    const double spacing = d ? d->getDouble(kSpacing) : 0.0001;
    const double gap = d ? d->getDouble(kGapWidth) : 0.0002;
    // The objects whose lines the interpolator refused (a line would pass
    // the 65535 points a scan line can number at this spacing): nothing of
    // theirs changes. A run that changed no object fails and says why.
    LumWString refused;
    PointLineInterpolator::Refusal first;  // the first refusal's count
    int done = 0;
    for (int i = 1; i <= objectCount(); ++i) {
        IPtr<IPointLineInterpolator> interpolator = createByName<IPointLineInterpolator>();
        if (!interpolator) continue;
        interpolator->attach(iNaxPoints(object(i)));
        if (interpolator->run(spacing, gap)) {
            ++done;
            continue;
        }
        // Names are joined as "A, B", while the reason and count are fetched for the first refused
        // object only, before its interpolator goes out of scope.
        if (!refused.isEmpty()) {
            refused.append(LumWString::fromUtf8(", "));
        } else {
            void* found = nullptr;
            interpolator->queryInterface(PointLineInterpolator::kClassName, &found, false);
            if (found) first = static_cast<PointLineInterpolator*>(found)->refusal();
        }
        refused.append(objectNameText(object(i)));
    }
    // Of three objects with one refused, done is 2: the edit is kept and a warning names the
    // third. If no interpolator could be made, both done and the name list stay empty and the
    // method answers true.
    if (done == 0 && !refused.isEmpty()) {
        endEdit(false);
        // The arguments follow the placeholder numbers, not their place in the sentence: %2 stands
        // before %1 here, yet the names are passed first.
        if (first.kind == PointLineInterpolator::Refusal::kTooManyPoints)
            return refuse(
                "no object was interpolated: with points %2 apart the lines of %1 would hold "
                "%3 points, more than memory holds",
                refused, numberText(spacing), countText(first.count));
        if (first.kind == PointLineInterpolator::Refusal::kTooManyOnALine)
            return refuse(
                "no object was interpolated: the lines of %1 cannot take points %2 apart "
                "(a line would hold %3; a scan line holds at most 65535 points)",
                refused, numberText(spacing), countText(first.count));
        // Reached when the first refusal carries neither of the two kinds above, so the text gives
        // no count.
        return refuse(
            "no object was interpolated: the lines of %1 cannot take points %2 apart "
            "(a scan line holds at most 65535 points)",
            refused, numberText(spacing));
    }
    if (!refused.isEmpty()) {
        LumWString text;
        // Held in a variable because translateMessage is given the addresses of its texts.
        const LumWString apart = numberText(spacing);
        translateMessage(text,
                         "%1 was left as it was: its lines cannot take points %2 apart (a scan "
                         "line holds at most 65535 points)",
                         &refused, &apart);
        SPtr<IGuiSimpleDlg> messages;
        if (messages)
            messages->showMessage(IGuiSimpleDlg::kWarning, text, LumWString::space(), 0, 0, 0);
    }
    endEdit(true);
    return true;
}
