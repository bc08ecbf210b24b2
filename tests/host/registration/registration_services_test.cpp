// The registration services: one aligner step at a time converging on a
// known offset, the reuse of an input's index, the reference-set sampler's
// spread over directions, four terrain scans with pose errors registered
// through the global aligner, and views of a small object registered far
// from zero as near it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/points/ireal_p_array.h"
#include "data/points/nax_vector_array.h"
#include "frame/adopt_reference.h"
#include "frame/iptr.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/scan_motion.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/registration/scan_samples.h"
#include "host/registration/stand_in_aligner.h"
#include "host/registration/stand_in_point_grid_projector.h"
#include "host/registration/stand_in_ref_set_sampler.h"
#include "host/services/user_stop.h"
#include "host_api/ialigner.h"
#include "host_api/ialigner_input_points.h"
#include "host_api/ialigner_input_scan.h"
#include "host_api/iglobal_aligner.h"
#include "host_api/iglobal_aligner_util.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "support/object_views.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"
#include "support/terrain_scans.h"

namespace {

class RegistrationTest : public PagedTest {};

// Points of a second window moved by `error`, every `every`-th one.
IPtr<NaxVectorArray> terrainPoints(const TerrainWindow& window, const Matrix4& error, int every) {
    IPtr<NaxVectorArray> points(new NaxVectorArray(16));
    for (int r = 0; r < window.rows; r += every)
        for (int c = 0; c < window.columns; c += every) {
            const double x = window.x0 + c * window.spacing, y = window.y0 + r * window.spacing;
            points->append(error.transformPoint(NaxVector(x, y, terrainHeight(x, y))));
        }
    return points;
}

TEST_F(RegistrationTest, AlignerStepsBringPointsOntoTheScanInput) {
    // A scan with normals, and the same scan without: the input gives it
    // grid normals of its own, so both are solved point to plane, converge
    // as fast and land as close; the scan keeps no normals.
    for (const bool withNormals : {true, false}) {
        SCOPED_TRACE(withNormals ? "scan normals" : "grid normals");
        const IPtr<StandInScan> fixed = scanTerrain({0, 0, 150, 150, 4.0}, Matrix4());
        if (!withNormals) fixed->setNormals(nullptr);
        const Matrix4 error = poseError(0.4, 6.0, 3, NaxVector(300, 300, 0));
        IPtr<NaxVectorArray> moving = terrainPoints({150, 150, 60, 60, 4.0}, error, 1);
        NaxMM::Array<NaxVector> points(moving->size());
        for (int i = 1; i <= moving->size(); ++i)
            points.set(i - 1, moving->point(i));

        Matrix4 total;
        int steps = 0;
        for (; steps < 40; ++steps) {
            // A fresh input and aligner every step, as the tools resolve them.
            SPtr<IAligner_Input_Scan> input;
            SPtr<IAligner> aligner;
            ASSERT_TRUE(input && aligner);
            ASSERT_TRUE(input->setScan(static_cast<IScan*>(fixed.get()), 2));
            ASSERT_TRUE(aligner->setInput(input.get()));
            Matrix4 d;
            ASSERT_TRUE(
                aligner->computeStep(moving->size(), &points, nullptr, d, 1, 1, 0, 0, 0.01, 1, 0));
            IPtr<DistanceInfo> info(new DistanceInfo);
            aligner->statistics(info.get());
            EXPECT_GT(info->count(), moving->size() / 2);
            for (int k = 0; k < moving->size(); ++k)
                points.set(k, d.transformPoint(points.get(k)));
            total = d * total;
            if (d.identityDeviation() < 1e-14) break;
        }
        // Point to plane: a few steps (point to point takes twice as many).
        EXPECT_LE(steps, 4);
        const Matrix4 residual = total * error;
        // Within what the input's 8 mm sampling of a curved surface allows.
        EXPECT_LT(rotationDegrees(residual), 0.02);
        EXPECT_LT(largestShift(residual, NaxVector(0, 0, -100), NaxVector(600, 600, 100)), 0.2);
        if (!withNormals) {
            EXPECT_EQ(fixed->normals(), nullptr);
        }
    }
}

TEST_F(RegistrationTest, ScanSamplesAreTheValidPointsOnTheSampledRowsAndColumns) {
    // A grid with holes (its first three rows and two columns empty), every
    // fifth point not valid: each step gives the valid points whose row and
    // column are 1, 1 + step, ..., in order.
    SyntheticScan settings;
    settings.rows = 37;
    settings.columns = 41;
    settings.holes = {{1, 1, 3, 41}, {1, 1, 37, 2}, {20, 30, 9, 4}};
    const IPtr<StandInScan> scan = makeStandInScan(generateScan(settings));
    BitVector valid(*scan->validPoints());
    for (int i = 1; i <= scan->points()->size(); i += 5)
        valid.clear(i);
    scan->setValidPoints(valid);
    for (const int step : {1, 2, 3, 7}) {
        SCOPED_TRACE(step);
        std::vector<int> expected;
        for (int i = 1; i <= scan->points()->size(); ++i) {
            const NaxGridPoint cell = scan->grid()->at(i);
            if (valid.isSet(i) && (cell.row - 1) % step == 0 && (cell.col - 1) % step == 0)
                expected.push_back(i);
        }
        const ScanSamples samples = sampleScan(static_cast<IScan*>(scan.get()), step);
        EXPECT_EQ(samples.points, expected);
        ASSERT_EQ(samples.xyz.size(), 3 * expected.size());
    }
}

TEST_F(RegistrationTest, PointGridProjectorGivesAScanWithoutNormalsGridNormals) {
    // A sphere seen from a centre, once with its true normals and once
    // without: the projector's samples of the second carry grid normals
    // close to the true ones, turned towards the scanner, and score the
    // viewing direction as the first does; the scan itself keeps none.
    SyntheticScan settings;
    settings.rows = 60;
    settings.columns = 80;
    settings.shape = SyntheticScan::Shape::Sphere;
    settings.step = 0.004;
    settings.normals = true;
    const SyntheticPoints truth = generateScan(settings);
    settings.normals = false;
    const IPtr<StandInScan> bare = makeStandInScan(generateScan(settings));
    const IPtr<StandInScanObject> withNormals(new StandInScanObject(makeStandInScan(truth).get()));
    const IPtr<StandInScanObject> without(new StandInScanObject(bare.get()));
    StandInPointGridProjector a, b;
    ASSERT_TRUE(a.setup(withNormals.get(), 2, 0, 0.05));
    ASSERT_TRUE(b.setup(without.get(), 2, 0, 0.05));
    IRealPArray* given = b.alignerProjector()->normals();
    ASSERT_EQ(given->size(), a.alignerProjector()->normals()->size());
    ASSERT_GT(given->size(), 1000);
    int close = 0;
    for (int i = 1; i <= given->size(); ++i) {
        NaxVector m, n;
        given->get(i, m);
        a.alignerProjector()->normals()->get(i, n);
        if (m.dot(n.x, n.y, n.z) > 0.999) ++close;
    }
    EXPECT_GT(close, given->size() * 9 / 10);
    const NaxVector view(0, 0, 1);
    EXPECT_NEAR(b.directionScore(view), a.directionScore(view), 0.01);
    EXPECT_EQ(bare->normals(), nullptr);
}

TEST_F(RegistrationTest, AlignerRefusesWhatItCannotSolve) {
    SPtr<IAligner> aligner;
    Matrix4 d;
    d.m[0][3] = 5;
    NaxMM::Array<NaxVector> points(4);
    EXPECT_FALSE(aligner->computeStep(4, &points, nullptr, d, 1, 1, 0, 0, 0.01, 1, 0));  // no input
    EXPECT_EQ(d.identityDeviation(), 0.0);
    SPtr<IAligner_Input_Points> input;
    EXPECT_FALSE(aligner->setInput(nullptr));
    IPtr<NaxVectorArray> few = terrainPoints({0, 0, 10, 10, 4.0}, Matrix4(), 1);
    ASSERT_TRUE(input->setPoints(few.get(), nullptr, nullptr, 1, 1.0, 0));
    ASSERT_TRUE(aligner->setInput(input.get()));
    // Points 100 away find no partner within the tolerance 1.
    for (int k = 0; k < 4; ++k)
        points.set(k, few->point(k + 1) + NaxVector(0, 0, 100));
    EXPECT_FALSE(aligner->computeStep(4, &points, nullptr, d, 1, 1, 0, 0, 0.01, 1, 0));
    EXPECT_EQ(d.identityDeviation(), 0.0);
}

TEST_F(RegistrationTest, InputsKeepTheirIndexForTheSamePoints) {
    IcpCloudCache cache;
    const IPtr<StandInScan> scan = scanTerrain({0, 0, 40, 40, 4.0}, Matrix4());
    for (int k = 0; k < 3; ++k) {
        IPtr<StandInAlignerInputScan> input(new StandInAlignerInputScan(cache));
        ASSERT_TRUE(input->setScan(static_cast<IScan*>(scan.get()), 1));
    }
    EXPECT_EQ(cache.builds(), 1);
    // Moved points are new points.
    scan->points()->transform(Matrix4::translation(NaxVector(0, 0, 1)));
    IPtr<StandInAlignerInputScan> input(new StandInAlignerInputScan(cache));
    ASSERT_TRUE(input->setScan(static_cast<IScan*>(scan.get()), 1));
    EXPECT_EQ(cache.builds(), 2);
    // A build an interrupted program stopped gives an empty cloud, not kept.
    scan->points()->transform(Matrix4::translation(NaxVector(0, 0, 1)));
    setUserStop([] { return true; });
    input->setScan(static_cast<IScan*>(scan.get()), 1);
    setUserStop(nullptr);
    EXPECT_EQ(input->cloud()->size(), 0);
    ASSERT_TRUE(input->setScan(static_cast<IScan*>(scan.get()), 1));
    EXPECT_GT(input->cloud()->size(), 0);
    EXPECT_EQ(cache.builds(), 3);
}

TEST_F(RegistrationTest, RefSetSamplerSpreadsOverDirections) {
    // 10000 points of a floor facing +z and 400 of a wall facing +x.
    IPtr<NaxVectorArray> positions(new NaxVectorArray(16));
    IPtr<NaxVectorArray> normals(new NaxVectorArray(16));
    for (int i = 0; i < 10000; ++i) {
        positions->append(NaxVector(i % 100, i / 100, 0));
        normals->append(NaxVector(0, 0, 1));
    }
    for (int i = 0; i < 400; ++i) {
        positions->append(NaxVector(0, i % 20, 1 + i / 20));
        normals->append(NaxVector(1, 0, 0));
    }
    auto run = [&](IRealPArray* withNormals) {
        BitVector chosen, candidates;
        IPtr<StandInRefSetSampler> sampler(new StandInRefSetSampler);
        sampler->setPoints(positions.get(), withNormals, &chosen, &candidates);
        sampler->addSettings(3000, 200);
        sampler->addSettings(3000, 0);
        EXPECT_EQ(sampler->sample(), &chosen);
        EXPECT_EQ(candidates.getNumSet(), 10400);
        return chosen;
    };
    const BitVector spread = run(normals.get());
    EXPECT_EQ(spread.getNumSet(), 3000);
    EXPECT_EQ(spread.countAfter(10000), 400);  // the wall keeps all its points
    EXPECT_EQ(run(normals.get()), spread);     // the same input, the same samples
    // Without normals the samples follow the points: the wall gets its share.
    const BitVector plain = run(nullptr);
    EXPECT_EQ(plain.getNumSet(), 3000);
    EXPECT_LT(plain.countAfter(10000), 200);
}

TEST_F(RegistrationTest, GlobalAlignerRegistersFourScans) {
    const NaxVector centre(450, 450, 0);
    const TerrainWindow windows[4] = {{0, 0, 150, 150, 4.0},
                                      {350, 0, 150, 150, 4.0},
                                      {0, 350, 150, 150, 4.0},
                                      {350, 350, 150, 150, 4.0}};
    Matrix4 errors[4];
    IPtr<StandInScanObject> objects[4];
    for (int i = 0; i < 4; ++i) {
        if (i > 0) errors[i] = poseError(0.4, 6.0, static_cast<unsigned>(i), centre);
        const IPtr<StandInScan> scan = scanTerrain(windows[i], errors[i]);
        objects[i] = new StandInScanObject(scan.get());
        objects[i]->setHistoryEnabled(true);
    }
    SPtr<IGlobalAlignerUtil> util;
    ASSERT_TRUE(util);
    IPtr<IGlobalAligner> aligner = adoptReference(util->createAligner(1.0));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(aligner->addScan(objects[i].get(), false, nullptr));
    ASSERT_TRUE(aligner->prepare());
    ASSERT_TRUE(aligner->preAlign());
    ASSERT_TRUE(aligner->align(100, 1e-4, 2));
    EXPECT_LT(aligner->rounds(), 100);
    ASSERT_TRUE(util->complete(aligner.get()));

    // Every scan's data now lies where the truth is: correction x error = I.
    for (int i = 0; i < 4; ++i) {
        double c[16];
        aligner->correction(i + 1, c);
        const Matrix4 residual = Matrix4(c) * errors[i];
        EXPECT_LT(rotationDegrees(residual), 0.05) << "scan " << i + 1;
        EXPECT_LT(largestShift(residual, NaxVector(0, 0, -100), NaxVector(1000, 1000, 100)), 0.5)
            << "scan " << i + 1;
        NaxVector p;
        objects[i]->scan().points()->get(1, p);
        EXPECT_NEAR(p.z, terrainHeight(windows[i].x0, windows[i].y0), 0.5);
    }
    // The first scan stayed: nothing was pinned. Undo puts a moved scan back.
    EXPECT_EQ(objects[0]->history().size(), 0);
    NaxVector before;
    objects[2]->undo();
    objects[2]->scan().points()->get(1, before);
    EXPECT_NEAR(
        (before - errors[2].transformPoint(NaxVector(0, 350, terrainHeight(0, 350)))).length(), 0.0,
        1e-3);
}

// The points of the views after a global registration (as Merge Scans
// runs it: at most 20 rounds, until a round moves less than 1e-6) of the
// views moved by `offset`, and the scans' corrections.
struct RegisteredViews {
    std::vector<std::vector<double>> points;
    std::vector<Matrix4> corrections;
};

RegisteredViews registerViews(std::vector<ScanCloud> views, const NaxVector& offset) {
    RegisteredViews out;
    std::vector<IPtr<StandInScanObject>> objects;
    SPtr<IGlobalAlignerUtil> util;
    IPtr<IGlobalAligner> aligner = adoptReference(util->createAligner(1.0));
    for (ScanCloud& view : views) {
        for (std::size_t i = 0; i < view.positions.size(); ++i)
            view.positions[i] += offset[static_cast<int>(i % 3)];
        const IPtr<StandInScan> scan(new StandInScan);
        EXPECT_TRUE(loadScanFromCloud(*scan, view));
        objects.emplace_back(new StandInScanObject(scan.get()));
        aligner->addScan(objects.back().get(), false, nullptr);
    }
    EXPECT_TRUE(aligner->prepare());
    EXPECT_TRUE(aligner->preAlign());
    EXPECT_TRUE(aligner->align(20, 1e-6, 1));
    EXPECT_TRUE(util->complete(aligner.get()));
    for (std::size_t k = 0; k < objects.size(); ++k) {
        double c[16];
        aligner->correction(static_cast<int>(k) + 1, c);
        out.corrections.emplace_back(c);
        IRealPArray* points = objects[k]->scan().points();
        std::vector<double> xyz;
        for (int i = 1; i <= points->size(); ++i) {
            double p[3];
            points->getDoubles(i, p);
            for (int a = 0; a < 3; ++a)
                xyz.push_back(p[a] - offset[a]);
        }
        out.points.push_back(std::move(xyz));
    }
    return out;
}

TEST_F(RegistrationTest, GlobalAlignerRegistersScansFarFromZeroAsNearIt) {
    // Four views of an object 15 cm across with pose errors, at the origin
    // and moved to survey coordinates in doubles. Their coordinates lie on
    // steps of 2^-30 m, which doubles at 6e6 hold, so both hold the same
    // scene. The registration pairs and solves relative to the scene's
    // local origin on points held relative to it, so that far away it
    // turns the scans as at the origin (a turn of 1e-11 rad moves the
    // object's points by 1e-12 m) and brings their points to the same
    // places, less the offset, within the rounding of the points held
    // (floats at the origin, doubles at 6e6: a few nanometres).
    ObjectViewSettings settings;
    settings.views = 4;
    settings.rows = 24;
    settings.columns = 32;
    settings.spacing = 0.005;
    std::vector<ScanCloud> views = objectViews(settings);
    for (ScanCloud& view : views)
        for (double& v : view.positions)
            v = std::ldexp(std::nearbyint(std::ldexp(v, 30)), -30);
    const RegisteredViews near = registerViews(views, NaxVector());
    const RegisteredViews far = registerViews(views, NaxVector(6e6, 4e6, 100));
    std::vector<double> distances;
    for (std::size_t k = 0; k < views.size(); ++k) {
        SCOPED_TRACE("view " + std::to_string(k + 1));
        if (k > 0) {
            EXPECT_GT(rotationDegrees(near.corrections[k]), 0.1) << "the pose error";
        }
        double turn = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                turn = std::max(
                    turn, std::fabs(far.corrections[k].m[r][c] - near.corrections[k].m[r][c]));
        EXPECT_LT(turn, 1e-11);
        const std::vector<double>& a = near.points[k];
        const std::vector<double>& b = far.points[k];
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i + 2 < a.size(); i += 3)
            distances.push_back(std::hypot(b[i] - a[i], b[i + 1] - a[i + 1], b[i + 2] - a[i + 2]));
    }
    std::sort(distances.begin(), distances.end());
    ASSERT_FALSE(distances.empty());
    EXPECT_LT(distances[distances.size() / 2], 0.01e-6);
    EXPECT_LT(distances.back(), 0.02e-6);
}

