#pragma once
// PointGridBoundarySelector: binds a Grid_BoundarySelector (made by the
// name "IGrid_BoundarySelector") to a host scan, writing into the scan's own
// selection, and keeps a local undo of the selections: the selection at
// attach is the first state and every selecting operation records one more
// (recordSelection: the scan is handed its own, just edited selection, then
// a copy of it is pushed). A state is put back with INaxScan::setSelection.
// Nothing reaches the scan's history.
//
// grow and shrink stop at the first ring that changes nothing (every
// later ring would change nothing either), and report their rings to the
// scan's progress settings: when the host answers cancel they stop after
// the ring done, record the selection as it is and answer false.
//
// Registered; made by the interface name "IPointGridBoundarySelector".

#include "frame/iptr.h"
#include "grid/igrid_boundary_selector.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_grid_boundary_selector.h"
#include "tools/lum_local_undo.h"

class INaxScan;

class PointGridBoundarySelector : public virtual IPointGridBoundarySelector,
                                  public LumLocalUndoInstance<BitVector> {
public:
    static constexpr const char kClassName[] = "PointGridBoundarySelector";

    PointGridBoundarySelector() = default;
    // Releases the selector and the local states; leaves the scan alone.
    ~PointGridBoundarySelector() override;

    // Answers "PointGridBoundarySelector", "IPointGridBoundarySelector" and
    // "INaxUnknown" only.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool selectLoops(int kind, bool perRegion) override;
    bool toggleLoops(const BitVector* points, bool add) override;
    bool grow(int count) override;
    bool shrink(int count) override;
    bool undo() override { return LumLocalUndoInstance::undo(); }
    bool canUndo() override { return LumLocalUndoInstance::canUndo(); }
    bool redo() override { return LumLocalUndoInstance::redo(); }
    bool canRedo() override { return LumLocalUndoInstance::canRedo(); }
    bool resetToFirst() override { return LumLocalUndoInstance::resetToFirst(); }

    // The slot after LumLocalUndoInstance's: records the scan's selection as
    // a new local state. False when not attached.
    virtual bool recordSelection();
    // Puts a state back into the scan's selection.
    void applyState(BitVector* state) override;

    IGrid_BoundarySelector* algorithm() const { return algorithm_.get(); }

private:
    bool bound() const { return scan_ && algorithm_; }
    // Grows (or shrinks) the selection by up to `count` rings, then records
    // it; false when not bound or when the host's progress stopped it.
    bool rings(int count, bool growing);

    INaxScan* scan_ = nullptr;  // not owned
    IPtr<IGrid_BoundarySelector> algorithm_;
};
