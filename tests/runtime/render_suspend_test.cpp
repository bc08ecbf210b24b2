/*
 * Checks that drawing is resumed as often as it was suspended, both through a guard object and
 * through the free functions. The guard counts its own suspensions and resumes what is left when
 * it is destroyed; the renderer is found through the host, and its absence is tolerated.
 */
#include "runtime/render_suspend.h"

#include <gtest/gtest.h>

#include "frame/query_context.h"
#include "host_api/igfx_renderer.h"
#include "support/host_fixture.h"

namespace {

// A renderer that only counts. The depth is not held at zero, so one resume too many would show as
// -1.
class Renderer : public virtual IGfxRenderer {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IGfxRenderer*>(this), kInterfaceName);
    }
    const char* className() const override { return "Renderer"; }
    int suspendDrawing() override { return ++depth; }
    int resumeDrawing() override { return --depth; }
    void requestRedraw(int) override {}
    int depth = 0;
};

using RenderSuspendTest = HostTest;

TEST_F(RenderSuspendTest, GuardBalancesItsSuspensions) {
    auto* renderer = new Renderer;
    host().addService(IGfxRenderer::kInterfaceName, renderer);
    {
        RenderSuspendGuard guard;
        guard.suspend();
        guard.suspend();
        EXPECT_EQ(renderer->depth, 2);
        guard.resume();
        EXPECT_EQ(renderer->depth, 1);
        EXPECT_EQ(guard.count(), 1);
    }
    EXPECT_EQ(renderer->depth, 0);  // the rest resumed when the guard went

    RenderSuspendGuard idle;
    idle.resume();  // nothing held: nothing resumed
    EXPECT_EQ(renderer->depth, 0);
    lumSuspendRendering();
    EXPECT_EQ(lumResumeRendering(), 0);  // the renderer's answer
}

TEST_F(RenderSuspendTest, NothingWithoutARenderer) {
    RenderSuspendGuard guard;
    guard.suspend();
    // The guard counts the suspension even though no renderer received it, and its destructor then
    // has to cope with the same absence.
    EXPECT_EQ(guard.count(), 1);
    EXPECT_EQ(lumResumeRendering(), 0);
}

}  // namespace
