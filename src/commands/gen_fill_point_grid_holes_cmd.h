#pragma once
// GenFillPointGridHolesCmd ("Fill Holes", script "fill_grid_holes" with
// "max_size"): fills holes in the grids of the active scans with surface
// patches, through one IPointGridHoleFiller per scan.
//
// Two modes, chosen by radio items:
// - "All Holes": apply fills every hole of at most "Maximum Size" boundary
//   edges (4 to 10000) on every scan; a click on a hole's outline fills that
//   hole (with the modifier key 1, leaves it unfilled instead);
// - "Partial Holes": a first and a second point picked on a hole's outline
//   cut it in two; a third pick on one side ("Included Boundary") fills that
//   side. A second point the filler refuses, or one on another scan, starts
//   the picking over as a first point.
// The outlines are shown under each scan's feedback node, the picked points
// by the markers widget. The host's undo key (event 294) takes each
// filler's last step back. OK keeps the fills; cancel tells the fillers to
// finish and the host brings the scans back as they were; finish releases
// the fillers.
//
// From a script: `fill_grid_holes max_size=N` applies once with N; a value
// outside 4..10000 is refused (false) and nothing changes. A run that finds
// no hole of at most N boundary edges leaves the scans as they are and
// answers true. The largest size applied is what a macro records.

#include "data/arrays/dyn_array.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_static_iterator_node.h"
#include "tools/ipoint_grid_hole_filler.h"

class NaxVector;

class GenFillPointGridHolesCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kApply = 0;
    static constexpr int kAllHoles = 1;
    static constexpr int kMaxSize = 2;
    static constexpr int kPartialHoles = 3;
    static constexpr int kFirstPoint = 4;
    static constexpr int kSecondPoint = 5;
    static constexpr int kIncludedBoundary = 6;
    // The range of "Maximum Size".
    static constexpr int kSmallestSize = 4;
    static constexpr int kLargestSize = 10000;
    // The host's undo key, announced as an event.
    static constexpr int kUndoEvent = 294;

    GenFillPointGridHolesCmd();
    ~GenFillPointGridHolesCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFillPointGridHolesCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    void onToggle(int id, int state) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // Rebuilds the outlines and the partial path under the objects' nodes.
    virtual void refreshDisplay();
    // Enables the controls for the mode and the markers placed.
    virtual void updateEnabled();

    int largestMaxSize() const { return largestMaxSize_; }

private:
    // A pick at the event over the outlines: the hit object and its edge
    // code; null when nothing of the command's objects was hit.
    INaxDocObject* pick(IGuiEvent* event, int& edge);
    // The end of the edge nearer the mouse: flips the edge's orientation
    // when it is the second; its position in the scan.
    NaxVector nearestEnd(IGuiEvent* event, INaxDocObject* object, int& edge);
    IPointGridHoleFiller* fillerOf(INaxDocObject* object);
    void pickFirstPoint(IGuiEvent* event, INaxDocObject* object, int edge);
    void discardPending();

    DynArray<IPtr<IPointGridHoleFiller>> holeFillers_{21};
    DynArray<IPtr<INaxStaticIteratorNode>> boundaryNodes_{20};
    IPtr<INaxStaticIteratorNode> markerNodes_[2];
    int largestMaxSize_ = 0;
    IPtr<INaxMarkersWidget> markers_;
    INaxDocObject* firstObject_ = nullptr;  // borrowed
};
