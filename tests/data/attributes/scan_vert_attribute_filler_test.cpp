/*
 * Tests the filling of unset attribute values from neighbouring points, first through the generic
 * pass loop on a chain and then through the filler on small scans. In each pass a pending point
 * takes the mean of its neighbours that had a value when the pass began; points that no pass can
 * reach take the default at the end. The filler finds neighbours through the host's grid iterator
 * service, so the fixture registers the grid services before a test runs. Expected lists hold one
 * entry per point, with U for a point without a value.
 */
#include "data/attributes/scan_vert_attribute_filler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "attribute_values.h"
#include "data/attributes/attribute_filling.h"
#include "data/attributes/lum_attribute.h"
#include "data/attributes/scan_vert_attribute.h"
#include "frame/iptr.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host_api/inax_grid_iter.h"
#include "support/paged_fixture.h"

namespace {

// Supplies the host's grid services and builds a scan with an attribute over it. The fixture holds
// the scan so that a test can change its selection or state after the attribute is attached.
class ScanFillerTest : public PagedTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the services are added to the host it provides.
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
    void TearDown() override {
        scan_.release();  // before the memory manager goes
        PagedTest::TearDown();
    }

    // An attached attribute over a scan whose points lie at the given
    // cells, holding the given values (U for none).
    IPtr<Scan_VertAttribute> attributeOver(const std::vector<std::pair<int, int>>& cells,
                                           const std::vector<float>& values) {
        // Replacing the scan here means one attribute per test: a second call would drop the
        // fixture's hold on the first scan.
        scan_ = new StandInScan;
        for (const auto& [row, column] : cells)
            scan_->addPoint(row, column, NaxVector(column, row, 0));
        IPtr<Scan_VertAttribute> a(new Scan_VertAttribute);
        EXPECT_TRUE(a->attach(scan_.get(), IScan::kValidPoints));
        // Value i belongs to point i + 1. Entries equal to U are skipped, which leaves those
        // points unset; the comparison works because U equals itself, as NaN would not.
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] != U) a->setValue(static_cast<int>(i) + 1, values[i]);
        return a;
    }

    IPtr<StandInScan> scan_;
};

// The cells share row 4, so the neighbours of a point are just the ones before and after it.
std::vector<std::pair<int, int>> row(int n) {
    std::vector<std::pair<int, int>> cells;
    for (int c = 1; c <= n; ++c)
        cells.push_back({4, c});
    return cells;
}

// The pass structure on a chain 1 - 2 - ... - n: each pass sees only the
// values known at its start.
TEST(AttributeFillingTest, PassesUseOnlyTheValuesKnownAtTheirStart) {
    // This test runs without the fixture, so it sets up its own memory manager, ahead of the
    // attribute and bit vectors that follow.
    ScopedMemoryManager memory;
    LumAttribute a(5, nullptr);
    a.setValue(1, 1);
    a.setValue(5, 5);
    BitVector pending(5);
    pending.setAll(5);
    std::vector<std::vector<float>> afterPass;
    // The callback is one pass: it walks the pending points, averages the chain neighbours of each
    // and notes in filled what it stored. The mean is given filled too, so that it can leave out
    // values written during this same pass.
    fillPending(&a, pending, 99.0f, [&](BitVector& filled) {
        for (int p = pending.nextSet(-1); p >= 0; p = pending.nextSet(p)) {
            NeighbourMean mean(&a, filled);
            if (p > 1) mean.add(p - 1);
            if (p < 5) mean.add(p + 1);
            mean.store(p, filled);
        }
        afterPass.push_back(valuesOf(a));
    });
    ASSERT_EQ(afterPass.size(), 2u);
    // Point 2 is visited before 3 and already holds 1, yet 3 stays unset. If fresh values counted,
    // 3 would become 1 and 4 would become (1 + 5) / 2 = 3, and the result would depend on the
    // visiting order.
    EXPECT_EQ(afterPass[0], (std::vector<float>{1, 1, U, 5, 5}));
    EXPECT_EQ(afterPass[1], (std::vector<float>{1, 1, 3, 5, 5}));
    // The second pass leaves nothing pending, so the default of 99 is not used.
    EXPECT_EQ(pending.getNumSet(), 0);
}

TEST_F(ScanFillerTest, FillsARowPassByPass) {
    IPtr<Scan_VertAttribute> a = attributeOver(row(5), {1, U, U, U, 5});
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    EXPECT_TRUE(filler->setDefaultValue(99.0f));
    filler->apply(a.get());
    // Pass one: 2 from 1 and 4 from 5 (3 had no value at the start of the
    // pass); pass two: 3 = (1 + 5) / 2. Nothing is left for the default.
    EXPECT_EQ(valuesOf(*a), (std::vector<float>{1, 1, 3, 5, 5}));
}

