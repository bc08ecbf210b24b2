#pragma once
// GenSelectDisconnectedComponentsCmd ("Select Disconnected Components",
// script "select_disconnected_components"): selects the small groups of
// points separated from the rest of each active point object, through the
// component operations of one outlier selector per object. The separation
// (Low, Medium, High: octree levels 3, 4, 5, a higher level joining points
// across wider gaps) decides which points belong together; the size (in
// percent of the object's points) which components count as small. While
// the command is open the user can paint to pick or unpick components. The
// components are computed at start under an abortable busy indicator and
// again only when the separation changes; the size and the painting only
// change the selection. No settings key.
//
// A selection is no undo step: cancel puts every object's selection back.

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class IPointOutlierSelector;

class GenSelectDisconnectedComponentsCmd : public virtual CompBaseCmdInt,
                                           public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kSeparation = 0;
    static constexpr int kSize = 1;
    // The separation items and the size at start.
    static constexpr int kSeparations = 3;
    static constexpr int kStartSeparation = 1;
    static constexpr double kStartSize = 5.0;
    // Objects with fewer live points than this get one warning at start.
    static constexpr int kFewPoints = 30000;

    GenSelectDisconnectedComponentsCmd();
    ~GenSelectDisconnectedComponentsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSelectDisconnectedComponentsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void onIntChanged(int id, int value, int flag) override;
    void onNumberChanged(int id, double value, int flag) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // The octree level of a separation item (0, 1, 2 -> 3, 4, 5; other
    // items count as the nearest).
    static int levelOf(int separation);
    // Computations of components so far (one per object each).
    int computations() const { return computations_; }

private:
    // The components of every object at the dialog's separation, then the
    // small ones selected; false when an object's computation failed or was
    // cancelled (the objects after it keep their previous selectors).
    bool compute();
    // Selects the components of at most the dialog's size on every object.
    void selectSmall(double size);

    OperationList<IPointOutlierSelector> selectors_;
    int level_ = -1;  // the level of the last computation
    int computations_ = 0;
};
