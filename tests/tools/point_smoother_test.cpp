// The point smoother tool on stand-in point objects: exact restores through
// restorePositions, cancel and host undo; kept positions; selecting and
// deleting moved points; one-call smoothing and its passes, an abort; the
// chunked smoothing of a disk-backed object over real temporary files.

#include "tools/point_smoother.h"

#include <cfloat>
#include <filesystem>
#include <memory>
#include <random>

#include "frame/query_context.h"
#include "host/points/stand_in_disk_obj.h"
#include "host/services/stand_in_progress.h"
#include "host_api/icomplex0d.h"
#include "host_api/igui_busy_state.h"
#include "modifiers/complex0d_smoother.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "support/grid_points.h"
#include "tools_fixture.h"

namespace {

// A noisy grid plane (side x side, spacing h, heights of sigma).
IPtr<StandInPoints> noisyPlane(int side, double h, double sigma) {
    return gridPoints(side, h, 0.0, sigma);
}

// Root of the mean squared z, a measure of the noise because the planes here lie at z = 0.
// Squaring keeps opposite heights from cancelling out: 0.003 and -0.003 give 0.003, where their
// mean is 0. Deleted points count too, and the array must not be empty, since the sum is divided
// by its size.
double rmsHeight(INaxPoints& points) {
    double sum = 0.0;
    const int n = points.positions()->size();
    for (int i = 1; i <= n; ++i) {
        double p[3];
        points.positions()->getDoubles(i, p);
        sum += p[2] * p[2];
    }
    return std::sqrt(sum / n);
}

// Asks for an abort the first time it is consulted and ignores prompts.
class AbortingBusy : public virtual IGuiBusyState {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "AbortingBusy") ||
               matchInterfaceName(name, context, static_cast<IGuiBusyState*>(this),
                                  IGuiBusyState::kInterfaceName);
    }
    const char* className() const override { return "AbortingBusy"; }
    bool abortRequested() override { return true; }
    void setPrompt(const LumWString&) override {}
};

// Adds nothing to ToolTest; the subclass gives these tests a suite name of their own.
class PointSmootherTest : public ToolTest {};

TEST_F(PointSmootherTest, RestoreCancelAndUndoGiveBackExactly) {
    IPtr<StandInPoints> points = noisyPlane(30, 0.01, 0.002);
    const PointFingerprint original = fingerprintOf(*points);
    IPtr<IPointSmoother> tool = make<IPointSmoother>();
    ASSERT_TRUE(tool->attach(points.get()));
    EXPECT_FALSE(tool->attach(points.get()));
    ASSERT_TRUE(tool->smooth(0, 2, DBL_MAX, false, 0, 96, 0));
    // Kept as the reference for the repeated preview and for the redo at the end. Both comparisons
    // are exact, so equal input must give equal output.
    const PointFingerprint smoothed = fingerprintOf(*points);
    EXPECT_NE(smoothed, original);
    tool->restorePositions();
    EXPECT_EQ(fingerprintOf(*points), original);
    ASSERT_TRUE(tool->smooth(0, 2, DBL_MAX, false, 0, 96, 0));
    EXPECT_EQ(fingerprintOf(*points), smoothed) << "a preview after a restore repeats";
    // cancel takes the preview back and leaves no step, so the second tool below starts from the
    // original points and can be held to the same smoothed fingerprint.
    tool->cancel();
    EXPECT_EQ(fingerprintOf(*points), original);
    EXPECT_EQ(points->history().size(), 0);

    IPtr<IPointSmoother> second = make<IPointSmoother>();
    ASSERT_TRUE(second->attach(points.get()));
    ASSERT_TRUE(second->smooth(0, 2, DBL_MAX, false, 0, 96, 0));
    // finish turns the previewed positions into one step of the object's history, which a single
    // undo takes back exactly.
    second->finish();
    EXPECT_EQ(points->history().size(), 1);
    ASSERT_TRUE(points->undo());
    EXPECT_EQ(fingerprintOf(*points), original);
    ASSERT_TRUE(points->redo());
    EXPECT_EQ(fingerprintOf(*points), smoothed);
}

