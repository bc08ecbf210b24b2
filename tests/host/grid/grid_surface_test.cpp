// The surface of a scan's grid as the host answers it: bilinear positions
// and colours at fractional grid places (INaxGridUtil::positionAt,
// colourAt) and the projector's nearest surface point (IGrid_Projector),
// checked against a brute-force search over the bilinear patches.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "frame/iptr.h"
#include "host/grid/stand_in_grid_projector.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/services/user_stop.h"
#include "host_api/igrid_projector.h"
#include "host_api/inax_grid_util.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"

namespace {

class GridSurfaceTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
    }
};

// A wavy sheet of rows x columns cells: cell (r, c) at (c, r, h(r, c)).
double wave(int r, int c) {
    return 0.3 * std::sin(0.7 * r) * std::cos(0.5 * c) + 0.05 * r;
}

IPtr<StandInScan> sheet(int rows, int columns) {
    IPtr<StandInScan> scan(new StandInScan);
    scan->setScanType(0);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            scan->addPoint(r, c, NaxVector(c, r, wave(r, c)));
    return scan;
}

TEST_F(GridSurfaceTest, PositionsAndColoursInterpolateAndRenormaliseOverMissingCorners) {
    IPtr<StandInScan> scan = sheet(4, 4);
    ASSERT_TRUE(scan->ensureColors());
    for (int i = 1; i <= 16; ++i) {
        const float grey[3] = {i / 16.0f, 0.5f, 0.25f};
        scan->pointArray()->setColorFloats(i, grey);
    }
    IPtr<INaxGridUtil> util = newHostObject<INaxGridUtil>();
    NaxVector at;
    EXPECT_FALSE(util->positionAt(1.5, 1.5, at));  // unbound
    ASSERT_TRUE(util->bind(scan.get(), nullptr));

    ASSERT_TRUE(util->positionAt(2.25, 1.5, at));
    const double h =
        0.75 * (0.5 * wave(2, 1) + 0.5 * wave(2, 2)) + 0.25 * (0.5 * wave(3, 1) + 0.5 * wave(3, 2));
    EXPECT_NEAR(at.x, 1.5, 1e-6);
    EXPECT_NEAR(at.y, 2.25, 1e-6);
    EXPECT_NEAR(at.z, h, 1e-6);
    float rgb[3];
    ASSERT_TRUE(util->colourAt(2.0, 3.0, rgb));  // exactly on point 7
    EXPECT_FLOAT_EQ(rgb[0], 7 / 16.0f);

    // Corner (2, 2) leaves the mask: the other three share its weight.
    BitVector mask(16);
    mask.setAll(16);
    mask.clear(scan->pointAt(2, 2));
    IPtr<INaxGridUtil> masked = newHostObject<INaxGridUtil>();
    ASSERT_TRUE(masked->bind(scan.get(), &mask));
    ASSERT_TRUE(masked->positionAt(1.5, 1.5, at));
    EXPECT_NEAR(at.x, (1 + 1 + 2) / 3.0, 1e-6);
    EXPECT_NEAR(at.y, (1 + 1 + 2) / 3.0, 1e-6);
    EXPECT_FALSE(masked->positionAt(2, 2, at));    // only the missing corner weighs
    EXPECT_FALSE(masked->positionAt(9.5, 1, at));  // outside the grid
    EXPECT_FALSE(masked->colourAt(NAN, 1, rgb));
}

TEST_F(GridSurfaceTest, ProjectorFindsTheNearestPatchPointWithinTheTolerance) {
    IPtr<StandInScan> scan = sheet(8, 8);
    IPtr<IGrid_Projector> projector = newHostObject<IGrid_Projector>();
    NaxVector surface;
    EXPECT_FALSE(projector->project(NaxVector(3, 3, 1), 4, surface, nullptr));  // unbound
    ASSERT_TRUE(projector->bind(scan.get(), 0, 0));
    EXPECT_FALSE(projector->bind(scan.get(), 0, 0));

    // Brute force: every patch sampled at 1/200 of a cell.
    auto bruteForce = [&](const NaxVector& q) {
        double best = 1e300;
        for (int r = 1; r < 8; ++r)
            for (int c = 1; c < 8; ++c)
                for (int i = 0; i <= 200; ++i)
                    for (int j = 0; j <= 200; ++j) {
                        const double s = i / 200.0, t = j / 200.0;
                        const double z = (1 - s) * (1 - t) * wave(r, c) +
                                         s * (1 - t) * wave(r, c + 1) +
                                         (1 - s) * t * wave(r + 1, c) + s * t * wave(r + 1, c + 1);
                        const NaxVector p(c + s, r + t, z);
                        best = std::min(best, (p - q).length());
                    }
        return best;
    };
    const NaxVector queries[] = {NaxVector(3.3, 4.6, 0.9), NaxVector(5.1, 2.2, -0.7),
                                 NaxVector(1.2, 7.8, 0.2), NaxVector(0.2, 0.4, 0.3)};
    for (const NaxVector& q : queries) {
        double place[2] = {0, 0};
        ASSERT_TRUE(projector->project(q, 4, surface, place));
        EXPECT_NEAR((surface - q).length(), bruteForce(q), 2e-3);
        EXPECT_NEAR(place[0], surface.y, 1e-9);  // row and column of the sheet
        EXPECT_NEAR(place[1], surface.x, 1e-9);
    }
    projector->setTolerance(0.5);
    EXPECT_FALSE(projector->project(NaxVector(3.3, 4.6, 0.9 + 1), 4, surface, nullptr));
    EXPECT_FALSE(projector->project(NaxVector(3.3, 4.6, 0.5), 3, surface, nullptr))
        << "a mode not offered";
}

