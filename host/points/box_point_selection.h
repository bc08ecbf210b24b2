#pragma once
// A selection region of the stand-in host (INaxGeneralPointSelection): an
// axis-aligned box, bounds included, with the mode it applies (add or
// remove). Made directly by the host's callers and handed to algorithms.

#include "host_api/inax_general_point_selection.h"

class BoxPointSelection : public virtual INaxGeneralPointSelection {
public:
    static constexpr const char kClassName[] = "BoxPointSelection";

    // The box from `low` to `high` (three doubles each); a box with a low
    // bound above its high bound on some axis covers nothing.
    BoxPointSelection(const double* low, const double* high, int mode = kAdd);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int mode() const override { return mode_; }
    bool contains(double x, double y, double z) const override;

private:
    double low_[3];
    double high_[3];
    int mode_;
};
