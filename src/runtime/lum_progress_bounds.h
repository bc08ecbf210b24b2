#pragma once
// LumProgressBounds: a stack-scoped range object that runs the current
// progress range's sub-range [lo, hi] (fractions of the current range) until
// it is destroyed. An inverted or not-a-number range is refused (false).

#include "frame/nax_object.h"
#include "runtime/lum_progress.h"

class INaxProgressBounds : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProgressBounds";

    // slot 0: the part from i / n to j / n (n below 1 counts as 1).
    virtual bool setRange(int i, int j, int n) = 0;
    // slot 1: the part from lo to hi.
    virtual bool setRange(double lo, double hi) = 0;
};

class LumProgressBounds : public virtual INaxProgressBounds {
public:
    LumProgressBounds() = default;
    LumProgressBounds(double lo, double hi);
    LumProgressBounds(int i, int j, int n);
    ~LumProgressBounds() override;
    LumProgressBounds(const LumProgressBounds&) = delete;
    LumProgressBounds& operator=(const LumProgressBounds&) = delete;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumProgressBounds"; }

    bool setRange(int i, int j, int n) override;
    // False when a range is already held or lo <= hi does not hold; true
    // otherwise, also when there is no progress object to show it.
    bool setRange(double lo, double hi) override;

private:
    LumProgressFrameRef hold_;
};
