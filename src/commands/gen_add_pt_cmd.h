#pragma once
// GenAddPtCmd ("Add Points"): adds points to the single active point object
// by clicking in the view. The points lie on the plane of the host's
// object-plane widget (INaxObjPlaneWidget): in the mode "Pick Point"
// ("PickPoint") a click casts the view ray through the cursor and the
// point where it meets the plane joins a list of new points; in the mode
// "Define Plane" ("PickPlane") the mouse drives the widget, which places
// the plane. The new points show at once through a point-array iterator
// under the object's node, drawn in the theme's colour of unselected points
// at the point size of the setting "Model/Triangle Vertex Size". The undo
// key (event 294) takes the last new point back. OK adds the points
// through the adder (IPointAdder), one undo step; Cancel leaves the object
// as it was, with nothing to redo, and so does OK without a new point,
// which fails with a message (it would add nothing). Not scriptable: a
// `dialog` line can start it, but without clicks it adds nothing and fails.
//
// The command hands the widget a picker (GenAddPt_Picker) through which the
// widget can snap to the new points already placed.

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "host_api/inax_obj_plane_widget.h"
#include "host_api/inax_p_array_itr.h"
#include "host_api/inax_static_iterator_node.h"
#include "tools/ipoint_adder.h"

class GenAddPtCmd;
class IRealPArray;

// The widget's picker: the new point under a window position (through the
// host's rectangle point picker on the preview), in world coordinates.
// Not registered; it answers "GenAddPt_Picker" and
// "INaxObjPlaneWidget_Picker".
class GenAddPt_Picker : public virtual INaxObjPlaneWidget_Picker {
public:
    explicit GenAddPt_Picker(GenAddPtCmd* command) : command_(command) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenAddPt_Picker"; }

    // False before the first new point, or when the pick hits none.
    bool pick(int x, int y, NaxVector& point) override;

    // The command goes: the picker answers false from then on.
    void forget() { command_ = nullptr; }

private:
    GenAddPtCmd* command_;  // not held: the command holds the widget that holds this
};

class GenAddPtCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kPickPoint = 0;
    static constexpr int kDefinePlane = 1;
    // The host's undo key: takes back the last new point.
    static constexpr int kUndoKey = 294;

    // Makes the widget (attached to this command, with the picker), the
    // list of new points (doubles) and sets the display name.
    GenAddPtCmd();
    ~GenAddPtCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenAddPtCmd"; }

    // No command, macro recording or section; one object active, of points.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // The widget follows the mode (active while "Define Plane").
    void refresh() override;
    void onToggle(int id, int state) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    // "Define Plane": to the widget; "Pick Point": a new point.
    void onMouseUp(IGuiEvent* event) override;
    // 294: the last new point goes; other events to the widget while it is
    // active.
    void onEvent(IGuiEvent* event) override;
    bool start() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    // The new points so far.
    IRealPArray* newPoints() const { return points_; }
    INaxStaticIteratorNode* previewNode() const { return previewNode_.get(); }
    INaxObjPlaneWidget* widget() const { return widget_.get(); }

private:
    // The point where the ray under the event meets the widget's plane
    // joins the list.
    void addPointAt(IGuiEvent* event);
    // A new preview node over the list, in place of the one before.
    void rebuildPreview();
    bool definingPlane();

    IPtr<INaxObjPlaneWidget> widget_;
    IPtr<GenAddPt_Picker> picker_;
    IPtr<INaxStaticIteratorNode> previewNode_;
    IPtr<INaxPArrayItr> previewItr_;
    IRealPArray* points_ = nullptr;  // owned
    IPtr<IPointAdder> adder_;
};
