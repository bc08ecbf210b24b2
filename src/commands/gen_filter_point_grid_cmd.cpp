/*
 * Filters the points of the active scans by angle, edge ratio and edge length, with one filter per
 * scan kept in state_ from start() to finish(). The dialog holds the current settings:
 * readDialog() packs each number and its check box into one signed value, and apply(), ok() and
 * the script methods work from those values. apply() runs the filters, ok() commits their result
 * and stores the settings, and cancel() has the filters restore their masks. Because ok() and
 * cancel() need the filters, finish() must come after them.
 */
#include "commands/gen_filter_point_grid_cmd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/scene_nodes.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_arrow.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_matrix_node.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_scene_node.h"
#include "host_api/inax_shape_factory.h"
#include "host_api/iscript_factory.h"
#include "runtime/render_suspend.h"
#include "tools/ipoint_grid_angle_filter.h"

namespace {

constexpr const char kAngleKey[] = "Advanced/Filter By Angle/Angle";
constexpr const char kRatioKey[] = "Advanced/Filter By Angle/Ratio";
constexpr const char kEdgeLengthKey[] = "Advanced/Filter By Angle/Edge Length to BBox Ratio";
constexpr const char kAvoidHolesKey[] = "Advanced/Filter By Angle/Avoid Holes";

// A criterion is on when its number is not negative. An unchecked field
// holding 0 reads as -0, which is off too.
bool isOn(double value) {
    return !std::signbit(value);
}

// The threshold handed to a filter: the value when on, -1 when off.
double threshold(double value) {
    // Any off value becomes the same -1: an unchecked ratio of 10 reads as -10 and is passed on as
    // -1, while a checked one is passed on as 10.
    return isOn(value) ? value : -1;
}

}  // namespace

GenFilterPointGridCmd::GenFilterPointGridCmd() {
    setText(translated("Filter Points"));
}

GenFilterPointGridCmd::~GenFilterPointGridCmd() {
    // Covers a command destroyed without finish(); after finish() the pointer is null and the
    // delete does nothing.
    delete state_;
}

bool GenFilterPointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenFilterPointGridCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           !state->flag("allObjectsEmpty");
}

void GenFilterPointGridCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    const LumWString none = LumWString::empty();
    builder->beginGroup(0, none, 1);
    builder->beginGroup(1, translated("Settings"), 1);
    builder->beginRow(0, none, 0);
    builder->beginColumns(1);
    builder->beginGroup(0, none, 1);
    builder->addCheckBox({LumCString::borrowed("AngleCheck"), kAngleCheck}, translated("Angle"));
    builder->addSpacing(2);
    builder->addCheckBox({LumCString::borrowed("RatioCheck"), kRatioCheck}, translated("Ratio"));
    builder->addSpacing(2);
    builder->addCheckBox({LumCString::borrowed("EdgeLengthCheck"), kEdgeLengthCheck},
                         translated("Edge Length"));
    builder->endGroup();
    builder->beginGroup(0, none, 1);
    builder->addEdit({LumCString::borrowed("Angle"), kAngle}, none, 2, 3, 2, 0, 0, 0);
    builder->addEdit({LumCString::borrowed("Ratio"), kRatio}, none, 2, 3, 2, 0, 0, 0);
    builder->addEdit({LumCString::borrowed("EdgeLength"), kEdgeLength}, none, 2, 3, 3, 0, 0, 0);
    builder->endGroup();
    builder->endColumns();
    builder->endGroup();
    builder->setRange(kAngle, 0, 90, 1, 4, 0);
    builder->setDouble(kAngle, 75, 0);
    builder->setRange(kRatio, 0.1, std::numeric_limits<float>::max(), 1, 4, 0);
    builder->setDouble(kRatio, 10, 0);
    // This range and the value below only hold until start() knows the size of the scans and sets
    // a range that fits them.
    builder->setRange(kEdgeLength, 0.001, std::numeric_limits<float>::max(), 0.001, 4, 0);
    builder->setDouble(kEdgeLength, 0.001, 0);
    builder->addCheckBox({LumCString::borrowed("AvoidHoles"), kAvoidHoles},
                         translated("Avoid Holes"));
    builder->setBool(kAvoidHoles, true);
    builder->addCheckBox({LumCString::borrowed("ShowArrows"), kShowArrows},
                         translated("Display Direction"));
    builder->setBool(kShowArrows, false);
    builder->endGroup();
    builder->endGroup();
}

