#pragma once
// Grid_SliverSelector: measures, once at setScan, the quad of every point
// of the caller's selection by the mean length of its edges that count (an
// edge counts only when both its corners hold a point; the quad of a point
// is the point, next column, next row and column, next row). A point whose
// quad has no such edge, or that was not measured, has no measure and is
// never selected. Quads are anchored on every row but the last and every
// column but the last. select then sets the valid points whose measure
// exceeds a threshold in the selection and clears the others.
//
// Registered; made by the interface name "IGrid_SliverSelector".

#include <limits>

#include "grid/grid_modifier.h"
#include "grid/igrid_sliver_selector.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"

class Grid_SliverSelector : public Grid_Modifier, public virtual IGrid_SliverSelector {
public:
    static constexpr const char kClassName[] = "Grid_SliverSelector";
    // The measure of a point without one.
    static constexpr float kNoMeasure = std::numeric_limits<float>::quiet_NaN();

    Grid_SliverSelector() = default;

    // Answers "Grid_SliverSelector", "IGrid_SliverSelector", then what the
    // base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* selection) override;
    void select(double threshold) override;
    void reserved() override {}
    void restore() override;
    double meanEdge() override { return scan_ ? meanEdge_ : 0; }

    // The measure of a point (kNoMeasure for none).
    float measure(int point) const;

private:
    void measureQuads();

    BitVector* selection_ = nullptr;
    BitVector initialSelection_{10};
    NaxMM::Array<float, NaxMM::Splitter<float>> edgeMeasure_{101};
    double meanEdge_ = 0;
};
