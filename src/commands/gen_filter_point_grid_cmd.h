#pragma once
// GenFilterPointGridCmd ("Filter Points", script "filter_grid"): filters the
// points of the active ordered scans by three criteria of their grid quads,
// each switched on or off: the angle (degrees) between a viewing direction
// and the surface, the ratio of a quad's longest to shortest edge, and the
// length of its longest edge; with "Avoid Holes" a removed region that
// touches no border comes back. One grid angle filter per scan
// ("IPointGridAngleFilter") previews the result on apply; OK commits it
// (the removed points leave the scans) and remembers the values in the
// settings store, cancel restores every scan.
//
// A criterion's switch and threshold travel as one signed number: negative
// means off. The dialog shows the absolute value in the criterion's field
// and the sign in its check box; the script parameters and the settings
// ("Advanced/Filter By Angle/...") hold the number. The edge length is
// remembered relative to the data: as a share of the largest half diagonal
// of the scans' boxes, shown in model units. A value never stored (a first
// use) leaves the dialog's own in place. Each scan that shows its
// viewing direction gets an arrow of it under its node ("Display Direction"
// shows or hides them).

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class INaxDocObject;
class INaxShapeFactory;
class IPointGridAngleFilter;
class NaxVector;

// The values of one setting of the dialog.
struct FilterGridValues {
    bool avoidHoles = false;
    double angle = -1;       // degrees, negative when off
    double edgeLength = -1;  // model units, negative when off
    double ratio = -1;       // negative when off

    bool operator==(const FilterGridValues&) const = default;
};

class GenFilterPointGridCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // Control ids of the dialog.
    static constexpr int kAngle = 0;
    static constexpr int kAvoidHoles = 1;
    static constexpr int kShowArrows = 2;
    static constexpr int kEdgeLength = 3;
    static constexpr int kRatio = 4;
    static constexpr int kAngleCheck = 5;
    static constexpr int kRatioCheck = 6;
    static constexpr int kEdgeLengthCheck = 7;

    // The point totals below which the filters keep their measures (at
    // start, inclusive) and commit as small (at OK, exclusive).
    static constexpr long long kSmallAtStart = 10LL * 1024 * 1024;
    static constexpr long long kSmallAtOk = 6000000;

    GenFilterPointGridCmd();
    ~GenFilterPointGridCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFilterPointGridCmd"; }

    // No command running, the active objects are scans and not all empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void refresh() override;
    void onToggle(int id, int state) override;

    IScriptCommand* declareScript() override;
    // Refuses (false; the host cancels the run and nothing changes) a value
    // that is not finite, or, for a criterion that is on, outside its
    // field's range: angle 0..90, ratio from 0.1, edge length in the range
    // start gave the edge-length field.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // The largest half diagonal of the scans' boxes found at start (-1
    // outside a run).
    double maxHalfDiagonal() const { return state_ ? state_->maxHalfDiagonal : -1; }

private:
    struct State {
        OperationList<IPointGridAngleFilter> filters;
        FilterGridValues applied;
        bool arrowsShown = false;
        double maxHalfDiagonal = -1;
    };

    FilterGridValues readDialog();
    void writeDialog(const FilterGridValues& values);
    void updateEnabling(const FilterGridValues& values);
    // An arrow of the scan's viewing direction under the object's node, from
    // the centre of its box, half its diagonal long; the node shown or
    // hidden as asked. False when no arrow was made.
    bool showDirection(INaxDocObject* doc, const NaxVector& direction, const NaxVector& centre,
                       double halfDiagonal, bool show, INaxShapeFactory* shapes);
    // Whether a script value is one the dialog could hold; a value it could
    // not is refused, named with the range it takes.
    bool acceptable(const FilterGridValues& values, bool withObjects) const;

    State* state_ = nullptr;
};
