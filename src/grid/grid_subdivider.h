#pragma once
// Grid_Subdivider: doubles the resolution of an ordered scan's grid.
//
// subdivide():
//   1. A valid point a anchors a closed quad when b = the next column's
//      valid point, g = b's next row's, d = g's previous column's all exist,
//      d's previous row's is a again, and the quad's two rows are numbered
//      consecutively (b = a + 1, b < d < N, g = d + 1; N the point count).
//   2. For such a quad with a in cell (r, k), new points are appended, each
//      with its colour when the point array has colours:
//        (2r, 2k + 1)     the middle of a-b,   (2r + 1, 2k) the middle of a-d,
//        (2r + 1, 2k + 1) the mean of the four corners,
//        (2r + 1, 2k + 2) the middle of b-g, only when b anchors no
//                         complete quad (the host's neighbour flag 1),
//        (2r + 2, 2k + 1) the middle of d-g, only when d anchors none.
//      Each quad thus adds its upper and left edge midpoints; the right and
//      lower ones only at the border, so a shared edge gets one midpoint.
//   3. Every old point moves from (r, k) to (2r, 2k).
//   4. The grid's index is marked invalid, the scan told gridChanged and
//      pointsChanged (1, 0, 0) (the appended points become points of the
//      scan).
// Every quad is judged on the old grid before anything is appended.
// Progress is reported as the quads are found and their points made; a
// report answered false (the user cancelled) ends the work with the points
// made so far taken away again, nothing else changed, and the aborted flag
// set (isAborted) for the caller.
//
// mapSelection(out, coarse): out := the valid points whose cell (r, k) has
// (r / 2, k / 2) in the coarse cell set; empty for an empty or null set.
//
// Registered; made by the interface name "IGrid_Subdivider".

#include "grid/grid_modifier.h"
#include "grid/igrid_subdivider.h"

class Grid_Subdivider : public Grid_Modifier, public virtual IGrid_Subdivider {
public:
    static constexpr const char kClassName[] = "Grid_Subdivider";

    Grid_Subdivider() = default;

    // Answers "Grid_Subdivider", "IGrid_Subdivider", then what the base
    // answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Copies the scan's progress settings.
    bool setScan(INaxUnknown* scan) override;
    void subdivide() override;
    void mapSelection(BitVector& out, INaxGridSubSet* coarse) override;

private:
    // Ends the report of a cancelled run, the aborted flag set.
    void stopped();
};
