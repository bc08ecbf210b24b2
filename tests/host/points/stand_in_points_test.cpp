// The stand-in host's point object: its answers to queries and look-ups,
// the exchanges undo items use, the edits that add, remove and compact
// points in every per-point part, selection, and the whole-object
// operations (copy, assign, attributes, transform, reset, stream form).

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/io/bin_memory_input.h"
#include "data/io/bin_memory_output.h"
#include "frame/inax_progress_object.h"
#include "host/points/box_point_selection.h"
#include "host/points/stand_in_point_extra_info.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_point_extra_info.h"
#include "host_api/inax_point_groups.h"
#include "points_fixture.h"
#include "support/temp_files.h"

namespace {

using namespace points_test;

using StandInPointsTest = PagedTest;

// A reference held by the test (the "caller" side of an exchange).
template <class T>
struct Held {
    // Adds a reference instead of taking one over, so an object fresh from new ends up with a
    // count of 1. Null is allowed and stands for a caller that holds nothing.
    explicit Held(T* object) : p(object) {
        if (p) p->addRef();
    }
    // An exchange may have replaced p, so the object released here is the one held now, not
    // necessarily the one passed in.
    ~Held() {
        if (p) p->release();
    }
    // A copy would release the same reference a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    // Open to the tests because the exchange calls take the pointer by reference and overwrite it.
    T* p;
};

TEST_F(StandInPointsTest, LookUpGivesANewEmptyObjectAnsweringItsNames) {
    const LumCString name = LumCString::borrowed(INaxPoints::kInterfaceName);
    void* out = nullptr;
    lookupHostService(&name, &out);
    ASSERT_NE(out, nullptr);
    IPtr<INaxPoints> points(static_cast<INaxPoints*>(out));
    EXPECT_EQ(points.unknown()->refCount(), 1) << "the caller's reference is the only one";
    EXPECT_EQ(points->pointCount(), 0);
    EXPECT_EQ(points->liveCount(), 0);
    EXPECT_FALSE(points->hasNormals());
    EXPECT_NE(points->pointGroups(), nullptr);
    EXPECT_EQ(points->info()->sampleRatio(), 1.0);
    EXPECT_TRUE(points->historyEnabled());
    void* self = nullptr;
    EXPECT_TRUE(points->queryInterface(StandInPoints::kClassName, &self, false));
    EXPECT_EQ(points->className(), std::string(StandInPoints::kClassName));
    EXPECT_TRUE(QueryCast<INaxProgressObject>(points.get()));
    // Asking for the base interface must lead to the same pointer as unknown(), since callers
    // compare objects by it.
    EXPECT_EQ(QueryCast<INaxUnknown>(points.get()).get(), points.unknown());
    void* again = nullptr;
    lookupHostService(&name, &again);
    EXPECT_NE(again, out);
    // Takes charge of the second object so that it is released at the end of the test.
    IPtr<INaxPoints> second(static_cast<INaxPoints*>(again));
}

// Groups are numbered from 1, as users see them; removing one moves those
// after it down, and a clone copies names and members.
TEST_F(StandInPointsTest, PointGroupsAreNumberedFromOne) {
    IPtr<StandInPoints> points(new StandInPoints());
    INaxPointGroups* groups = points->pointGroups();
    const auto nameOf = [](INaxPointGroups* list, int g) {
        const LumWString name = list->name(g);
        // The text pointer can be null for a missing name, and a std::string must not be built
        // from null.
        return std::string(name.utf8() ? name.utf8() : "");
    };
    EXPECT_EQ(groups->addGroup(), 1);
    EXPECT_EQ(groups->addGroup(), 2);
    EXPECT_EQ(groups->addGroup(), 3);
    for (int g = 1; g <= 3; ++g) {
        groups->setName(g, LumWString::fromUtf8(("Filled Hole " + std::to_string(g)).c_str()));
        // Each group gets a single telltale member, 10, 20 or 30, so that a group can be
        // recognised after it has moved.
        groups->members(g)->set(10 * g);
    }
    EXPECT_EQ(groups->members(0), nullptr);
    EXPECT_EQ(groups->members(4), nullptr);
    EXPECT_EQ(nameOf(groups, 0), "");
    EXPECT_FALSE(groups->removeGroup(0));
    EXPECT_FALSE(groups->removeGroup(4));
    // Group 3 becomes group 2 and has to bring both its name and its member 30 along.
    ASSERT_TRUE(groups->removeGroup(2));
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(nameOf(groups, 2), "Filled Hole 3");
    EXPECT_TRUE(groups->members(2)->isSet(30));
    IPtr<INaxPointGroups> copy(groups->clone());
    EXPECT_EQ(nameOf(copy.get(), 1), "Filled Hole 1");
    EXPECT_TRUE(copy->members(1)->isSet(10));
    EXPECT_NE(copy->members(1), groups->members(1));
}

TEST_F(StandInPointsTest, CountsAndIds) {
    auto points = fullPoints();
    EXPECT_EQ(points->pointCount(), 12);
    // Four of the twelve points are deleted: 2, 5, 6 and 12.
    EXPECT_EQ(points->liveCount(), 8);
    EXPECT_EQ(points->selectedCount(), 5);
    EXPECT_EQ(points->pointId(0), 0);
    EXPECT_EQ(points->pointId(5), 5);
    // An index outside 1 to 12 gives 0, the same answer as index 0.
    EXPECT_EQ(points->pointId(13), 0);
    EXPECT_TRUE(points->hasScanLines());
    EXPECT_TRUE(points->hasScanLineData());
    // Bits beyond the points do not count.
    points->deletedBits()->set(40);
    points->selectedBits()->set(41);
    EXPECT_EQ(points->liveCount(), 8);
    EXPECT_EQ(points->selectedCount(), 5);
}

// Every exchange: once changes the object and hands the caller the object's
// part; twice gives both sides back what they had, the same objects, with
// every reference where it was.
TEST_F(StandInPointsTest, ExchangingTwiceRestoresBothSides) {
    // One row per exchangeable part. The caller's side is read through a function because the
    // exchange replaces the pointer, so a value stored in the row would be out of date after the
    // first call.
    struct Case {
        const char* name;
        const char* changes;  // the parts the first exchange changes
        std::function<void(StandInPoints&)> exchange;
        std::function<const void*()> callerHolds;
    };
    auto points = fullPoints();
    const PointFingerprint original = fingerprintOf(*points);
    // Noted so that each case can show that the colour object itself has come back, not just equal
    // colours.
    const void* colours = points->positions()->colorInfo();

    // Moved positions without colours.
    auto moved = std::make_shared<Held<RealPArray>>(new FloatPArray());
    for (int i = 1; i <= 12; ++i)
        moved->p->append(positionOf(i) * 2.0);
    // Positions with colours of their own, travelling whole.
    auto whole = std::make_shared<Held<RealPArray>>(points->positions()->copy(true));
    // The copy differs from the object in the colour of point 1 alone, so although the whole array
    // travels, the fingerprint reports nothing but colours.
    whole->p->setColorRGB(1, 0.25, 0.25, 0.25);
    // Starting from null means the first exchange takes the normals out of the object and the
    // second puts them back. The flag below starts as false and travels with them, which is why
    // that row expects two differences.
    auto normals = std::make_shared<Held<RealPArray>>(nullptr);
    // The rows capture by value, so what an exchange writes to sits behind a shared pointer. Both
    // functions of a row, and the checks after the loop, then see the same variable.
    auto usable = std::make_shared<bool>(false);
    auto colourSlot = std::make_shared<Held<INaxPointExtraInfo>>(nullptr);
    auto lines = std::make_shared<Held<INaxScanLineArray>>(new NaxScanLineArray());
    auto groups = std::make_shared<Held<INaxPointGroups>>(nullptr);
    auto extra = std::make_shared<Held<INaxPointExtraData>>(new StandInPointExtraData());
    auto state = std::make_shared<int>(99);
    auto selection = std::make_shared<BitVector>();
    selection->set(2);

    const std::vector<Case> cases = {
        {"positions, colours stay", "positions",
         [=](StandInPoints& p) { p.exchangePositions(moved->p, 0); }, [=] { return moved->p; }},
        {"positions, whole", "colours", [=](StandInPoints& p) { p.exchangePositions(whole->p, 1); },
         [=] { return whole->p; }},
        {"normals", "normals, normals usable",
         [=](StandInPoints& p) { p.exchangeNormals(normals->p, *usable); },
         [=] { return normals->p; }},
        {"colour object", "colours", [=](StandInPoints& p) { p.exchangeColorInfo(colourSlot->p); },
         [=] { return colourSlot->p; }},
        {"scan lines", "scan lines", [=](StandInPoints& p) { p.exchangeScanLines(lines->p); },
         [=] { return lines->p; }},
        {"groups", "groups", [=](StandInPoints& p) { p.exchangePointGroups(groups->p); },
         [=] { return groups->p; }},
        {"extra data", "extra data", [=](StandInPoints& p) { p.exchangeExtraData(extra->p); },
         [=] { return extra->p; }},
        {"state value", "state value", [=](StandInPoints& p) { p.exchangeInfoState(*state); },
         [=] { return nullptr; }},
        {"selection by content", "selected",
         [=](StandInPoints& p) { selection->swap(*p.selectedBits()); }, [=] { return nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Null for the rows whose caller starts with nothing and for those that exchange plain
        // values. The check after the first exchange is skipped for them, while the check after
        // the second still wants null back.
        const void* given = c.callerHolds();
        BitVector* selected = points->selectedBits();
        c.exchange(*points);
        const PointFingerprint once = fingerprintOf(*points);
        EXPECT_EQ(fingerprintDifference(original, once), c.changes);
        if (given) {
            EXPECT_NE(c.callerHolds(), given) << "the caller got the object's part";
        }
        // The second call passes what the first one handed out, which is the other half of the
        // round trip.
        c.exchange(*points);
        EXPECT_EQ(fingerprintDifference(original, fingerprintOf(*points)), "");
        EXPECT_EQ(c.callerHolds(), given) << "the caller has its own object back";
        EXPECT_EQ(points->selectedBits(), selected) << "bit vectors stay the same objects";
        EXPECT_EQ(points->positions()->colorInfo(), colours);
    }
    EXPECT_EQ(*state, 99);
    EXPECT_EQ(selection->getNumSet(), 1);
    // Only the object's own reference may be left; a higher count would mean that an exchange had
    // kept one too many.
    EXPECT_EQ(static_cast<INaxUnknown*>(points->positions())->refCount(), 1);
    EXPECT_EQ(static_cast<INaxUnknown*>(moved->p)->refCount(), 1);
    EXPECT_TRUE(asserts().reports().empty());
}

TEST_F(StandInPointsTest, PositionsExchangeWithFlagZeroKeepsTheColourObject) {
    auto points = fullPoints();
    INaxPointExtraInfo* colours = points->positions()->colorInfo();
    Held<RealPArray> incoming(new FloatPArray());
    incoming.p->append(NaxVector(1, 2, 3));
    // The address is noted because the exchange must hand out this very array, not a copy of it.
    RealPArray* before = points->positions();
    points->exchangePositions(incoming.p, 0);
    EXPECT_EQ(incoming.p, before);
    EXPECT_EQ(points->positions()->colorInfo(), colours) << "the colours stay with the object";
    EXPECT_EQ(incoming.p->colorInfo(), nullptr) << "the caller's array had none and has none";
    // Null is refused.
    RealPArray* none = nullptr;
    // The refused call must also leave the object alone, so the count below is still the single
    // point of the incoming array.
    points->exchangePositions(none, 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(points->pointCount(), 1);
}

// Adding a point grows every part by one entry; removing it gives back the
// object exactly. A stale bit beyond the points does not mark the new one.
TEST_F(StandInPointsTest, AddPointAndRemoveLastPointKeepEveryPartInStep) {
    auto points = fullPoints();
    // Bit 13 is set and cleared again before the fingerprint is taken, so that the vectors have
    // already dealt with that index when the comparison is made.
    points->deletedBits()->set(13);
    points->pointGroups()->members(1)->set(13);
    points->deletedBits()->clear(13);
    points->pointGroups()->members(1)->clear(13);
    const PointFingerprint before = fingerprintOf(*points);
    // A leftover deleted bit just past the twelve points. If addPoint() did not clear it, the new
    // point would count as deleted from the start and the live count below would stay at 8.
    points->deletedBits()->set(13);
    // The last argument, 1, asks for an entry in the other per-point parts as well; the call
    // further down passes 0 and leaves them as they are.
    const int index = points->addPoint(NaxVector(9, 8, 7), NaxVector(0, 1, 0), 1);
    ASSERT_EQ(index, 13);
    EXPECT_FALSE(points->deletedBits()->isSet(13));
    EXPECT_EQ(points->normals()->size(), 13);
    EXPECT_EQ(points->normals()->point(13), NaxVector(0, 1, 0));
    float rgb[3];
    ASSERT_TRUE(points->positions()->getColorFloats(13, rgb));
    // No colour is passed in, so the new point gets the white default.
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(points->scanLines()->pointCount(), 13);
    EXPECT_EQ(points->extraData()->pointCount(), 13);
    EXPECT_EQ(points->liveCount(), 9);
    // These marks belong to the point about to be removed. removeLastPoint() has to clear them
    // too, or the fingerprint would no longer match.
    points->selectedBits()->set(13);
    points->pointGroups()->members(2)->set(13);
    ASSERT_TRUE(points->removeLastPoint());
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points)), "");

    // Without all parts only the position grows.
    points->addPoint(NaxVector(1, 1, 1), NaxVector(), 0);
    // The normals and scan lines stay at 12 while there are 13 positions. Removing the last point
    // must cope with that and not cut a twelfth entry from the shorter parts.
    EXPECT_EQ(points->normals()->size(), 12);
    EXPECT_EQ(points->scanLines()->pointCount(), 12);
    points->removeLastPoint();
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points)), "");

    IPtr<StandInPoints> empty(new StandInPoints());
    EXPECT_FALSE(empty->removeLastPoint());
}