FilterGridValues GenFilterPointGridCmd::readDialog() {
    FilterGridValues v;
    IGuiDialogBuilder* d = dialog();
    if (!d) return v;
    // The sign carries the check box: 75 with the box checked reads as 75, unchecked as -75. The
    // number survives being switched off, and writeDialog() can put both parts back.
    auto read = [&](int field, int check) {
        const double value = d->getDouble(field);
        return d->getBool(check) ? value : -value;
    };
    v.angle = read(kAngle, kAngleCheck);
    v.edgeLength = read(kEdgeLength, kEdgeLengthCheck);
    v.ratio = read(kRatio, kRatioCheck);
    v.avoidHoles = d->getBool(kAvoidHoles);
    return v;
}

// The reverse of readDialog(): -75 shows 75 in the field with its box unchecked. The enabling is
// brought in line afterwards from the same values.
void GenFilterPointGridCmd::writeDialog(const FilterGridValues& v) {
    if (IGuiDialogBuilder* d = dialog()) {
        d->setDouble(kAngle, std::fabs(v.angle), 0);
        d->setBool(kAngleCheck, isOn(v.angle));
        d->setDouble(kEdgeLength, std::fabs(v.edgeLength), 0);
        d->setBool(kEdgeLengthCheck, isOn(v.edgeLength));
        d->setDouble(kRatio, std::fabs(v.ratio), 0);
        d->setBool(kRatioCheck, isOn(v.ratio));
        d->setBool(kAvoidHoles, v.avoidHoles);
    }
    updateEnabling(v);
}

void GenFilterPointGridCmd::updateEnabling(const FilterGridValues& v) {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    // The arrow check box appears only when start() placed at least one arrow; without one it
    // would have nothing to switch.
    d->showControl(kShowArrows, state_ && state_->arrowsShown);
    d->setEnabled(kAngle, isOn(v.angle), -30000);
    d->setEnabled(kEdgeLength, isOn(v.edgeLength), -30000);
    d->setEnabled(kRatio, isOn(v.ratio), -30000);
    // Avoiding holes modifies the criteria, so its box is greyed when all three are off.
    d->setEnabled(kAvoidHoles, isOn(v.angle) || isOn(v.edgeLength) || isOn(v.ratio), -30000);
}

void GenFilterPointGridCmd::refresh() {
    // Outside a run there is no state, and the controls are left alone.
    if (state_) updateEnabling(readDialog());
}

