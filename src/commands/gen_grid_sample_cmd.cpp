/*
 * Thins the active scans to every n-th row and column while a dialog is open, so the user can try
 * one ratio after another. apply, ok and runScript all end in sampleTo, which resets the scans to
 * their full grids, checks that no scan would run empty, and samples through a tool object created
 * by name. factor_ holds what the scans now carry and refused_ the ratio last turned down;
 * together they decide whether a request does any work. start records display values and enters
 * the editing state, and finish restores the former and leaves the latter, so the two belong in a
 * pair.
 */
#include "commands/gen_grid_sample_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/lum_wstring_stack.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "grid/grid_sampler.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_scan.h"
#include "host_api/iscript_factory.h"
#include "host_api/istate_mgr.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_sampler.h"

namespace {

// Index k holds the text for factor k + 1, whose share of points is 1 / (k + 1)²: index 3 reads "1
// /  16" and samples with factor 4. A longer list needs a larger kLargestFactor, which also bounds
// the script's ratio.
constexpr const char* kRatios[GenGridSampleCmd::kLargestFactor] = {
    "1 /   1", "1 /   4", "1 /   9", "1 /  16", "1 /  25",
    "1 /  36", "1 /  49", "1 /  64", "1 /  81", "1 / 100"};
constexpr char kEditingState[] = "InteractiveEditing";
constexpr char kRatio[] = "ratio";

void setEditingState(bool enter) {
    SPtr<IStateMgr> states;
    if (!states) return;
    const LumCString name = LumCString::borrowed(kEditingState);
    if (enter)
        states->enterState(name);
    else
        states->leaveState(name);
}

// Whether sampling the scan with the factor leaves a point: the sampler the
// tool makes, by the name "IGrid_Sampler", walks the grid up to the first
// point it keeps, nothing changed. True when that sampler cannot answer
// (no such object, a scan it cannot take): the check then refuses nothing.
bool orderedSampleKeepsAPoint(INaxScan* scan, int factor) {
    // A separate sampler object is used for the question, so the scan itself is not touched. The
    // class pointer is fetched by name because keepsAPoint is called on Grid_Sampler, not on the
    // interface; another implementation leaves found null and counts as "keeps a point".
    IPtr<IGrid_Sampler> sampler = createByName<IGrid_Sampler>();
    if (!sampler || !sampler->setScan(scan->scanData(), scan->selection())) return true;
    void* found = nullptr;
    sampler->queryInterface(Grid_Sampler::kClassName, &found, false);
    return !found || static_cast<Grid_Sampler*>(found)->keepsAPoint(factor);
}

}  // namespace

GenGridSampleCmd::GenGridSampleCmd() {
    setText(translated("Ordered Sample"));
    setStateWord(3);
}

bool GenGridSampleCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenGridSampleCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("allObjectsEmpty") &&
           state->activeTypeIs("Scan");
}

void GenGridSampleCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    LumWStringStack ratios;
    for (const char* ratio : kRatios)
        ratios.push(translated(ratio));
    builder->addComboBox({LumCString::borrowed("Sampling"), kSampling}, translated("Sampling"),
                         &ratios, 0, 1, 0, 1, 0, 12, 0, 0);
    builder->endGroup();
    builder->endGroup();
}

bool GenGridSampleCmd::start() {
    savedFirst_.clear();
    savedSecond_.clear();
    factor_ = 1;
    refused_ = 0;
    for (int i = 1; i <= objectCount(); ++i) {
        // An object that is no scan still gets a 0 in both lists, so that object i stays at index
        // i - 1 when finish reads them.
        INaxScan* scan = iNaxScan(object(i));
        savedFirst_.push_back(scan ? scan->parameter(0) : 0);
        savedSecond_.push_back(scan ? scan->parameter(1) : 0);
    }
    // Entry 0 is factor 1, in step with factor_ as set above: the scans count as unsampled when
    // the dialog opens.
    if (IGuiDialogBuilder* d = dialog()) d->setInt(kSampling, 0);
    requestRedraw(0);
    setEditingState(true);
    return true;
}

void GenGridSampleCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    sampleTo(d ? d->getInt(kSampling) + 1 : 1);
}

// Example: with factor 2 applied, a request for 5 resets the scans and tests 5 on the full grids.
// If every scan keeps a point, 5 is sampled and factor_ becomes 5. If not, 2 is sampled again,
// factor_ stays 2 and refused_ becomes 5, so OK on the same entry answers false without a second
// message. A later successful 3 clears refused_.
bool GenGridSampleCmd::sampleTo(int wanted) {
    BusyIndicator busy(translated("Sampling..."));
    const int count = objectCount();
    if (wanted == factor_) return true;
    // Told once: the scans stay as they are.
    if (wanted == refused_) return false;
    // Every sampling starts from the full grids.
    if (factor_ > 1)
        for (int i = 1; i <= count; ++i)
            if (INaxScan* scan = iNaxScan(object(i))) scan->resetSampling();
    if (wanted > 1) {
        // The test has to follow the reset above: on grids still thinned by factor_ it would judge
        // the points left over, not those the new factor starts from.
        if (const int emptied = emptiedScan(wanted, count)) {
            // The full grid's size, then the previous sampling comes back.
            int rows = 0, columns = 0;
            scanGridSize(iNaxScan(object(emptied)), rows, columns);
            sampleScans(factor_, count);
            refused_ = wanted;
            return refuseEmptying(emptied, wanted, rows, columns);
        }
        sampleScans(wanted, count);
    }
    factor_ = wanted;
    refused_ = 0;
    notifyModelChanged();
    requestRedraw(0);
    return true;
}