// Compaction drops the deleted points and renumbers every per-point part.
TEST_F(StandInPointsTest, CompactRenumbersEveryPerPointPart) {
    auto points = fullPoints();
    const PointFingerprint before = fingerprintOf(*points);
    const std::vector<int> kept = {1, 3, 4, 7, 8, 9, 10, 11};  // 2, 5, 6, 12 deleted
    // The return value is the number of points dropped, not the number left.
    EXPECT_EQ(points->compact(0), 4);
    ASSERT_EQ(points->pointCount(), 8);
    EXPECT_EQ(points->deletedBits()->getNumSet(), 0);
    // new index of an old one (0 when dropped)
    auto newIndex = [&](int old) {
        // The place in the kept list is the new number: old point 7 is fourth and becomes 4, while
        // old point 2 is not in the list and gives 0.
        for (size_t k = 0; k < kept.size(); ++k)
            if (kept[k] == old) return static_cast<int>(k) + 1;
        return 0;
    };
    // Translates a set of old members into the expected new one. The selection 1, 3, 4, 8, 11
    // becomes 1, 2, 3, 5, 8.
    auto renumbered = [&](std::initializer_list<int> old) {
        BitVector expected;
        for (int i : old)
            if (newIndex(i)) expected.set(newIndex(i));
        return expected;
    };
    for (int k = 1; k <= 8; ++k) {
        const int old = kept[k - 1];
        SCOPED_TRACE(old);
        EXPECT_EQ(points->positions()->point(k), NaxVector(positionOf(old)));
        EXPECT_EQ(points->normals()->point(k), normalOf(old));
        float rgb[3], expected[3];
        points->positions()->getColorFloats(k, rgb);
        colourOf(old, expected);
        EXPECT_EQ(std::vector<float>(rgb, rgb + 3), std::vector<float>(expected, expected + 3));
        EXPECT_EQ(points->scanLines()->pointLine(k), lineOf(old));
        // The fixture stored the old index as the position within the line. It is data carried
        // along with the point, so compaction must not renumber it.
        EXPECT_EQ(points->scanLines()->pointPosition(k), old);
        EXPECT_EQ(points->extraData()->value(k), extraOf(old));
    }
    EXPECT_EQ(points->scanLines()->pointCount(), 8);
    EXPECT_EQ(points->extraData()->pointCount(), 8);
    EXPECT_EQ(points->normals()->size(), 8);
    EXPECT_EQ(*points->selectedBits(), renumbered({1, 3, 4, 8, 11}));
    EXPECT_EQ(*points->excludedBits(), renumbered({3, 9}));
    EXPECT_EQ(*points->seedBitsA(), renumbered({4}));
    EXPECT_EQ(*points->seedBitsB(), renumbered({7, 10}));
    EXPECT_EQ(*points->pointGroups()->members(1), renumbered({1, 2, 3}));
    // Of 5, 6, 7 and 12 only point 7 survives, so the group shrinks to the single member 4.
    EXPECT_EQ(*points->pointGroups()->members(2), renumbered({5, 6, 7, 12}));
    // Nothing else changed, and a second compaction has nothing to drop.
    const PointFingerprint after = fingerprintOf(*points);
    EXPECT_EQ(after.stateValue, before.stateValue);
    EXPECT_EQ(after.sampleRatio, before.sampleRatio);
    EXPECT_EQ(after.groups[0].name, "Plane 1");
    EXPECT_EQ(points->compact(0), 0);
    EXPECT_EQ(fingerprintDifference(after, fingerprintOf(*points)), "");
}

