#pragma once
// LumProgressFrame: one nested range of a progress display. A frame covers
// [lo, hi] of the whole display (absolute fractions) and is cut into `count`
// parts whose absolute bounds are bounds[0..count]; the part now running has
// its own child frame on top of the progress object's frame stack, so that
// updates land in the innermost part.
//
// Frames belong to their progress object's stack; they keep a bare pointer to
// it (a counted one would keep the progress object alive through its own
// root frame).

#include <cstdint>

class LumProgress;

class LumProgressFrame {
public:
    // A frame of `progressObject` covering [low, high] (its lo and hi): one
    // part, bounds {0, 1}, no child.
    LumProgressFrame(LumProgress* progressObject, LumProgressFrame* ownerFrame, float low,
                     float high);
    ~LumProgressFrame();
    LumProgressFrame(const LumProgressFrame&) = delete;
    LumProgressFrame& operator=(const LumProgressFrame&) = delete;

    // Pushes the child frame of part `index` ([lo, hi] when there are no parts).
    void beginPart();
    // Reports the end of the running part, pops its child and moves to the
    // next part; answers the update's result (false: the user cancelled).
    bool endPart();
    // Ends the running part and begins the next; the last part stays running
    // and only its end is reported.
    bool nextPart();
    // Ends a running part, reports the end of this frame's own range and
    // returns the frame to one part.
    bool finish();

    // Cuts the range into n equal parts (n < 0 counts as 0: one part over the
    // whole range) and begins the first.
    void split(int n);
    // Cuts the range in proportion to the leading positive, finite weights
    // (the list ends at the first weight that is not) and begins the first.
    void subdivide(const float* weights);
    // One part [lo + (hi - lo) a, lo + (hi - lo) b], begun.
    void setBounds(double a, double b);

    bool isInverted() const { return !(lo <= hi); }

    LumProgress* progress = nullptr;
    LumProgressFrame* owner = nullptr;
    LumProgressFrame* child = nullptr;
    float lo = 0.0f;
    float hi = 1.0f;
    float* bounds = nullptr;  // count + 1 entries
    int32_t index = 0;
    int32_t count = 1;
    // Unique within its progress object: tells a live frame from a new one
    // that happens to reuse a deleted frame's address.
    uint64_t serial = 0;

private:
    // Replaces the bounds by `parts` + 1 entries; the part index returns to 0.
    void setPartCount(int parts);
};
