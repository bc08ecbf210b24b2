#pragma once
// ProgressStepper: a local progress record for a loop of n steps that
// reports about every hundredth of the loop through a progress mixin. With
// fewer than 100 steps every step reports. A stack object; finish ends the
// report once.

class ProgressCallbackBase;

class ProgressStepper {
public:
    ProgressStepper() = default;
    ProgressStepper(ProgressCallbackBase* progress, int n) { init(progress, n); }

    // total n, step = next = n / 100, count 0, not finished.
    void init(ProgressCallbackBase* progress, int n);
    // Counts one step; at every step-th one reports count / total. False when
    // the report answers false (cancelled).
    bool step();
    // The end report, the first time only.
    void finish();

    int count() const { return count_; }

private:
    ProgressCallbackBase* progress_ = nullptr;
    int total_ = 0;
    int step_ = 0;
    int count_ = 0;
    int next_ = 0;
    bool done_ = false;
};