TEST_F(RegistrationTest, GlobalAlignerKeepsPinnedScansAndCountsRounds) {
    const IPtr<StandInScan> a = scanTerrain({0, 0, 60, 60, 4.0}, Matrix4());
    const IPtr<StandInScan> b =
        scanTerrain({100, 0, 60, 60, 4.0}, poseError(0.3, 3.0, 5, NaxVector(200, 100, 0)));
    IPtr<StandInScanObject> first(new StandInScanObject(a.get()));
    IPtr<StandInScanObject> second(new StandInScanObject(b.get()));
    SPtr<IGlobalAlignerUtil> util;
    IPtr<IGlobalAligner> aligner = adoptReference(util->createAligner(1.0));
    aligner->addScan(first.get(), false, nullptr);
    aligner->addScan(second.get(), true, nullptr);
    EXPECT_FALSE(aligner->align(5, 0.0, 1));  // before prepare
    ASSERT_TRUE(aligner->prepare());
    ASSERT_TRUE(aligner->align(0, 0.0, 1));
    EXPECT_EQ(aligner->rounds(), 0);
    ASSERT_TRUE(aligner->align(3, 0.0, 0));
    EXPECT_EQ(aligner->rounds(), 3);
    double c[16];
    aligner->correction(2, c);  // the pinned one
    EXPECT_EQ(Matrix4(c).identityDeviation(), 0.0);
    aligner->correction(1, c);
    EXPECT_GT(Matrix4(c).identityDeviation(), 0.0);
}

TEST_F(RegistrationTest, MovingAScanTurnsNormalsAndFrame) {
    const IPtr<StandInScan> scan = scanTerrain({0, 0, 5, 5, 4.0}, Matrix4());
    const Matrix4 motion = poseError(30.0, 10.0, 2, NaxVector(10, 10, 0));
    NaxVector p0, n0;
    scan->points()->get(7, p0);
    scan->normals()->get(7, n0);
    moveScanData(*scan, motion);
    NaxVector p1, n1;
    scan->points()->get(7, p1);
    scan->normals()->get(7, n1);
    EXPECT_NEAR((p1 - motion.transformPoint(p0)).length(), 0.0, 1e-4);
    EXPECT_NEAR((n1 - motion.transformVector(n0)).length(), 0.0, 1e-6);
    EXPECT_NEAR((scan->direction() - motion.transformVector(NaxVector(0, 0, -1))).length(), 0.0,
                1e-12);
}

}  // namespace