bool GenFilterPointGridCmd::start() {
    const int n = objectCount();
    // A start() that follows another without finish() between them must not leak the earlier
    // state.
    delete state_;
    state_ = new State;
    IGuiDialogBuilder* d = dialog();
    if (d) d->prepare(1);
    const bool show = d && d->getBool(kShowArrows);
    SPtr<INaxShapeFactory> shapes;
    BusyIndicator busy;
    long long total = 0;
    for (int i = 1; i <= n; ++i)
        if (INaxScan* scan = iNaxScan(object(i))) total += scan->pointCount();
    // The points of all scans together decide this, so every filter is attached with the same
    // flag.
    const bool small = total <= kSmallAtStart;
    double largest = -1;
    for (int i = 1; i <= n; ++i) {
        IPtr<IPointGridAngleFilter> filter = createByName<IPointGridAngleFilter>();
        INaxDocObject* doc = object(i);
        INaxScan* scan = iNaxScan(doc);
        // A missing scan counts as hiding its direction. The test further down then stops before
        // it asks an unattached filter for its view direction.
        const bool hides = !scan || scan->hidesDirection();
        if (filter && scan) filter->attach(scan, 0, small);
        // Appended even when null, and before the bounds test can skip the rest of the pass. Entry
        // i of the list thus belongs to object(i), which apply(), ok() and cancel() rely on.
        state_->filters.append(filter.get());
        NaxVector min, max;
        if (!doc || !doc->bounds(min, max, 1)) continue;
        const NaxVector centre = (min + max) * 0.5;
        const double halfDiagonal = 0.5 * (max - min).length();
        largest = std::max(largest, halfDiagonal);
        if (!hides && filter &&
            showDirection(doc, *filter->viewDirection(), centre, halfDiagonal, show, shapes.get()))
            state_->arrowsShown = true;
    }
    // The start value of -1 is raised to 0 when no object had bounds. For a single scan spanning
    // (0,0,0) to (6,8,0) the diagonal is 10, so h is 5.
    const double h = n > 0 ? std::max(largest, 0.0) : 0.0;
    state_->maxHalfDiagonal = h;
    // A value never stored (a first use) leaves the dialog's own: an absent
    // key would read 0, every criterion on at 0.
    FilterGridValues remembered = readDialog();
    if (SPtr<IDataStore> settings; settings) {
        bool found = false;
        const double angle = settings->getDouble(kAngleKey, &found);
        if (found) remembered.angle = angle;
        const double ratio = settings->getDouble(kRatioKey, &found);
        if (found) remembered.ratio = ratio;
        const double edgeLength = settings->getDouble(kEdgeLengthKey, &found);
        if (found) {
            // The stored number is a share of h, so it fits scans of another size: 0.02 with h = 5
            // gives 0.1. A negative share stays negative, and its criterion stays off.
            remembered.edgeLength = edgeLength * h;
        } else if (h > 0) {
            // The field's own value in model units, kept within the range
            // it gets below; its check box keeps its state.
            const double length = std::clamp(std::fabs(remembered.edgeLength), 0.001 * h, h);
            remembered.edgeLength = isOn(remembered.edgeLength) ? length : -length;
        }
        const int avoidHoles = settings->getInt(kAvoidHolesKey, &found);
        if (found) remembered.avoidHoles = avoidHoles != 0;
    }
    // The range is set before the values are written, so that the edge length meets the limits of
    // these scans and not those of buildDialog(). With h = 5 it runs from 0.005 to 5.
    if (d) d->setRange(kEdgeLength, 0.001 * h, h, 0.001 * h, 4, 0);
    writeDialog(remembered);
    return true;
}

bool GenFilterPointGridCmd::showDirection(INaxDocObject* doc, const NaxVector& direction,
                                          const NaxVector& centre, double halfDiagonal, bool show,
                                          INaxShapeFactory* shapes) {
    // The arrow's frame: two unit vectors across the direction, then the
    // direction itself, about the origin.
    NaxVector u, v;
    // The direction fills the third column of the matrix, so a direction of (0,0,1) gives the
    // third column 0, 0, 1. The fourth column stays 0 because the position is given to addArrow()
    // separately as the centre.
    direction.perpendicularBasis(u, v);
    Matrix4 frameMatrix;
    for (int row = 0; row < 3; ++row) {
        frameMatrix.element(row, 0) = u[row];
        frameMatrix.element(row, 1) = v[row];
        frameMatrix.element(row, 2) = direction[row];
        frameMatrix.element(row, 3) = 0;
    }
    IPtr<INaxMatrixNode> frame(createMatrixNode(nullptr, "node"));
    if (frame) frame->setMatrix(frameMatrix);
    INaxSceneNode* node = objectNode(doc);
    INaxArrow* arrow =
        shapes && frame ? shapes->addArrow(node, frame.get(), centre, halfDiagonal, 1) : nullptr;
    if (!arrow) return false;
    arrow->setStyle(1);
    // The arrow is shown or hidden through the object's node, the same node onToggle() switches
    // later. A hidden arrow still counts as made, so the method answers true and the check box is
    // offered.
    if (node) node->setVisible(show);
    return true;
}