TEST_F(StandInPointsTest, SelectionOperations) {
    auto points = fullPoints();
    points->selectAll();
    EXPECT_EQ(points->selectedCount(), 8) << "every point that is not deleted";
    EXPECT_FALSE(points->selectedBits()->isSet(2));
    points->clearSelection();
    EXPECT_EQ(points->selectedCount(), 0);

    // Points 1..4 have x = 1.25 i <= 5.
    const double low[3] = {0, -100, -100};
    // Point 4 lies exactly at x = 5, so the expected results also require that the box includes
    // its boundary.
    const double high[3] = {5, 100, 100};
    struct Step {
        int mode;
        std::vector<int> start;
        std::vector<int> expected;
    };
    // The box covers points 1 to 4. Adding skips the deleted point 2, removing clears 1 and 2
    // alike, and replacing drops 9 and 10 before selecting 1, 3 and 4.
    const std::vector<Step> steps = {
        {INaxGeneralPointSelection::kAdd, {9}, {1, 3, 4, 9}},  // 2 is deleted
        {INaxGeneralPointSelection::kRemove, {1, 2, 9}, {9}},  // removes covered, deleted too
        {1, {9, 10}, {1, 3, 4}},                               // replaces
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        // The steps share one object, so each has to start from an empty selection before its own
        // starting bits are set.
        points->clearSelection();
        for (int i : s.start)
            points->selectedBits()->set(i);
        IPtr<BoxPointSelection> region(new BoxPointSelection(low, high, s.mode));
        ASSERT_TRUE(points->applySelection(region.get(), 0, 0));
        std::vector<int> got;
        for (int i = 1; i <= 12; ++i)
            if (points->selectedBits()->isSet(i)) got.push_back(i);
        EXPECT_EQ(got, s.expected);
    }
    // An object that is no selection region changes nothing.
    const PointFingerprint before = fingerprintOf(*points);
    // The points object is a valid object without being a region, so the call has to find that out
    // by asking it, and refuse.
    EXPECT_FALSE(points->applySelection(static_cast<INaxPoints*>(points.get()), 0, 0));
    EXPECT_FALSE(points->applySelection(nullptr, 0, 0));
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points)), "");
}

