#include "host/grid/stand_in_grid_normal_calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/grid/stand_in_scan.h"
#include "runtime/thread_seam.h"
#include "support/paged_fixture.h"

namespace {

// A rows x columns grid of a wavy surface with noise, about one cell in
// seven empty and one point in eleven not valid, seen from a centre above.
IPtr<StandInScan> holedScan(int rows, int columns, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    IPtr<StandInScan> scan(new StandInScan);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            if (random() % 7 == 0) continue;
            const double z = 0.3 * std::sin(0.2 * c) * std::cos(0.15 * r) + noise(random);
            scan->addPoint(r, c, NaxVector(c + noise(random), r + noise(random), z),
                           random() % 11 != 0);
        }
    scan->setCentre(NaxVector(columns / 2.0, rows / 3.0, 40.0));
    return scan;
}

NaxVector scanPosition(StandInScan* scan, int point) {
    double p[3] = {0.0, 0.0, 0.0};
    scan->points()->getDoubles(point, p);
    return NaxVector(p[0], p[1], p[2]);
}

// The normals written out plainly, one neighbour look-up and one NaxVector
// operation at a time.
NaxVector referenceNormal(StandInScan* scan, int point, bool quads) {
    const NaxVector p = scanPosition(scan, point);
    NaxVector normal;
    if (quads) {
        for (int d = 0; d < 4; ++d) {
            const int a = scan->neighbour(point, d, 0), b = scan->neighbour(point, (d + 1) % 4, 0);
            if (a <= 0 || b <= 0) continue;
            normal += (scanPosition(scan, a) - p).cross(scanPosition(scan, b) - p).normalized();
        }
    } else {
        const auto at = [&](int d) {
            const int q = scan->neighbour(point, d, 0);
            return scanPosition(scan, q > 0 ? q : point);
        };
        normal = (at(1) - at(3)).cross(at(2) - at(0));
    }
    normal = normal.normalized();
    const NaxVector toScanner = scan->centre() - p;
    return normal.dot(toScanner.x, toScanner.y, toScanner.z) < 0.0 ? normal.negated() : normal;
}

void expectSameBits(StandInScan* scan, IRealPArray* out, int first, int last, bool quads) {
    for (int i = first; i <= last; ++i) {
        const NaxVector expected = referenceNormal(scan, i, quads);
        double got[3];
        ASSERT_TRUE(out->getDoubles(i, got));
        const double want[3] = {expected.x, expected.y, expected.z};
        ASSERT_EQ(std::memcmp(got, want, sizeof got), 0)
            << "point " << i << (quads ? " (quads)" : "") << ": " << got[0] << " " << got[1] << " "
            << got[2] << " against " << expected;
    }
}

using StandInGridNormalCalculatorTest = PagedTest;

// Small grids run on the calling thread, the large one in chunks on several
// threads, and a short range reads its positions one by one: every way gives
// the plain computation's normals bit for bit.
TEST_F(StandInGridNormalCalculatorTest, NormalsMatchThePlainComputationBitForBit) {
    for (const auto& [rows, columns] : {std::pair{7, 9}, std::pair{240, 200}}) {
        IPtr<StandInScan> scan = holedScan(rows, columns, 7u + static_cast<unsigned>(rows));
        const int n = scan->points()->size();
        StandInGridNormalCalculator calculator;
        ASSERT_TRUE(calculator.setScan(scan.get()));
        for (bool quads : {false, true}) {
            IPtr<DoublePArray> out(new DoublePArray(1));
            ASSERT_TRUE(calculator.setOutput(out.get()));
            ASSERT_TRUE(quads ? calculator.computeFromQuads() : calculator.compute());
            ASSERT_EQ(out->size(), n);
            expectSameBits(scan.get(), out.get(), 1, n, quads);
        }
        IPtr<DoublePArray> part(new DoublePArray(1));
        ASSERT_TRUE(calculator.setOutput(part.get()));
        ASSERT_TRUE(calculator.computeRange(n / 3, n / 3 + 5));
        ASSERT_EQ(part->size(), n);
        expectSameBits(scan.get(), part.get(), n / 3, n / 3 + 5, false);
        double untouched[3];
        ASSERT_TRUE(part->getDoubles(n / 3 - 1, untouched));
        EXPECT_EQ(
            untouched[0] * untouched[0] + untouched[1] * untouched[1] + untouched[2] * untouched[2],
            0.0);
    }
}