void GenFilterPointGridCmd::apply() {
    if (!state_) return;
    const FilterGridValues v = readDialog();
    // Nothing runs when the settings are those last applied. ok() can therefore call apply()
    // without filtering a second time after the user has pressed Apply.
    if (v == state_->applied) return;
    BusyIndicator busy(translated("Filtering..."));
    RenderSuspendGuard rendering;
    rendering.suspend();
    // The dialog holds degrees and the filter gets radians: 75 becomes about 1.309. The test comes
    // before the conversion, so an unchecked -75 is passed as -1 and not as a small negative
    // angle.
    const double angle = isOn(v.angle) ? v.angle * (std::numbers::pi / 180) : -1;
    for (int i = 1; i <= objectCount(); ++i) {
        IPointGridAngleFilter* filter = state_->filters.at(i);
        if (!filter) continue;
        filter->setAngle(angle, v.avoidHoles);
        filter->setMaxEdgeRatio(threshold(v.ratio));
        filter->setMaxEdgeLength(threshold(v.edgeLength));
        filter->run(true);
        objectChanged(object(i), 0);
    }
    // Recorded after the loop, as the settings the next call compares with.
    state_->applied = v;
    notifyModelChanged();
    updateEnabling(v);
    rendering.resume();
    requestRedraw(0);
}

bool GenFilterPointGridCmd::ok() {
    BusyIndicator busy(translated("Filtering..."));
    RenderSuspendGuard rendering;
    rendering.suspend();
    // Brings the filters up to date with the dialog first, so that changes made since the last
    // Apply are part of what is committed below.
    apply();
    if (!state_) return true;
    long long total = 0;
    for (int i = 1; i <= objectCount(); ++i)
        if (INaxScan* scan = iNaxScan(object(i))) total += scan->pointCount();
    // Decided once from the points of all scans together, counted after the filters have run, so
    // each commit gets the same flag.
    const bool small = total < kSmallAtOk;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        IPointGridAngleFilter* filter = state_->filters.at(i);
        // The commits come before endEdit(true), while the edit is still open. A scan that can't
        // be committed is passed over, and the others go on.
        if (scan && filter && scan->canCommit()) filter->commitFilter(true, small ? 1 : 0);
    }
    endEdit(true);
    const FilterGridValues v = readDialog();
    if (SPtr<IDataStore> settings; settings) {
        // The signed values are stored, so an unchecked criterion comes back unchecked with its
        // number. cancel() stores nothing, which leaves the earlier settings for the next start().
        settings->setDouble(0, kAngleKey, v.angle);
        settings->setDouble(0, kRatioKey, v.ratio);
        // Remembered relative to the data: only when the data has a size.
        const double h = state_->maxHalfDiagonal;
        // The division start() reverses: a length of 0.1 with h = 5 is stored as 0.02. With h at 0
        // there is nothing to divide by, and the stored share stays as it was.
        if (h > 0) settings->setDouble(0, kEdgeLengthKey, v.edgeLength / h);
        settings->setInt(0, kAvoidHolesKey, v.avoidHoles ? 1 : 0);
    }
    return true;
}

bool GenFilterPointGridCmd::cancel() {
    if (state_) {
        // The masks are restored before the edit is dropped; the filters themselves stay until
        // finish().
        for (int i = 1; i <= objectCount(); ++i)
            if (IPointGridAngleFilter* filter = state_->filters.at(i)) filter->restoreMask();
    }
    endEdit(false);
    return true;
}

void GenFilterPointGridCmd::finish() {
    delete state_;
    // The null pointer turns apply(), refresh() and the arrow part of onToggle() into no-ops until
    // the next start().
    state_ = nullptr;
    notifyModelChanged();
    requestRedraw(0);
}

void GenFilterPointGridCmd::onToggle(int id, int on) {
    if (id == kShowArrows && state_ && state_->arrowsShown) {
        for (int i = 1; i <= objectCount(); ++i)
            if (INaxSceneNode* node = objectNode(object(i))) node->setVisible(on != 0);
        requestRedraw(0);
    }
    // Reached for every control: a criterion's check box needs no branch of its own, since reading
    // the dialog again enables or greys its field.
    refresh();
}

