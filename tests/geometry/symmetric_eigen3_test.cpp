/*
 * Tests closed-form eigenvector and frame routines for symmetric 3x3 matrices against Eigen's
 * self-adjoint solver. The helpers build scatter matrices from random point sets, including flat,
 * collinear, coincident and isotropic ones, and convert between the two matrix types. Frames keep
 * their axes in rows, so r * m * r^T is the matrix seen in the frame. Where an eigenvalue is
 * repeated, its vector is not unique, and the tests check the residual or perpendicularity instead
 * of one direction. Tolerances on matrix products and eigenvalues mostly scale with the trace,
 * because the inputs span many orders of magnitude.
 */
#include "geometry/symmetric_eigen3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/linalg_oracle.h"

using linalg_test::Random;

namespace {

// Copies by index, so the result does not depend on how either type orders its storage.
Matrix3 toMatrix3(const Eigen::Matrix3d& m) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = m(i, j);
    return r;
}

Eigen::Matrix3d toEigen3(const Matrix3& m) {
    Eigen::Matrix3d r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r(i, j) = m(i, j);
    return r;
}

Eigen::Vector3d toEigen3(const NaxVector& v) {
    return {v.x, v.y, v.z};
}

// The centred scatter matrix of a point set.
Eigen::Matrix3d scatter(const std::vector<Eigen::Vector3d>& points) {
    // Subtracting the mean removes the offset of the point set. The set must not be empty, or the
    // division gives NaN. The sum below is not divided by the count: the six octahedron vertices
    // give 2 * I, not I / 3.
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const auto& p : points)
        centre += p;
    centre /= static_cast<double>(points.size());
    Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
    for (const auto& p : points)
        s += (p - centre) * (p - centre).transpose();
    return s;
}

// Points spread with the given extents along the axes of a random frame.
std::vector<Eigen::Vector3d> pointSet(const Eigen::Vector3d& extent, Random& random, int count) {
    // The columns of q are the axes of the set. A zero extent flattens it along that axis, so {3,
    // 2, 0} gives a plane with normal q.col(2), and {3, 0, 0} a line along q.col(0).
    const Eigen::Matrix3d q = random.orthogonal(3);
    const Eigen::Vector3d offset = random.vector(3) * 100.0;
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i < count; ++i) {
        const Eigen::Vector3d local(extent(0) * random.uniform(-1, 1),
                                    extent(1) * random.uniform(-1, 1),
                                    extent(2) * random.uniform(-1, 1));
        points.push_back(offset + q * local);
    }
    return points;
}

// One input matrix, with a name that identifies the case in failure messages.
struct Scatter {
    std::string kind;
    Eigen::Matrix3d m;
    bool degenerate;  // the smallest eigenvalue is repeated: no sign rule, no oracle vector
};

std::vector<Scatter> scatterCases(Random& random) {
    std::vector<Scatter> cases;
    for (int trial = 0; trial < 50; ++trial) {
        cases.push_back({"spread", scatter(pointSet({3, 2, 1}, random, 40)), false});
        cases.push_back({"planar", scatter(pointSet({3, 2, 0}, random, 40)), false});
        cases.push_back({"collinear", scatter(pointSet({3, 0, 0}, random, 40)), true});
        // All five points are equal, so the scatter is zero, apart from what rounding of the mean
        // may leave.
        cases.push_back({"coincident", scatter(pointSet({0, 0, 0}, random, 5)), true});
        const Eigen::Matrix3d q = random.orthogonal(3);
        for (double gap : {1e-3, 1e-6}) {
            // The two smallest eigenvalues differ only by gap. They are still distinct, so the
            // sign rule applies, but they lie too close for the direction check, which needs a
            // difference above 0.01 * trace, about 0.02 here.
            const Eigen::Vector3d values(1.0, 0.5 + gap, 0.5);
            cases.push_back({"gap", q * values.asDiagonal() * q.transpose(), false});
        }
        // The six vertices of a rotated octahedron: a triple eigenvalue.
        std::vector<Eigen::Vector3d> octahedron;
        for (int axis = 0; axis < 3; ++axis) {
            octahedron.push_back(q.col(axis));
            octahedron.push_back(-q.col(axis));
        }
        cases.push_back({"isotropic", scatter(octahedron), true});
        const Eigen::Matrix3d spread = scatter(pointSet({3, 2, 1}, random, 20));
        // Scaling changes the eigenvalues but not the eigenvectors, so an absolute threshold
        // inside the routine would show up here.
        cases.push_back({"1e-20", spread * 1e-20, false});
        cases.push_back({"1e20", spread * 1e20, false});
    }
    return cases;
}