// FNV-1a over the bit patterns of doubles.
void hashDoubles(uint64_t& h, std::initializer_list<double> values) {
    for (double v : values) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        for (int b = 0; b < 8; ++b) {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
}

// Both modes of the projector over scans with holes, depth jumps and flying
// pixels, from a centre and along one direction, at queries near the
// surface and up to a depth jump's size off it: how many projections
// succeed and a hash of every answer (surface point and grid place), as
// the projector gave them when they were pinned. A faster search must
// answer exactly the same.
// An interrupted program (the host's user stop) stops the projector's
// build: bind answers false and no projection succeeds; without a stop it
// binds in full.
TEST_F(GridSurfaceTest, AnInterruptedProgramStopsTheProjectorsBuild) {
    IPtr<StandInScan> scan = sheet(40, 40);
    static bool interrupted = false;
    setUserStop([] { return interrupted; });
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "interrupted" : "not interrupted");
        interrupted = stop;
        IPtr<IGrid_Projector> projector = newHostObject<IGrid_Projector>();
        EXPECT_EQ(projector->bind(scan.get(), 0, 0), !stop);
        NaxVector surface;
        EXPECT_EQ(projector->project(NaxVector(3.3, 4.6, 0.9), 4, surface, nullptr), !stop);
    }
    setUserStop(nullptr);
}

TEST_F(GridSurfaceTest, ProjectionsOverRoughScansStayPinned) {
    struct Case {
        bool fromCentre;
        int found[2];  // mode 2, mode 4
        uint64_t hash;
    } cases[] = {{true, {2801, 2974}, 7829257069100706800ull},
                 {false, {2812, 2980}, 13555206171837564762ull}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromCentre ? "from a centre" : "along one direction");
        SyntheticScan s;
        s.rows = 50;
        s.columns = 60;
        s.fromCentre = c.fromCentre;
        s.step = c.fromCentre ? 0.01 : 0.05;
        s.planeNormal = NaxVector(0.3, 0.1, 1);
        s.holes = {{10, 10, 4, 6}, {30, 40, 1, 1}};
        s.jumps = {{20, 20, 8, 8}};
        s.jumpDepth = 0.2;
        s.flyingPixels = 5;
        s.noise = 0.003;
        s.seed = 5;
        const SyntheticPoints points = generateScan(s);
        IPtr<StandInScan> scan = makeStandInScan(points);
        IPtr<IGrid_Projector> projector = newHostObject<IGrid_Projector>();
        ASSERT_TRUE(projector->bind(scan.get(), 0, 0));
        projector->setTolerance(0.15);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> pick(1, points.size());
        std::normal_distribution<double> off(0.0, 0.05);
        int found[2] = {0, 0};
        uint64_t h = 1469598103934665603ull;
        for (int k = 0; k < 3000; ++k) {
            // Near a point, or between two, pushed off the surface.
            NaxVector q = points.positions[static_cast<size_t>(pick(random) - 1)];
            if (k % 3 == 0) q = (q + points.positions[static_cast<size_t>(pick(random) - 1)]) * 0.5;
            q = q + NaxVector(off(random), off(random), off(random));
            for (int m = 0; m < 2; ++m) {
                NaxVector surface;
                double place[2] = {0, 0};
                if (!projector->project(q, m == 0 ? 2 : 4, surface, place)) continue;
                ++found[m];
                hashDoubles(h, {surface.x, surface.y, surface.z, place[0], place[1]});
            }
        }
        EXPECT_EQ(found[0], c.found[0]);
        EXPECT_EQ(found[1], c.found[1]);
        EXPECT_EQ(h, c.hash);
    }
}

}  // namespace
