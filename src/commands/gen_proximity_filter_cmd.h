#pragma once
// Filter By Distance: removes the points of every object of the command
// that lie nearer to an axis than a minimum radial distance ("Remove Data
// Within") or farther from it than a maximum ("Remove Data Beyond"),
// keeping a cylindrical shell around the axis. A point exactly at a bound
// stays.
//
// The axis is estimated at start (proximity_filter_axis.cpp): the z axis of
// an object's coordinate system, else the z axis through the origin of the
// active object's frame. Two green cylinders show the two distances; the
// user drags an end circle to move the axis across itself, or re-aims it
// with the host's axis-aligner widget.
//
// Every apply is one step of the command's own history (ProximityHistory),
// which the view's undo and redo keys (events 294 and 295) walk; OK folds
// all steps into one undo step of each object's own history and remembers
// the distances (signed: negative when switched off) unless a script runs;
// cancel puts every object back as it was at start. A scan loses, besides
// its points out of range, every point whose grid quad has a corner out of
// range.
//
// A pass that would leave an object with points without any (a shell that
// keeps none of them: the dialog sets a maximum typed below the minimum
// back to it, which leaves a shell of no width) is refused with one
// message naming the object and the distances, and changes nothing: an
// Apply, OK's last pass (OK then puts every object back as at start and
// answers false) and a script run alike.
//
// GenProximityFilterCmd is the common base; the registered variants take
// the ordered scans ("filter_by_distance_ordered") or the point clouds
// ("filter_by_distance_unordered").

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"
#include "geometry/nax_vector.h"

class BitVector;
class IAxisAlignerWidget;
class IGuiEvent;
class INaxDocObject;
class INaxSceneNode;
class ProximityHistoryTable;
class RealPArray;

class GenProximityFilterCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // Control ids of the dialog.
    static constexpr int kMaxField = 0;
    static constexpr int kMinField = 1;
    static constexpr int kMaxCheck = 2;
    static constexpr int kMinCheck = 3;
    static constexpr int kAxisBox = 5;
    static constexpr int kAxisAlign = 7;
    // The view's undo and redo keys.
    static constexpr int kUndoEvent = 294;
    static constexpr int kRedoEvent = 295;
    // A grab point x above this means nothing is grabbed.
    static constexpr double kNoGrab = 3.4028235e37;

    GenProximityFilterCmd();
    ~GenProximityFilterCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenProximityFilterCmd"; }

    // No command running, no section current, at least one object.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    void refresh() override;
    bool start() override;
    // One filter pass.
    void apply() override;
    // One more pass with the current values, then the fold; false, every
    // object back as at start, when that pass is refused.
    bool ok() override;
    bool cancel() override;
    void finish() override;

    void onToggle(int id, int state) override;
    void onNumberChanged(int id, double value, int a) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    // Refuses (false, nothing changed) values that are not finite, a
    // minimum above the maximum when both are on and, as Apply does, a
    // pass that would empty an object; false as well when the run could
    // not begin. Otherwise one pass, and the run's end answers.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // ---- what tests look at -------------------------------------------------
    const NaxVector& axisOrigin() const { return origin_; }
    const NaxVector& axisDirection() const { return axis_; }
    double previewHeight() const { return height_; }
    int stepCount() const { return step_; }
    const NaxVector& grabPoint() const { return grab_; }
    const ProximityHistoryTable* historyTable() const { return table_; }

private:
    enum class Pass { Off, Refused, Done };
    // One pass over the objects with the dialog's values: Off (nothing
    // done) when both distances are off; Refused, with the message and
    // nothing changed, when an object with points would keep none. With
    // `quietRepeat` (OK's pass) a refusal of the values the last pass was
    // refused for is not told again: the user saw it at the Apply.
    Pass filterPass(bool quietRepeat = false);
    // Every object back to its state at start; the step counter 0.
    void backToStart();
    // Undo (k = the step) or redo (k = the step + 1) of the own history.
    void swapStep(int k);
    // Estimates the axis, the preview height and the largest and smallest
    // radial distances R and r of the objects' points.
    void estimateAxis(double& largest, double& smallest);
    // The z axis of a coordinate system of the object, through its origin,
    // in the object's coordinates; false when the object carries none.
    bool coordinateAxis(INaxDocObject* object, NaxVector& origin, NaxVector& direction);
    void buildPreview();
    void alignAxis();
    // The ray under the cursor through screen depth `depth` of the active
    // object's view: its start and unit direction, and the screen transform.
    bool cursorRay(IGuiEvent* event, const NaxVector& through, NaxVector& start,
                   NaxVector& direction);

    NaxVector origin_;
    NaxVector axis_{0, 0, 1};
    double height_ = 0.0;
    IPtr<IAxisAlignerWidget> aligner_;
    NaxVector grab_{3.4028234663852886e38, 0, 0};
    ProximityHistoryTable* table_ = nullptr;
    INaxSceneNode* minGroup_ = nullptr;  // held by the scene
    INaxSceneNode* maxGroup_ = nullptr;
    int step_ = 0;
    // The distances of the last pass when it was refused; none (both off)
    // after a pass that was not.
    struct RefusedValues {
        bool minOn = false;
        double minimum = 0.0;
        bool maxOn = false;
        double maximum = 0.0;
        bool operator==(const RefusedValues&) const = default;
    };
    RefusedValues refused_;
};

// The variant on ordered scans.
class GenProximityFilterOrdCmd : public GenProximityFilterCmd {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenProximityFilterOrdCmd"; }
    // The base test, on active scans.
    bool isEnabled(IComponentCommandState* state) override;
};

// The variant on point clouds.
class GenProximityFilterUnordCmd : public GenProximityFilterCmd {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenProximityFilterUnordCmd"; }
    // The base test, on active point objects.
    bool isEnabled(IComponentCommandState* state) override;
};