// Angle in [0, pi/2] between two lines; the absolute dot product makes v and -v equal, since an
// eigenvector has no inherent sign. Near zero atan2 keeps its precision, where acos of a value
// close to 1 would lose it.
double angleBetweenLines(const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
    return std::atan2(a.cross(b).norm(), std::fabs(a.dot(b)));
}

// For a simple eigenvalue the pivot axis is the largest component; where it
// clearly leads it must be positive.
void expectPivotPositive(const Eigen::Vector3d& v) {
    Eigen::Vector3d magnitude = v.cwiseAbs();
    int largest = 0;
    magnitude.maxCoeff(&largest);
    double second = 0;
    for (int i = 0; i < 3; ++i)
        if (i != largest) second = std::max(second, magnitude(i));
    // When two components nearly tie, rounding decides which one leads, so the sign is checked
    // only for a lead of more than 0.1 percent.
    if (magnitude(largest) > second * 1.001) {
        EXPECT_GT(v(largest), 0.0) << v.transpose();
    }
}

}  // namespace

TEST(SymmetricEigen3, SmallestEigenvectorAndDecompositionMatchEigen) {
    Random random(131);
    for (const Scatter& c : scatterCases(random)) {
        SCOPED_TRACE(c.kind);
        const Matrix3 m = toMatrix3(c.m);
        const double trace = c.m.trace();
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> oracle(c.m);
        // Eigen returns these in ascending order, so lambda(0) belongs to the smallest
        // eigenvector.
        const Eigen::Vector3d lambda = oracle.eigenvalues();
        NaxVector result;
        smallestEigenvector(m, result);
        const Eigen::Vector3d v = toEigen3(result);
        // A zero matrix has no preferred direction and must give the zero vector. The checks below
        // need a unit vector, so the case ends here.
        if (trace == 0.0) {
            EXPECT_EQ(v, Eigen::Vector3d::Zero());
            continue;
        }
        EXPECT_NEAR(v.norm(), 1.0, 1e-12);
        // This residual holds for any vector of a repeated eigenvalue, so it also covers the
        // degenerate cases.
        EXPECT_LE((c.m * v - lambda(0) * v).norm(), 1e-9 * trace);
        if (!c.degenerate) expectPivotPositive(v);
        // The direction error grows as the two smallest eigenvalues approach each other, so the
        // angle is compared only when they are well apart.
        if (lambda(1) - lambda(0) > 0.01 * trace) {
            EXPECT_LE(angleBetweenLines(v, oracle.eigenvectors().col(0)), 1e-10);
        }

        Matrix3 frame;
        NaxVector values;
        eigenDecompose3(m, frame, values);
        const Eigen::Matrix3d r = toEigen3(frame);
        EXPECT_LE((r * r.transpose() - Eigen::Matrix3d::Identity()).norm(), 1e-12);
        // Row 0 is the smallest eigenvector, or (0, 0, 1) for one along z.
        const bool alongZ = v.x() * v.x() < 1e-8 && v.y() * v.y() < 1e-8;
        // Squares under 1e-8 mean components under 1e-4, which matches the looser tolerance near
        // z; elsewhere row 0 must equal v almost to the last bit.
        EXPECT_LE((r.row(0).transpose() - (alongZ ? Eigen::Vector3d(0, 0, 1) : v)).norm(),
                  alongZ ? 1e-4 : 1e-15);
        const Eigen::Vector3d d = toEigen3(values);
        // Besides the diagonal form, this checks the pairing: values entry i must belong to row i
        // of the frame.
        EXPECT_LE((r * c.m * r.transpose() - Eigen::Matrix3d(d.asDiagonal())).norm(), 1e-9 * trace);
        Eigen::Vector3d sorted = d;
        // The order of the returned values is not relied on, so a copy is sorted to line up with
        // Eigen's ascending list.
        std::sort(sorted.data(), sorted.data() + 3);
        EXPECT_LE((sorted - lambda).norm(), 1e-9 * trace);
    }
}

