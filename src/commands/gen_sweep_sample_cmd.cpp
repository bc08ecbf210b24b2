/*
 * Thins points to a spacing that is typed, measured between two markers, or searched for so that a
 * target number of points remains. start drops objects too small to thin, estimates a spacing and
 * fills the dialog; compacting the points and attaching one sampler per object waits in prepare
 * for the first apply. apply then samples the objects directly or through searchTarget, and
 * lastApplyOk_ tells ok and runScript whether that worked. samplers_ and compacted_ are indexed
 * like the objects, from 1, and the last target is remembered so that an unchanged search is not
 * repeated.
 */
#include "commands/gen_sweep_sample_cmd.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/box3.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scene_node.h"
#include "host_api/ipoint_spacing_finder.h"
#include "host_api/iscript_factory.h"
#include "runtime/lum_progress_split.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_history_state.h"
#include "tools/ipoint_sweep_sampler.h"
#include "tools/point_sweep_sampler.h"
#include "tools/point_tool_frame.h"

namespace {

constexpr const char kSweepSampleSource[] = "gen/gensweepsamplecmd";
// The dialog's OK and Apply buttons.
// Priorities run 0..10, a tenth of a weight each.
constexpr int kMaxPriority = 10;

// dx dy + dx dz + dy dz of the box around the object's selected points
// (all its live points when none is selected).
double selectionArea(INaxPoints& points) {
    // The result is half the surface of the box: sides 2, 3 and 4 give 6 + 8 + 12 = 26, and a flat
    // box with sides 2, 3 and 0 gives 6. A selection without set bits counts as none.
    Box3 box;
    BitVector* selected = points.selectedBits();
    if (selected && selected->getNumSet() > 0)
        box.addPoints(*points.positions(), selected, false);
    else
        box = liveBounds(points);
    if (box.isEmpty()) return 0.0;
    const double dx = box.max.x - box.min.x;
    const double dy = box.max.y - box.min.y;
    const double dz = box.max.z - box.min.z;
    return dx * dy + dx * dz + dy * dz;
}

bool validPriority(int value) {
    return value >= 0 && value <= kMaxPriority;
}

}  // namespace

GenSweepSampleCmd::GenSweepSampleCmd()
    : markers_({kBySelection, kFirstPoint, kSecondPoint}, MarkerPair::kSamplingCursors,
               kSweepSampleSource, 212) {
    setText(translated("Uniform Sample"));
    markers_.setWidget(createByName<INaxMarkersWidget>(), MarkerPair::kMarkerStyle);
    // The spacing is measured in the world, where the objects are shown.
    markers_.setWorldCoordinates(true);
}

GenSweepSampleCmd::~GenSweepSampleCmd() = default;

bool GenSweepSampleCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenSweepSampleCmd::isEnabled(IComponentCommandState* state) {
    return pointCommandEnabled(state, false);
}

void GenSweepSampleCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    auto id = [](const char* key, int n) { return GuiControlId{LumCString::borrowed(key), n}; };
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Input"), 1);
    builder->addRadioItem(id("ByNumber", kByNumber), translated("Absolute"), -1);
    builder->beginIndent();
    // The ranges of this field and of the target are set in start, since they depend on the
    // objects.
    builder->addEdit(id("MaxSpacing", kMaxSpacing), translated("Spacing"), 3, 1, 3, 0, 0, 0);
    builder->endIndent();
    builder->addRadioItem(id("BySelection", kBySelection),
                          translated("Define Spacing by Selection"), -1);
    builder->beginIndent();
    builder->addRadioItem(id("FirstPoint", kFirstPoint), translated("First Point"), -1);
    builder->addRadioItem(id("SecondPoint", kSecondPoint), translated("Second Point"), -1);
    builder->endIndent();
    builder->addRadioItem(id("ByTarget", kByTarget), translated("Define Spacing by Target"), -1);
    builder->beginIndent();
    builder->addEdit(id("TargetPoints", kTargetPoints), translated("Points"), 3, 1, 1, 0, 0, 0);
    builder->endIndent();
    builder->endGroup();
    builder->beginGroup(1, translated("Optimize"), 1);
    builder->addLabel(translated("Curvature Priority"), 0, 0, 0, 0, 0);
    builder->beginRow(0, LumWString::empty(), 1);
    builder->addLabel(translated("Min"), 0, 0, 0, 0, 0);
    builder->addSlider(id("Curvature", kCurvature), 0, 0);
    builder->setIntRange(kCurvature, 0, kMaxPriority, 1);
    builder->setSliderMode(kCurvature, 1);
    builder->addLabel(translated("Max"), 0, 0, 0, 0, 0);
    builder->endGroup();
    builder->addStaticText(id("ColorLabel", kColorLabel), translated("Color Priority"), 0, 0, 0, 0,
                           0);
    builder->beginRow(0, LumWString::empty(), 1);
    builder->addStaticText(id("ColorMin", kColorMin), translated("Min"), 0, 0, 0, 0, 0);
    builder->addSlider(id("Color", kColor), 0, 0);
    builder->setIntRange(kColor, 0, kMaxPriority, 1);
    builder->setSliderMode(kColor, 1);
    builder->addStaticText(id("ColorMax", kColorMax), translated("Max"), 0, 0, 0, 0, 0);
    builder->endGroup();
    builder->addCheckBox(id("PreserveBoundary", kPreserveBoundary), translated("Keep Boundary"));
    builder->setBool(kPreserveBoundary, false);
    builder->endGroup();
    builder->endGroup();
}

