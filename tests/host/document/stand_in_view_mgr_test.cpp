// The view manager's one view and its camera, as a command reaches them by
// name: what the camera keeps and records, and the service gone with the
// command services.

#include "host/document/stand_in_view_mgr.h"

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "host/document/command_host_services.h"
#include "host/services/call_log.h"
#include "support/host_fixture.h"

namespace {

class ViewMgrTest : public HostTest {};

TEST_F(ViewMgrTest, TheCurrentViewsCameraKeepsAndRecordsWhatItIsTold) {
    CallLog log;
    {
        CommandHostServices services(host());
        services.copyCallsInto(&log);
        SPtr<IGfxViewMgr> views;
        ASSERT_TRUE(views);
        QueryCast<ISGfxScene> scene(views->currentView());
        ASSERT_TRUE(scene);
        INaxCamera* camera = scene->camera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(services.viewMgr().camera().eye(), NaxVector());  // the identity view

        camera->setFocus(0.5, -1, 2);
        const Matrix4 standing = Matrix4::translation(NaxVector(1, 2, 3));
        camera->setView(standing.inverse());
        RecordingCamera& kept = services.viewMgr().camera();
        EXPECT_EQ(kept.focus(), NaxVector(0.5, -1, 2));
        EXPECT_EQ(kept.view(), standing.inverse());
        EXPECT_NEAR((kept.eye() - NaxVector(1, 2, 3)).length(), 0, 1e-15);
        EXPECT_EQ(log.linesStartingWith("camera"),
                  (std::vector<std::string>{"camera setFocus 0.5 -1 2", "camera setView"}));
    }
    SPtr<IGfxViewMgr> gone;
    EXPECT_FALSE(gone);
}

}  // namespace