TEST_F(StandInPointsTest, CopyIsEqualAndIndependent) {
    auto points = fullPoints();
    // The source path is handed out while it names the file noted.
    TempFiles files;
    const std::string source = files("copy-source.xyz");
    // The file has to exist for the path to be handed out, so one with a single line end is made
    // first. The temporary stream closes it at once.
    std::ofstream(source).put('\n');
    points->setSourcePath(LumWString::fromUtf8(source.c_str()));
    IPtr<INaxPoints> copy(points->copy());
    EXPECT_EQ(copy.unknown()->refCount(), 1);
    EXPECT_EQ(fingerprintDifference(fingerprintOf(*points), fingerprintOf(*copy)), "");
    EXPECT_EQ(copy->sourcePath().utf8(), source) << "the source goes with the copy";
    EXPECT_NE(copy->positions(), points->positions());
    EXPECT_NE(copy->selectedBits(), points->selectedBits());
    EXPECT_NE(copy->pointGroups(), points->pointGroups());
    const PointFingerprint before = fingerprintOf(*points);
    // Each of these edits touches a different part of the copy. If any part were shared, the
    // fingerprint of the original would change as well.
    copy->positions()->set(1, NaxVector(0, 0, 0));
    copy->positions()->setColorRGB(1, 0, 0, 0);
    copy->selectedBits()->clearAll();
    copy->pointGroups()->members(1)->clearAll();
    copy->extraData()->setValue(1, -1);
    copy->scanLines()->setPoint(1, 9, 9, 9);
    EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points)), "");
}

