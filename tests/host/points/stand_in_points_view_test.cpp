// The point object's own point set (IComplex0D): it sees the object's
// current arrays, also after exchanges, sets the normals flag through its
// notices, outlives a released object safely, and carries the object's
// progress settings so that an algorithm's reports reach the host's
// progress service and stop when the user cancels.

#include "frame/inax_progress_object.h"
#include "frame/progress_callback_base.h"
#include "host/services/recording_progress.h"
#include "host_api/icomplex0d.h"
#include "points_fixture.h"

namespace {

using namespace points_test;

using StandInPointsViewTest = PagedTest;

TEST_F(StandInPointsViewTest, ViewSeesTheLiveArrays) {
    auto points = fullPoints();
    IComplex0D* view = points->complexView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(points->complexView(), view) << "the same set on every call";
    EXPECT_EQ(view->points(), points->positions());
    EXPECT_EQ(view->writablePoints(), points->positions());
    EXPECT_EQ(view->normals(), points->normals());
    EXPECT_EQ(view->exclusion(), points->deletedBits());
    EXPECT_EQ(view->scanLines(), points->scanLines());
    EXPECT_TRUE(view->hasNormals());
    EXPECT_EQ(view->orientation(), points->normals());

    // Exchanged parts are seen at once.
    RealPArray* other = points->positions()->copy(false);
    other->addRef();
    RealPArray* before = points->positions();
    points->exchangePositions(other, 0);
    EXPECT_EQ(view->points(), points->positions());
    EXPECT_NE(view->points(), before);
    points->exchangePositions(other, 0);
    other->release();
    points->dropNormals();
    EXPECT_EQ(view->normals(), nullptr);
    EXPECT_FALSE(view->hasNormals());

    // The view follows the object: it cannot be rebound to other arrays.
    IPtr<RealPArray> foreign(points->positions()->copy(false));
    EXPECT_FALSE(view->init(foreign.get(), nullptr, nullptr, 0));
    BitVector otherBits(10);
    EXPECT_FALSE(view->init(nullptr, &otherBits, nullptr, 0));
    EXPECT_EQ(view->points(), points->positions());
    EXPECT_EQ(view->exclusion(), points->deletedBits());
}

// A normal array given to the view becomes the object's normals, as
// unoriented ones, whatever flag comes with it.
TEST_F(StandInPointsViewTest, NormalsGivenToTheViewBecomeTheObjects) {
    auto points = fullPoints();
    points->dropNormals();
    points->setNormalsUsable(true);
    IComplex0D* view = points->complexView();
    IPtr<RealPArray> given(new FloatPArray(4));
    ASSERT_TRUE(view->init(view->points(), view->exclusion(), given.get(), 1));
    EXPECT_EQ(points->normals(), given.get());
    EXPECT_FALSE(points->normalsUsable());
    EXPECT_EQ(view->normals(), given.get());
    EXPECT_TRUE(view->init(nullptr, nullptr, nullptr, 0)) << "nothing to change";
    EXPECT_EQ(points->normals(), given.get());
}

TEST_F(StandInPointsViewTest, NormalNoticesSetTheUsableFlag) {
    auto points = fullPoints();
    IComplex0D* view = points->complexView();
    EXPECT_EQ(view->notifyNormalsChanged(0), 1);
    EXPECT_FALSE(points->normalsUsable());
    EXPECT_EQ(view->orientation(), nullptr);
    EXPECT_EQ(view->notifyNormalsChanged(1), 2);
    EXPECT_TRUE(points->normalsUsable());
    EXPECT_EQ(view->orientation(), points->normals());
}

TEST_F(StandInPointsViewTest, AViewKeptAfterTheObjectAnswersNull) {
    IPtr<IComplex0D> view;
    {
        auto points = fullPoints();
        view = points->complexView();
        EXPECT_EQ(view.unknown()->refCount(), 2) << "the object's and ours";
    }
    EXPECT_EQ(view.unknown()->refCount(), 1);
    EXPECT_EQ(view->points(), nullptr);
    EXPECT_EQ(view->exclusion(), nullptr);
    EXPECT_FALSE(view->hasNormals());
    EXPECT_EQ(view->notifyNormalsChanged(1), 1);
    view->releaseMemory();
}

// An algorithm takes the view's progress settings, reports into the host's
// progress service and stops when the user cancels.
TEST_F(StandInPointsViewTest, ViewCarriesTheObjectsProgressAndHonoursCancel) {
    auto* recording = new RecordingProgress();
    ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, recording));
    auto points = fullPoints();
    QueryCast<INaxProgressObject> objectProgress(static_cast<INaxPoints*>(points.get()));
    ASSERT_TRUE(objectProgress);
    objectProgress->setProgressSink(true);
    objectProgress->setRangePercent(20, 60);

    QueryCast<INaxProgressObject> viewProgress(points->complexView());
    ASSERT_TRUE(viewProgress);
    EXPECT_NE(static_cast<ProgressCallbackBase*>(viewProgress.get()),
              static_cast<ProgressCallbackBase*>(objectProgress.get()));
    EXPECT_EQ(viewProgress->sink(), objectProgress->sink());
    int start = 0, end = 0;
    viewProgress->getRangePercent(start, end);
    EXPECT_EQ(start, 20);
    EXPECT_EQ(end, 60);

    ProgressCallbackBase algorithm;  // the algorithm's progress part
    viewProgress->copySettings(&algorithm);
    EXPECT_TRUE(algorithm.beginReport());
    EXPECT_TRUE(algorithm.reportFraction(0.5f));
    ASSERT_FALSE(recording->updates().empty());
    EXPECT_FLOAT_EQ(recording->updates().back(), 0.4f);
    recording->setCancelling(true);
    EXPECT_FALSE(algorithm.reportFraction(0.75f)) << "cancelled";
    EXPECT_TRUE(algorithm.isAborted());

    // Settings changed on the object (range and flags) reach the view the
    // next time it is handed out.
    objectProgress->setRangePercent(0, 10);
    objectProgress->enableReporting(false);
    points->complexView();
    viewProgress->getRangePercent(start, end);
    EXPECT_EQ(end, 10);
    EXPECT_EQ(viewProgress->flags(), objectProgress->flags());
    EXPECT_TRUE(viewProgress->flags() & ProgressCallbackBase::kQuiet);
}

}  // namespace