// normalsAt gives the chosen points, in the order asked, what compute gives
// them: on the calling thread, in chunks on the pool, and when the system
// refuses every thread; a number outside the scan gets zero, and the scan
// keeps no normals.
TEST_F(StandInGridNormalCalculatorTest, NormalsAtChosenPointsMatchThePlainComputation) {
    IPtr<StandInScan> scan = holedScan(240, 200, 5u);
    const int n = scan->points()->size();
    std::vector<int> chosen;
    for (int i = n; i >= 1; --i)
        chosen.push_back(i);
    chosen.push_back(n + 1);
    chosen.push_back(0);
    StandInGridNormalCalculator calculator;
    ASSERT_TRUE(calculator.setScan(scan.get()));
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "threads refused" : "threads made");
        thread_seam::setStartRefusal(refuse ? +[](const NaxThreadClass*) { return true; }
                                            : nullptr);
        for (const std::size_t count : {std::size_t{9}, chosen.size()}) {
            const std::vector<int> asked(chosen.begin(),
                                         chosen.begin() + static_cast<std::ptrdiff_t>(count));
            const std::vector<double> got = calculator.normalsAt(asked);
            ASSERT_EQ(got.size(), 3 * asked.size());
            for (std::size_t k = 0; k < asked.size(); ++k) {
                const int i = asked[k];
                const NaxVector want =
                    i >= 1 && i <= n ? referenceNormal(scan.get(), i, false) : NaxVector();
                const double w[3] = {want.x, want.y, want.z};
                ASSERT_EQ(std::memcmp(&got[3 * k], w, sizeof w), 0) << "point " << i;
            }
        }
    }
    thread_seam::restore();
    EXPECT_EQ(scan->normals(), nullptr);
}

// A scan seen along one direction has no scanner position (its centre, the
// origin here, lies below the surface it saw from above): every normal
// faces against the viewing direction, towards the scanner, whichever way
// the scanner looked.
TEST_F(StandInGridNormalCalculatorTest, NormalsOfAScanSeenAlongADirectionFaceItsScanner) {
    for (const NaxVector& view : {NaxVector(0, 0.2, -1), NaxVector(0.1, 0, 1)}) {
        IPtr<StandInScan> scan = holedScan(30, 40, 3u);
        scan->setCentre(NaxVector(0, 0, 0));
        scan->setScanType(0);
        ASSERT_TRUE(scan->setDirection(view.normalized()));
        StandInGridNormalCalculator calculator;
        ASSERT_TRUE(calculator.setScan(scan.get()));
        for (bool quads : {false, true}) {
            IPtr<DoublePArray> out(new DoublePArray(1));
            ASSERT_TRUE(calculator.setOutput(out.get()));
            ASSERT_TRUE(quads ? calculator.computeFromQuads() : calculator.compute());
            int facing = 0, zero = 0;
            for (int i = 1; i <= out->size(); ++i) {
                double n[3];
                ASSERT_TRUE(out->getDoubles(i, n));
                const double along = n[0] * view.x + n[1] * view.y + n[2] * view.z;
                zero += n[0] == 0 && n[1] == 0 && n[2] == 0;
                facing += along < 0;
            }
            EXPECT_EQ(facing + zero, out->size()) << view << (quads ? " (quads)" : "");
            EXPECT_LT(zero, out->size() / 4);
        }
    }
}

}  // namespace
