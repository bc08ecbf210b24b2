/*
 * Builds point sets whose expected selection is known from their construction. Points are appended
 * one at a time, and the shape's size right after an append is the 1-based number of the new
 * point, which is what goes into marked. Marking must therefore directly follow the append.
 */
#include "support/selection_scenes.h"

#include <cstdio>
#include <random>

namespace {

// Position and normal grow together so that both arrays keep one triple per point; the normal is
// +z even for points off the plane.
void addPoint(NormalShape& s, double x, double y, double z) {
    s.xyz.insert(s.xyz.end(), {x, y, z});
    s.normals.insert(s.normals.end(), {0.0, 0.0, 1.0});
}

}  // namespace

SelectionScene noisyPlaneWithOutliers(unsigned seed) {
    SelectionScene scene;
    scene.shape = planeShape(60000, 1.0, kSceneSigma, seed);
    // The outliers draw from their own generator, seeded differently from the value handed to
    // planeShape.
    std::mt19937 random(seed + 1);
    std::uniform_real_distribution<double> across(0.0, 1.0);
    std::uniform_real_distribution<double> far(0.05, 0.3);
    std::uniform_real_distribution<double> near(8.0 * kSceneSigma, 15.0 * kSceneSigma);
    std::bernoulli_distribution side(0.5);
    for (int k = 0; k < 300; ++k) {
        const double offset = k < 150 ? far(random) : near(random);
        // x and y are drawn in separate statements because the order in which call arguments are
        // evaluated is not fixed, and the scene must repeat for a given seed.
        const double x = across(random);
        const double y = across(random);
        addPoint(scene.shape, x, y, side(random) ? offset : -offset);
        scene.marked.push_back(scene.shape.size());
    }
    return scene;
}

SelectionScene planeWithClusters() {
    SelectionScene scene;
    constexpr double kStep = 0.01;
    for (int a = 0; a < 100; ++a)
        for (int b = 0; b < 100; ++b)
            addPoint(scene.shape, a * kStep, b * kStep, 0.0);
    // Clusters 0.6 m up, at least 0.23 m apart; isolated points 1 m up on a
    // grid 0.25 m apart along x and 0.1 m along y.
    const double cluster[5][2] = {{0.1, 0.1}, {0.35, 0.1}, {0.6, 0.1}, {0.1, 0.6}, {0.6, 0.6}};
    for (const auto& at : cluster)
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 10; ++b) {
                addPoint(scene.shape, at[0] + a * kStep, at[1] + b * kStep, 0.6);
                scene.marked.push_back(scene.shape.size());
            }
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 10; ++b) {
            addPoint(scene.shape, 0.25 * a, 0.05 + 0.1 * b, 1.0);
            scene.marked.push_back(scene.shape.size());
        }
    return scene;
}

SelectionScene overlappingPatches(int& firstCount) {
    SelectionScene scene;
    constexpr double kStep = 0.01;
    // x of column a of patch 0 and 1.
    auto xOf = [](int patch, int a) {
        // Patch 0 has columns at 0.0025 to 0.9925, patch 1 at 0.5075 to 1.4975. The half-step
        // shift keeps columns of one patch off those of the other, so the strict comparisons below
        // never hinge on rounding: 49 columns of each patch, 2450 points, are marked.
        return patch == 0 ? (a + 0.25) * kStep : 0.5 + (a + 0.75) * kStep;
    };
    for (int patch = 0; patch < 2; ++patch) {
        // The other patch's x range.
        const double low = xOf(1 - patch, 0);
        const double high = xOf(1 - patch, 99);
        for (int a = 0; a < 100; ++a)
            for (int b = 0; b < 50; ++b) {
                const double x = xOf(patch, a);
                addPoint(scene.shape, x, (b + 0.25) * kStep, 0.0);
                if (x > low && x < high) scene.marked.push_back(scene.shape.size());
            }
        // Points 1 to firstCount belong to the first patch, the rest to the second.
        if (patch == 0) firstCount = scene.shape.size();
    }
    return scene;
}

void writeXyz(const NormalShape& shape, const char* path) {
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    for (int i = 0; i < shape.size(); ++i) {
        const double* p = shape.at(i);
        // Nine significant digits are enough to restore any float exactly.
        std::fprintf(out, "%.9g %.9g %.9g\n", p[0], p[1], p[2]);
    }
    std::fclose(out);
}
