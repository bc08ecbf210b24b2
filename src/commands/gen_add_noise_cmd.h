#pragma once
// GenAddNoiseCmd ("Add Noise"): moves every selected point of every active
// point object by a random offset shorter than the noise value, in a
// direction drawn uniformly in angle. The value is set with the slider
// "NoiseAmountSlider" (1 to 9: 0.02 S / 9 per step, S the largest side of
// the box of the placed objects) or typed into "NoiseAmountEdit" (0 to
// 0.1 S). Each Apply adds noise to the current positions; OK applies once
// when nothing was applied.
//
// Undo: start keeps, per object, the selected points' positions and a
// snapshot of positions and normals (the points lose their normals when
// noise is added). Cancel writes the positions back and gives the normals
// back from the snapshot; OK hands the snapshot to the object's history
// (when it records history), so the host's undo takes the noise back,
// normals included.
//
// The random generator is seeded once with the command object's address:
// two commands started on the same data draw different offsets.

#include <memory>
#include <vector>

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "runtime/lum_random.h"
#include "tools/ipoint_history_state.h"

class INaxPoints;

class GenAddNoiseCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kLabel = 0;
    static constexpr int kMinLabel = 1;
    static constexpr int kMaxLabel = 2;
    static constexpr int kSlider = 3;
    static constexpr int kValue = 4;

    GenAddNoiseCmd();
    ~GenAddNoiseCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenAddNoiseCmd"; }

    // No command or section current, the active objects are points and
    // there is at least one.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // The slider sets the value (S 0.02 step / 9).
    void onIntChanged(int id, int value, int flag) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    // The scale S (see above) as it is now.
    double scale();

private:
    // What start kept of one object.
    struct Saved {
        INaxPoints* points = nullptr;  // not owned; null without a point part
        std::vector<int> indices;
        std::vector<double> positions;  // three per index
        IPtr<IPointHistoryState> snapshot;
    };

    // Adds noise of the dialog's value to one object's selected points.
    void perturb(INaxPoints* points);

    LumRandom random_;
    std::vector<Saved> saved_;  // index i - 1 for object i
    bool applied_ = false;
};