TEST_F(StandInPointsTest, AssignFromAndAttributes) {
    auto target = fullPoints();
    auto source = fullPoints();
    // The source is made to differ in four parts: positions, selection, normals and extra data.
    // The first assignment may bring over just the first two, which is what the expected
    // difference spells out.
    source->positions()->set(1, NaxVector(-1, -1, -1));
    source->selectedBits()->clearAll();
    source->normals()->set(1, NaxVector(1, 0, 0));
    source->extraData()->setValue(1, 5.0);

    // Same point count: the points come over, the target's attributes stay.
    const PointFingerprint targetBefore = fingerprintOf(*target);
    ASSERT_TRUE(target->assignFrom(source.get()));
    EXPECT_EQ(fingerprintDifference(targetBefore, fingerprintOf(*target)), "positions, selected");
    EXPECT_TRUE(target->hasScanLineData()) << "its colours stay over the new positions";
    EXPECT_NE(target->scanLines(), source->scanLines());

    // Then the attributes too.
    ASSERT_TRUE(target->copyAttributesFrom(source.get()));
    EXPECT_EQ(fingerprintDifference(fingerprintOf(*source), fingerprintOf(*target)), "");
    EXPECT_NE(target->normals(), source->normals());

    // Another count: the attributes go.
    IPtr<StandInPoints> small(new StandInPoints());
    small->addPoint(NaxVector(1, 2, 3), NaxVector(), 1);
    // The target goes from 12 points to 1. Attributes made for 12 points cannot describe the new
    // one, so they are dropped instead of kept.
    ASSERT_TRUE(target->assignFrom(small.get()));
    EXPECT_EQ(target->pointCount(), 1);
    EXPECT_FALSE(target->hasNormals());
    EXPECT_FALSE(target->hasScanLineData());
    EXPECT_FALSE(target->hasScanLines());
    EXPECT_EQ(target->extraData(), nullptr);
    EXPECT_EQ(target->pointGroups()->count(), 0);
    // The target now has one point and the source twelve, so entries could not be matched point by
    // point.
    EXPECT_FALSE(target->copyAttributesFrom(source.get())) << "the counts differ";
    EXPECT_FALSE(target->assignFrom(nullptr));

    auto cleared = fullPoints();
    cleared->clearAttributes();
    const PointFingerprint c = fingerprintOf(*cleared);
    EXPECT_FALSE(c.hasColours || c.hasNormals || c.normalsUsable || c.hasExtra);
    EXPECT_TRUE(c.groups.empty());
    EXPECT_EQ(c.selected.size(), 5u) << "points and bit vectors stay";
}

