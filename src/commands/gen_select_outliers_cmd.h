#pragma once
// GenSelectOutliersCmd ("Select Outliers", script "select_outliers"):
// selects the points that lie far from the model, through one outlier
// selector per active point object. The user sets a sensitivity from 0 to
// 100; the command turns it into a score threshold from 15 (no scored
// point) down to 1.5 (the most). The point-to-model distances are computed
// once, on the first apply (or on OK when nothing was applied), under an
// abortable busy indicator; later sensitivity changes only select again.
// An object without a selection is searched over all its live points (and
// its selection cleared again on cancel). The sensitivity is kept under the
// settings key "Advanced/Select Outliers Sensitivity" (its stored form
// s = 90 (v / 100)^(1/4), read back as v = 100 (min(s / 0.9, 100) / 100)^4).
//
// A selection is no undo step: cancel puts every object's selection back.

#include <memory>

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"
#include "runtime/bit_vector.h"

class IPointOutlierSelector;

class GenSelectOutliersCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's one control.
    static constexpr int kSensitivity = 0;
    // The settings key and the stored value when it is absent.
    static constexpr const char kSettingsKey[] = "Advanced/Select Outliers Sensitivity";
    static constexpr double kDefaultStored = 67.0;
    // Objects with fewer live points than this get one warning at start.
    static constexpr int kFewPoints = 30000;

    GenSelectOutliersCmd();
    ~GenSelectOutliersCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSelectOutliersCmd"; }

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

    // The curves between the dialog's sensitivity v (0..100), the stored
    // value s and the threshold t handed to the selectors.
    static double dialogFromStored(double s);
    static double storedFromDialog(double v);
    static double thresholdOf(double v);
    // Whether a sensitivity can be used: a number from 0 to 100.
    static bool validSensitivity(double v);

private:
    // Computes the distances of every object and selects at the dialog's
    // threshold; an object whose computation fails or is cancelled gets its
    // selection back and no selector.
    void compute();
    // The dialog's threshold (the sensitivity brought into 0..100).
    double currentThreshold();

    OperationList<IPointOutlierSelector> selectors_;
    bool computed_ = false;
    // Bit i: object i had no selection and the command selected its points.
    std::unique_ptr<BitVector> wholeSet_;
};
