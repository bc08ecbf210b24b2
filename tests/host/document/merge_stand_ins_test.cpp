// The stand-in host's services for commands that merge objects into one
// surface: dialog persistence, the triangulation settings widget, the
// system utility, the command and event services, and what document
// objects let go of while the new object is built.

#include <gtest/gtest.h>

#include <vector>

#include "document_points.h"
#include "frame/iptr.h"
#include "host/document/command_host_services.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_gui_persistence.h"
#include "host/document/stand_in_target_tri_widget.h"
#include "host/points/stand_in_point_extra_data.h"
#include "host_api/idata_store.h"
#include "host_api/ievent_service.h"
#include "host_api/inax_cmd_util.h"
#include "host_api/inax_gui_persistence.h"
#include "host_api/inax_target_tri_widget.h"
#include "host_api/isystem_util.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

// The tests that need host services build a CommandHostServices from host() first. An SPtr
// declared after it finds its service without being given one, so the services object has to come
// first and outlive those pointers.
class MergeStandInTest : public PagedTest {};

TEST_F(MergeStandInTest, PersistenceRestoresDefaultsThenWhatWasSaved) {
    CommandHostServices services(host());
    IPtr<StandInDialog> dialog(new StandInDialog);
    // Both rounds use one dialog but a new persistence object, so what the second round restores
    // must have been kept in the services' settings.
    for (int round = 0; round < 2; ++round) {
        SPtr<INaxGuiPersistence> persistence;
        ASSERT_TRUE(persistence);
        persistence->attach(dialog.get(), LumCString::borrowed("Merge Scans"));
        // Each add ties a control id to a stored name and a default; they come before restore,
        // which fills the controls from them.
        persistence->addBool(3, LumCString::borrowed("Global Registration"), true);
        persistence->addDouble(4, LumCString::borrowed("Max Deviation"), 1e-6);
        persistence->addInt(5, LumCString::borrowed("Max Iterations"), 100);
        persistence->restore();
        if (round == 0) {
            EXPECT_TRUE(dialog->getBool(3));
            EXPECT_EQ(dialog->getDouble(4), 1e-6);
            EXPECT_EQ(dialog->getInt(5), 100);
            dialog->setBool(3, false);
            dialog->setDouble(4, 0.5, 0);
            dialog->setInt(5, 7);
            persistence->save();
            // Overwrites the control after the save: 7 was saved and 0 is now in the dialog, so
            // reading 7 in the next round proves that it came from the settings.
            dialog->setInt(5, 0);
        } else {
            EXPECT_FALSE(dialog->getBool(3));
            EXPECT_EQ(dialog->getDouble(4), 0.5);
            EXPECT_EQ(dialog->getInt(5), 7);
        }
    }
    bool found = false;
    // The stored key is the name given to attach, a slash, and the name of the value.
    EXPECT_EQ(services.settings().getInt("Merge Scans/Max Iterations", &found), 7);
    EXPECT_TRUE(found);
}

