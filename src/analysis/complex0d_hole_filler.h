#pragma once
// Complex0D_HoleFiller: fills one hole of a point cloud at a time. The caller
// selects the points around the hole; the filler parameterises them on
// their plane and has a surface patch fitted over them
// (Complex0D_PlaneParameterizer), finds which cells of a parameter grid the
// hole covers, and samples the patch there on a regular grid whose step is
// the points' spacing, leaving out the samples that lie too close to
// existing points. New points (with the patch's normals and, when the input
// has colours, colours interpolated from their neighbours) are appended to
// arrays the caller passes.
//
// The calling order: setInput; per hole setHoleSelection (set, true), then
// fitSurface and checkFit (holeSelection()) on the parameterizer, possibly a
// second fitSurface, then fillHole.
//
// Spacing: the mean, over the points of the hole selection, of the distance
// to the nearest other point more than 1e-10 away. The first time the
// octree is built over the input (its radii from the neighbour counts 5,
// 30, 60 and 120 around the hole selection) and each point's nearest is
// looked for among its scale-3 neighbours; later holes look among the
// points of the hole selection only (NearestPointGrid, which finds what
// comparing every pair finds). Patch lengths: lengthU is the mean length of
// the control net's polygons through the first and through the last control
// point of every row, lengthV that of the first and the last row.
//
// Cells: with h = 2 x the spacing, nearest(lengthU / h) x nearest(lengthV /
// h) cells over [0, 1]^2 (nearest(x) = trunc(x + 0.5)), at least one per
// axis; (u, v) lies in cell (floor(u x uCells), floor(v x vCells)), capped at
// the last. The filled region is the cells that hold a point of the hole
// selection together with every cell between two such cells of one row or
// one column (rows, then columns, twice). The border points are the points
// of the hole selection in the 3 x 3 block (by cell index, index - vCells -
// 1 to index + vCells + 1) around an empty cell.
//
// Samples: nU = nearest(lengthU / spacing), nV likewise; the sample grid
// (I, J), I = 0..nU + 1, J = 0..nV + 1 at (u, v) = (I / (nU + 1), J / (nV +
// 1)) is visited as a spiral from the outside in, each position once. A
// position in the filled region gives the patch point S and normal N. It is
// dropped when an existing point q within the scale-1 radius of S lies
// closer than 0.7 x spacing to it in the plane (the parameter differences
// scaled by the parameter ranges): the octree's points, and the points the
// input gained after the octree was built (earlier fills). With normals in
// the input and a normal array to fill, the dropping q's normal . N is
// summed; when the sum ends negative every new normal is negated. With
// colours, a kept sample's colour is the weighted mean (weights 1 - d / D,
// D the sum of the distances d) of the colours of the other q's and of up
// to about 32 earlier samples around it, equal weights when those sum to 0,
// and the mean colour of the hole selection when nothing was collected.
//
// A spacing that is not a positive finite number (no point has a neighbour
// beyond 1e-10) fills nothing: fillHole answers 0 and the border is empty.
//
// Progress: fillHole reports the share of positions visited and stops
// (isAborted) when a report answers false. The first spacing measure (one
// neighbourhood per hole point) reports too and stops the same way: the
// filler is then aborted, the spacing 0 and the border empty, and the next
// holeSelection measures again. Not registered; used by the
// point hole filler tool. Single-threaded.

#include <memory>
#include <vector>

#include "analysis/complex0d_plane_parameterizer.h"
#include "modifiers/complex0d_modifier.h"
#include "runtime/bit_vector.h"

class RealPArray;

class Complex0D_HoleFiller : public Complex0D_Modifier {
public:
    static constexpr const char kClassName[] = "Complex0D_HoleFiller";

    Complex0D_HoleFiller();
    Complex0D_HoleFiller(const Complex0D_HoleFiller&) = delete;
    Complex0D_HoleFiller& operator=(const Complex0D_HoleFiller&) = delete;
    ~Complex0D_HoleFiller() override;

    // Answers "Complex0D_HoleFiller", then what the base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The base's writable input; false when that fails. The region handler
    // is kept (not used by the filler).
    virtual bool setInput(IComplex0D* input, INaxUnknown* regionHandler);
    using Complex0D_Modifier::setInput;

    // A new hole: the points around it (copied). Marks the border and the
    // spacing stale; with `drop` the current parameterizer goes. Without a
    // parameterizer a new one is made over the input's positions and
    // initialised with the set; an existing one (not dropped) is kept as it
    // is.
    void setHoleSelection(const BitVector* set, bool drop);
    // The current parameterizer (null until setHoleSelection); the filler
    // owns it.
    Complex0D_PlaneParameterizer* parameterizer() const { return parameterizer_.get(); }
    // Destroys the parameterizer (the tool does before it lets go of the
    // filler).
    void dropParameterizer() { parameterizer_.reset(); }
    // The border points, recomputed (with the filled region) when stale.
    const BitVector* holeSelection();
    // Samples the patch into the arrays (see above); answers the number of
    // points appended. 0 without a surface.
    int fillHole(RealPArray* points, RealPArray* normals);

    double spacing() const { return spacing_; }
    double lengthU() const { return lengthU_; }
    double lengthV() const { return lengthV_; }
    int uCells() const { return uCells_; }
    int vCells() const { return vCells_; }
    // The cells of the filled region (index u-cell x vCells() + v-cell).
    const BitVector& holeCells() const { return holeCells_; }
    int holeCount() const { return holeCount_; }
    // The sample positions the last fillHole visited.
    long long positionsVisited() const { return visited_; }
    INaxUnknown* regionHandler() const { return regionHandler_; }

private:
    // Brings the spacing and the patch lengths up to date.
    void updateSpacing();
    // The spacing the first time (octree) and later (hole selection).
    // The first measure reports its progress; `finished` false when a
    // report answered "cancelled" (the filler is then aborted).
    double spacingFromOctree(bool& finished);
    double spacingWithinSelection();
    void updateLengths();
    // The cell grid over [0, 1]^2 for the current spacing.
    void layCells();
    int cellOf(double t, int cells) const;
    void updateBoundary();
    bool spacingUsable() const;
    // The colour of the hole selection's points on average (white without).
    void meanHoleColour(float rgb[3]) const;

    int holeCount_ = 0;
    BitVector borderPoints_;
    BitVector holeCells_;
    double cellFactor_ = 2.0;
    bool boundaryStale_ = true;
    INaxUnknown* regionHandler_ = nullptr;  // not owned
    std::unique_ptr<Complex0D_PlaneParameterizer> parameterizer_;
    bool spacingStale_ = true;
    bool firstSpacing_ = true;
    double lengthU_ = 0.0;
    double lengthV_ = 0.0;
    double spacing_ = 0.0;
    std::vector<int> cellU_;
    std::vector<int> cellV_;

    BitVector hole_;               // the hole selection
    std::vector<int> holePoints_;  // its members in order (local index k)
    int uCells_ = 1;
    int vCells_ = 1;
    int indexedPoints_ = 0;  // the input's point count when the octree was built
    long long visited_ = 0;
};
