#pragma once
// GenCurvatureSampleCmd ("Curvature Sample", script "curvature_sample"):
// keeps a percentage of the points of every active point object, curved
// regions first, and marks the others deleted, through one curvature
// sampler per object. The ranking is computed once in start, under an
// abortable busy indicator; start then applies 100 %, and each apply only
// re-selects. Its dialog, script parameter and enabled test are Random
// Sample's. An object whose ranking failed or was aborted gets no sampler
// and stays as it is; when every object failed, start ends the command and
// answers false. A percentage of 0 marks every point of an object deleted,
// as Random Sample's does.

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class IPointCurvatureSampler;

class GenCurvatureSampleCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    static constexpr int kPercentage = 0;

    GenCurvatureSampleCmd();
    ~GenCurvatureSampleCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenCurvatureSampleCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void onNumberChanged(int id, double value, int flag) override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // The sampler of object i (1-based), null where the ranking failed.
    IPointCurvatureSampler* sampler(int i) { return samplers_.at(i); }

private:
    OperationList<IPointCurvatureSampler> samplers_;
};
