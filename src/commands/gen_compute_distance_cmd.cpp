/*
 * Measures how far the points of several objects lie from one another, for point objects or for
 * scans, and reports the minimum, average, median, maximum and standard deviation. `start` refuses
 * mixed kinds and scales the radius control and the tolerance map to the size of the model.
 * `apply` does the work: it gives each object its own statistics, lets the calculator for the kind
 * fill them one ordered pair at a time, merges them into the totals and publishes one table row
 * per object. On request the points are also coloured by their nearest distance. A script run
 * fills the same dialog controls that `apply` reads and learns through `measured_` whether a
 * measurement was completed.
 */
#include "commands/gen_compute_distance_cmd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "data/points/real_p_array.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "geometry/matrix4.h"
#include "geometry/tolerance_map.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "host_api/inax_query_server.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_spectrum_data.h"
#include "host_api/iscript_factory.h"
#include "host_api/itolerance_widget.h"
#include "host_api/iunit_service.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "runtime/distribution_info_list.h"
#include "runtime/histogram_bin_extremes.h"
#include "runtime/histogram_info.h"
#include "runtime/lum_progress_split.h"
#include "runtime/nax_mm_array.h"
#include "tools/grid_tool_frame.h"
#include "tools/ipoint_distance_calculator.h"
#include "tools/ipoint_grid_distance_calculator.h"
#include "tools/ipoint_history_state.h"
#include "tools/point_tool_frame.h"

namespace {

constexpr const char kComputeDistanceSource[] = "gen/gendebugpointcmds";
constexpr int kLineEditor = 698;
constexpr const char kEmptyReport[] = "\n\n\n\n";
constexpr const char kReport[] =
    "Minimum Distance: %1 %2\nAverage Distance: %3 %4\nMedian Distance: %9 %10\nMaximum "
    "Distance: %5 %6\nStandard Deviation: %7 %8\nSamples: %11";

// A histogram of the distances and the extremes of each of its bins: the
// median is interpolated between the values its bin holds, so that it lies
// within the measured minimum and maximum (a bin is often far wider than
// the spread of the distances in it).
struct DistanceHistogram {
    // `counts` has to stay declared before `extremes`: members are initialised in declaration
    // order, and the constructor sets up `counts` while it initialises `extremes` from it.
    HistogramInfo counts;
    HistogramBinExtremes extremes;
    explicit DistanceHistogram(double top) : extremes(setUp(counts, top)) {}
    // Sets up the histogram in place and hands it back, so that the bins exist before the extremes
    // are built on them.
    static const HistogramInfo& setUp(HistogramInfo& histogram, double top) {
        histogram.setup(GenComputeDistanceCmd::kBins, 0.0, top);
        return histogram;
    }
    // Both parts are merged together so that the extremes go on describing the bins of the counts.
    // The bins of two histograms match only when both were built with the same top; `apply` uses
    // one top for the objects and for the total.
    void merge(const DistanceHistogram& other) {
        counts.merge(other.counts);
        extremes.merge(other.extremes);
    }
    double median() const { return extremes.median(); }
};

// One object's statistics: every distance added to the list reaches all.
struct ObjectStatistics {
    // The list below is given the addresses of its sibling members, so a copied or moved object
    // would feed the statistics of the old one. `apply` keeps each object in its own allocation,
    // where a growing vector does not move it.
    DistanceInfo info;
    DistanceHistogram histogram;
    DistributionInfoList list;
    explicit ObjectStatistics(double top) : histogram(top) {
        list.append(&info);
        list.append(&histogram.counts);
        list.append(&histogram.extremes);
    }
};

// The average and the standard deviation of the distances as reported:
// 0 for no distance, and 0 for distances that are all 0 (DistanceInfo
// answers 1e-40 for a sum of exactly 0, which would stand above their
// maximum, and a standard deviation of 1e-40 from it).
double reportedAverage(const DistanceInfo& info) {
    return info.count() > 0 ? info.sum() / info.count() : 0.0;
}

// Population standard deviation from the running sums, without keeping the distances. For the
// distances 1 and 3 the sum is 4, the sum of squares 10 and the average 2, so the variance is (10
// - 16 + 8) / 2 = 1 and the deviation 1.
double reportedStdDev(const DistanceInfo& info) {
    const double n = info.count();
    if (n <= 0) return 0.0;
    const double a = reportedAverage(info);
    const double v = (info.sumSq() - 2.0 * a * info.sum() + a * a * n) / n;
    // With nearly equal distances, rounding can bring the variance slightly below zero, where the
    // square root would give NaN; such a value is reported as 0.
    return v > 0.0 ? std::sqrt(v) : 0.0;
}

// The host's current length unit: the factor that gives a model length in
// it and its name; model units ("Unknown") without a unit service.
struct ReportUnit {
    double factor = 1.0;
    LumWString name;
    ReportUnit() {
        SPtr<IUnitService> units;
        if (!units) {
            name = translated("Unknown");
            return;
        }
        const int unit = units->currentUnit();
        factor = units->conversionFactor(unit, 1);
        name = units->unitName(unit);
    }
};

}  // namespace