TEST_F(StandInPointsTest, TransformAndReset) {
    auto points = fullPoints();
    // A copy is taken, since the comparisons below need the placement from before the transforms.
    const Matrix4 placement = points->info()->transform();
    Matrix4 m;  // a quarter turn about z and a shift
    m.element(0, 0) = 0;
    m.element(0, 1) = -1;
    m.element(1, 0) = 1;
    m.element(1, 1) = 0;
    m.element(2, 3) = 2;
    points->applyTransform(m, 1);
    // The matrix sends (x, y, z) to (-y, x, z + 2). Point 2 at (2.5, -1, 0.5) therefore lands at
    // (1, 2.5, 2.5).
    EXPECT_EQ(points->positions()->point(2), NaxVector(1.0, 2.5, 2.5));
    // The normal (0.6, 0.8, 0) turns into (-0.8, 0.6, 0); directions follow the turn but not the
    // shift. The tolerance allows for the float storage.
    EXPECT_NEAR(points->normals()->point(1).x, -0.8, 1e-6);
    EXPECT_NEAR(points->normals()->point(1).y, 0.6, 1e-6);
    EXPECT_EQ(points->info()->transform(), placement) << "points only";
    // With 0 as the second argument the placement is updated too. The new matrix goes on the left,
    // so it acts after the old placement.
    points->applyTransform(m, 0);
    EXPECT_EQ(points->info()->transform(), m * placement);

    points->resetObject();
    const PointFingerprint r = fingerprintOf(*points);
    EXPECT_EQ(points->pointCount(), 12) << "the positions stay";
    EXPECT_FALSE(r.hasNormals || r.hasScanLines || r.hasExtra);
    EXPECT_TRUE(r.selected.empty() && r.deleted.empty() && r.excluded.empty());
    EXPECT_TRUE(r.seedsA.empty() && r.seedsB.empty() && r.groups.empty());
    EXPECT_EQ(points->info()->sampleRatio(), 1.0);
    EXPECT_EQ(points->info()->stateValue(), 0);
}

// The stream form holds the live points; reading it replaces the contents;
// a short input changes nothing.
TEST_F(StandInPointsTest, StreamFormHoldsTheLivePoints) {
    ASSERT_TRUE(addPointArrayServices(host()));  // the reader's colour store
    auto points = fullPoints();
    BinMemoryOutput out;
    ASSERT_TRUE(points->writeTo(out));
    out.close();
    const std::string bytes(out.data(), static_cast<size_t>(out.size()));

    IPtr<StandInPoints> read(new StandInPoints());
    // The target starts with one selected point, so the test can see both that a failed read
    // leaves it alone and that a good read replaces it.
    read->addPoint(NaxVector(5, 5, 5), NaxVector(), 1);
    read->selectAll();
    {
        // Five bytes short, so the input ends before the last values are complete.
        BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()) - 5);
        const PointFingerprint before = fingerprintOf(*read);
        EXPECT_FALSE(read->readFrom(in));
        EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*read)), "");
    }
    BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
    ASSERT_TRUE(read->readFrom(in));
    // Twelve points less the four deleted ones. The selection is not carried over, and the
    // target's own earlier selection is gone as well.
    ASSERT_EQ(read->pointCount(), 8);
    EXPECT_EQ(read->selectedCount(), 0);
    const std::vector<int> live = {1, 3, 4, 7, 8, 9, 10, 11};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(read->positions()->point(k), positionOf(live[k - 1]));
        float rgb[3], expected[3];
        ASSERT_TRUE(read->positions()->getColorFloats(k, rgb));
        colourOf(live[k - 1], expected);
        // Green is 1 - i/32 in the fixture and so differs from point to point, which makes one
        // channel enough to recognise the old index.
        EXPECT_EQ(rgb[1], expected[1]);
    }
}

