/*
 * Shifts the selected points of the active point objects by random offsets and can put them back.
 * Starting fills one record per object with the selected positions and a history snapshot, and
 * sets the dialog's value from the size of the data. Applying rewrites the live positions and
 * leaves the records alone, so repeated applies add up while the way back stays the same. OK then
 * passes the snapshots to the history, or Cancel writes the records back; both rely on start
 * having run, and finish empties the records.
 */
#include "commands/gen_add_noise_cmd.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "commands/command_frame.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "tools/point_history_state.h"
#include "tools/point_tool_frame.h"

namespace {

// Gives the generator a defined state at construction; the constructor's body reseeds it before
// the first draw.
constexpr int kFirstSeed = 42;

}  // namespace

GenAddNoiseCmd::GenAddNoiseCmd() : random_(kFirstSeed) {
    // The address as a number: different for every command object.
    random_.seed(static_cast<int>(reinterpret_cast<std::uintptr_t>(this)));
    setText(translated("Add Noise"));
}

GenAddNoiseCmd::~GenAddNoiseCmd() = default;

bool GenAddNoiseCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenAddNoiseCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("sectionCurrent") &&
           state->activeTypeIs("Point") && state->activeObjectCount() > 0;
}

void GenAddNoiseCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString(), 1);
    builder->addStaticText({LumCString::borrowed("NoiseAmountLabel"), kLabel},
                           translated("Noise Amount: "), 0, 0, 12, 0, 0);
    builder->beginRow(0, LumWString(), 1);
    builder->addStaticText({LumCString::borrowed("NoiseAmountMinLabel"), kMinLabel},
                           translated("Min"), 0, 0, 12, 0, 0);
    builder->addSlider({LumCString::borrowed("NoiseAmountSlider"), kSlider}, 0, 0);
    builder->addStaticText({LumCString::borrowed("NoiseAmountMaxLabel"), kMaxLabel},
                           translated("Max"), 0, 0, 12, 0, 0);
    builder->setIntRange(kSlider, 1, 9, 1);
    builder->setSliderMode(kSlider, 1);
    builder->endGroup();
    builder->addEdit({LumCString::borrowed("NoiseAmountEdit"), kValue}, translated("Noise Value:"),
                     3, 0, 3, 0, 0, 0);
    builder->endGroup();
}

// Joins the placed boxes before measuring, so the distance between objects counts too: boxes
// spanning x 0 to 4 and 10 to 12 give 12, not 4, if x is the longest side. Objects with an empty
// box are left out.
double GenAddNoiseCmd::scale() {
    Box3 all;
    for (int i = 1; i <= objectCount(); ++i) {
        const Box3 placed = placedBounds(object(i));
        if (placed.isEmpty()) continue;
        all.extend(placed.min);
        all.extend(placed.max);
    }
    return all.maxExtent();
}

void GenAddNoiseCmd::onIntChanged(int id, int, int) {
    IGuiDialogBuilder* d = dialog();
    if (id != kSlider || !d) return;
    // With a scale of 90, slider step 3 gives 90 x 0.02 x 3 / 9 = 0.6. The scale is measured again
    // on each change, so it follows noise already applied.
    d->setDouble(kValue, scale() * 0.02 * d->getInt(kSlider) / 9.0, 0);
}

bool GenAddNoiseCmd::start() {
    beginActive();
    applied_ = false;
    saved_.clear();
    for (int i = 1; i <= objectCount(); ++i) {
        // The record is added before the null check, so an object without points still takes its
        // place and record i - 1 keeps matching object i.
        Saved& kept = saved_.emplace_back();
        INaxPoints* points = iNaxPoints(object(i));
        kept.points = points;
        if (!points) continue;
        const RealPArray* positions = points->positions();
        points->selectedBits()->forEachMember(1, [&](int u) {
            double p[3] = {0.0, 0.0, 0.0};
            positions->getDoubles(u, p);
            kept.indices.push_back(u);
            kept.positions.insert(kept.positions.end(), {p[0], p[1], p[2]});
            return true;
        });
        // Must be taken here, while the normals still exist, since perturb drops them. If init
        // fails the snapshot is let go: OK then records no history for this object, and Cancel can
        // restore its positions but not its normals.
        kept.snapshot = createPointHistoryState();
        if (kept.snapshot && !kept.snapshot->init(points, IPointHistoryState::kPositions |
                                                              IPointHistoryState::kNormals))
            kept.snapshot.release();
    }
    const double s = scale();
    if (IGuiDialogBuilder* d = dialog()) {
        // For a scale of 90 the edit runs from 0 to 9 in steps of 0.02. The slider's top step
        // gives 1.8, so larger values have to be typed.
        d->setRange(kValue, 0.0, 0.1 * s, 0.002 * s / 9.0, 4, 0);
        d->setDouble(kValue, 0.0, 0);
        d->setInt(kSlider, 1);
        // Written out to match slider step 1, so the opening value does not depend on setInt
        // calling onIntChanged.
        d->setDouble(kValue, 0.02 * s / 9.0, 0);
    }
    return true;
}

