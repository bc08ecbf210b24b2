#pragma once
// Grid_AreaSelector: splits the candidates (the caller's selection at
// setScan, or the valid points when it is empty) into 4-connected regions
// and measures each region's surface once: for every point of the region,
// the two triangles (c0, c1, c2) and (c0, c2, c3) of its quad (corners from
// IScan::quadCorners: the point, next row, next row and column, next
// column), a triangle with a missing corner adding 0. select sets the
// candidates of regions no larger than a threshold in the selection.
//
// Registered; made by the interface name "IGrid_AreaSelector".

#include "grid/grid_modifier.h"
#include "grid/igrid_area_selector.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

class Grid_AreaSelector : public Grid_Modifier, public virtual IGrid_AreaSelector {
public:
    static constexpr const char kClassName[] = "Grid_AreaSelector";

    Grid_AreaSelector() = default;

    // Answers "Grid_AreaSelector", "IGrid_AreaSelector", then what the
    // base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* selection) override;
    void select(double threshold) override;
    void reserved() override {}
    void restore() override;
    double totalArea() override { return scan_ ? totalArea_ : 0; }

    // The area of the point's region (0 for a point that is no candidate).
    float regionArea(int point) const;
    const BitVector& candidates() const { return candidates_; }

private:
    void measureRegions();
    double quadArea(int point);

    BitVector* selection_ = nullptr;
    BitVector candidates_{10};
    NaxMM::Array<float, NaxMM::Splitter<float>> regionArea_{101};
    float totalArea_ = 0;
};
