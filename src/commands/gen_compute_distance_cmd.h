#pragma once
// GenComputeDistanceCmd ("Compute Distance", script "compute_distance"):
// how far two or more active point objects lie from each other. Every
// ordered pair is measured by the distance calculator (a share of the
// source's points, each within the radius of the target's surface, along
// the target's normals); the distances go into per-object statistics and
// histograms. The dialog shows a six-line report in the host's current
// length unit (the unit service's factor and name; model units named
// "Unknown" without the service), the host's query server gets the table
// "Distance Info" in model units (per object: its number, minimum,
// average, maximum and median, largest median first; the average, and the
// report's standard deviation, of distances that are all 0 is 0), and with
// "Color" every point is coloured by its distance through the host's
// spectrum (the no-data colour where no other object reached it). Objects
// without normals get them from the calculator, as an undo step (a
// snapshot of their normals is recorded first). The colours replace the
// objects' own: the first press with "Color" on records every object's
// colours (a scan whole) in the same undo step, so that undo gives them
// back exactly.
//
// Histograms span 0 .. max(m x 0.01, radius) in 10000 bins (m the objects'
// size), so a radius above the default still has its distances binned and
// the median reported (a median beyond the range would be the largest
// double). The objects must all be point objects or all scans: on a mix
// the command does not start (its dialog does not open, the script run
// answers false). The script form refuses a radius that is not a finite
// number above 0 and a sampling outside (0, 1] before anything runs; its
// eight unknown_* parameters are declared (stored scripts carry them) and
// never read.

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"

class IToleranceWidget;

class GenComputeDistanceCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kRadius = 0;
    static constexpr int kSampling = 1;
    static constexpr int kSelect = 2;
    static constexpr int kColor = 3;
    static constexpr int kEditor = 4;
    static constexpr int kStatistics = 5;
    // Bins of every histogram.
    static constexpr int kBins = 10000;
    // The view event that clears the selections while "Select" is on.
    static constexpr int kClearEvent = 259;

    GenComputeDistanceCmd();
    ~GenComputeDistanceCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenComputeDistanceCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void refresh() override;
    void apply() override;
    bool ok() override;
    void finish() override;
    void onToggle(int id, int state) override;
    void onButton(int id, int flag) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // Whether the last apply measured.
    bool measured() const { return measured_; }
    // The upper end of the histograms for an object size and a radius.
    static double histogramTop(double size, double radius);

private:
    // Whether the worked objects are all point objects or all scans.
    bool oneKindOfObjects();

    IPtr<IToleranceWidget> widget_;
    bool measured_ = false;
    // Whether this run recorded the objects' colours for undo.
    bool coloursRecorded_ = false;
};
