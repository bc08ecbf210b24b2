#pragma once
// GenReloadScansCmd ("Reload Scans", dialog only): reloads the full data of
// every point object and scan the command works on, thinned so that their
// total comes close to the dialog's "Target". Start sums the full point
// counts (the target field ranges over 0 .. that total and starts at it)
// and says when only some objects have full data ("Full data only
// available for %1 or %2 scans."). OK thins point objects to the share
// target / total ("IPointReloader", keeping their normals, colours and
// other attributes; skipped when the host makes none) and reloads every
// scan at the grid step max(1, sqrt(0.95 total / target)) in both
// directions (fullDataReloadStep; "IPointGridReloader", which reads a
// thinned scan's file again and keeps at least one row and one column and
// a point of each scan). The 5 % head room brings the scans to the target
// or a little above it.
// A target below 1 is refused first, whatever the objects (a message
// naming Target; OK answers false); a total below 1 (no object has a file)
// leaves every object as it is and OK answers true.
// Meshes hold nothing to reload and are skipped; objects of any other kind
// are reported (an assertion) and skipped.

#include "frame/comp_base_cmd_int.h"

class GenReloadScansCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kTarget = 0;

    GenReloadScansCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenReloadScansCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    bool ok() override;

    int total() const { return total_; }
    double pointRatio() const { return pointRatio_; }
    double scanScale() const { return scanScale_; }

private:
    void reloadObject(INaxDocObject* object);

    int total_ = 0;
    double pointRatio_ = 1.0;
    double scanScale_ = 1.0;
};