// A stream also holds what the program opens as files: a PLY file (by its
// first line) or XYZ text; their points load exactly, and a malformed one
// changes nothing.
TEST_F(StandInPointsTest, StreamsReadFileForms) {
    ASSERT_TRUE(addPointArrayServices(host()));
    const std::string ply =
        "ply\nformat ascii 1.0\nelement vertex 2\nproperty double x\nproperty double y\n"
        "property double z\nend_header\n0.1 0.2 0.3\n1e-7 -2 5\n";
    // Each text is paired with its coordinates in reading order, three per point. Values such as
    // 0.1 and 1e-7 have no exact float form, so a detour through floats would fail the comparison.
    const std::vector<std::pair<std::string, std::vector<double>>> good = {
        {ply, {0.1, 0.2, 0.3, 1e-7, -2, 5}},
        {"# points\n1 2 3\n4.25 5 6\n7 8 9\n", {1, 2, 3, 4.25, 5, 6, 7, 8, 9}},
    };
    for (const auto& [bytes, expected] : good) {
        IPtr<StandInPoints> read(new StandInPoints());
        BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
        ASSERT_TRUE(read->readFrom(in)) << bytes;
        ASSERT_EQ(read->pointCount() * 3, static_cast<int>(expected.size()));
        for (int i = 1; i <= read->pointCount(); ++i)
            EXPECT_EQ(read->positions()->point(i),
                      NaxVector(expected[3 * i - 3], expected[3 * i - 2], expected[3 * i - 1]));
    }
    // Cutting four characters leaves the last vertex ending in a lone minus sign. The second text
    // has a line with two numbers instead of three.
    for (const std::string& bad : {ply.substr(0, ply.size() - 4), std::string("1 2 3\n4 5\n")}) {
        // A full object is used so that damage to any part would show after the refused read.
        auto points = fullPoints();
        const PointFingerprint before = fingerprintOf(*points);
        BinMemoryInput in(bad.data(), static_cast<int64_t>(bad.size()));
        EXPECT_FALSE(points->readFrom(in)) << bad;
        EXPECT_EQ(fingerprintDifference(before, fingerprintOf(*points)), "");
    }
}

