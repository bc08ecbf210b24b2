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
// A percentage that leaves an object without a point is refused: OK
// answers false (the dialog stays open), a script run fails and is
// cancelled.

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
// The live points of each active object of the command, in object order.
std::vector<int> livePointCounts(CompBaseCmdInt& command);
// Whether the percentage applied left every active object that had live
// points (`liveBefore`, in object order) with one at least. A sampler keeps
// int(candidates x percentage / 100 + 0.5) of its candidates, every live
// point of an object without a selection being one, so a small percentage
// of few points keeps none. False, with a message naming the first object
// left without a point, its points and the percentage, when one was.
bool keepsAPointOfEveryObject(CompBaseCmdInt& command, const std::vector<int>& liveBefore,
                              double percentage);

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
    // Per object: its live points at start.
    std::vector<int> liveAtStart_;
    // The percentage last handed to the samplers.
    double applied_ = 100.0;
};