TEST_F(MergeStandInTest, TheWidgetKeepsItsValuesInAndOutOfTheDialog) {
    CommandHostServices services(host());
    SPtr<INaxTargetTriWidget> widget;
    ASSERT_TRUE(widget);
    widget->setDefaults(0.25, 5000);
    // Follows setDefaults, and the widget then reports those defaults although it is in no dialog
    // yet.
    widget->init(1);
    EXPECT_TRUE(widget->spacingEnabled());
    EXPECT_EQ(widget->spacing(), 0.25);
    EXPECT_EQ(widget->target(), 5000);
    EXPECT_EQ(widget->ratio(), 4);

    IPtr<StandInDialog> dialog(new StandInDialog);
    widget->addToDialog(dialog.get());
    // The model size becomes the upper limit of the spacing field.
    widget->setModelSize(10.0);
    EXPECT_EQ(dialog->control(StandInTargetTriWidget::kSpacingId).max, 10.0);
    widget->setRemoveOverlapMaxDist(0.04);
    EXPECT_EQ(widget->removeOverlapMaxDist(), 0.04);
    dialog->toggle(StandInTargetTriWidget::kRemoveOverlapId, false);  // the user unchecks it
    // None while removal is off: 0, which switches the overlap off, not
    // -1, with which the best-data selection takes a distance of its own.
    EXPECT_EQ(widget->removeOverlapMaxDist(), 0.0) << "none while removal is off";
    // Brings the enabled state of the controls into line with the check box, so the distance field
    // goes grey once removal is off.
    widget->update();
    EXPECT_FALSE(dialog->control(StandInTargetTriWidget::kOverlapDistanceId).enabled);
    dialog->enterDouble(StandInTargetTriWidget::kSpacingId, 0.5);
    EXPECT_EQ(widget->spacing(), 0.5);

    int flags = 0;
    // The last argument gives the direction: 0 copies the widget's flags into the variable, 1
    // stores the variable in the widget.
    widget->advancedFlags(flags, 0);
    EXPECT_EQ(flags, 0);
    flags = 125;
    widget->advancedFlags(flags, 1);
    widget->setAdvancedFlags(-1);  // a negative value leaves them
    int now = 0;
    widget->advancedFlags(now, 0);
    EXPECT_EQ(now, 125);

    // While attached, the widget follows the dialog; detach keeps the last values, so the 9.0
    // entered afterwards is not seen and the spacing stays 0.5.
    widget->detach();
    dialog->enterDouble(StandInTargetTriWidget::kSpacingId, 9.0);
    EXPECT_EQ(widget->spacing(), 0.5) << "detached: the values taken at detach";
    EXPECT_FALSE(widget->removeOverlapEnabled());
}

TEST_F(MergeStandInTest, TheWidgetThinsToTheSpacingAndTheTarget) {
    CommandHostServices services(host());
    SPtr<INaxTargetTriWidget> widget;
    // 20 x 20 points 0.1 apart make 400; cells of 0.2 hold 2 x 2 of them, which gives the 100
    // expected after thinning.
    std::vector<NaxVector> grid;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            grid.emplace_back(0.1 * i, 0.1 * j, 0.0);
    IPtr<StandInPoints> points = pointsAt(grid);
    // One point of a cell is deleted, but the cell keeps three live ones and so still yields its
    // point.
    points->deletedBits()->set(1);
    widget->setSpacingEnabled(false);
    EXPECT_FALSE(widget->needsSampling(points.get()));
    unsigned out = 7;
    // With neither spacing nor target switched on there is no estimate, and the output variable
    // must keep its 7.
    EXPECT_FALSE(widget->sampledCount(400, &out));
    EXPECT_EQ(out, 7u);

    widget->setSpacingEnabled(true);
    widget->setSpacing(0.2);
    widget->setModelSize(2.0);
    // The estimate comes from the model size and spacing, not from the points themselves, so it
    // may differ from the 100 that sampling really leaves.
    ASSERT_TRUE(widget->sampledCount(400, &out));
    EXPECT_EQ(out, 231u) << "2.31 x 2^2 / 0.2^2";
    ASSERT_TRUE(widget->needsSampling(points.get()));
    EXPECT_EQ(widget->sample(points.get(), 0), 100) << "one point per 0.2 cell";
    EXPECT_EQ(points->liveCount(), 100);
    // Thinning again at the same spacing would gain nothing, so the widget must now say that no
    // sampling is needed.
    EXPECT_FALSE(widget->needsSampling(points.get()));

    widget->setTargetEnabled(true);
    widget->setTarget(20);
    widget->setRatio(2);
    // With both limits on, the smaller result counts: 2 x 20 / 2 = 20 against 231 from the
    // spacing.
    ASSERT_TRUE(widget->sampledCount(400, &out));
    EXPECT_EQ(out, 20u) << "ratio x target / 2";
    // The target is an upper limit here, not an exact count.
    EXPECT_LE(widget->sample(points.get(), 0), 20);
}

