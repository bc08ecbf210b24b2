// The part snapshot: every mask bit and the masks the tools use round-trip
// (init, change, swap gives the snapshot back, swap again the change), and
// parts the object gains after init are taken away and given back.

#include "tools/point_history_state.h"
#include "data/grid/nax_scan_line_array.h"
#include "host/points/points_fixture.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_point_groups.h"
#include "tools/ipoint_history_state.h"
#include "tools_fixture.h"

namespace {

using points_test::fullPoints;

// Changes every part of the object, in place or by replacement.
void changeEverything(StandInPoints& points) {
    RealPArray* positions = points.positions();
    RealPArray* normals = points.normals();
    const int n = positions->size();
    // Point indexes run from 1 to size(), so the loop includes n and starts at 1.
    for (int i = 1; i <= n; ++i) {
        double p[3];
        positions->getDoubles(i, p);
        positions->setXYZ(i, p[0] + 2.0, p[1], -p[2]);
        // Blue varies with the index, so every point gets its own colour: with 16 points it runs
        // from 1/64 to 0.25, and a colour restored to the wrong point shows up in the fingerprint.
        const float rgb[3] = {0.125f, 0.25f, static_cast<float>(i) / 64.0f};
        positions->setColorFloats(i, rgb);
        double v[3];
        normals->getDoubles(i, v);
        normals->setXYZ(i, -v[0], -v[1], -v[2]);
    }
    // The usable flag is changed apart from the vectors because the fingerprint compares both.
    points.setNormalsUsable(false);
    // Toggling changes a bit whatever it held before, so each set is sure to differ from its saved
    // state. The object needs at least 10 points for the bits used here, two groups and four extra
    // values.
    points.selectedBits()->toggle(2);
    points.selectedBits()->toggle(7);
    points.deletedBits()->toggle(1);
    points.excludedBits()->toggle(10);
    points.seedBitsA()->toggle(9);
    // Scan lines are replaced by a new array instead of edited, so the snapshot must bring back
    // the earlier records. The last value of each counts down from n - 1 to 0.
    auto* lines = new NaxScanLineArray();
    for (int i = 1; i <= n; ++i)
        lines->append(1, n - i, 1);
    points.setScanLines(lines);
    INaxPointGroups* groups = points.pointGroups();
    groups->setName(1, LumWString("Renamed"));
    groups->members(2)->toggle(8);
    points.extraData()->setValue(4, -1.0);
    points.info()->setStateValue(99);
}

// The fingerprint a swap of `mask` should give: the parts of the mask (and
// the state value) from `saved`, every other part from `changed`.
PointFingerprint expectedAfterSwap(int mask, const PointFingerprint& saved,
                                   const PointFingerprint& changed) {
    // Starting from the changed state means a part outside the mask must stay changed. Mask 10 is
    // 2 + 8: positions and normals come from saved, while colours, selection and the rest stay as
    // changed.
    PointFingerprint f = changed;
    if (mask & 1) {
        f.selected = saved.selected;
        f.deleted = saved.deleted;
        f.excluded = saved.excluded;
    }
    // The class of the array is compared along with its values, so positions that return in
    // another array type count as a difference.
    if (mask & 2) {
        f.positionsClass = saved.positionsClass;
        f.positions = saved.positions;
    }
    if (mask & 4) {
        f.hasColours = saved.hasColours;
        f.colours = saved.colours;
    }
    if (mask & 8) {
        f.hasNormals = saved.hasNormals;
        f.normalsUsable = saved.normalsUsable;
        f.normals = saved.normals;
    }
    if (mask & 16) {
        f.hasScanLines = saved.hasScanLines;
        f.scanLineCount = saved.scanLineCount;
        f.scanLines = saved.scanLines;
    }
    if (mask & 32) {
        f.hasGroups = saved.hasGroups;
        f.groups = saved.groups;
    }
    if (mask & 64) {
        f.hasExtra = saved.hasExtra;
        f.extra = saved.extra;
    }
    // This lies outside every mask test: even mask 0 is expected to bring the state value back.
    f.stateValue = saved.stateValue;
    return f;
}

TEST_F(ToolTest, EveryMaskRoundTrips) {
    // Each bit alone, the masks the tools use (colours through 2, 3 and 10
    // stay with the object while the positions are exchanged), everything
    // and nothing.
    const int masks[] = {1, 2, 4, 8, 16, 32, 64, 3, 10, 17, 127, 0};
    for (int mask : masks) {
        SCOPED_TRACE(mask);
        // A fresh object for each mask keeps one round trip from influencing the next.
        IPtr<StandInPoints> points = fullPoints(16);
        const PointFingerprint saved = fingerprintOf(*points);
        IPtr<IPointHistoryState> state = make<IPointHistoryState>();
        ASSERT_TRUE(state);
        ASSERT_TRUE(state->init(points.get(), mask));
        EXPECT_EQ(fingerprintOf(*points), saved) << "init changes nothing";

        changeEverything(*points);
        const PointFingerprint changed = fingerprintOf(*points);
        // Without a real difference, the comparisons below would pass even if swap did nothing.
        ASSERT_NE(changed, saved);
        QueryCast<IHistoryItem> item(state.get());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->typeCode(), 20);

        // Drops the notices raised by the changes above, so that only those of the swap are
        // counted.
        points->clearNotices();
        ASSERT_TRUE(item->swap(false));
        const PointFingerprint undone = fingerprintOf(*points);
        const PointFingerprint expected = expectedAfterSwap(mask, saved, changed);
        EXPECT_EQ(undone, expected) << fingerprintDifference(undone, expected);
        // True when the mask holds bit 1 or 2: masks 1, 2, 3, 10, 17 and 127 must give at least
        // two notices, the others fewer than two.
        const bool notified = mask & 3;
        EXPECT_EQ(points->notices().size() >= 2, notified);

        // The second swap can only succeed if the first one kept what it took out of the object.
        ASSERT_TRUE(item->swap(true));
        const PointFingerprint redone = fingerprintOf(*points);
        EXPECT_EQ(redone, changed) << fingerprintDifference(redone, changed);
    }
}

