/*
 * Puts one sampler behind a dialog whose single number is the spacing. Starting the command reads
 * the object's measure, attaches the sampler and proposes an estimated spacing; typing and marker
 * picking then both write to the same field, which is where apply reads it. Apply hands the
 * sampler the spacing as a share of the measure and remembers the outcome, and ok runs apply once
 * more before it closes the edit. A script run sets the field and takes this same path, then reads
 * the remembered outcome, because ok answers true either way. The sampler is held from a
 * successful start until finish lets it go.
 */
#include "commands/gen_uniform_sample_cmd.h"

#include <cmath>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "host_api/igui_base_v2.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_points.h"
#include "host_api/ipoint_spacing_finder.h"
#include "host_api/iscript_factory.h"
#include "tools/ipoint_uniform_sampler.h"

namespace {

constexpr const char kUniformSampleSource[] = "gen/genuniformsamplecmd";

// The spacing field's range: this share of the objects' size up to it.
constexpr double kSmallestSizeShare = 1e-6;

// A length the sampler can work with.
bool validLength(double length) {
    // The finite test matters for infinity, which would pass the comparison alone; NaN fails both
    // tests.
    return std::isfinite(length) && length > 0.0;
}

}  // namespace

GenUniformSampleCmd::GenUniformSampleCmd()
    : markers_({kSelection, kFirstPoint, kSecondPoint}, MarkerPair::kSamplingCursors,
               kUniformSampleSource, 310) {
    setText(translated("Grid Sample"));
    markers_.setWidget(createByName<INaxMarkersWidget>(), MarkerPair::kMarkerStyle);
}

GenUniformSampleCmd::~GenUniformSampleCmd() {
    // By now finish must have released the sampler; one still held here means the command was
    // destroyed in the middle of its run.
    if (sampler_) naxAssert("!sampler_", kUniformSampleSource, 41);
}

bool GenUniformSampleCmd::queryInterface(const char* name, void* context, bool flag) {
    // Asks for the class itself first, then the script interface, then the base's own interfaces.
    // The cast passes the pointer as adjusted to the IScriptable base, which need not equal this.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenUniformSampleCmd::isEnabled(IComponentCommandState* state) {
    return pointCommandEnabled(state, true);
}

void GenUniformSampleCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->addEdit({LumCString::borrowed("Size"), kSize}, translated("Spacing"), 3, 1, 3, 0, 0,
                     0);
    // Sections depend on the builder offering this second interface. The closing call is guarded
    // by the same pointer, so the two calls stay paired on a builder without it.
    QueryCast<IGuiBaseV2> sections(builder);
    if (sections) sections->beginSection();
    builder->beginCheckGroup({LumCString::borrowed("Selection"), kSelection}, 1,
                             translated("Define Spacing by Selection"), 1);
    builder->beginIndent();
    builder->addRadioItem({LumCString::borrowed("FirstPoint"), kFirstPoint},
                          translated("Define First Point"), -1);
    builder->addRadioItem({LumCString::borrowed("SecondPoint"), kSecondPoint},
                          translated("Define Second Point"), -1);
    builder->endIndent();
    builder->endGroup();
    if (sections) sections->endSection();
    builder->endGroup();
    builder->endGroup();
}

bool GenUniformSampleCmd::start() {
    IGuiDialogBuilder* d = dialog();
    if (d) d->prepare(1);
    // Every check comes before anything is attached: a start that answers
    // false leaves nothing to undo.
    const double documentMeasure = measure(2);
    // The measure later divides the spacing and sets the field's range, so zero or NaN must be
    // stopped here.
    if (!validLength(documentMeasure)) return false;
    INaxDocObject* current = currentObject();
    INaxPoints* points = iNaxPoints(current);
    if (!points) return false;
    measure_ = documentMeasure;

    QueryCast<INaxProgressObject> progress(points);
    if (progress) progress->setRangePercent(0, 100);
    // The estimate just seeds the dialog field. Without a finder it stays 0 and the start goes on.
    double estimate = 0.0;
    {
        SPtr<IPointSpacingFinder> finder;
        if (finder) {
            finder->setPoints(points);
            estimate = finder->spacing(1);
        }
    }
    if (progress) progress->endReport();

    IPtr<IPointUniformSampler> sampler = createByName<IPointUniformSampler>();
    // The sampler stays in a local until it has taken the points. After a refused attach the
    // member is still null, so the null tests in apply, ok and cancel hold.
    if (!sampler || !sampler->attach(points)) return false;
    sampler_ = sampler;

    if (d) {
        // With a measure of 2.0 the field runs from 0.000002 to 2.0. The range is set before the
        // estimate is put into the field.
        d->setRange(kSize, measure_ * kSmallestSizeShare, measure_, measure_ * 0.0005, 4, 0);
        d->setDouble(kSize, estimate, 0);
        d->setBool(kSelection, false);
        d->setBool(kFirstPoint, true);
    }
    markers_.showUnder(objectNode(current));
    {
        SPtr<IGuiCursor> cursor;
        if (cursor) cursor->push(this, cursor->current(0), 0);
    }
    refresh();
    // No valid length equals -1, so the first apply sees a changed spacing and samples.
    size_ = lastSize_ = -1.0;
    lastSampleSucceeded_ = true;
    return true;
}

void GenUniformSampleCmd::refresh() {
    if (IGuiDialogBuilder* d = dialog()) markers_.refresh(*d, this);
}