int GenSweepSampleCmd::pointTotal(int i) {
    INaxPoints* points = iNaxPoints(object(i));
    if (!points) return 0;
    // As soon as one point is selected, only the selection counts. start uses this for the total,
    // and the target search uses it again after a trial to see how many points are left.
    const int selected = points->selectedCount();
    return selected >= 1 ? selected : points->liveCount();
}

bool GenSweepSampleCmd::start() {
    samplers_.releaseAll();
    compacted_.clear();
    IGuiDialogBuilder* d = dialog();
    if (d) d->prepare(1);
    if (INaxMarkersWidget* widget = markers_.widget()) {
        widget->clear();
        if (INaxSceneNode* node = sceneNode())
            if (INaxSceneNode* display = widget->displayNode()) node->addChild(display);
    }
    // Objects with fewer than 2 points have nothing to thin.
    for (int i = objectCount(); i >= 1; --i) {
        // Walking down from the last object keeps the numbers of those still to visit valid when
        // one is dropped; the count is read afresh afterwards.
        INaxPoints* points = iNaxPoints(object(i));
        if (!points || points->liveCount() < 2) dropObject(object(i));
    }
    const int n = objectCount();
    if (n == 0) return false;

    // Added up in 64 bits and cut to INT_MAX further down, because the dialog takes an int.
    long long total = 0;
    double spacingSum = 0.0;
    bool colours = false;
    {
        LumProgressSplit split(n);
        for (int i = 1; i <= n; ++i) {
            INaxPoints* points = iNaxPoints(object(i));
            total += pointTotal(i);
            SPtr<IPointSpacingFinder> finder;
            if (finder && points) {
                finder->setPoints(points);
                spacingSum += finder->spacing(1);
            }
            if (points && points->positions() && points->positions()->hasColors()) colours = true;
            split.step();
        }
    }
    // The mean over the objects; one without a finder or points adds 0 to the sum but still counts
    // in n.
    estimate_ = spacingSum / n;
    // Written as a negated comparison so that NaN fails it too. The substitute is a millionth of
    // the measure, which is taken as at least 1: a measure of 250 gives 0.00025, one of 0.2 gives
    // 0.000001.
    if (!(estimate_ > 0.0) || !std::isfinite(estimate_))
        estimate_ = std::max(measure(1), 1.0) * 1e-6;
    const int count = static_cast<int>(std::min<long long>(total, INT_MAX));
    total_ = count;
    if (d) {
        // An estimate of 0.5 gives a field that runs from 0.0005 to 50.
        d->setRange(kMaxSpacing, estimate_ * 0.001, estimate_ * 100, estimate_ * 0.01, 4, 0);
        d->setDouble(kMaxSpacing, estimate_, 0);
        d->setIntRange(kTargetPoints, 0, count, count / 100);
        d->setInt(kTargetPoints, count);
        // The radio items have to be set before refresh, which greys the fields by them.
        choose(kByNumber);
        d->setBool(kFirstPoint, true);
        for (int id : {kColor, kColorLabel, kColorMin, kColorMax})
            d->setEnabled(id, colours, kAnyControlState);
    }
    refresh();
    // A target in use is at least 1, so -1 matches none and forces the next search.
    lastTarget_ = -1;
    // A new start makes the next apply run prepare again, for the objects as they now are.
    prepared_ = false;
    lastApplyOk_ = true;
    return true;
}

void GenSweepSampleCmd::choose(int way) {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    // All three items are written, not just the chosen one, so that the two others are switched
    // off.
    for (int id : {kByNumber, kBySelection, kByTarget})
        d->setBool(id, id == way);
}

