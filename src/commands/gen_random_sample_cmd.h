#pragma once
// GenRandomSampleCmd ("Random Sample", script "random_sample"): keeps a
// chosen percentage of the points of every active point object and marks
// the others deleted, through one random sampler per object. While the
// command is open the user can paint a region with the host's selection
// tool; the samplers then work inside it, and the dialog shows the mean
// share of candidates the samplers keep.
//
// A sampler's undo snapshot, taken when it attaches, is what cancel goes
// back to and what OK leaves in the host's history. finish clears the
// selection again on the objects that had none when the command started.
// A percentage of 0, or one that rounds to none of an object's candidates,
// marks every candidate deleted: what was asked, and undone as any other.

#include <vector>

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class IGuiDialogBuilder;
class IPointRandomSampler;
class IScriptArgs;
class IScriptCommand;

// A percentage the samplers can work with: a number from 0 to 100.
bool validSamplePercentage(double percentage);
// The dialog of the percentage samplers: one edit "Percentage", 0 to 100,
// first shown as 1.
void buildSamplePercentageDialog(IGuiDialogBuilder* builder);
// The script form of the percentage samplers: one real "percentage",
// required.
IScriptCommand* declareSamplePercentageScript(const char* scriptName);
// The script's percentage; NaN without arguments.
double scriptSamplePercentage(IScriptArgs* arguments);
// Writes the dialog's percentage into the script's arguments; false
// without either.
bool recordSamplePercentage(IScriptArgs* arguments, IGuiDialogBuilder* dialog);

class GenRandomSampleCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's one control.
    static constexpr int kPercentage = 0;

    GenRandomSampleCmd();
    ~GenRandomSampleCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenRandomSampleCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    void onNumberChanged(int id, double value, int flag) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

private:
    // Shows the mean kept share of the samplers, times 100.
    void showKeptPercentage(double keptSum);

    OperationList<IPointRandomSampler> samplers_;
    // Per object: 1 when its point set had no selection at start.
    std::vector<unsigned char> hadNoSelection_;
};
