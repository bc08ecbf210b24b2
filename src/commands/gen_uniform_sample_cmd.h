#pragma once
// GenUniformSampleCmd ("Grid Sample", script "uniform_sample"): thins the
// single active point object to a uniform spacing through one uniform
// sampler. The spacing is proposed from the host's spacing estimate, typed
// in, or measured between two points picked on the model, which a host
// markers widget shows.
//
// The dialog's spacing is in model units; the sampler is given it divided by
// the container's measure (kind 2). Two applies with the same spacing sample
// once; a failed or aborted sample leaves the model unchanged (the sampler
// has restored it) and makes the next apply sample again.

#include "commands/marker_pair.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"

class INaxMarkersWidget;
class IPointUniformSampler;

class GenUniformSampleCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kSize = 0;
    static constexpr int kSelection = 1;
    static constexpr int kFirstPoint = 2;
    static constexpr int kSecondPoint = 3;

    // Makes the markers widget (two markers) when the host has one.
    GenUniformSampleCmd();
    ~GenUniformSampleCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenUniformSampleCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // False, with nothing attached, when the measure is not a finite length
    // above 0, the current object has no point set or no sampler takes it.
    bool start() override;
    void refresh() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    void onToggle(int id, int state) override;
    void onNumberChanged(int id, double value, int flag) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    // False, with nothing attached, for a size that is not a finite length
    // above 0; false as well when the sample failed or was aborted.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

private:
    IPtr<IPointUniformSampler> sampler_;  // from start to finish
    MarkerPair markers_;
    double measure_ = 0.0;
    double size_ = -1.0;      // the spacing of the last apply; -1 when unset
    double lastSize_ = -1.0;  // the spacing of the apply before; -1 when unset
    // Whether the last sample succeeded (true before any sample).
    bool lastSampleSucceeded_ = true;
    // When set, finish clears the current object's selection. Nothing sets
    // it, so the user's selection is never cleared.
    bool clearSelectionAtFinish_ = false;
};