GenComputeDistanceCmd::GenComputeDistanceCmd() {
    setText(translated("Compute Distance"));
    SPtr<IToleranceWidget> widget;
    widget_ = widget.get();
    // The widget may be missing, which is why its uses test the pointer. The id bound here is the
    // one `onButton` accepts.
    if (widget_) widget_->bindReceiver(this, kEditor, 11);
}

// The widget taken in the constructor is given back with the command.
GenComputeDistanceCmd::~GenComputeDistanceCmd() = default;

bool GenComputeDistanceCmd::queryInterface(const char* name, void* context, bool flag) {
    // Tries the class itself, then the scripting interface, then the base class. The cast matters:
    // with several bases the IScriptable part can lie at another address than the command.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

// Upper end of the histogram: a hundredth of the size, or the radius when that is larger. For a
// size of 200, a radius of 5 gives 5 and a radius of 1 gives 2; an infinite or NaN radius also
// gives 2, so the bins keep a finite width.
double GenComputeDistanceCmd::histogramTop(double size, double radius) {
    const double top = size * 0.01;
    return std::isfinite(radius) && radius > top ? radius : top;
}

bool GenComputeDistanceCmd::isEnabled(IComponentCommandState* state) {
    // Only the number of objects is tested here; whether they are of one kind is left to `start`.
    return state && !state->flag("inCommand") && !state->flag("sectionCurrent") &&
           state->objectCount() >= 2;
}

void GenComputeDistanceCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(0, LumWString::empty(), 1);
    builder->beginGroup(1, translated("Parameters"), 1);
    builder->addEdit({LumCString::borrowed("Radius"), kRadius}, translated("Radius"), 2, 1, 3, 0, 0,
                     0);
    // This range and default serve only until `start` replaces them with values scaled to the
    // model. The sampling range and default below are not changed there.
    builder->setRange(kRadius, 0.0, 1.0, 0.001, 4, 0);
    builder->setDouble(kRadius, 0.01, 0);
    builder->addEdit({LumCString::borrowed("Sampling"), kSampling}, translated("Sampling"), 2, 1, 2,
                     0, 0, 0);
    builder->setRange(kSampling, 0.0, 1.0, 0.01, 4, 0);
    builder->setDouble(kSampling, 0.1, 0);
    builder->addCheckBox({LumCString::borrowed("Select"), kSelect}, translated("Select"));
    builder->endGroup();
    builder->beginGroup(1, translated("Color Points"), 1);
    builder->addCheckBox({LumCString::borrowed("Color"), kColor}, translated("Enable"));
    // The widget puts its own controls into the group that is open at this moment, so the call
    // belongs between the begin and the end of the colour group.
    if (widget_) widget_->addToDialog(builder, 0, 0, 3);
    builder->endGroup();
    builder->beginGroup(1, translated("Statistics"), 1);
    builder->addStaticText({LumCString::borrowed("Statistics"), kStatistics},
                           translated(kEmptyReport), 0, 0, 12, 0, 0);
    builder->endGroup();
    builder->endGroup();
    builder->showControl(-19999, false);
    builder->setLabel(kApplyButtonId, translated("Execute"), 0);
}