TEST_F(MergeStandInTest, SystemCommandAndEventServicesAnswerAndRecord) {
    CommandHostServices services(host());
    SPtr<ISystemUtil> system;
    ASSERT_TRUE(system);
    EXPECT_GT(system->availableMemory(), 0);
    EXPECT_TRUE(system->largeDataCheck());
    // Changed through the services object but read through the pointer obtained earlier, which
    // shows that both reach the same service.
    services.systemUtil().setAvailableMemory(4900);
    services.systemUtil().setLargeDataAllowed(false);
    EXPECT_EQ(system->availableMemory(), 4900);
    EXPECT_FALSE(system->largeDataCheck());

    SPtr<INaxCmdUtil> commands;
    SPtr<IEventService> events;
    commands->prepare();
    events->signal(0);
    EXPECT_EQ(services.cmdUtil().prepared(), 1);
    EXPECT_EQ(services.events().signals(), std::vector<int>{0});
}

TEST_F(MergeStandInTest, AReleasedPartComesBackByRestoreAndByUndo) {
    StandInDocument document;
    IPtr<StandInPoints> points = pointsAt({{0, 0, 0}, {1, 0, 0}});
    StandInDocObject* object = document.add("a", points.get());
    EXPECT_FALSE(object->hasExtraPointData());
    INaxPointExtraData* extra = new StandInPointExtraData;
    extra->addRef();  // the reference that moves to the point object
    // One entry for each of the two points.
    extra->resize(2);
    points->exchangeExtraData(extra);
    // The exchange can leave the point object's former extra data in this variable; that reference
    // is then the caller's to release, and null means there was none.
    if (extra) extra->release();
    EXPECT_TRUE(object->hasExtraPointData());

    EXPECT_FALSE(object->boolProperty(LumCString::borrowed("Pinned"), false));
    object->setBoolProperty("Pinned", true);
    EXPECT_TRUE(object->boolProperty(LumCString::borrowed("Pinned"), false));

    // A part that the object does not hold cannot be released, and the failed call leaves the
    // point part in place.
    EXPECT_FALSE(object->releasePart(LumCString::borrowed("ScanModel")));
    ASSERT_TRUE(object->releasePart(LumCString::borrowed("PointModel")));
    EXPECT_EQ(object->modelPart(LumCString::borrowed("PointModel")), nullptr);
    // The object keeps its type while its only part is set aside.
    EXPECT_STREQ(object->type(), "Point");
    ASSERT_TRUE(object->restorePart(LumCString::borrowed("PointModel")));
    EXPECT_NE(object->modelPart(LumCString::borrowed("PointModel")), nullptr);
    // The part is back already, so a second restore finds nothing to bring back.
    EXPECT_FALSE(object->restorePart(LumCString::borrowed("PointModel")));

    // Released during a command: undo brings the part back.
    document.beginStep();
    // Released between beginStep and endStep, so the release belongs to the step and undo can
    // reverse it without a call to restorePart.
    object->releasePart(LumCString::borrowed("PointModel"));
    document.endStep();
    EXPECT_EQ(object->modelPart(LumCString::borrowed("PointModel")), nullptr);
    ASSERT_TRUE(document.undo());
    EXPECT_EQ(object->modelPart(LumCString::borrowed("PointModel")),
              static_cast<INaxPoints*>(points.get()));
    // After the undo the part must be held by the object alone, with no second reference among the
    // released parts.
    EXPECT_FALSE(object->released().points) << "nothing is left aside";
}

TEST_F(MergeStandInTest, ADetachedObjectHasNoDisplayUntilAttached) {
    IPtr<StandInPoints> points = pointsAt({{0, 0, 0}});
    IPtr<StandInDocObject> object(new StandInDocObject("a", points.get()));
    IPtr<StandInGfxDoc> gfx(new StandInGfxDoc);
    // The graphics document gives this object a display without any attach call; only detachObject
    // takes it away, and attachObject brings one back.
    ASSERT_NE(gfx->objectGraphics(object.get()), nullptr);
    gfx->detachObject(object.get());
    EXPECT_EQ(gfx->objectGraphics(object.get()), nullptr);
    EXPECT_FALSE(gfx->isAttached(object.get()));
    gfx->attachObject(object.get());
    EXPECT_NE(gfx->objectGraphics(object.get()), nullptr);
}

}  // namespace
