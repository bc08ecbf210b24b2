#pragma once
// LumProgressInfinite: a stack-scoped range object for a task of unknown
// length, expecting about n steps. The range is cut into 4 max(n, 2) parts of
// falling weights e^(-i / max(n, 2)); after k steps the display stands at
// (1 - e^(-k / e)) / (1 - e^(-4)) of the range (e the expected count): about
// 64 % after the expected number of steps, full after four times as many.

#include "frame/nax_object.h"
#include "runtime/lum_progress.h"

class INaxProgressInfinite : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProgressInfinite";

    virtual bool begin(int n) = 0;  // slot 0
    virtual bool step() = 0;        // slot 1
    virtual bool finish() = 0;      // slot 2
};

class LumProgressInfinite : public virtual INaxProgressInfinite {
public:
    LumProgressInfinite() = default;
    explicit LumProgressInfinite(int n);
    ~LumProgressInfinite() override;
    LumProgressInfinite(const LumProgressInfinite&) = delete;
    LumProgressInfinite& operator=(const LumProgressInfinite&) = delete;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumProgressInfinite"; }

    // False when a range is already held; true otherwise, also when there is
    // no progress object to show it.
    bool begin(int n) override;
    // Moves to the next part; past the last part only its end is reported,
    // and more than one step past that changes nothing.
    bool step() override;
    bool finish() override;

    int expected() const { return expected_; }
    int parts() const { return parts_; }

private:
    LumProgressFrameRef hold_;
    int expected_ = 0;
    int parts_ = 0;
    int steps_ = 0;
    float* weights_ = nullptr;
};
