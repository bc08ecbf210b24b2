// The sphere locators of a scan read from a PTX file of a spherical
// scanner: the columns' azimuths and the rows' elevations in the scanner's
// frame (unwrapped across the half turn, measured or filled in for columns
// without returns), the unit direction of a point, and what they answer as
// the scan moves or goes.

#include "host/grid/stand_in_sphere_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "frame/iptr.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/stand_in_scan.h"
#include "host/io/ptx_format.h"
#include "support/paged_fixture.h"
#include "support/spherical_ptx.h"

namespace {

using SphereLocatorTest = PagedTest;

IPtr<StandInScan> readScan(const SphericalPtx& ptx) {
    const std::string text = ptx.text();
    std::vector<ScanCloud> clouds;
    std::string error;
    EXPECT_TRUE(readPtxBytes("sphere.ptx", std::vector<unsigned char>(text.begin(), text.end()),
                             clouds, error))
        << error;
    IPtr<StandInScan> scan(new StandInScan);
    EXPECT_EQ(clouds.size(), 1u);
    if (!clouds.empty()) {
        EXPECT_TRUE(loadScanFromCloud(*scan, clouds[0]));
    }
    return scan;
}

INaxGridLocatorSphere* sphereOf(INaxGridLocator* locator) {
    return locator ? QueryCast<INaxGridLocatorSphere>(locator).get() : nullptr;
}

// A scanner away from the origin, turned a quarter about z: its own
// azimuths differ from the world's.
SphericalPtx turnedScanner() {
    SphericalPtx ptx;
    ptx.scanner = NaxVector(1, -2, 0.5);
    ptx.axes = Matrix4(NaxVector(0, 1, 0), NaxVector(-1, 0, 0), NaxVector(0, 0, 1), NaxVector());
    return ptx;
}

TEST_F(SphereLocatorTest, AnglesAreTheScannersOwnWithGapsFilledIn) {
    struct Case {
        const char* name;
        double azimuth0;
        std::vector<int> emptyColumns;
    };
    // From 2.5 rad on the columns cross the half turn at atan2's seam; an
    // empty column inside is interpolated, empty first and last ones
    // extended by the step.
    const Case cases[] = {
        {"plain", 0.0, {}},
        {"across the seam", 2.5, {}},
        {"gaps", 2.5, {1, 2, 17, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SphericalPtx ptx = turnedScanner();
        ptx.azimuth0 = c.azimuth0;
        ptx.emptyColumns = c.emptyColumns;
        IPtr<StandInScan> scan = readScan(ptx);
        INaxGridLocatorSphere* columns = sphereOf(scan->locator());
        INaxGridLocatorSphere* rows = sphereOf(scan->secondLocator());
        ASSERT_NE(columns, nullptr);
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(scan->locator()->kind(), INaxGridLocator::kSpherical);
        // The last column holds no return in "gaps": its angle comes from
        // the step all the same, but the count ends at the last measured.
        const bool lastEmpty = !ptx.hasReturn(ptx.columns);
        EXPECT_EQ(columns->count(), lastEmpty ? ptx.columns - 1 : ptx.columns);
        EXPECT_EQ(rows->count(), ptx.rows);
        for (int column = 1; column <= columns->count(); ++column)
            EXPECT_NEAR(columns->angle(column),
                        (ptx.azimuth0 + ptx.azimuthStep * (column - 1)) / std::numbers::pi, 1e-12)
                << column;
        for (int row = 1; row <= ptx.rows; ++row)
            EXPECT_NEAR(rows->angle(row),
                        (ptx.elevation0 + ptx.elevationStep * (row - 1)) / std::numbers::pi, 1e-12)
                << row;
        EXPECT_EQ(columns->angle(0), 0.0);
        EXPECT_EQ(rows->angle(ptx.rows + 1), 0.0);
    }
}

TEST_F(SphereLocatorTest, LocateGivesTheUnitDirectionInTheScannersFrame) {
    const SphericalPtx ptx = turnedScanner();
    IPtr<StandInScan> scan = readScan(ptx);
    INaxGridLocatorSphere* columns = sphereOf(scan->locator());
    ASSERT_NE(columns, nullptr);
    const std::pair<int, int> cells[] = {{1, 1}, {5, 20}, {12, 36}};
    for (const auto& [row, column] : cells) {
        const NaxVector q = columns->locate(ptx.point(row, column));
        EXPECT_NEAR((q - ptx.localDirection(row, column)).length(), 0, 1e-12);
        EXPECT_NEAR(q.length(), 1, 1e-15);
    }
    EXPECT_EQ(columns->locate(ptx.scanner), NaxVector());
    // Both locators locate alike.
    const NaxVector p(3, 1, -1);
    EXPECT_EQ(sphereOf(scan->secondLocator())->locate(p), columns->locate(p));
}

TEST_F(SphereLocatorTest, AMovedScanKeepsItsAnglesAndAGoneScanAnswersNothing) {
    SphericalPtx ptx = turnedScanner();
    ptx.azimuth0 = 2.5;
    IPtr<StandInScan> scan = readScan(ptx);
    IPtr<INaxGridLocatorSphere> columns(sphereOf(scan->locator()));
    ASSERT_TRUE(columns);
    const double before = columns->angle(7);
    // Turned and shifted as a whole: the scanner's own angles stay, and a
    // point is located from where the scanner stands now.
    const Matrix4 move = Matrix4::translation(NaxVector(4, 0, -1)) *
                         Matrix4::rotationAboutAxis(NaxVector(1, 1, 1), 0.7);
    scan->transformBy(move);
    EXPECT_NEAR(columns->angle(7), before, 1e-12);
    const NaxVector q = columns->locate(move.transformPoint(ptx.point(3, 7)));
    EXPECT_NEAR((q - ptx.localDirection(3, 7)).length(), 0, 1e-12);

    scan.release();
    EXPECT_EQ(columns->count(), 0);
    EXPECT_EQ(columns->angle(1), 0.0);
    EXPECT_EQ(columns->locate(NaxVector(1, 0, 0)), NaxVector());
}

TEST_F(SphereLocatorTest, AScanAlongADirectionHasNoSphereLocators) {
    IPtr<StandInScan> scan(new StandInScan);
    scan->setScanType(IScan::kAlongDirection);
    EXPECT_EQ(sphereOf(scan->locator()), nullptr);
    scan->setScanType(IScan::kFromCentre);
    ASSERT_NE(sphereOf(scan->locator()), nullptr);
    EXPECT_EQ(sphereOf(scan->locator())->count(), 0);  // no points yet
}

}  // namespace
