#pragma once
// Complex0D_ReloadSampler: samples a host point set on a grid of cubic cells
// over a box and remembers which cells the sample occupies, so that a
// full-resolution copy of the same data can later be cut down to the points
// in occupied cells ("reload"). The resolution is the number of cells along
// the box's largest side (1..1024). Sampling keeps the lowest-numbered live
// point of every occupied cell and spreads about (target - cells) further
// points evenly over the rest. Built directly over a point set; it has no
// interface of its own and is not registered.
//
// The cell of p is (ix, iy, iz) = trunc((p - boxMin) / cellSize) per axis,
// numbered ix + nx (iy + ny iz); a point with an index below 0 or not below
// the count has no cell (-1) and is never marked nor sampled.

#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"
#include "runtime/bit_vector.h"

// The box and resolution a point object stores between samplings.
struct ReloadBox {
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {0.0, 0.0, 0.0};
    int resolution = 1;
};

class Complex0D_ReloadSampler : public Complex0D_Modifier {
public:
    static constexpr int kMaxResolution = 1024;

    explicit Complex0D_ReloadSampler(IComplex0D* input);
    ~Complex0D_ReloadSampler() override;

    // The box of the live points, widened by 1e-5 of its largest side on
    // every side. The cells follow at setResolution. Without live points the
    // box is not usable.
    void fitBox();
    // Widens the box by 1e-5 L on every side; L becomes the widened box's
    // largest side, so a stored record gives back the same cells.
    void inflateBox();
    // Cells along the largest side: r clamped to 1..1024 (1 for r <= 0).
    // Answers nz.
    int setResolution(int r);
    // A stored box (already widened) and resolution, clamped to 1..1024 as
    // setResolution does. Answers nz.
    int setBoxAndResolution(const ReloadBox& box);
    ReloadBox& getBoxAndResolution(ReloadBox& out) const;
    // Recomputes the cell size and counts; answers nz.
    int updateCells();
    // Marks the cell of every live point; answers the number of marked cells.
    int markOccupiedCells();
    // Adds the sample to `out` (not cleared first): every marked cell's
    // first live point and about target - cells more, evenly spread.
    // Nothing when no cell is marked.
    void sample(int target, BitVector* out);
    // 1 when p has a cell and it is marked, else 0.
    int isCellOccupied(const NaxVector& p) const;

    // The cell number of p, -1 for none.
    long long cellOf(const NaxVector& p) const;
    int resolution() const { return resolution_; }
    const int* cellCount() const { return cellCount_; }
    double cellSize() const { return cellSize_; }
    double boxSize() const { return boxSize_; }

private:
    int resolution_ = 1;
    int cellCount_[3] = {1, 1, 1};
    double boxSize_ = 1.0;
    double cellSize_ = 1.0;
    double boxMin_[3] = {0.0, 0.0, 0.0};
    double boxMax_[3] = {0.0, 0.0, 0.0};
    BitVector occupied_{10};
};