// Collinear points (a grid row, a straight scan line) give a rank-1 scatter
// matrix: every answer must lie in the plane perpendicular to the line.
TEST(SymmetricEigen3, CollinearPointsGiveAVectorAcrossTheLine) {
    Random random(1310);
    for (int trial = 0; trial < 2000; ++trial) {
        const Eigen::Vector3d direction = random.vector(3).normalized();
        // The line is only 0.55 long, while its origin is scaled by 1000. Subtracting the mean
        // cancels leading digits, so the scatter is rank 1 only up to rounding.
        const Eigen::Vector3d origin = random.vector(3) * 1000.0;
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i < 12; ++i)
            points.push_back(origin + direction * (0.05 * i));
        NaxVector result;
        smallestEigenvector(toMatrix3(scatter(points)), result);
        const Eigen::Vector3d v = toEigen3(result);
        EXPECT_NEAR(v.norm(), 1.0, 1e-12);
        ASSERT_LE(std::fabs(v.dot(direction)), 1e-9) << "trial " << trial;
    }
}

TEST(SymmetricEigen3, FramesFromDirections) {
    Random random(1311);
    // The inputs need not have unit length. {1e-3, 0, 1} is close to z, yet its squared x of 1e-6
    // is well above the 1e-8 used for the z case in the decomposition test.
    std::vector<Eigen::Vector3d> directions = {{1, 0, 0}, {0, -2, 0}, {1e-3, 0, 1}, {1, 1, 1}};
    for (int i = 0; i < 200; ++i)
        directions.push_back(random.vector(3) * random.uniform(0.01, 100));
    for (const Eigen::Vector3d& d : directions) {
        Matrix3 frame;
        frameFromDirection(NaxVector(d(0), d(1), d(2)), frame);
        const Eigen::Matrix3d r = toEigen3(frame);
        EXPECT_LE((r * r.transpose() - Eigen::Matrix3d::Identity()).norm(), 1e-14);
        // Orthonormal rows alone would also allow a mirrored frame; a determinant of +1 makes it
        // right-handed.
        EXPECT_NEAR(r.determinant(), 1.0, 1e-14);
        EXPECT_LE((r.row(0).transpose() - d.normalized()).norm(), 1e-15);
    }
    // Directions along or very near z, and the default vector, share this one frame. Its first row
    // is +z even for (0, 0, -5), so the sign of such a direction is not kept.
    const Eigen::Matrix3d fixed = (Eigen::Matrix3d() << 0, 0, 1, 0, 1, 0, -1, 0, 0).finished();
    for (const NaxVector& d : {NaxVector(0, 0, -5), NaxVector(1e-5, 0, 1), NaxVector()}) {
        Matrix3 frame;
        frameFromDirection(d, frame);
        EXPECT_EQ(toEigen3(frame), fixed);
    }
}

TEST(SymmetricEigen3, EdgeCases) {
    const auto smallest = [](const Eigen::Matrix3d& m) {
        NaxVector v;
        smallestEigenvector(toMatrix3(m), v);
        return toEigen3(v);
    };
    EXPECT_EQ(smallest(Eigen::Vector3d(1, 2, 3).asDiagonal()), Eigen::Vector3d(1, 0, 0));
    EXPECT_EQ(smallest(Eigen::Vector3d(3, 2, 1).asDiagonal()), Eigen::Vector3d(0, 0, 1));
    // For equal eigenvalues the choice is a convention, and callers get a repeatable answer: z for
    // a triple value, and y when x and y share the smallest.
    EXPECT_EQ(smallest(Eigen::Matrix3d::Identity()), Eigen::Vector3d(0, 0, 1));
    EXPECT_EQ(smallest(Eigen::Vector3d(1, 1, 2).asDiagonal()), Eigen::Vector3d(0, 1, 0));

    Matrix3 frame;
    NaxVector values;
    eigenDecompose3(toMatrix3(Eigen::Vector3d(1, 2, 3).asDiagonal()), frame, values);
    EXPECT_EQ(toEigen3(frame), Eigen::Matrix3d::Identity());
    EXPECT_EQ(toEigen3(values), Eigen::Vector3d(1, 2, 3));

    // Equal diagonal elements: a turn by 45 degrees that still diagonalises.
    const Eigen::Matrix3d t0 = (Eigen::Matrix3d() << 5, 0, 0, 0, 2, 1, 0, 1, 2).finished();
    Matrix3 t = toMatrix3(t0);
    Matrix3 r = toMatrix3(Eigen::Matrix3d::Identity());
    // Both arguments change: t is rotated in place and r collects the turn, so r starts as the
    // identity. Only the lower 2x2 block is involved; [2 1; 1 2] has eigenvalues 1 and 3, and the
    // 5 stays where it was.
    jacobiRotateLower(t, r);
    const double h = std::sqrt(0.5);
    EXPECT_LE((toEigen3(r) - (Eigen::Matrix3d() << 1, 0, 0, 0, h, -h, 0, h, h).finished()).norm(),
              1e-15);
    EXPECT_LE((toEigen3(t) - Eigen::Matrix3d(Eigen::Vector3d(5, 1, 3).asDiagonal())).norm(), 1e-15);
    EXPECT_LE((toEigen3(r) * t0 * toEigen3(r).transpose() - toEigen3(t)).norm(), 1e-15);

    NaxVector dominant;
    // Dominant means largest in magnitude, so -5 wins over 1.
    dominantEigenvector(toMatrix3(Eigen::Vector3d(-5, 1, 1).asDiagonal()), dominant);
    EXPECT_LE((toEigen3(dominant) - Eigen::Vector3d(1, 0, 0)).norm(), 1e-6);

    Matrix3 s;
    // A zero trace cannot be scaled and is reported by a factor of 0.
    EXPECT_EQ(normalizeTrace(toMatrix3(Eigen::Matrix3d::Zero()), s), 0.0);
    // The matrix is scaled to a trace of 3: 1 + 1 + 4 = 6 gives the factor 3 / 6 = 0.5, and the
    // entry 4 becomes 2.
    EXPECT_EQ(normalizeTrace(toMatrix3(Eigen::Vector3d(1, 1, 4).asDiagonal()), s), 0.5);
    EXPECT_EQ(s(2, 2), 2.0);
}

