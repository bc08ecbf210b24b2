#pragma once
// SweepInputCommon: what every sweep-sampler input shares: the visit order
// (sweep_visit_order.h), the cursor with its cached point and colour, the
// box and count of the visited points and the Euclidean distance. A
// subclass supplies the points, colours and radii and fills the visit order
// when it binds its points.

#include <vector>
#include "modifiers/isweep_sampler_input.h"

#include "modifiers/sweep_visit_order.h"

class SweepInputCommon : public virtual ISweepSampler_Input {
public:
    // The colour of a point of an input without colours: mid grey, opaque.
    static constexpr float kNoColour[4] = {0.5f, 0.5f, 0.5f, 1.0f};

    void bounds(Box3& box) override;
    int count() override { return order_.size(); }
    void reset() override { cursor_ = 0; }
    bool next(int* i) override;
    bool advance() override;
    const double* currentPoint() override { return current_; }
    const float* currentColor() override { return currentColor_; }
    int currentIndex() override { return cursor_; }
    double currentRadius() override { return radius(cursor_); }
    double distance(const double* p, const double* q) override;
    void setSweepAxis(int axis) override;

    const SweepVisitOrder& visitOrder() const { return order_; }
    // The positions in visit order (three floats each) once setSweepAxis has
    // sorted them, when every coordinate is a float exactly (so reading
    // them here gives what point() gives); empty otherwise. The sampler
    // walks them in order instead of looking every point up.
    const std::vector<float>& sortedPositions() const { return sorted_; }

protected:
    SweepVisitOrder order_;

private:
    std::vector<float> sorted_;
    int cursor_ = 0;
    double current_[3] = {0.0, 0.0, 0.0};
    float currentColor_[4] = {0.5f, 0.5f, 0.5f, 1.0f};
};