IScriptCommand* GenFilterPointGridCmd::declareScript() {
    ScriptDeclaration script("filter_grid");
    script.addReal("angle", 1, -1);
    // The -1 declared with the three numbers is negative, which isOn() takes as off.
    script.addBool("avoid_holes", 1, false);
    script.addBool("display_direction", 0, false);
    script.addReal("ratio", 0, -1);
    script.addReal("edgeLength", 0, -1);
    return script.command();
}

bool GenFilterPointGridCmd::acceptable(const FilterGridValues& v, bool withObjects) const {
    const std::pair<const char*, double> values[] = {
        {"angle", v.angle}, {"ratio", v.ratio}, {"edgeLength", v.edgeLength}};
    // Must come before the range tests: a NaN compares false with everything, so the angle test
    // below would let it through.
    for (const auto& [name, value] : values)
        if (!std::isfinite(value))
            return refuse("%1: %2 is not a finite number.", LumWString::fromUtf8(name),
                          numberText(value));
    // A negative value turns its criterion off; one that is on takes the
    // range of its dialog field, told in the words a refused field's value
    // is told in.
    const auto outside = [](const char* name, double value, double low, double high) {
        return refuse(
            "%1: '%2' is out of its range (%3); a negative %1 turns the criterion off.",
            LumWString::fromUtf8(name), numberText(value),
            LumWString::fromUtf8(
                (std::string(numberText(low).utf8()) + " to " + numberText(high).utf8()).c_str()));
    };
    // Only the upper end needs a test, since a value that is on can't be below 0. An angle of 95
    // is refused, while -95 passes as a criterion turned off.
    if (isOn(v.angle) && v.angle > 90) return outside("angle", v.angle, 0, 90);
    const double most = std::numeric_limits<float>::max();
    if (isOn(v.ratio) && !(v.ratio >= 0.1 && v.ratio <= most))
        return outside("ratio", v.ratio, 0.1, most);
    if (!withObjects) return true;
    // The edge length's field takes a thousandth of the scans' largest half
    // diagonal up to it.
    const double h = state_ ? state_->maxHalfDiagonal : 0;
    if (isOn(v.edgeLength) && !(v.edgeLength >= 0.001 * h && v.edgeLength <= h))
        return outside("edgeLength", v.edgeLength, 0.001 * h, h);
    return true;
}

bool GenFilterPointGridCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments) return false;
    FilterGridValues v;
    v.angle = arguments->getReal(LumCString::borrowed("angle"), 0);
    v.avoidHoles = arguments->getBool(LumCString::borrowed("avoid_holes"));
    const bool show = arguments->getBool(LumCString::borrowed("display_direction"));
    v.ratio = arguments->getReal(LumCString::borrowed("ratio"), 0);
    v.edgeLength = arguments->getReal(LumCString::borrowed("edgeLength"), 0);
    // A value the dialog could not hold never reaches the filters: the
    // fields of fixed range are checked before the run begins, the edge
    // length (its range follows the scans) once it has.
    if (!acceptable(v, false) || !beginScriptRun()) return false;
    if (!acceptable(v, true)) return false;
    if (IGuiDialogBuilder* d = dialog()) d->setBool(kShowArrows, show);
    // apply() takes its settings from the dialog, not from arguments, so the script's values have
    // to be written there first.
    writeDialog(v);
    apply();
    endScriptRun();
    return true;
}

bool GenFilterPointGridCmd::recordScript(IScriptArgs* arguments) {
    IGuiDialogBuilder* d = dialog();
    if (!arguments || !d) return false;
    const FilterGridValues v = readDialog();
    // Recorded with its sign, so an unchecked angle of 75 is written as -75. Played back through
    // runScript(), it leaves the criterion off and shows 75 in the field again.
    arguments->setReal(LumCString::borrowed("angle"), v.angle);
    arguments->setBool(LumCString::borrowed("avoid_holes"), d->getBool(kAvoidHoles));
    arguments->setBool(LumCString::borrowed("display_direction"), d->getBool(kShowArrows));
    arguments->setReal(LumCString::borrowed("ratio"), v.ratio);
    arguments->setReal(LumCString::borrowed("edgeLength"), v.edgeLength);
    return true;
}