TEST(SymmetricEigen3, DominantAndPackedMatchEigen) {
    Random random(1312);
    for (int trial = 0; trial < 100; ++trial) {
        const Eigen::Matrix3d q = random.orthogonal(3);
        // The first eigenvalue has a magnitude of at least 2 and the others at most 1.5, so
        // q.col(0) is clearly dominant although its eigenvalue is negative.
        const Eigen::Vector3d values(random.uniform(-3, -2), random.uniform(-1, 1),
                                     random.uniform(0.1, 1.5));
        const Eigen::Matrix3d m = q * values.asDiagonal() * q.transpose();
        NaxVector v;
        dominantEigenvector(toMatrix3(m), v);
        EXPECT_LE(angleBetweenLines(toEigen3(v), q.col(0)), 1e-5);

        double record[5] = {random.uniform(1, 2), random.uniform(1, 2), random.uniform(-.3, .3),
                            random.uniform(-.3, .3), random.uniform(-.3, .3)};
        // The record holds the first two diagonal entries, then the off-diagonals (0,1), (0,2) and
        // (1,2); the last diagonal entry is implied as 1. The full matrix is built before the
        // call, which overwrites the record with the eigenvector in entries 0 to 2 and the
        // eigenvalue in entry 3.
        const Eigen::Matrix3d packed = (Eigen::Matrix3d() << record[0], record[2], record[3],
                                        record[2], record[1], record[4], record[3], record[4], 1)
                                           .finished();
        smallestEigenOfPacked(record);
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> oracle(packed);
        EXPECT_NEAR(record[3], oracle.eigenvalues()(0), 1e-12);
        EXPECT_LE(angleBetweenLines(Eigen::Vector3d(record[0], record[1], record[2]),
                                    oracle.eigenvectors().col(0)),
                  1e-9);
    }
}

// The promised routines take nothing from the small-block pool, the
// fallback to the general solver on collinear points included.
TEST(SymmetricEigen3, ClosedFormsNeverTouchThePool) {
    Random random(1313);
    const Matrix3 spread = toMatrix3(scatter(pointSet({3, 2, 1}, random, 30)));
    const Matrix3 line = toMatrix3(scatter(pointSet({3, 0, 0}, random, 30)));
    // The inputs are built before the probe, so what is observed comes from the routines in the
    // loop alone.
    linalg_test::PoolProbe probe;
    ASSERT_TRUE(probe.isPrivate());
    for (const Matrix3& m : {spread, line}) {
        NaxVector v;
        smallestEigenvector(m, v);
        Matrix3 frame;
        frameFromDirection(v, frame);
        Matrix3 t;
        // With the smallest eigenvector as row 0, the rotated matrix has that axis decoupled,
        // which leaves only the lower 2x2 block for the Jacobi step.
        rotateSymmetric(m, frame, t);
        jacobiRotateLower(t, frame);
    }
    EXPECT_FALSE(probe.touched());
}
