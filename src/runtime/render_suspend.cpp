/*
 * Passes drawing requests to the host's renderer, fetched anew for each call, and lets a guard
 * balance its own suspensions.
 */
#include "runtime/render_suspend.h"

#include "frame/iptr.h"
#include "host_api/igfx_renderer.h"

void lumSuspendRendering() {
    SPtr<IGfxRenderer> renderer;
    if (renderer) renderer->suspendDrawing();
}

int lumResumeRendering() {
    SPtr<IGfxRenderer> renderer;
    return renderer ? renderer->resumeDrawing() : 0;
}

RenderSuspendGuard::~RenderSuspendGuard() {
    while (count_ > 0)
        resume();
}

void RenderSuspendGuard::suspend() {
    lumSuspendRendering();
    ++count_;
}

void RenderSuspendGuard::resume() {
    // Surplus calls stop here, so this guard never resumes more than it suspended.
    if (count_ <= 0) return;
    lumResumeRendering();
    --count_;
}
