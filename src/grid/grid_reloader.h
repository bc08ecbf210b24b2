#pragma once
// Grid_Reloader: replays on a scan's reloaded full data what was done to
// its reduced copy. Its operations do nothing while unbound.
//   - setScanParameter(v): IScan::setParameter (v).
//   - markUncovered(other, f): every valid point b of cell (r, k) whose cell
//     (r / f, k / f) holds no point with data of the other scan is marked,
//     and the marked points leave the scan (IScan::markPoints (M, 1, 0)). A
//     factor below 1 marks nothing (no division by zero).
//   - fillHoles(s): a Grid_HoleFiller with this algorithm's progress
//     settings fills every hole of at most s boundary edges.
//   - smooth(radius, type): a Grid_Smoother over the valid points smooths
//     with no clamp and the displacements are applied in full.
// setScan takes no progress settings from the scan.
//
// Registered; made by the interface name "IGrid_Reloader".

#include "grid/grid_modifier.h"
#include "grid/igrid_reloader.h"

class Grid_Reloader : public Grid_Modifier, public virtual IGrid_Reloader {
public:
    static constexpr const char kClassName[] = "Grid_Reloader";

    Grid_Reloader() = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan) override { return bindScan(scan); }
    void setScanParameter(int value) override;
    void markUncovered(INaxUnknown* other, int factor) override;
    void fillHoles(int maximumSize) override;
    void smooth(int radius, int type) override;
};