TEST_F(PointSmootherTest, KeptPositionsAreSmoothedAgain) {
    IPtr<StandInPoints> points = noisyPlane(30, 0.01, 0.002);
    IPtr<IPointSmoother> tool = make<IPointSmoother>();
    ASSERT_TRUE(tool->attach(points.get()));
    ASSERT_TRUE(tool->smooth(0, 2, DBL_MAX, false, 0, 96, 0));
    const double once = rmsHeight(*points);
    // Makes the smoothed result the start of the next run, so the second smoothing works on points
    // already smoothed and lowers the height further.
    tool->keepPositions();
    ASSERT_TRUE(tool->smooth(0, 2, DBL_MAX, false, 0, 96, 0));
    EXPECT_LT(rmsHeight(*points), once);
    // Moves still count from the positions at attach: every point moved.
    BitVector* selected = points->selectedBits();
    // The pointer above is to the object's own bits, so each count reads what the last call wrote.
    // The grid has 30 x 30 = 900 points.
    tool->selectMoved(0.0, false, false);
    EXPECT_EQ(selected->getNumSet(), 900);
    tool->selectMoved(0.0, false, true);
    EXPECT_EQ(selected->getNumSet(), 0);
    // The first argument is a distance limit: no point has moved as far as 1e9, so none is
    // deleted, while the limit of 0 below takes all 900.
    tool->deleteMoved(1e9, false, false);
    EXPECT_EQ(points->deletedBits()->getNumSet(), 0);
    tool->deleteMoved(0.0, false, false);
    EXPECT_EQ(points->deletedBits()->getNumSet(), 900);
    // With true the call also gives back the deletion bits and not the selection alone.
    tool->restoreSelection(true);
    EXPECT_EQ(points->deletedBits()->getNumSet(), 0);
    tool->cancel();
}

TEST_F(PointSmootherTest, EmptySelectionSmoothsEveryLivePoint) {
    IPtr<StandInPoints> points = noisyPlane(30, 0.01, 0.002);
    points->deletedBits()->set(5);
    IPtr<IPointSmoother> tool = make<IPointSmoother>();
    ASSERT_TRUE(tool->attach(points.get()));
    // Nothing is selected on the object, so the tool takes all points except the deleted one: 900
    // - 1 = 899.
    EXPECT_EQ(tool->workingSelection()->getNumSet(), 899);
    EXPECT_FALSE(tool->workingSelection()->isSet(5));
    tool->cancel();
    IPtr<IPointSmoother> none = make<IPointSmoother>();
    // Before attach the working selection is an empty vector and not null, whereas the saved
    // positions are null, so a caller has to check the latter.
    EXPECT_EQ(none->workingSelection()->getNumSet(), 0);
    EXPECT_EQ(none->savedPositions(), nullptr);
}

TEST_F(PointSmootherTest, SmoothObjectRecordsOneItemPerPass) {
    PointSmoother tool;
    IPtr<StandInPoints> clean = noisyPlane(40, 0.01, 0.0);
    const PointFingerprint flat = fingerprintOf(*clean);
    // The -1 asks for the automatic mode, which picks its passes from the points. With no noise it
    // finds none to run, so neither a step nor a moved point may remain.
    tool.smoothObject(clean.get(), 2, -1, false, 0, 96, 0);
    EXPECT_EQ(clean->history().size(), 0) << "a clean plane runs no pass";
    EXPECT_EQ(fingerprintOf(*clean), flat);
    EXPECT_EQ(clean->selectedBits()->getNumSet(), 0) << "the select-all is cleared";

    IPtr<StandInPoints> noisy = noisyPlane(40, 0.01, 0.003);
    const double before = rmsHeight(*noisy);
    tool.smoothObject(noisy.get(), 0, 2, false, 0, 96, 0);
    EXPECT_EQ(noisy->history().size(), 1);
    EXPECT_LT(rmsHeight(*noisy), before / 2);

    IPtr<StandInPoints> automatic = noisyPlane(40, 0.01, 0.003);
    tool.smoothObject(automatic.get(), 0, -1, false, 0, 96, 0);
    // How many automatic passes run depends on the points, so only a lower bound is checked here.
    EXPECT_GE(automatic->history().size(), 1);
    EXPECT_LT(rmsHeight(*automatic), before);

    struct Case {
        double degrees;
        int kind, type;
    };
    // The angles sit on both sides of each switch: type goes from 2 to 1 between 12 and 13
    // degrees, and kind from 1 to 2 between 69 and 70. By 130 degrees kind has reached 3.
    const Case cases[] = {{11, 1, 2}, {12, 1, 2}, {13, 1, 1}, {69, 1, 1}, {70, 2, 1}, {130, 3, 1}};
    for (const Case& c : cases) {
        // passFor fills both through references. No case expects 0, so a value left unwritten
        // would show.
        int kind = 0, type = 0;
        PointSmoother::passFor(c.degrees, kind, type);
        EXPECT_EQ(kind, c.kind) << c.degrees;
        EXPECT_EQ(type, c.type) << c.degrees;
    }
}

