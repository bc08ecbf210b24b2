#pragma once
// The stand-in host's view manager ("IGfxViewMgr"): one view, the current
// one, whose scene ("ISGfxScene") has one camera ("INaxCamera").
//
// The camera keeps what it was told, for tests and the program to read:
// the focus point ((0, 0, 0) until set) and the view matrix (world into
// camera coordinates, the camera looking down its -z axis; the identity
// until set). Nothing is drawn through it: the graphics service's screen
// view (StandInGfxService) stays its own. Its calls are recorded
// ("setFocus 0 0 0", "setView"; in a shared log behind "camera").

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/services/call_log.h"
#include "host_api/igfx_view_mgr.h"
#include "host_api/inax_camera.h"
#include "host_api/isgfx_scene.h"

class RecordingCamera : public virtual INaxCamera {
public:
    static constexpr const char kClassName[] = "RecordingCamera";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setFocus(double x, double y, double z) override;
    void setView(const Matrix4& view) override;

    NaxVector focus() const { return focus_; }
    const Matrix4& view() const { return view_; }
    // Where the camera stands: the origin of the camera's coordinates in
    // the world.
    NaxVector eye() const { return view_.inverse().column(3); }

    std::vector<std::string> calls() const { return record_.calls(); }
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "camera"); }

private:
    NaxVector focus_;
    Matrix4 view_;
    CallRecord record_;
};

// The scene of the stand-in's one view.
class StandInSceneView : public virtual ISGfxScene {
public:
    static constexpr const char kClassName[] = "StandInSceneView";

    StandInSceneView() : camera_(new RecordingCamera) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxCamera* camera() override { return camera_.get(); }
    RecordingCamera& recordingCamera() { return *camera_; }

private:
    IPtr<RecordingCamera> camera_;
};

class StandInViewMgr : public virtual IGfxViewMgr {
public:
    static constexpr const char kClassName[] = "StandInViewMgr";

    StandInViewMgr() : view_(new StandInSceneView) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The one view, answering "ISGfxScene".
    INaxUnknown* currentView() override { return view_.get(); }
    RecordingCamera& camera() { return view_->recordingCamera(); }

private:
    IPtr<StandInSceneView> view_;
};
