#pragma once
// GenPointFrameInfoCmd ("Local Frame"): shows the local coordinate frame
// that the local viewer (IPointLocalViewer) fits at one point of the
// current point object: the user picks a point in the view or types its
// index ("PtIndex") and chooses the neighbourhood size ("Size": Small,
// Medium or Large, the viewer's scales 1, 2 and 3); a frame shape of the
// host's shape factory, placed by a matrix node under the object's node,
// shows the frame at the point. While the command runs the object's own
// display is hidden and the neighbourhood the frame was fitted to is
// selected; OK keeps that selection, Cancel gives back the selection of
// before. A diagnostic without a script form.
//
// The frame shown: the viewer's axes x, y, z at the point's position p,
// with x and y turned about z by the viewer's value a (radians):
// x' = cos a x - sin a y, y' = cos a y + sin a x; the matrix node gets the
// columns x', y', z and p. Axes whose first two are not close to
// perpendicular (x . y > 0.5) hide the frame instead.

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "host_api/inax_matrix_node.h"
#include "tools/ipoint_local_viewer.h"

class GenPointFrameInfoCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kSize = 0;
    static constexpr int kIndex = 1;

    GenPointFrameInfoCmd();
    ~GenPointFrameInfoCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenPointFrameInfoCmd"; }

    // Always.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // The viewer on the current object at the Small size, its display
    // hidden, the matrix node and the frame shape (sized 0.04 of the
    // object's largest side) made under its node, the index range 1..n.
    // False, nothing made, when the current object has no point part.
    bool start() override;
    // The size chosen; the frame again when a point is shown.
    void apply() override;
    // The size list runs apply; the index field shows that point.
    void onIntChanged(int id, int value, int flag) override;
    // Shows the point the near-point picker hits (nothing without a hit).
    void onMouseUp(IGuiEvent* event) override;
    // The neighbourhood stays selected.
    bool ok() override;
    // The selection of before comes back.
    bool cancel() override;
    // The frame node and the viewer go; the object's display is shown again.
    void finish() override;

    int index() const { return index_; }

private:
    // Shows the frame at index_.
    void showFrame();

    IPtr<IPointLocalViewer> viewer_;
    IPtr<INaxMatrixNode> frameNode_;
    INaxDocObject* shown_ = nullptr;  // the object whose display start hid
    int index_ = 0;
    int second_ = 0;
    INaxDocObject* extra_ = nullptr;  // a document object the display step removes
};
