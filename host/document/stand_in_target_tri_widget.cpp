/*
 * Holds the sampling and overlap settings in two places, the widget's fields and, while dialog_ is
 * set, the dialog's controls. Getters read the controls when there is a dialog and the fields
 * otherwise; setters write both. Edits made in the dialog reach the fields through update(), which
 * detach() runs before letting the dialog go. Sampling reads the settings through the getters, so
 * an edit counts at once: keptPoints() chooses the points, needsSampling() only counts them, and
 * sample() marks the rest as deleted.
 */
#include "host/document/stand_in_target_tri_widget.h"

#include <algorithm>
#include <cmath>

#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host/mesh/oriented_surface.h"
#include "host/points/point_array_access.h"
#include "host_api/inax_gui_persistence.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"

namespace {

GuiControlId idOf(const char* key, int id) {
    return {LumCString::borrowed(key), id};
}

LumWString text(const char* utf8) {
    return LumWString::fromUtf8(utf8);
}

}  // namespace

// Gives the same object twice, as the base pointer returned and as the widget interface in iface;
// with virtual bases the two addresses may differ, so neither should be cast into the other
// unchecked.
INaxUnknown* StandInTargetTriWidget::create(void** iface) {
    auto* widget = new StandInTargetTriWidget;
    *iface = static_cast<INaxTargetTriWidget*>(widget);
    return widget;
}

bool StandInTargetTriWidget::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxTargetTriWidget*>(this),
                              INaxTargetTriWidget::kInterfaceName);
}

// Defaults count here only if setDefaults() ran earlier. The controls of an open dialog, the
// advanced flags, the overlap distance and the model size are left as they are.
void StandInTargetTriWidget::init(int) {
    spacingEnabled_ = true;
    spacing_ = defaultSpacing_;
    targetEnabled_ = false;
    target_ = defaultTarget_;
    ratio_ = 4;
    removeOverlap_ = true;
}

void StandInTargetTriWidget::addToDialog(IGuiDialogBuilder* dialog) {
    dialog_ = dialog;
    // With a null dialog the widget goes on working from its fields.
    if (!dialog) return;
    dialog->addCheckBox(idOf("SpacingOn", kSpacingOnId), text("Sample to Spacing"));
    dialog->addEdit(idOf("Spacing", kSpacingId), text("Spacing"), 3, 1, 3, 0, 0, 0);
    dialog->addCheckBox(idOf("TargetOn", kTargetOnId), text("Target Triangles"));
    dialog->addEdit(idOf("Triangles", kTargetId), text("Triangles"), 3, 1, 1, 0, 0, 0);
    dialog->setIntRange(kTargetId, 0, 1000000000, 1000);
    dialog->addEdit(idOf("Ratio", kRatioId), text("Ratio"), 3, 1, 1, 0, 0, 0);
    dialog->setIntRange(kRatioId, 1, 100, 1);
    dialog->addCheckBox(idOf("RemoveOverlap", kRemoveOverlapId), text("Remove Overlap"));
    dialog->addEdit(idOf("OverlapDistance", kOverlapDistanceId), text("Overlap Distance"), 3, 1, 3,
                    0, 0, 0);
    // The starting values come from the fields directly, since dialog_ is already set and the
    // getters would read the new controls back instead.
    dialog->setBool(kSpacingOnId, spacingEnabled_);
    dialog->setDouble(kSpacingId, spacing_, 0);
    dialog->setBool(kTargetOnId, targetEnabled_);
    dialog->setInt(kTargetId, target_);
    dialog->setInt(kRatioId, ratio_);
    dialog->setBool(kRemoveOverlapId, removeOverlap_);
    dialog->setDouble(kOverlapDistanceId, overlapDistance_, 0);
    // A model size given before the dialog existed could not set the ranges then, so it is applied
    // again now.
    setModelSize(modelSize_);
}

// The values handed over are the fields, which lag behind edits in an open dialog until update()
// or detach() runs.
void StandInTargetTriWidget::persistWith(INaxGuiPersistence* persistence) {
    if (!persistence) return;
    persistence->addBool(kSpacingOnId, LumCString::borrowed("Spacing Enabled"), spacingEnabled_);
    persistence->addDouble(kSpacingId, LumCString::borrowed("Spacing"), spacing_);
    persistence->addBool(kTargetOnId, LumCString::borrowed("Target Enabled"), targetEnabled_);
    persistence->addInt(kTargetId, LumCString::borrowed("Target"), target_);
    persistence->addInt(kRatioId, LumCString::borrowed("Ratio"), ratio_);
    persistence->addBool(kRemoveOverlapId, LumCString::borrowed("Remove Overlap"), removeOverlap_);
    persistence->addDouble(kOverlapDistanceId, LumCString::borrowed("Overlap Distance"),
                           overlapDistance_);
}