TEST_F(PointSmootherTest, AnAbortUndoesThePassAndRecordsNothing) {
    // The service has to be in place before the smoothing starts, since the pass asks it while
    // running.
    host().addService(IGuiBusyState::kInterfaceName, new AbortingBusy());
    IPtr<StandInPoints> noisy = noisyPlane(30, 0.01, 0.003);
    const PointFingerprint original = fingerprintOf(*noisy);
    PointSmoother tool;
    tool.smoothObject(noisy.get(), 0, 2, false, 0, 96, 0);
    EXPECT_EQ(noisy->history().size(), 0);
    EXPECT_EQ(fingerprintOf(*noisy), original);
    // The automatic mode must behave like the single pass: the pass under way is rolled back and
    // no step is recorded.
    tool.smoothObject(noisy.get(), 0, -1, false, 0, 96, 0);
    EXPECT_EQ(noisy->history().size(), 0);
    EXPECT_EQ(fingerprintOf(*noisy), original);
}

TEST_F(PointSmootherTest, ChunkLengths) {
    struct Case {
        // Unsigned, because the largest budget below, 4000000000, does not fit a 32-bit int.
        unsigned budget;
        int record, count, chunk;
    };
    // A chunk needs two records a point, rounded down: 6400 / (2 * 32) = 100, 6400 / (2 * 44) =
    // 72, and 63 / 64 = 0. It is never longer than the count, hence 50 in the fifth case. The last
    // two agree because the budget is capped at 2013265920, and 2013265920 / 64 = 31457280.
    const Case cases[] = {
        {6400, 32, 1000, 100},
        {6400, 44, 1000, 72},
        {63, 32, 1000, 0},
        {64, 32, 1000, 1},
        {6400, 32, 50, 50},
        {4000000000u, 32, 1 << 30, 31457280},
        {2013265920u, 32, 1 << 30, 31457280},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointSmoother::chunkLength(c.budget, c.record, c.count), c.chunk) << c.budget;
}