void GenUniformSampleCmd::onToggle(int id, int) {
    if (id == kSelection) {
        // Markers from an earlier selection are dropped on either change of the check box, so that
        // a measured distance comes from points picked afterwards.
        if (INaxMarkersWidget* widget = markers_.widget()) widget->clear();
        requestRedraw(0);
        refresh();
    } else if (id == kFirstPoint || id == kSecondPoint) {
        refresh();
    }
}

void GenUniformSampleCmd::onNumberChanged(int id, double, int) {
    IGuiDialogBuilder* d = dialog();
    if (id != kSize || !d) return;
    // A typed spacing ends the definition by selection.
    const bool bySelection = d->getBool(kSelection);
    d->setBool(kSelection, false);
    refresh();
    if (bySelection) requestRedraw(0);
}

void GenUniformSampleCmd::onMouseUp(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    if (!d || !markers_.placing(*d)) return;
    markers_.place(event, *d);
    // Both markers placed: their distance is the spacing.
    INaxMarkersWidget* widget = markers_.widget();
    // With one marker placed the spacing field keeps its value. The new distance is in model
    // units, like a typed spacing, and reaches the sampler at the next apply.
    if (widget && widget->isComplete())
        d->setDouble(kSize, (widget->position(0) - widget->position(1)).length(), 0);
    requestRedraw(0);
    markers_.switchPoint(*d, this);
}

void GenUniformSampleCmd::onEvent(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    if (d && markers_.switchRequested(event, *d)) markers_.switchPoint(*d, this);
}

void GenUniformSampleCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d || !sampler_) return;
    // The previous spacing is kept for the comparison two lines down. Applying 0.01 twice samples
    // the first time (-1 against 0.01) and returns early the second time, leaving
    // lastSampleSucceeded_ as the first pass set it.
    lastSize_ = size_;
    size_ = d->getDouble(kSize);
    if (size_ == lastSize_) return;
    // The dialog may hold what the user typed: a spacing that is not a
    // finite length above 0 is not handed to the sampler, and the next
    // apply samples again.
    if (!validLength(size_)) {
        lastSize_ = size_ = -1.0;
        lastSampleSucceeded_ = false;
        return;
    }
    bool sampled = false;
    {
        const LumWString text = abortableBusyText("Performing uniform sample, %1 to abort...",
                                                  kUniformSampleSource, 228);
        BusyIndicator busy(text, 1);
        // The sampler gets a share, not a length: a spacing of 0.01 on a measure of 2.0 is passed
        // as 0.005.
        sampled = sampler_->sample(size_ / measure_);
    }
    // A failed or aborted sample has been undone by the sampler.
    if (!sampled) lastSize_ = size_ = -1.0;
    lastSampleSucceeded_ = sampled;
    requestRedraw(0);
    notifyModelChanged();
}

bool GenUniformSampleCmd::ok() {
    // Samples a spacing that was entered but not applied yet; one already applied costs nothing.
    // This must come before the sampler's finish, which closes its work on the points.
    apply();
    if (sampler_) sampler_->finish();
    if (INaxDocObject* current = currentObject()) current->endChange(0);
    endEdit(true);
    notifyModelChanged();
    return true;
}

bool GenUniformSampleCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."));
    // The sampler puts its points back before the edit is ended as not kept.
    if (sampler_) sampler_->reset();
    endEdit(false);
    return true;
}

void GenUniformSampleCmd::finish() {
    {
        // Takes back the cursor pushed in start, under the same owner.
        SPtr<IGuiCursor> cursor;
        if (cursor) cursor->pop(this, 0);
    }
    if (clearSelectionAtFinish_)
        if (INaxPoints* points = iNaxPoints(currentObject())) points->clearSelection();
    // Needed before destruction, as the destructor asserts that no sampler is left.
    sampler_.release();
    notifyModelChanged();
    requestRedraw(0);
}

IScriptCommand* GenUniformSampleCmd::declareScript() {
    ScriptDeclaration script("uniform_sample");
    script.addReal("size", 1, -1.0);
    return script.command();
}

bool GenUniformSampleCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    // Checked before the run begins: a refused size attaches nothing.
    const double size = arguments->getReal(LumCString::borrowed("size"), 0);
    if (!validLength(size)) return refuse("size: %1 is not a length above 0", numberText(size));
    if (!beginScriptRun()) return false;
    // The size takes the range its dialog's field takes (which keeps the
    // sampler's cells within what it can index), told in the words a
    // refused field's value is told in; nothing is sampled.
    const double smallest = measure_ * kSmallestSizeShare;
    if (!(size >= smallest && size <= measure_))
        return refuse("size: '%1' is out of its range (%2 to %3) for these objects.",
                      numberText(size), numberText(smallest), numberText(measure_));
    if (IGuiDialogBuilder* d = dialog()) d->setDouble(kSize, size, 0);
    // Ending the run calls ok, which applies: the unset size makes it sample.
    size_ = -1.0;
    // Set to false beforehand so that a run in which apply returns without sampling, for instance
    // with no dialog, does not pass for a success.
    lastSampleSucceeded_ = false;
    const bool ended = endScriptRun();
    return ended && lastSampleSucceeded_;
}

bool GenUniformSampleCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    // Records the field's value in model units under the name runScript reads, so a replay on an
    // object with another measure keeps the length, not the share.
    arguments->setReal(LumCString::borrowed("size"), d->getDouble(kSize));
    return true;
}