void GenAddNoiseCmd::perturb(INaxPoints* points) {
    IGuiDialogBuilder* d = dialog();
    if (!points || !d) return;
    const double v = d->getDouble(kValue);
    BitVector* selected = points->selectedBits();
    if (!selected) return;
    // The old normals no longer fit once the points move; Cancel brings them back from the
    // snapshot.
    points->dropNormals();
    RealPArray* positions = points->positions();
    selected->forEachMember(1, [&](int a) {
        double p[3] = {0.0, 0.0, 0.0};
        positions->getDoubles(a, p);
        // Drawing both angles evenly does not spread directions evenly over a sphere: they crowd
        // towards the positive and negative Y axis. The length is drawn evenly too, so offsets
        // gather near the old position.
        const double b = random_.uniform(-std::numbers::pi, std::numbers::pi);
        const double c = random_.uniform(-std::numbers::pi / 2, std::numbers::pi / 2);
        const double r = random_.uniform(0.0, v);
        // R_Y(b) R_Z(c) (r, 0, 0).
        const double x = r * std::cos(c);
        const double y = r * std::sin(c);
        // The offset's length is r whatever the angles. With r = 0.1, c = 0 and b = pi / 2, the
        // point moves by -0.1 in z and stays put in x and y.
        p[0] += x * std::cos(b);
        p[1] += y;
        p[2] -= x * std::sin(b);
        positions->setDoubles(a, p);
        return true;
    });
}

void GenAddNoiseCmd::apply() {
    applied_ = true;
    for (int i = 1; i <= objectCount(); ++i)
        perturb(iNaxPoints(object(i)));
    requestRedraw(1);
}

bool GenAddNoiseCmd::ok() {
    // Keeps a plain OK from doing nothing, without adding a second round of noise after Apply.
    if (!applied_) apply();
    for (Saved& kept : saved_) {
        if (!kept.points || !kept.snapshot) continue;
        if (kept.points->historyEnabled())
            kept.points->addHistoryItem(QueryCast<IHistoryItem>(kept.snapshot.get()).get());
        kept.snapshot.release();
    }
    return true;
}

bool GenAddNoiseCmd::cancel() {
    for (Saved& kept : saved_) {
        if (!kept.points) continue;
        RealPArray* positions = kept.points->positions();
        // Stored coordinates are written back instead of subtracting offsets, so one pass undoes
        // any number of applies. Entry k = 2 reads its three values from index 6.
        for (size_t k = 0; k < kept.indices.size(); ++k)
            positions->setDoubles(kept.indices[k], &kept.positions[3 * k]);
        // The normals as they were at start (noise dropped them).
        void* found = nullptr;
        if (kept.snapshot)
            kept.snapshot->queryInterface(PointHistoryState::kClassName, &found, false);
        auto* state = static_cast<PointHistoryState*>(found);
        if (state) {
            // A snapshot without normals means the object had none at start, so null is set.
            // Otherwise a copy goes to the points, which keeps them independent of the snapshot
            // released below.
            RealPArray* normals = state->savedNormals();
            kept.points->setNormals(normals ? normals->copy(true) : nullptr,
                                    state->savedNormalsUsable());
        } else {
            kept.points->dropNormals();
        }
        kept.snapshot.release();
    }
    requestRedraw(1);
    return true;
}

void GenAddNoiseCmd::finish() {
    endActive();
    applied_ = false;
    // The records hold plain pointers to points they do not own, so they must not outlive the run.
    saved_.clear();
}