void GenGridSampleCmd::sampleScans(int factor, int count) {
    // Factor 1 arrives here when a ratio is refused on unsampled scans; the reset grids are then
    // already the right state.
    if (factor <= 1) return;
    for (int i = 1; i <= count; ++i) {
        INaxScan* scan = iNaxScan(object(i));
        if (!scan) continue;
        IPtr<IPointGridSampler> sampler = createByName<IPointGridSampler>();
        if (!sampler) continue;
        sampler->attach(scan);
        sampler->sample(factor);
        scan->refreshDisplay(1);
    }
}

// Objects count from 1, which leaves 0 free to mean that no scan is emptied. A scan that has no
// points to begin with is passed over, so it cannot block the others.
int GenGridSampleCmd::emptiedScan(int factor, int count) {
    for (int i = 1; i <= count; ++i) {
        INaxScan* scan = iNaxScan(object(i));
        if (scan && scan->pointCount() > 0 && !orderedSampleKeepsAPoint(scan, factor)) return i;
    }
    return 0;
}

// The block is one larger than the factor, as it includes both bounding lines: factor 4 speaks of
// 5 rows and 5 columns.
bool GenGridSampleCmd::refuseEmptying(int i, int factor, int rows, int columns) {
    return refuse(
        "Ratio %1 keeps no point of %2 (%3 and %4): a point stays only where a block of %5 rows "
        "and %5 columns has points along its sides; every point would go.",
        decimalText(factor), objectNameText(object(i)), countText(rows, "%1 row", "%1 rows"),
        countText(columns, "%1 column", "%1 columns"), decimalText(factor + 1));
}

bool GenGridSampleCmd::ok() {
    IGuiDialogBuilder* d = dialog();
    // A refused ratio leaves the dialog open.
    if (!sampleTo(d ? d->getInt(kSampling) + 1 : 1)) return false;
    // With factor 1 the scans equal their full grids, so there is no edit to keep.
    endEdit(factor_ > 1);
    return true;
}

bool GenGridSampleCmd::cancel() {
    if (factor_ > 1) {
        BusyIndicator busy;
        const int count = objectCount();
        for (int i = 1; i <= count; ++i)
            if (INaxScan* scan = iNaxScan(object(i))) scan->resetSampling();
        // Back at 1, finish skips its loop over the saved display values.
        factor_ = 1;
    }
    endEdit(false);
    return true;
}

void GenGridSampleCmd::finish() {
    RenderSuspendGuard rendering;
    rendering.suspend();
    {
        BusyIndicator busy;
        if (factor_ > 1) {
            const int count = objectCount();
            // The second bound keeps the index inside the saved lists should there be more objects
            // now than at start.
            for (int i = 1; i <= count && i <= static_cast<int>(savedFirst_.size()); ++i) {
                INaxScan* scan = iNaxScan(object(i));
                if (!scan) continue;
                bool changed = false;
                for (int k : {0, 1}) {
                    const int saved = (k == 0 ? savedFirst_ : savedSecond_)[size_t(i - 1)];
                    // Values that did not change are not written, and a scan with both unchanged
                    // is spared the display refresh.
                    if (scan->parameter(k) == saved) continue;
                    scan->setParameter(k, saved);
                    changed = true;
                }
                if (changed) scan->refreshDisplay(1);
            }
        }
        setEditingState(false);
        notifyModelChanged();
    }
    // Drawing resumes after the inner block has ended the busy indicator and the model change has
    // been announced, and the redraw is asked for last.
    rendering.resume();
    requestRedraw(0);
}

IScriptCommand* GenGridSampleCmd::declareScript() {
    ScriptDeclaration script("ordered_sample");
    script.addInt(kRatio, 1, -1);
    return script.command();
}

bool GenGridSampleCmd::runScript(IScriptArgs* arguments, int, int) {
    // Missing arguments count as -1, which the range check below turns away before a run is begun.
    const int ratio = arguments ? arguments->getInt(LumCString::borrowed(kRatio)) : -1;
    // A ratio outside the list names no entry: nothing is sampled.
    if (ratio < 1 || ratio > kLargestFactor) return false;
    beginScriptRun();
    // Ratio 4 selects entry 3, and ok adds the 1 again to get factor 4.
    if (IGuiDialogBuilder* d = dialog()) d->setInt(kSampling, ratio - 1);
    // False when OK refused the ratio.
    return endScriptRun();
}

bool GenGridSampleCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    // Stores the factor, not the entry, so that runScript can subtract the 1 again.
    arguments->setInt(LumCString::borrowed(kRatio), d->getInt(kSampling) + 1);
    return true;
}