TEST_F(ScanFillerTest, EightNeighboursAndGridOrder) {
    // Cells are added row by row, which makes point 5 the centre at row 2, column 2. No default is
    // set, so a centre the passes missed would read 0.
    std::vector<std::pair<int, int>> cells;
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            cells.push_back({r, c});
    IPtr<Scan_VertAttribute> a = attributeOver(cells, {1, 2, 3, 4, U, 6, 7, 8, 9});
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    filler->apply(a.get());
    EXPECT_EQ(a->value(5), 5.0f);  // (1 + 2 + 3 + 4 + 6 + 7 + 8 + 9) / 8
}

TEST_F(ScanFillerTest, UnusableNeighboursAndTheDefault) {
    // Points 1 and 2 side by side; point 3 far away.
    IPtr<Scan_VertAttribute> a = attributeOver({{1, 1}, {1, 2}, {9, 9}}, {3.4e+38f, U, U});
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    filler->setDefaultValue(-7.0f);
    filler->apply(a.get());
    // A value too large to be usable still counts as set and is passed on: point 2 copies it from
    // its one neighbour instead of taking the default. Point 3 touches no other point, so it gets
    // -7.
    EXPECT_EQ(a->value(2), 3.4e+38f);
    EXPECT_FALSE(a->isUsable(2));
    EXPECT_EQ(a->value(3), -7.0f);
}

TEST_F(ScanFillerTest, PointsOutsideTheSelectionAreNeverWritten) {
    IPtr<Scan_VertAttribute> a = attributeOver(row(5), {1, U, U, U, U});
    BitVector selection(5);
    selection.set(1);
    selection.set(2);
    selection.set(4);
    a->setSelection(&selection);
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    filler->setDefaultValue(50.0f);
    filler->apply(a.get());
    // 2 from 1; 3 is not selected and stays unset, so 4 has no set
    // neighbour and takes the default.
    EXPECT_EQ(valuesOf(*a), (std::vector<float>{1, 1, U, 50, U}));

    // Members beyond the attribute's points are not written either.
    selection.set(40);
    filler->apply(a.get());
    EXPECT_EQ(a->size(), 5);
    EXPECT_NE(a->value(40), 50.0f);
    // The bit vector is a local declared after the attribute and so is destroyed before it; the
    // attribute must let go of it first.
    a->setSelection(nullptr);
}

TEST_F(ScanFillerTest, WithoutASelectionTheScansCurrentStateIsUsed) {
    IPtr<Scan_VertAttribute> a = attributeOver(row(4), {2, U, U, U});
    // The attribute was attached with the valid points, but once its selection is removed the
    // filler goes by the state the scan has when apply runs. That state holds point 2 alone, so 3
    // and 4 stay unset and do not even take the default.
    a->setSelection(nullptr);
    scan_->selection()->set(2);
    scan_->setCurrentState(IScan::kSelectedPoints);
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    filler->apply(a.get());
    EXPECT_EQ(valuesOf(*a), (std::vector<float>{2, 2, U, U}));
}

TEST_F(ScanFillerTest, NothingChangesWithoutAGridIterator) {
    IPtr<Scan_VertAttribute> a = attributeOver(row(3), {1, U, 3});
    // With the service gone, apply must leave everything as it was: writing the default of 8 into
    // point 2 would pass off an unsearched point as one without neighbours.
    host().removeService(INaxGridIter::kInterfaceName);
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    filler->setDefaultValue(8.0f);
    filler->apply(a.get());
    EXPECT_EQ(valuesOf(*a), (std::vector<float>{1, U, 3}));
    // A null attribute and one without a scan are both accepted and do nothing.
    filler->apply(nullptr);
    IPtr<Scan_VertAttribute> unattached(new Scan_VertAttribute);
    filler->apply(unattached.get());
}

TEST_F(ScanFillerTest, AnswersItsNames) {
    IPtr<Scan_VertAttributeFiller> filler(new Scan_VertAttributeFiller);
    void* found = nullptr;
    EXPECT_TRUE(filler->queryInterface("IScan_VertAttributeFiller", &found, false));
    EXPECT_TRUE(filler->queryInterface("Scan_VertAttributeFiller", &found, false));
    EXPECT_TRUE(filler->queryInterface("INaxUnknown", &found, false));
    // This name differs from the filler's own in its ending alone, so a match on a prefix would
    // wrongly accept it.
    EXPECT_FALSE(filler->queryInterface("IScan_VertAttributeFilter", &found, false));
    EXPECT_EQ(filler->defaultValue(), 0.0f);
}

}  // namespace
