#pragma once
// PointGridHoleFiller: drives a Grid_HoleFiller (made by the name
// "IGrid_HoleFiller") over a host scan interactively: single holes, every
// hole up to a size, ignored holes, split holes filled one side at a time,
// and display objects of the outlines through the host's scan graphics
// factory ("INaxScanGfxFactory").
//
// Undo. attach records the scan's undo step (the whole command's). Besides
// it, every changing step first takes a HoleFillSnapshot: the scan's state
// (INaxScan::createHistoryState (1)) and copies of the filler's hole and
// boundary edges. undoStep puts the last one back: the state is swapped into
// the scan, a fresh filler bound to the restored scan, the saved edges
// copied into it; then the snapshot goes, freeing the state and both copies
// once. Only the last step can be taken back.
//
// fillHoles that filled something records its size in the scan's
// processing record (the largest so far, in edges of the full-resolution
// grid: the size times the record's step factor), which the grid reloader
// replays; the snapshot and the undo step take the record back with the
// scan.
//
// finish tells the scan the filling is over (INaxScan::finishFill); the fills
// stay. A cancelled command gets its scans back through the host, which
// undoes the history the command's scans gained.
//
// Registered; made by the interface name "IPointGridHoleFiller".

#include <memory>

#include "frame/iptr.h"
#include "grid/igrid_hole_filler.h"
#include "host_api/igrid_edge_set.h"
#include "host_api/ihistory_item.h"
#include "tools/ipoint_grid_hole_filler.h"

class INaxScan;
class PointGridHoleFiller;

// The state before the last fill step, owned by the tool; destroying it
// deletes the scan state and the two edge copies.
class HoleFillSnapshot {
public:
    // Takes the scan's state and copies the filler's edges now.
    explicit HoleFillSnapshot(PointGridHoleFiller& tool);
    HoleFillSnapshot(const HoleFillSnapshot&) = delete;
    HoleFillSnapshot& operator=(const HoleFillSnapshot&) = delete;
    ~HoleFillSnapshot() = default;

    // Swaps the state back into the scan, binds a fresh filler and hands it
    // the saved edges (which it copies).
    void putBack();

private:
    PointGridHoleFiller& tool_;
    IPtr<IHistoryItem> scanState_;
    IPtr<IGrid_EdgeSet> savedHoleEdges_;
    IPtr<IGrid_EdgeSet> savedBoundaryEdges_;
};

class PointGridHoleFiller : public virtual IPointGridHoleFiller {
public:
    static constexpr const char kClassName[] = "PointGridHoleFiller";

    PointGridHoleFiller();
    // Deletes a remaining snapshot (its state never reaches the scan) and
    // releases the filler.
    ~PointGridHoleFiller() override;
    PointGridHoleFiller(const PointGridHoleFiller&) = delete;
    PointGridHoleFiller& operator=(const PointGridHoleFiller&) = delete;

    // Answers "PointGridHoleFiller", "IPointGridHoleFiller" and
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void undoStep() override;
    void acceptStep() override;
    void reserved() override {}
    void finish() override;
    void fillHole(int edge) override;
    void fillHoles(int maximumEdges) override;
    void ignoreHole(int edge) override;
    INaxItr* holeDisplay() override;
    INaxItr* boundaryDisplay() override;
    void selectHole(int edge) override;
    bool splitHole(int edge) override;
    bool isInSelectedHole(int edge) override;
    bool fillSection(int edge) override;
    INaxItr* sectionDisplay(bool second) override;

    INaxScan* scan() const { return scan_; }
    IGrid_HoleFiller* algorithm() const { return algorithm_.get(); }
    bool hasSnapshot() const { return snapshot_ != nullptr; }
    // Releases the filler held and binds a new one to the scan.
    bool bindAlgorithm();

private:
    bool bound() const { return scan_ && algorithm_; }
    void takeSnapshot();
    // The scan's record keeps the larger of its hole size and this one.
    void recordHoleSize(int maximumEdges);
    INaxItr* displayOf(IGrid_EdgeSet* edges);

    INaxScan* scan_ = nullptr;  // not owned
    IPtr<IGrid_HoleFiller> algorithm_;
    std::unique_ptr<HoleFillSnapshot> snapshot_;
};