bool StandInTargetTriWidget::spacingEnabled() {
    return dialog_ ? dialog_->getBool(kSpacingOnId) : spacingEnabled_;
}

// Like the other setters with a control, this writes the field too, so the value still holds once
// the dialog is gone.
void StandInTargetTriWidget::setSpacingEnabled(bool on) {
    spacingEnabled_ = on;
    if (dialog_) dialog_->setBool(kSpacingOnId, on);
}

double StandInTargetTriWidget::spacing() {
    return dialog_ ? dialog_->getDouble(kSpacingId) : spacing_;
}

void StandInTargetTriWidget::setSpacing(double spacing) {
    spacing_ = spacing;
    if (dialog_) dialog_->setDouble(kSpacingId, spacing, 0);
}

bool StandInTargetTriWidget::targetEnabled() {
    return dialog_ ? dialog_->getBool(kTargetOnId) : targetEnabled_;
}

void StandInTargetTriWidget::setTargetEnabled(bool on) {
    targetEnabled_ = on;
    if (dialog_) dialog_->setBool(kTargetOnId, on);
}

int StandInTargetTriWidget::target() {
    return dialog_ ? dialog_->getInt(kTargetId) : target_;
}

void StandInTargetTriWidget::setTarget(int triangles) {
    target_ = triangles;
    if (dialog_) dialog_->setInt(kTargetId, triangles);
}

int StandInTargetTriWidget::ratio() {
    return dialog_ ? dialog_->getInt(kRatioId) : ratio_;
}

void StandInTargetTriWidget::setRatio(int ratio) {
    ratio_ = ratio;
    if (dialog_) dialog_->setInt(kRatioId, ratio);
}

// A write of 0 reads the flags out into the argument; any other value stores the argument, unless
// it is negative.
void StandInTargetTriWidget::advancedFlags(int& flags, int write) {
    if (write == 0)
        flags = flags_;
    else
        setAdvancedFlags(flags);
}

void StandInTargetTriWidget::setAdvancedFlags(int flags) {
    if (flags >= 0) flags_ = flags;
}

bool StandInTargetTriWidget::removeOverlapEnabled() {
    return dialog_ ? dialog_->getBool(kRemoveOverlapId) : removeOverlap_;
}

void StandInTargetTriWidget::setRemoveOverlapEnabled(bool on) {
    removeOverlap_ = on;
    if (dialog_) dialog_->setBool(kRemoveOverlapId, on);
}

double StandInTargetTriWidget::removeOverlapMaxDist() {
    // No distance while removal is off: 0 switches the overlap off for the
    // best-data selection and for the temporary files alike (-1 would ask
    // the selection for its own distance).
    if (!removeOverlapEnabled()) return 0.0;
    return dialog_ ? dialog_->getDouble(kOverlapDistanceId) : overlapDistance_;
}

void StandInTargetTriWidget::setRemoveOverlapMaxDist(double distance) {
    overlapDistance_ = distance;
    if (dialog_) dialog_->setDouble(kOverlapDistanceId, distance, 0);
}

std::int64_t StandInTargetTriWidget::pointCap() {
    return targetPointCap(targetEnabled(), target(), ratio());
}

// Point numbers and the deleted bits count from 1, the coordinates from 0, so the index shifts
// down on the way in and up on the way out. With five points and point 2 deleted, the candidates
// are 0, 2, 3, 4; if the thinning drops 3, the result is 1, 3, 5.
std::vector<int> StandInTargetTriWidget::keptPoints(INaxPoints* points) {
    std::vector<int> live;
    if (!points) return live;
    const std::vector<double> xyz = point_array_access::positions(points->positions());
    const BitVector* deleted = points->deletedBits();
    const int n = static_cast<int>(xyz.size() / 3);
    std::vector<std::int32_t> zeroBased;
    for (int i = 1; i <= n; ++i)
        if (!deleted || !deleted->isSet(i)) zeroBased.push_back(i - 1);
    // A cell of 0 stands for no thinning by spacing; the point cap is passed on separately and can
    // still apply.
    const double cell = spacingEnabled() && spacing() > 0.0 ? spacing() : 0.0;
    for (std::int32_t i : sampledToSpacing(xyz.data(), zeroBased, cell, pointCap()))
        live.push_back(i + 1);
    return live;
}