void GenSweepSampleCmd::refresh() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    d->setEnabled(kMaxSpacing, d->getBool(kByNumber), kAnyControlState);
    markers_.refresh(*d, this);
    d->setEnabled(kTargetPoints, d->getBool(kByTarget), kAnyControlState);
    INaxMarkersWidget* widget = markers_.widget();
    // Choosing the markers without having placed both leaves no measured spacing to sample with,
    // so OK and Apply are greyed until the second one stands.
    const bool waiting = d->getBool(kBySelection) && !(widget && widget->count() == 2);
    d->setEnabled(kOkButtonId, !waiting, kAnyControlState);
    d->setEnabled(kApplyButtonId, !waiting, kAnyControlState);
}

void GenSweepSampleCmd::onToggle(int id, int state) {
    if (id != kByNumber && id != kByTarget && id != kBySelection) {
        if (id == kFirstPoint || id == kSecondPoint) refresh();
        return;
    }
    IGuiDialogBuilder* d = dialog();
    // An item being switched off, with state 0 and its box clear, changes no choice; otherwise the
    // three are brought in line with it.
    if (d && (state != 0 || d->getBool(id))) choose(id);
    // Changing the way of input takes back what earlier applies sampled, so that the new way
    // starts from the unsampled points.
    for (int i = 1; i <= samplers_.count(); ++i)
        if (IPointSweepSampler* sampler = samplers_.at(i)) sampler->reset();
    lastTarget_ = -1;
    if (d) d->setBool(kFirstPoint, true);
    if (INaxMarkersWidget* widget = markers_.widget()) widget->clear();
    requestRedraw(0);
    refresh();
    notifyModelChanged();
}

void GenSweepSampleCmd::onIntChanged(int id, int, int) {
    // searchTarget compares just the target and the boundary flag with its last run. A changed
    // priority must therefore forget the target, or the next apply would skip the search.
    if (id == kCurvature || id == kColor) lastTarget_ = -1;
}

void GenSweepSampleCmd::onMouseUp(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    if (!d || !d->getBool(kBySelection)) return;
    if (!markers_.place(event, *d)) return;
    markers_.switchPoint(*d, this);
    INaxMarkersWidget* widget = markers_.widget();
    if (widget && widget->isComplete()) {
        const double length = (widget->position(0) - widget->position(1)).length();
        // The range is stretched before the value is set, so that the measured length fits: with
        // an estimate of 0.5 and a length of 100 the upper end becomes 120 instead of 50.
        d->setRange(kMaxSpacing, std::min(estimate_ * 0.001, length * 0.8),
                    std::max(estimate_ * 100, length * 1.2), estimate_ * 0.01, 4, 0);
        d->setDouble(kMaxSpacing, length, 0);
    }
    refresh();
    requestRedraw(0);
}

void GenSweepSampleCmd::onEvent(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    if (d && markers_.switchRequested(event, *d)) markers_.switchPoint(*d, this);
}

void GenSweepSampleCmd::prepare() {
    BusyIndicator busy(translated("Sampling points..."), 0);
    RenderSuspendGuard suspend;
    const int n = objectCount();
    // One extra entry lets the objects' numbers, from 1 to n, index it directly. An entry becomes
    // 1 only when a snapshot was recorded, which is what cancel relies on.
    compacted_.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        IPtr<IPointSweepSampler> sampler;
        if (points) {
            // Compacting drops the deleted points for good: a snapshot of
            // every part lets undo and cancel bring them back.
            if (points->liveCount() < points->pointCount() &&
                recordPointHistoryState(points, IPointHistoryState::kAllParts))
                compacted_[static_cast<size_t>(i)] = 1;
            // The sampler is attached after this, so that it starts from the compacted points and
            // not from ones about to be dropped.
            points->compact(0);
            sampler = createByName<IPointSweepSampler>();
            if (sampler && !sampler->attach(points, 0)) sampler.release();
        }
        // Appended even when null: entry i has to belong to object i.
        samplers_.append(sampler.get());
    }
    prepared_ = true;
}

bool GenSweepSampleCmd::sampleAll(double spacing, double curvature, double color, bool boundary) {
    const int n = objectCount();
    LumProgressSplit split(n);
    for (int i = 1; i <= n; ++i) {
        IPointSweepSampler* sampler = samplers_.at(i);
        // A missing sampler is passed over and does not fail the run. A refused sample stops at
        // once, with the objects before it already sampled.
        if (sampler && !sampler->run(spacing, curvature, color, boundary ? 1 : 0, 1)) return false;
        split.step();
    }
    return true;
}

