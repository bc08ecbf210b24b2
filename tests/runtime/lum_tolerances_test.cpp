/*
 * Checks a process-wide table of tolerances through its whole-table and single-entry accessors,
 * then the validity rules of the circle and sphere records. The table outlives a test, so the
 * fixture copies it before each of its tests and writes the copy back afterwards. The record test
 * touches no shared state and runs without the fixture.
 */
#include "runtime/lum_tolerances.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runtime/fit_records.h"

namespace {

class LumTolerancesTest : public ::testing::Test {
protected:
    void SetUp() override { lumGetTolerances(saved_); }
    void TearDown() override { lumSetTolerances(saved_); }

private:
    double saved_[kLumToleranceCount] = {};
};

TEST_F(LumTolerancesTest, ValuesAtLoad) {
    double t[kLumToleranceCount];
    lumGetTolerances(t);
    const double expected[] = {1e-6,   0.0034906585, 1e-12,       0.0034906514,
                               1000.0, 0.0001,       0.0087266463};
    for (int i = 0; i < kLumToleranceCount; ++i)
        EXPECT_EQ(t[i], expected[i]) << i;
    // Single entries are numbered from 1, so entry 5 is t[4]; 8 lies past the last entry and reads
    // as 0.
    EXPECT_EQ(lumTolerance(5), 1000.0);
    EXPECT_EQ(lumTolerance(8), 0.0);
}

TEST_F(LumTolerancesTest, SettersKeepDerivedValuesButSetTolerancesDoesNot) {
    lumSetLinearTolerance(0.01);
    // Entry 3 follows the linear tolerance as its square: 0.01 * 0.01 = 0.0001.
    EXPECT_DOUBLE_EQ(lumTolerance(3), 0.0001);
    lumSetAngularTolerance(0.5);
    EXPECT_DOUBLE_EQ(lumTolerance(4), std::sin(0.5));
    lumSetFifthTolerance(5);
    lumSetSixthTolerance(6);
    lumSetSeventhTolerance(7);
    EXPECT_EQ(lumTolerance(5), 5.0);
    EXPECT_EQ(lumTolerance(6), 6.0);
    EXPECT_EQ(lumTolerance(7), 7.0);

    // 99 is not 2 squared and 98 is not sin(3), so reading them back shows that the whole-table
    // setter derives nothing.
    const double inconsistent[kLumToleranceCount] = {2, 3, 99, 98, 1, 1, 1};
    lumSetTolerances(inconsistent);
    EXPECT_EQ(lumLinearTolerance(), 2.0);
    EXPECT_EQ(lumAngularTolerance(), 3.0);
    EXPECT_EQ(lumTolerance(3), 99.0);
    EXPECT_EQ(lumTolerance(4), 98.0);
}

TEST(FitRecordsTest, ClearedAndInvalidRecords) {
    CircleRecord circle;
    circle.radius = 3;
    circle.normal.set(0, 0, 1);
    circle.clear();
    // A cleared record is valid although it has no radius; the two questions are separate.
    EXPECT_TRUE(circle.isValid());
    EXPECT_FALSE(circle.hasRadius());
    circle.radius = std::nan("");
    EXPECT_FALSE(circle.isValid());
    circle.radius = 1;
    EXPECT_TRUE(circle.hasRadius());
    circle.normal.x = std::nan("");
    EXPECT_FALSE(circle.isValid());
    // The normal is repaired first, so that the negative radius alone makes the record invalid.
    circle.normal.x = 0;
    circle.radius = -1;
    EXPECT_FALSE(circle.isValid());

    SphereRecord sphere;
    sphere.center.set(1, 2, 3);
    sphere.radius = 2;
    EXPECT_TRUE(sphere.hasRadius());
    sphere.clear();
    EXPECT_FALSE(sphere.hasRadius());
    EXPECT_EQ(sphere.center.x, 0.0);
}

}  // namespace