bool GenComputeDistanceCmd::start() {
    // A new run has recorded nothing yet, so its first colouring press saves the objects' state
    // again.
    coloursRecorded_ = false;
    // Each kind is measured by its own calculator over every object: a mix
    // of point objects and scans (or of other kinds) cannot be measured, so
    // the command does not start on it, from a script or from its dialog.
    if (!oneKindOfObjects()) return false;
    IGuiDialogBuilder* d = dialog();
    if (d) {
        d->setLabel(kStatistics, translated(kEmptyReport), 0);
        // Selecting is offered for exactly two objects. The ticks are cleared as well, so that a
        // choice from an earlier run cannot stay on behind a disabled box.
        d->setEnabled(kSelect, objectCount() == 2, kAnyControlState);
        d->setBool(kSelect, false);
        d->setBool(kColor, false);
    }
    // The controls and the tolerance map scale with this size. For 500 the radius runs from 0 to
    // 500 and starts at 5, and the map reaches from -0.5 to 0.5.
    const double m = measure(1);
    const double h = m * 0.001;
    if (d) {
        d->setRange(kRadius, 0.0, m, m * 0.0001, 4, 0);
        d->setDouble(kRadius, m * 0.01, 0);
    }
    SPtr<INaxSpectrumData> spectrum;
    if (spectrum) {
        spectrum->setToleranceMap(ToleranceMap(-h, -0.0, 0.0, h));
        spectrum->update(0.0, 0);
    }
    if (widget_) {
        widget_->reset();
        widget_->setup(translated("Compute Distance"), spectrum.get());
        widget_->setStyleA(1);
        widget_->setStyleB(1);
    }
    // Has to follow the clearing of the colour tick above, because it shows or hides the widget by
    // that tick.
    refresh();
    return true;
}

// Counts the objects of each kind and compares both counts with the total. Two point objects and
// one scan give 2 and 1 against 3, so the answer is false; an object of neither kind spoils both
// comparisons too. With no objects both hold and the answer is true, which `apply` catches with
// its own test for zero.
bool GenComputeDistanceCmd::oneKindOfObjects() {
    int points = 0, scans = 0;
    const int n = objectCount();
    for (int k = 1; k <= n; ++k) {
        INaxDocObject* obj = object(k);
        if (iNaxPoints(obj)) ++points;
        if (iNaxScan(obj)) ++scans;
    }
    return points == n || scans == n;
}

void GenComputeDistanceCmd::refresh() {
    IGuiDialogBuilder* d = dialog();
    if (widget_ && d) widget_->setShown(d->getBool(kColor));
}

void GenComputeDistanceCmd::onToggle(int id, int) {
    if (id == kColor) refresh();
}

void GenComputeDistanceCmd::onButton(int id, int) {
    if (id != kEditor) {
        naxAssert("id == Editor", kComputeDistanceSource, kLineEditor);
        return;
    }
    // Any answer other than 1 from the editor leaves the spectrum as it was.
    if (!widget_ || widget_->openEditor() != 1) return;
    SPtr<INaxSpectrumData> spectrum;
    if (!spectrum) return;
    // The edited limits and colour count go into the spectrum first, the update follows, and only
    // then does the widget receive the result.
    spectrum->setToleranceMap(widget_->toleranceMap());
    spectrum->setColorCount(widget_->colorCount());
    spectrum->update(0.0, 0);
    widget_->applySpectrum(1, spectrum.get(), 1);
}

void GenComputeDistanceCmd::onEvent(IGuiEvent* event) {
    IGuiDialogBuilder* d = dialog();
    // The clear event counts only while Select is ticked.
    if (!event || !d || !d->getBool(kSelect) || event->code() != kClearEvent) return;
    for (int k = 1; k <= objectCount(); ++k)
        if (INaxPoints* points = iNaxPoints(object(k))) points->selectedBits()->clearAll();
    requestRedraw(0);
}

void GenComputeDistanceCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    // Stays false through each early return below, so a cancelled or refused measurement is never
    // taken for a finished one.
    measured_ = false;
    if (!d) return;
    BusyIndicator busy(translated("Computing distances..."), 0);
    const bool colour = d->getBool(kColor);
    // Stays null when colouring is off or when no spectrum or colour table is available. The later
    // colouring steps test this pointer, not the tick.
    std::unique_ptr<INaxColorMapper> mapper;
    if (colour) {
        SPtr<INaxSpectrumData> spectrum;
        if (spectrum) {
            if (widget_) widget_->copyInto(spectrum.get());
            spectrum->update(0.0, 0);
            if (INaxColorTable* table = spectrum->colorTable()) mapper.reset(table->colorMapper());
        }
    }
    const double m = measure(1);
    const double radius = d->getDouble(kRadius);
    const double sampling = d->getDouble(kSampling);
    SPtr<IGenGfxService> gfx;

    std::vector<INaxPoints*> points;
    std::vector<INaxScan*> scans;
    std::vector<Matrix4> transforms;
    std::vector<INaxDocObject*> objects;
    for (int k = 1; k <= objectCount(); ++k) {
        INaxDocObject* obj = object(k);
        if (INaxPoints* set = iNaxPoints(obj)) points.push_back(set);
        if (INaxScan* scan = iNaxScan(obj)) scans.push_back(scan);
        Matrix4 placement;
        // Without the graphics service the placement keeps its default value. One is pushed for
        // each object either way, so the transforms stay in step with the object numbers.
        if (gfx) gfx->objectTransform(placement, obj);
        transforms.push_back(placement);
        objects.push_back(obj);
    }
    const int n = static_cast<int>(transforms.size());
    // Only objects of one kind are measured: each branch walks every index
    // in its own list (all point objects, or all scans).
    const bool pointBranch = points.size() == static_cast<std::size_t>(n);
    const bool scanBranch = scans.size() == static_cast<std::size_t>(n);
    // Guards the indexing below: with two point objects and one scan, the third index would run
    // past the end of the point list. Zero is tested separately because empty lists match a count
    // of zero.
    if (n == 0 || (!pointBranch && !scanBranch)) {
        d->setLabel(kStatistics, translated(kEmptyReport), 0);
        return;
    }

    // The colours about to be written replace the objects' own (or none):
    // the objects as they were before the first colouring press are part
    // of the command's undo step.
    if (mapper && !coloursRecorded_) {
        if (pointBranch)
            for (INaxPoints* set : points)
                if (set->historyEnabled())
                    recordPointHistoryState(set, IPointHistoryState::kColors);
        if (!pointBranch)
            for (INaxScan* scan : scans)
                recordScanHistory(scan);
        // Keeps later presses from recording again; by then the objects already carry colours
        // written by this command.
        coloursRecorded_ = true;
    }

    const double top = histogramTop(m, radius);
    std::vector<std::unique_ptr<ObjectStatistics>> statistics;
    for (int k = 0; k < n; ++k)
        statistics.push_back(std::make_unique<ObjectStatistics>(top));

    // The colours of one object's points by their nearest distances.
    auto colourPoints = [&mapper](RealPArray* positions, const NaxMM::Array<double>& nearest) {
        // Colours one object once its nearest distances are complete. Point numbers run from 1 to
        // the size, in the positions and in the distances alike.
        if (!mapper) return;
        positions->enableColors(true);
        const int c = positions->size();
        for (int p = 1; p <= c; ++p) {
            float rgba[4];
            const double distance = nearest.get(p);
            // The exact comparison is sound because DBL_MAX is a marker stored by
            // `fillNoDistance`, not a computed value. A point that still holds it was reached by
            // no other object and gets the colour for missing data.
            if (distance == DBL_MAX)
                mapper->noDataColor(rgba);
            else
                mapper->colorOf(distance, 0, rgba);
            positions->putColorFloats(p, rgba);
        }
    };
    // Has to run before the first pair of each object, or distances left from the previous object
    // in a shared array would be taken for this one's.
    auto fillNoDistance = [](NaxMM::Array<double>& nearest, int c) {
        for (int p = 1; p <= c; ++p)
            nearest.set(p, DBL_MAX);
    };

    IPtr<IPointDistanceCalculator> calculator =
        pointBranch ? createByName<IPointDistanceCalculator>() : IPtr<IPointDistanceCalculator>();
    // A cancel ends the measuring: no report, the selections the pairs
    // replaced put back (the colours and normals are the step's to undo).
    bool cancelled = false;
    // Filled only when Select is ticked; otherwise it stays empty and the restoring loop after a
    // cancel does nothing.
    std::vector<BitVector> selections;
    if (calculator) {
        calculator->setObjects(points.data(), transforms.data(), n);
        // The calculator gives normals to the objects that have none (the
        // distances run along them): that change of the objects is an undo
        // step of their own.
        for (INaxPoints* set : points)
            if (!set->hasNormals()) recordNormalsSnapshot(set);
        // The copies are taken before `prepare`, the first call that is told to select.
        if (d->getBool(kSelect))
            for (INaxPoints* set : points)
                selections.push_back(*set->selectedBits());
        // A false answer counts as a cancel: the pair loops are skipped and the selections are put
        // back.
        cancelled = !calculator->prepare(radius, sampling, d->getBool(kSelect));
        // One step for each ordered pair, since A to B and B to A are measured separately: 3
        // objects make 6 steps.
        LumProgressSplit split(n * (n - 1));
        // One array sized for the largest object serves them all. Sets of 100 and 5000 points
        // share an array of 5002 entries.
        int widest = 0;
        for (INaxPoints* set : points)
            widest = std::max(widest, set->positions()->size());
        NaxMM::Array<double> nearest(widest + 2);
        // The outer index names the object whose nearest distances are gathered, the inner one the
        // object whose statistics are filled. With three objects, j = 1 runs the pairs (2, 1) and
        // (3, 1): the statistics go to objects 2 and 3, while both pairs share the nearest
        // distances of object 1. Swapping the loops would mix the distances of different objects
        // in one array.
        for (int j = 1; j <= n && !cancelled; ++j) {
            RealPArray* positions = points[static_cast<std::size_t>(j - 1)]->positions();
            fillNoDistance(nearest, positions->size());
            for (int i = 1; i <= n && !cancelled; ++i) {
                if (i == j) continue;
                // A failed pair ends the loop without taking its progress step; a refused step
                // ends it after the pair was measured.
                cancelled =
                    !calculator->computePair(&statistics[static_cast<std::size_t>(i - 1)]->list, i,
                                             j, &nearest) ||
                    !split.step();
            }
            // Waits until the other objects have all been measured against this one, because an
            // array from a cut-off loop could miss a nearer object.
            if (!cancelled) colourPoints(positions, nearest);
        }
        split.finish();
        if (cancelled)
            for (std::size_t k = 0; k < selections.size(); ++k) {
                *points[k]->selectedBits() = selections[k];
                // The bits were overwritten directly through the pointer, so the object has to be
                // told of the change.
                points[k]->selectionChanged();
            }
    }

    IPtr<IPointGridDistanceCalculator> gridCalculator =
        !pointBranch ? createByName<IPointGridDistanceCalculator>()
                     : IPtr<IPointGridDistanceCalculator>();
    // The scan counterpart of the block above. Radius, sampling and the Select flag are handed
    // over in one call, with no separate preparation that could cancel.
    if (gridCalculator) {
        gridCalculator->attachAndSet(scans.data(), transforms.data(), n, radius, sampling,
                                     d->getBool(kSelect));
        LumProgressSplit split(n * (n - 1));
        for (int j = 1; j <= n && !cancelled; ++j) {
            RealPArray* positions = scans[static_cast<std::size_t>(j - 1)]->points();
            // A scan without a point array has nothing to colour or gather, so it is passed over
            // as the outer object. It still takes its turn as the inner one.
            if (!positions) continue;
            NaxMM::Array<double> nearest(positions->size() + 2);
            fillNoDistance(nearest, positions->size());
            for (int i = 1; i <= n && !cancelled; ++i) {
                if (i == j) continue;
                cancelled =
                    !gridCalculator->measure(&statistics[static_cast<std::size_t>(i - 1)]->list, i,
                                             j, &nearest) ||
                    !split.step();
            }
            if (!cancelled) colourPoints(positions, nearest);
        }
        split.finish();
    }
    // Leaves before anything is merged or published, so the report is blank and no table of
    // partial results goes out.
    if (cancelled) {
        d->setLabel(kStatistics, translated(kEmptyReport), 0);
        return;
    }

    // The total is merged from sums and counts, not averaged from averages. An object with 10
    // distances summing to 10 and one with 30 summing to 90 give 100 / 40 = 2.5, while the mean of
    // their averages would be 2.
    DistanceInfo total;
    DistanceHistogram totalHistogram(top);
    for (const auto& s : statistics) {
        total.merge(&s->info);
        totalHistogram.merge(s->histogram);
    }
    const ReportUnit unit;
    const double f = unit.factor;
    // The position in this array is the placeholder number in the report text. The median fills
    // the ninth and tenth entries although its line stands third, so a new value must be added at
    // the end or the text renumbered. Lengths are converted to the current unit here; the sample
    // count is not.
    const LumWString items[11] = {LumWString(total.minimum() * f),
                                  unit.name,
                                  LumWString(reportedAverage(total) * f),
                                  unit.name,
                                  LumWString(total.maximum() * f),
                                  unit.name,
                                  LumWString(reportedStdDev(total) * f),
                                  unit.name,
                                  LumWString(totalHistogram.median() * f),
                                  unit.name,
                                  LumWString(static_cast<long long>(total.count()))};
    LumWString report;
    translateMessage(report, kReport, 11, items);
    d->setLabel(kStatistics, report, 0);

    // Object number, minimum, average, maximum and median, in that order. The values stay in model
    // units, unlike those in the report.
    struct Row {
        double values[5];
    };
    std::vector<Row> rows;
    for (int k = 1; k <= n; ++k) {
        const ObjectStatistics& s = *statistics[static_cast<std::size_t>(k - 1)];
        rows.push_back({{static_cast<double>(k), s.info.minimum(), reportedAverage(s.info),
                         s.info.maximum(), s.histogram.median()}});
    }
    // Largest median first. Medians of 0.2, 0.9 and 0.5 for objects 1, 2 and 3 give the order 2,
    // 3, 1; the first column carries the object number through the sort. The order of equal
    // medians is not fixed.
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.values[4] > b.values[4]; });
    // The rows are laid end to end, five numbers each, so three objects publish 15 values.
    std::vector<double> table;
    for (const Row& row : rows)
        table.insert(table.end(), row.values, row.values + 5);
    SPtr<INaxQueryServer> queries;
    if (queries)
        queries->publish(LumCString::borrowed("Distance Info"), table.data(),
                         static_cast<int>(table.size()));

    if (colour) {
        for (int k = 1; k <= objectCount(); ++k)
            if (INaxDocObject* obj = object(k))
                obj->setDisplayStyle(LumCString::borrowed("PrimViewPointColors"), 1, 1);
        requestRedraw(0);
    }
    if (d->getBool(kSelect)) requestRedraw(0);
    // Set only here, after the report and the table are done.
    measured_ = true;
}