TEST_F(ToolTest, PartsGainedAfterInitAreTakenAwayAndGivenBack) {
    IPtr<StandInPoints> points = cloud(20, false, false);
    IPtr<IPointHistoryState> state = make<IPointHistoryState>();
    ASSERT_TRUE(state->init(points.get(), 8 | 4 | 16));
    auto* state_ = asClass<PointHistoryState>(state.get());
    // A null saved part records that the object had none at init, which the swap must later
    // reproduce.
    EXPECT_EQ(state_->savedNormals(), nullptr);
    EXPECT_EQ(state_->savedColors(), nullptr);
    EXPECT_EQ(state_->savedScanLines(), nullptr);

    auto* normals = new FloatPArray(20);
    auto* lines = new NaxScanLineArray();
    for (int i = 1; i <= 20; ++i) {
        normals->append(NaxVector(0, 0, 1));
        lines->append(1, i, 0);
    }
    points->setNormals(normals, true);
    points->setScanLines(lines);
    points->enableScanLineData(true);
    // Taken before the first swap, as the state the second swap must return to. Colours are in the
    // mask but are not added here.
    const PointFingerprint gained = fingerprintOf(*points);

    QueryCast<IHistoryItem> item(state.get());
    item->swap(false);
    EXPECT_FALSE(points->hasNormals());
    EXPECT_FALSE(points->normalsUsable());
    EXPECT_FALSE(points->hasScanLines());
    EXPECT_FALSE(points->hasScanLineData());
    item->swap(true);
    EXPECT_EQ(fingerprintOf(*points), gained);
}

TEST_F(ToolTest, HistoryStateBindsOnce) {
    IPtr<StandInPoints> points = cloud(4, false, false);
    IPtr<IPointHistoryState> state = make<IPointHistoryState>();
    // A refused null object does not use up the binding: the next init still succeeds.
    EXPECT_FALSE(state->init(nullptr, 1));
    ASSERT_TRUE(state->init(points.get(), 1));
    IPtr<StandInPoints> other = cloud(4, false, false);
    EXPECT_FALSE(state->init(other.get(), 127));
    // The refused second init must leave the first mask in place, not 127.
    EXPECT_EQ(asClass<PointHistoryState>(state.get())->mask(), 1);
}

}  // namespace