// Tools keep pointers to the per-point bit vectors across whole-object
// operations: every one of them changes contents, never the objects.
TEST_F(StandInPointsTest, BitVectorsStayTheSameObjectsThroughWholeObjectOperations) {
    ASSERT_TRUE(addPointArrayServices(host()));  // the stream reader's colour store
    auto points = fullPoints();
    BinMemoryOutput out;
    ASSERT_TRUE(points->writeTo(out));
    out.close();
    const std::string bytes(out.data(), static_cast<size_t>(out.size()));
    // The addresses are noted once and compared after every step.
    const std::vector<BitVector*> vectors = {points->selectedBits(), points->deletedBits(),
                                             points->excludedBits(), points->seedBitsA(),
                                             points->seedBitsB()};
    // Sixteen points, so assigning from it changes the count. The steps build on each other: after
    // that assignment the counts agree, which the attribute copy needs.
    auto other = fullPoints(16);
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"compact", [&] { points->compact(0); }},
        {"assign from another count", [&] { points->assignFrom(other.get()); }},
        {"copy attributes", [&] { points->copyAttributesFrom(other.get()); }},
        {"add and remove",
         [&] {
             points->addPoint(NaxVector(1, 1, 1), NaxVector(0, 0, 1), 1);
             points->removeLastPoint();
         }},
        {"select all", [&] { points->selectAll(); }},
        {"finish edit", [&] { points->finishEdit(1, other->seedBitsB(), 1, other->seedBitsA()); }},
        {"read",
         [&] {
             BinMemoryInput in(bytes.data(), static_cast<int64_t>(bytes.size()));
             // A failed assertion here leaves the lambda and not the test, so the remaining steps
             // would still run.
             ASSERT_TRUE(points->readFrom(in));
         }},
        {"reset", [&] { points->resetObject(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        const std::vector<BitVector*> now = {points->selectedBits(), points->deletedBits(),
                                             points->excludedBits(), points->seedBitsA(),
                                             points->seedBitsB()};
        EXPECT_EQ(now, vectors);
    }
    // The view's exclusion set is the deleted vector itself, not a copy, so deletions show through
    // it directly.
    EXPECT_EQ(points->complexView()->exclusion(), vectors[1]);
}

TEST_F(StandInPointsTest, EditsAndNoticesAreRecorded) {
    auto points = fullPoints();
    BitVector seeds;
    seeds.set(2);
    // The first pair replaces the A seeds with the given set. The second passes 0 and null, so the
    // B seeds keep the fixture's 7 and 10.
    points->finishEdit(1, &seeds, 0, nullptr);
    EXPECT_EQ(*points->seedBitsA(), seeds);
    EXPECT_EQ(points->seedBitsB()->getNumSet(), 2) << "not given: unchanged";
    points->useSweepAxis(NaxVector(0, 0, 1));
    EXPECT_EQ(points->sweepAxis(), NaxVector(0, 0, 1));
    points->selectionChanged();
    // The three flags are recorded as one number: the first counts 1 and the third 4, giving the 5
    // expected below.
    points->pointsChanged(true, false, true);
    points->redraw(2);
    points->modified();
    points->groupsChanged();
    points->groupsRestored();
    points->update();
    points->invalidate();
    points->abortEdit();
    // The list is compared whole and in order, so it also shows that filling the fixture's object
    // left no notices behind.
    const std::vector<PointNotice> expected = {
        {PointNotice::FinishEdit, 1},    {PointNotice::UseSweepAxis},
        {PointNotice::SelectionChanged}, {PointNotice::PointsChanged, 5},
        {PointNotice::Redraw, 2},        {PointNotice::Modified},
        {PointNotice::GroupsChanged},    {PointNotice::GroupsRestored},
        {PointNotice::Update},           {PointNotice::Invalidate},
        {PointNotice::AbortEdit}};
    EXPECT_EQ(points->notices(), expected);
    points->clearNotices();
    EXPECT_TRUE(points->notices().empty());
}

TEST_F(StandInPointsTest, FlipAndRemoveOrientedNormals) {
    // Flipping must work the same whether or not the normals are marked usable; the flag matters
    // just for the removal at the end.
    for (bool usable : {true, false}) {
        auto points = fullPoints();
        points->setNormalsUsable(usable);
        points->flipNormals(1);
        for (int i = 1; i <= points->pointCount(); ++i) {  // deleted points too
            double n[3];
            points->normals()->getDoubles(i, n);
            // The expected value goes through float because the array stores floats.
            EXPECT_EQ(n[0], -static_cast<float>(normalOf(i).x)) << i;
            EXPECT_EQ(n[2], -static_cast<float>(normalOf(i).z)) << i;
        }
        EXPECT_EQ(points->normalsUsable(), usable) << "the flag is kept";
        // Removes the normals when they are marked usable and leaves them otherwise, so the
        // outcome is the opposite of the flag.
        points->removeOrientedNormals();
        EXPECT_EQ(points->hasNormals(), !usable) << "unoriented normals stay";
    }
    IPtr<StandInPoints> bare(new StandInPoints());
    bare->flipNormals(1);  // nothing to flip
    // The flag is set although there are no normals, so the removal meets an object with nothing
    // to remove.
    bare->setNormalsUsable(true);
    bare->removeOrientedNormals();
    EXPECT_FALSE(bare->hasNormals());
}

TEST_F(StandInPointsTest, ColoursSwitchOnWithoutTheHostsStore) {
    // The fixture's host offers no colour store: the object brings its own.
    IPtr<StandInPoints> points(new StandInPoints());
    // One point is needed so that there is a colour entry to read back.
    points->addPoint(NaxVector(1, 2, 3), NaxVector(), 1);
    EXPECT_FALSE(points->hasScanLineData());
    points->enableScanLineData(true);
    ASSERT_TRUE(points->hasScanLineData());
    float rgb[3];
    ASSERT_TRUE(points->positions()->getColorFloats(1, rgb));
    EXPECT_EQ(rgb[2], 1.0f) << "new colours are white";
    // Switching off drops the colour object altogether, so the positions report null and not an
    // empty store.
    points->enableScanLineData(false);
    EXPECT_FALSE(points->hasScanLineData());
    EXPECT_EQ(points->positions()->colorInfo(), nullptr);
}

}  // namespace
