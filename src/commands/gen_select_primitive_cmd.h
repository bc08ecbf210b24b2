#pragma once
// GenSelectPrimitiveCmd ("Select Primitive"; no script form): extends the
// selection of the single active point object to the geometric primitive
// (plane, sphere, cylinder, cone) that the selected points lie on. While it
// runs the user selects points with the host's picking command; the button
// (greyed below 10 selected points) asks the primitive selector
// (IPointPrimitiveSelector) to grow the selection, and may be pressed again.
// OK keeps the selection and hands "cluster" to the object; cancel puts the
// selection of start back. A selection is no undo step; the normals the
// selector computes for an object without them are: OK records the object
// without normals in its history, cancel takes them away again.
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"

class INaxPickingCmd;
class INaxPoints;
class IPointHistoryState;
class IPointPrimitiveSelector;

class GenSelectPrimitiveCmd : public virtual CompBaseCmdInt {
public:
    // The button, and the fewest selected points it needs.
    static constexpr int kFill = 0;
    static constexpr int kFewestPoints = 10;

    GenSelectPrimitiveCmd();
    ~GenSelectPrimitiveCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSelectPrimitiveCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void refresh() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void onToggle(int id, int state) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

private:
    IPtr<IPointPrimitiveSelector> selector_;
    IPtr<INaxPickingCmd> picker_;
    // The object's normals before the selector made some (it had none);
    // null when it had normals.
    INaxPoints* normalsMadeFor_ = nullptr;
    IPtr<IPointHistoryState> withoutNormals_;
};