void GenSweepSampleCmd::searchTarget(double curvature, double color, bool boundary) {
    IGuiDialogBuilder* d = dialog();
    // At least 1, because the target divides the area below.
    const int target = std::max(d->getInt(kTargetPoints), 1);
    // The earlier sampling still stands, so nothing is done; lastApplyOk_ keeps the true that
    // apply gave it.
    if (target == lastTarget_ && boundary == lastBoundary_) return;
    // More points than there are to thin keeps every one: nothing is
    // sampled (what an earlier apply sampled comes back).
    if (target > total_) {
        for (int i = 1; i <= samplers_.count(); ++i)
            if (IPointSweepSampler* sampler = samplers_.at(i)) sampler->reset();
        lastTarget_ = target;
        lastBoundary_ = boundary;
        lastPasses_ = 0;
        return;
    }
    double area = 0.0;
    for (int i = 1; i <= objectCount(); ++i)
        if (INaxPoints* points = iNaxPoints(object(i))) area += selectionArea(*points);
    // The search starts from the area the points span: points at one place
    // or along a line parallel to an axis span none.
    if (!(area > 0.0)) {
        // Forgetting the target makes the next apply try again instead of taking this one for
        // done.
        lastTarget_ = -1;
        lastApplyOk_ = false;
        refuse(
            "a target of %1: the spacing search starts from the area the points to thin "
            "span, and these %2 lie at one place or along a line parallel to an axis, "
            "spanning none (give a spacing instead)",
            countText(target, "%1 point", "%1 points"), countText(total_, "%1 point", "%1 points"));
        return;
    }
    // Squares of side s covering the area number about area / (s * s), which gives the first
    // guess: an area of 100 and a target of 400 start at 0.5, with 40 as the largest spacing.
    const double largest = 4.0 * std::sqrt(area);
    double s = std::sqrt(area / target);

    double used = s;
    bool failed = false;
    // The first function samples the objects at one spacing, the second counts what is left. The
    // spacing settled on comes back in used, which starts as the first guess.
    lastPasses_ = PointSweepSampler::searchSpacing(
        target, s, largest, [&](double at) { return sampleAll(at, curvature, color, boundary); },
        [&] {
            long long count = 0;
            for (int i = 1; i <= objectCount(); ++i)
                count += pointTotal(i);
            return count;
        },
        &used, &failed);
    lastTarget_ = failed ? -1 : target;
    lastBoundary_ = boundary;
    if (failed) lastApplyOk_ = false;
    // The spacing goes into the field, with the range stretched around it, so the user sees it and
    // recordScript can record it.
    d->setRange(kMaxSpacing, std::min(estimate_ * 0.001, used * 0.8),
                std::max(estimate_ * 100, used * 1.2), estimate_ * 0.01, 4, 0);
    d->setDouble(kMaxSpacing, used, 0);
}

void GenSweepSampleCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    if (!prepared_) prepare();
    // Slider position 7 becomes a weight of 0.7.
    const double curvature = d->getInt(kCurvature) * 0.1;
    const double color = d->getInt(kColor) * 0.1;
    const bool boundary = d->getBool(kPreserveBoundary);
    lastApplyOk_ = true;
    {
        // The inner block ends the busy display and the render suspension before the objects are
        // told of their changes.
        BusyIndicator busy(translated("Sampling points..."), 1);
        RenderSuspendGuard suspend;
        if (d->getBool(kByTarget)) {
            searchTarget(curvature, color, boundary);
        } else {
            lastApplyOk_ = sampleAll(d->getDouble(kMaxSpacing), curvature, color, boundary);
            // A direct sampling replaces what a search left, so the remembered target no longer
            // describes the points.
            lastTarget_ = -1;
        }
    }
    // Done after a failure as well, because some objects may have been sampled before it.
    for (int i = 1; i <= objectCount(); ++i) {
        if (INaxPoints* points = iNaxPoints(object(i))) {
            points->pointsChanged();
            points->selectionChanged();
        }
    }
    contentChanged(0);
    notifyModelChanged();
    requestRedraw(0);
}

bool GenSweepSampleCmd::ok() {
    // Runs even if Apply was just pressed: an unchanged target search returns early, a given
    // spacing is sampled again.
    apply();
    // A sampling that failed (a sample refused, a target the search cannot
    // start from) keeps nothing: OK refuses, as the script run does.
    if (!lastApplyOk_) return false;
    for (int i = 1; i <= objectCount(); ++i) {
        if (IPointSweepSampler* sampler = samplers_.at(i)) sampler->invalidate();
        if (INaxDocObject* o = object(i)) {
            o->endChange(0);
            objectChanged(o, 0);
        }
    }
    endEdit(true);
    return true;
}