bool GenComputeDistanceCmd::ok() {
    // Nothing is measured when the macro manager is missing or its check fails. The answer is true
    // even then, so success has to be read from `measured_`.
    SPtr<IMacroMgr> macros;
    if (macros && macros->check(1)) apply();
    return true;
}

void GenComputeDistanceCmd::finish() {
    if (widget_) widget_->close(0);
}

IScriptCommand* GenComputeDistanceCmd::declareScript() {
    ScriptDeclaration script("compute_distance");
    // The -1.0 given here for radius and sampling lies outside what `runScript` accepts.
    script.addReal("radius", 1, -1.0);
    script.addReal("sampling", 1, -1.0);
    script.addBool("select", 1, false);
    for (const char* name : {"unknown_00", "unknown_01", "unknown_02"})
        script.addInt(name, 1, -1);
    for (const char* name : {"unknown_03", "unknown_04", "unknown_05", "unknown_06"})
        script.addReal(name, 1, -1.0);
    script.addInt("unknown_07", 1, -1);
    return script.command();
}

bool GenComputeDistanceCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    // Checked before the run begins: a refused value changes nothing.
    const double radius = arguments->getReal(LumCString::borrowed("radius"), 0);
    const double sampling = arguments->getReal(LumCString::borrowed("sampling"), 0);
    // The negated comparison also refuses NaN, and the sampling test below does the same. A radius
    // of 0 or infinity is refused, while a sampling of exactly 1 is accepted.
    if (!std::isfinite(radius) || !(radius > 0.0)) return false;
    if (!(sampling > 0.0 && sampling <= 1.0)) return false;
    if (!beginScriptRun()) return false;
    // Cleared so that an earlier measurement cannot answer for this run.
    measured_ = false;
    if (IGuiDialogBuilder* d = dialog()) {
        // These values must be written after `start` has run, because it puts its own radius into
        // the control and clears the Select tick.
        d->setDouble(kRadius, radius, 0);
        d->setDouble(kSampling, sampling, 0);
        d->setBool(kSelect, arguments->getBool(LumCString::borrowed("select")));
    }
    // The order matters: `measured_` is read only after the run has ended, and not at all when
    // ending it failed.
    return endScriptRun() && measured_;
}

// Writes the values under the names used in the declaration. `runScript` reads back only radius,
// sampling and select; the colour tick is not recorded, and the remaining values are constants
// that do not depend on the dialog.
bool GenComputeDistanceCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    arguments->setReal(LumCString::borrowed("radius"), d->getDouble(kRadius));
    arguments->setReal(LumCString::borrowed("sampling"), d->getDouble(kSampling));
    arguments->setBool(LumCString::borrowed("select"), d->getBool(kSelect));
    arguments->setInt(LumCString::borrowed("unknown_00"), 0);
    arguments->setInt(LumCString::borrowed("unknown_01"), 0);
    arguments->setInt(LumCString::borrowed("unknown_02"), 6);
    for (const char* name : {"unknown_03", "unknown_04", "unknown_05", "unknown_06"})
        arguments->setReal(LumCString::borrowed(name), 0.0);
    arguments->setInt(LumCString::borrowed("unknown_07"), 3);
    return true;
}
