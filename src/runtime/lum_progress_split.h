#pragma once
// Stack-scoped range objects that cut the current progress range into parts:
// LumProgressSplit (n equal parts) and LumProgressSubdivide (parts in
// proportion to weights). Construct (which begins), `step` between stages,
// `finish` (or let the destructor finish). Without a host progress service
// that answers "LumProgress" nothing is shown and every call answers true
// (begin answers false). A false `step` or `finish` means the user cancelled.
//
// An object notices when its frame went away under it (the progress object
// was reset, or an enclosing range finished first) and then does nothing.

#include "frame/nax_object.h"
#include "runtime/lum_progress.h"

class INaxProgressSplit : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProgressSplit";

    virtual bool begin(int n) = 0;  // slot 0
    virtual bool canBegin() = 0;    // slot 1
    virtual bool isBegun() = 0;     // slot 2
    virtual bool step() = 0;        // slot 3
    virtual bool finish() = 0;      // slot 4
};

class INaxProgressSubdivide : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProgressSubdivide";

    virtual bool begin(const float* weights) = 0;  // slot 0
    virtual bool canBegin() = 0;                   // slot 1
    virtual bool isBegun() = 0;                    // slot 2
    virtual bool step() = 0;                       // slot 3
    virtual bool finish() = 0;                     // slot 4
};

// What Split and Subdivide share: one begin in a lifetime, then steps and a
// finish on the frame that was cut.
class LumProgressParts {
public:
    LumProgressParts() = default;
    LumProgressParts(const LumProgressParts&) = delete;
    LumProgressParts& operator=(const LumProgressParts&) = delete;

protected:
    // Cuts the top frame with `cut`; false when already begun or without a frame.
    template <class Cut>
    bool beginWith(Cut cut) {
        if (!canBegin_ || !hold_.attachTop()) return false;
        cut(*hold_.frame());
        canBegin_ = false;
        return true;
    }
    bool stepParts();
    bool finishParts();

    LumProgressFrameRef hold_;
    bool canBegin_ = true;
};

class LumProgressSplit : public virtual INaxProgressSplit, private LumProgressParts {
public:
    LumProgressSplit() = default;
    // Begins n equal parts at once (n < 0 counts as 0).
    explicit LumProgressSplit(int n);
    ~LumProgressSplit() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumProgressSplit"; }

    bool begin(int n) override;
    bool canBegin() override { return canBegin_; }
    bool isBegun() override { return !canBegin_; }
    bool step() override { return stepParts(); }
    bool finish() override { return finishParts(); }
};

class LumProgressSubdivide : public virtual INaxProgressSubdivide, private LumProgressParts {
public:
    LumProgressSubdivide() = default;
    // Begins one part per leading positive weight; the list ends with 0.
    explicit LumProgressSubdivide(const float* weights);
    ~LumProgressSubdivide() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumProgressSubdivide"; }

    bool begin(const float* weights) override;
    bool canBegin() override { return canBegin_; }
    bool isBegun() override { return !canBegin_; }
    bool step() override { return stepParts(); }
    bool finish() override { return finishParts(); }
};