TEST_F(PointSmootherTest, DiskObjectsAreSmoothedChunkByChunk) {
    IPtr<StandInPoints> plane = noisyPlane(40, 0.01, 0.003);
    FloatPArray* positions = static_cast<FloatPArray*>(plane->positions());
    const int n = positions->size();
    // Normals of another count are never read.
    FloatPArray fewNormals;
    // One normal against 1600 points, so the normals cannot belong to the points.
    fewNormals.appendXYZ(0, 0, 1);
    std::unique_ptr<StandInDiskObj> disk(StandInDiskObj::create(positions, &fewNormals));
    ASSERT_TRUE(disk);
    EXPECT_EQ(disk->normalCount(), 1);
    const int chunk = 500;
    PointSmoother tool;
    // The object has normals, if too few, so its records count 44 and not 32: 500 * 2 * 44 = 44000
    // gives chunks of 44000 / 88 = 500 points. Another chunk length would move the borders and
    // break the comparison below.
    tool.smoothDiskObject(disk.get(), 0, 2, chunk * 2 * 44);
    ASSERT_FALSE(disk->failed());
    FloatPArray result;
    ASSERT_TRUE(disk->loadAll(&result, nullptr));
    ASSERT_EQ(result.size(), n);

    // The same as smoothing each chunk's points alone in memory.
    for (int start = 0; start < n; start += chunk) {
        const int count = std::min(chunk, n - start);
        FloatPArray points;
        for (int i = 1; i <= count; ++i) {
            float p[3];
            positions->getFloats(start + i, p);
            points.appendFloats(p);
        }
        // The view is built on this copy while the result is read from points, so the two must be
        // separate arrays.
        std::unique_ptr<RealPArray> copy(points.copy(true));
        IPtr<IComplex0D> view = newHostObject<IComplex0D>();
        // No normals are given, which matches the disk run, where the single stored normal is
        // ignored.
        ASSERT_TRUE(view->init(copy.get(), nullptr, nullptr, 0));
        BitVector all(10);
        all.setAll(count);
        Complex0D_Smoother smoother;
        smoother.init(view.get(), copy.get(), &points, nullptr, &all);
        smoother.run(0, 2, DBL_MAX, false, 0, 96, 0);
        for (int i = 1; i <= count; ++i) {
            float a[3], b[3];
            points.getFloats(i, a);
            result.getFloats(start + i, b);
            // Equality is exact: the chunked run must do the same arithmetic on the same points,
            // with no neighbours taken from the next chunk.
            ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << start + i;
        }
    }

    // A budget below two records changes nothing; a flat cloud in automatic
    // mode neither.
    std::unique_ptr<StandInDiskObj> small(StandInDiskObj::create(positions, nullptr));
    // Two records of 32 need 64, so a budget of 63 gives a chunk length of 0 and there is nothing
    // to walk through.
    tool.smoothDiskObject(small.get(), 0, 2, 63);
    FloatPArray untouched;
    ASSERT_TRUE(small->loadAll(&untouched, nullptr));
    for (int i = 1; i <= n; ++i) {
        float a[3], b[3];
        positions->getFloats(i, a);
        untouched.getFloats(i, b);
        ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << i;
    }
    IPtr<StandInPoints> flat = noisyPlane(40, 0.01, 0.0);
    std::unique_ptr<StandInDiskObj> flatDisk(StandInDiskObj::create(flat->positions(), nullptr));
    tool.smoothDiskObject(flatDisk.get(), 0, -1, 100000);
    FloatPArray flatBack;
    ASSERT_TRUE(flatDisk->loadAll(&flatBack, nullptr));
    // n still holds, because the flat grid has 40 x 40 points as well.
    for (int i = 1; i <= n; ++i) {
        float p[3];
        flatBack.getFloats(i, p);
        ASSERT_EQ(p[2], 0.0f);
    }
    // A chunk that reads back short ends the walk with nothing written.
    std::unique_ptr<StandInDiskObj> cut(StandInDiskObj::create(positions, nullptr));
    const std::filesystem::path pointsFile = std::filesystem::path(cut->pointsPath());
    // A point takes 12 bytes, three 4-byte floats, so the file is cut to its first 700 points.
    std::filesystem::resize_file(pointsFile, 12 * 700);
    // 500 * 2 * 32 gives chunks of 500 for an object without normals. The first chunk is read
    // whole, and the second finds 200 of its 500 points.
    tool.smoothDiskObject(cut.get(), 0, 2, 500 * 2 * 32);
    EXPECT_TRUE(cut->failed());
    // Writing the second chunk in full would have lengthened the file to 1000 points, so the
    // unchanged size shows that it was left out.
    EXPECT_EQ(std::filesystem::file_size(pointsFile), 12u * 700u);
    // Copied out first, because the object that knows the path is destroyed on the next line.
    const std::string dir = flatDisk->directory();
    flatDisk.reset();
    EXPECT_FALSE(std::filesystem::exists(dir)) << "the files go with the object";
}

// The passes of the chunked smoothing report into each chunk's part of the
// progress display and answer a cancel: the walk stops in the chunk under
// way, which is not written, and the chunks after it stay as they were.
TEST_F(PointSmootherTest, ACancelStopsTheChunkedSmoothingWhereItIs) {
    IPtr<StandInPoints> plane = noisyPlane(40, 0.01, 0.003);
    FloatPArray* positions = static_cast<FloatPArray*>(plane->positions());
    const int n = positions->size();
    IPtr<StandInProgress> progress(new StandInProgress);
    // The test keeps its own reference beside the host's registration, so that it can set the
    // point of the cancel and read the state afterwards.
    host().addService(INaxProgress::kInterfaceName, static_cast<LumProgress*>(progress.get()));
    progress->cancelAtUpdate(2);  // within the first chunk's pass
    std::unique_ptr<StandInDiskObj> disk(StandInDiskObj::create(positions, nullptr));
    PointSmoother tool;
    tool.smoothDiskObject(disk.get(), 0, 2, 500 * 2 * 32);
    EXPECT_TRUE(progress->isCancelled());
    // A cancel is not a file error: failed() stays false, and the service alone tells that the run
    // was stopped.
    EXPECT_FALSE(disk->failed());
    FloatPArray result;
    ASSERT_TRUE(disk->loadAll(&result, nullptr));
    ASSERT_EQ(result.size(), n);
    // The cancel falls in the first chunk of 500, so none of the 1600 points may have changed:
    // that chunk is not written and the later ones are not reached.
    for (int i = 1; i <= n; ++i) {
        float a[3], b[3];
        positions->getFloats(i, a);
        result.getFloats(i, b);
        ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << i;
    }
}

}  // namespace
