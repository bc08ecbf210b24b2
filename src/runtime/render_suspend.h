#pragma once
// Suspension of the host's drawing while a message is up ("IGfxRenderer").

// Asks the host's renderer, when there is one, to stop drawing.
void lumSuspendRendering();
// Asks the host's renderer, when there is one, to draw again; answers the
// renderer's result (0 without a renderer).
int lumResumeRendering();

// Counts the suspensions it made; resume undoes one of them, and what is
// left when the guard goes is resumed then.
class RenderSuspendGuard {
public:
    RenderSuspendGuard() = default;
    RenderSuspendGuard(const RenderSuspendGuard&) = delete;
    RenderSuspendGuard& operator=(const RenderSuspendGuard&) = delete;
    ~RenderSuspendGuard();

    // Suspends and counts.
    void suspend();
    // Resumes once and uncounts, when a suspension is held.
    void resume();
    int count() const { return count_; }

private:
    int count_ = 0;
};
