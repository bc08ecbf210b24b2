#pragma once
// GenScanLineInfoCmd, "Display Scan Line": shows the scan-line structure of
// the active point object. Its dialog: "ShowScan" (check box) with "Scan"
// (1..the scan count), "ShowLine" (check box) with "Line" (0..1000) and
// "HalfLine". Each change applies: with ShowScan on only the chosen scan's
// points show (the others go into the object's hidden mask), with ShowLine
// on the chosen line of that scan is selected (with HalfLine its first
// half, floor(count / 2) points, in line order); boxes off clear the mask
// or the selection. A click on a point tells its index, scan, line and
// position ("%1: %2/%3/%4") and moves the fields to its scan and line. Start
// answers false, with the message "No scanline information available", on
// an object without scan lines. Positions never change and no undo step is
// recorded. Not scriptable.

#include "frame/comp_base_cmd_int.h"

class GenScanLineInfoCmd : public virtual CompBaseCmdInt {
public:
    enum Control { kShowScan = 0, kScan = 1, kShowLine = 2, kLine = 3, kHalfLine = 4 };

    GenScanLineInfoCmd();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenScanLineInfoCmd"; }

    // No command running, the active objects are points, exactly one is
    // active and not every object is empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    void finish() override;
    void onToggle(int, int) override { apply(); }
    void onIntChanged(int, int, int) override { apply(); }
    void onMouseUp(IGuiEvent* event) override;
};