bool GenSweepSampleCmd::cancel() {
    BusyIndicator busy(translated("Restoring initial state..."));
    for (int i = 1; i <= objectCount(); ++i) {
        // The order matters: the sampler undoes its work on the compacted points first, and only
        // then may the snapshot bring back the state before compacting.
        if (IPointSweepSampler* sampler = samplers_.at(i)) sampler->cancel();
        // Then the compaction goes: the deleted points come back.
        if (static_cast<size_t>(i) < compacted_.size() && compacted_[static_cast<size_t>(i)])
            if (INaxPoints* points = iNaxPoints(object(i))) points->dropLastItem();
        objectChanged(object(i), 0);
    }
    // Emptied so that a further cancel cannot drop another history item.
    compacted_.clear();
    endEdit(false);
    return true;
}

void GenSweepSampleCmd::finish() {
    notifyModelChanged();
    samplers_.releaseAll();
    compacted_.clear();
    requestRedraw(0);
}

IScriptCommand* GenSweepSampleCmd::declareScript() {
    ScriptDeclaration script("sample");
    script.addReal("max_spacing", 1, -1.0);
    script.addInt("curvature", 1, -1);
    script.addBool("preserve_boundary", 1, false);
    script.addInt("color", 0, -1);
    return script.command();
}

bool GenSweepSampleCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    // Checked before the run begins: a refused value samples nothing.
    const double spacing = arguments->getReal(LumCString::borrowed("max_spacing"), 0);
    const int curvature = arguments->getInt(LumCString::borrowed("curvature"));
    const int color = arguments->getInt(LumCString::borrowed("color"));
    const bool boundary = arguments->getBool(LumCString::borrowed("preserve_boundary"));
    // NaN has to be caught here; the test for negative values below would let it through.
    if (!std::isfinite(spacing) || spacing == 0.0)
        return refuse(
            "max_spacing: %1 is neither a spacing (a length above 0) nor a number of points "
            "(a negative value: -1 to -2147483647)",
            numberText(spacing));
    // These limits make the later conversion to int fit: -5000 asks for 5000 points, -0.5 is
    // refused and -2.7 ends as 2.
    if (spacing < 0.0 && (-spacing < 1.0 || -spacing > static_cast<double>(INT_MAX)))
        return refuse(
            "max_spacing: %1 asks for a number of points outside 1 to 2147483647 (a negative "
            "max_spacing is the number of points to keep)",
            numberText(spacing));
    if (!validPriority(curvature))
        return refuse("curvature: %1 is out of its range (0 to 10)", LumWString(curvature));
    if (color != -1 && !validPriority(color))
        return refuse("color: %1 is out of its range (0 to 10, or -1 for none)", LumWString(color));
    // Nothing to thin is no failure: start would find no object to work on.
    bool thinnable = false;
    for (int i = 1; i <= objectCount() && !thinnable; ++i)
        if (INaxPoints* points = iNaxPoints(object(i))) thinnable = points->liveCount() >= 2;
    if (!thinnable) return true;
    if (!beginScriptRun()) return false;
    // Without a colour priority the dialog would go to the user; with no
    // user to hand it to the sample runs with colour priority 0.
    if (color == -1 && beginActive()) {
        endActive();
        return true;
    }
    IGuiDialogBuilder* d = dialog();
    if (d) {
        if (spacing > 0.0) {
            choose(kByNumber);
            d->setDouble(kMaxSpacing, spacing, 0);
        } else {
            choose(kByTarget);
            d->setInt(kTargetPoints, static_cast<int>(-spacing));
        }
        d->setInt(kCurvature, curvature);
        d->setInt(kColor, std::max(color, 0));
        d->setBool(kPreserveBoundary, boundary);
    }
    // Cleared first so that a run which never gets to apply is reported as a failure.
    lastApplyOk_ = false;
    const bool ended = endScriptRun();
    return ended && lastApplyOk_;
}

bool GenSweepSampleCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    // The spacing is recorded whichever way was chosen; after a target search the field holds the
    // spacing found, so a replay samples at that spacing and does not search.
    arguments->setReal(LumCString::borrowed("max_spacing"), d->getDouble(kMaxSpacing));
    arguments->setInt(LumCString::borrowed("curvature"), d->getInt(kCurvature));
    arguments->setBool(LumCString::borrowed("preserve_boundary"), d->getBool(kPreserveBoundary));
    arguments->setInt(LumCString::borrowed("color"), d->getInt(kColor));
    return true;
}