// Runs the whole selection to get its count but marks nothing, so it costs about as much as the
// choice made in sample().
bool StandInTargetTriWidget::needsSampling(INaxPoints* points) {
    if (!points) return false;
    return static_cast<int>(keptPoints(points).size()) < points->liveCount();
}

int StandInTargetTriWidget::sample(INaxPoints* points, int) {
    if (!points) return 0;
    const std::vector<int> kept = keptPoints(points);
    BitVector* deleted = points->deletedBits();
    const int n = points->pointCount();
    std::size_t next = 0;
    // Walks all point numbers beside the kept list, which must be ascending for the single index
    // to work. With n = 5 and 1, 3, 5 kept, bits 2 and 4 are set; points deleted before are not in
    // the list and stay deleted.
    for (int i = 1; i <= n; ++i) {
        if (next < kept.size() && kept[next] == i) {
            ++next;
            continue;
        }
        if (deleted) deleted->set(i);
    }
    // The points are told only after all bits are set, so whatever reacts sees the final
    // selection.
    points->pointsChanged(false, false, true);
    return static_cast<int>(kept.size());
}

// Takes the smallest of the count, the spacing's bound and the cap. For 1000 points, size 8 and
// spacing 1 the bound is ceil(147.84) = 148; a cap of 100 lowers it to 100. True means a limit
// applied, even if it lowered nothing, as with 50 points; on false, out is not written.
bool StandInTargetTriWidget::sampledCount(unsigned count, unsigned* out) {
    bool sampled = false;
    double kept = count;
    const double s = spacing();
    if (spacingEnabled() && s > 0.0 && modelSize_ > 0.0) {
        kept = std::min(kept, std::ceil(2.31 * modelSize_ * modelSize_ / (s * s)));
        sampled = true;
    }
    if (const std::int64_t cap = pointCap(); cap > 0) {
        kept = std::min(kept, static_cast<double>(cap));
        sampled = true;
    }
    // The result is never above count, so it fits an unsigned again.
    if (sampled && out) *out = static_cast<unsigned>(kept);
    return sampled;
}

void StandInTargetTriWidget::setModelSize(double size) {
    modelSize_ = size;
    // The size is kept in any case, but a zero, negative or NaN size sets no range. A size of 200
    // lets both distances run from 0 to 200.
    if (!dialog_ || !(size > 0.0)) return;
    dialog_->setRange(kSpacingId, 0.0, size, size * 0.001, 4, 0);
    dialog_->setRange(kOverlapDistanceId, 0.0, size, size * 0.001, 4, 0);
}

// Current values do not change here; the defaults come in at init(), or at update() in place of a
// value that is not positive.
void StandInTargetTriWidget::setDefaults(double spacing, int target) {
    defaultSpacing_ = spacing;
    defaultTarget_ = target;
}

void StandInTargetTriWidget::update() {
    if (!dialog_) return;
    spacingEnabled_ = dialog_->getBool(kSpacingOnId);
    spacing_ = dialog_->getDouble(kSpacingId);
    // The setter puts the default into both field and control: a spacing left at 0 with a default
    // of 0.5 becomes 0.5 in both. Without a positive default the entered value stays.
    if (!(spacing_ > 0.0) && defaultSpacing_ > 0.0) setSpacing(defaultSpacing_);
    targetEnabled_ = dialog_->getBool(kTargetOnId);
    target_ = dialog_->getInt(kTargetId);
    if (target_ <= 0 && defaultTarget_ > 0) setTarget(defaultTarget_);
    ratio_ = dialog_->getInt(kRatioId);
    removeOverlap_ = dialog_->getBool(kRemoveOverlapId);
    overlapDistance_ = dialog_->getDouble(kOverlapDistanceId);
    dialog_->setEnabled(kSpacingId, spacingEnabled_, 0);
    dialog_->setEnabled(kTargetId, targetEnabled_, 0);
    // The ratio follows the target's switch because it only enters the point cap, which exists
    // while a target is on.
    dialog_->setEnabled(kRatioId, targetEnabled_, 0);
    dialog_->setEnabled(kOverlapDistanceId, removeOverlap_, 0);
}

void StandInTargetTriWidget::detach() {
    // This must come first: update() does nothing without a dialog, and the last edits would be
    // lost.
    update();
    dialog_.release();
}
