// The point smoother over the stand-in host: how much noise each type takes
// off planes, spheres and a roof; the same positions at any thread count;
// kinds and types; the clamp pass, the path choice and the batches of the
// accelerated service through a recording service double.

#include "modifiers/complex0d_smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/services/stand_in_settings_store.h"
#include "host_api/icomplex0d.h"
#include "host_api/igfx_tools.h"
#include "host_api/inax_multi_core_point_smoother.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/temp_files.h"

namespace {

// A cloud with its true normals.
struct SmoothedCloud {
    // The smoother is given raw pointers to these arrays. Holding them by unique_ptr keeps their
    // addresses when a cloud is returned by value, but the cloud itself must live as long as the
    // runs on it.
    std::unique_ptr<FloatPArray> points = std::make_unique<FloatPArray>();
    std::unique_ptr<FloatPArray> normals = std::make_unique<FloatPArray>();
    // Point and normal are appended together, so number `i` means the same point in both arrays.
    void add(const double* p, const double* n) {
        points->appendDoubles(p);
        normals->appendDoubles(n);
    }
    int size() const { return points->size(); }
    std::vector<double> at(const RealPArray* a, int i) const {
        std::vector<double> p(3);
        a->getDoubles(i, p.data());
        return p;
    }
};

// A side x side grid of spacing h with Gaussian heights of sigma.
SmoothedCloud noisyPlane(int side, double h, double sigma, unsigned seed) {
    // The seed is fixed, so repeated runs see the same heights. The stored normals are those of
    // the exact plane, not of the noisy surface, and the exact height is 0 everywhere.
    SmoothedCloud c;
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    const double n[3] = {0, 0, 1};
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double p[3] = {i * h, j * h, noise(random)};
            c.add(p, n);
        }
    return c;
}

// n points spread over the unit sphere, moved radially by noise of sigma.
SmoothedCloud noisySphere(int n, double sigma, unsigned seed) {
    SmoothedCloud c;
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        // Equal steps in z cut the sphere into bands of equal area, and the golden angle spreads
        // the points around it, so the density is even. The half step keeps points off the poles:
        // n = 4 gives z = 0.75, 0.25, -0.25, -0.75.
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double s = std::sqrt(1.0 - z * z);
        const double u[3] = {s * std::cos(golden * i), s * std::sin(golden * i), z};
        const double r = 1.0 + noise(random);
        const double p[3] = {r * u[0], r * u[1], r * u[2]};
        c.add(p, u);
    }
    return c;
}

// The 90 degree roof z = |x| over [-a, a] x [0, b], spacing h, noise along
// the true normals.
SmoothedCloud noisyRoof(double a, double b, double h, double sigma, unsigned seed) {
    SmoothedCloud c;
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    const double s = std::sqrt(0.5);
    // The 1e-9 absorbs the rounding of repeated additions, so that the last row at `a` and the
    // last column at `b` are not lost.
    for (double x = -a; x <= a + 1e-9; x += h)
        for (double y = 0; y <= b + 1e-9; y += h) {
            // Each side's normal points up and towards the crease: (s, 0, s) on the left, (-s, 0,
            // s) on the right. Points at x = 0 count as right.
            const double n[3] = {x < 0 ? s : -s, 0.0, s};
            const double e = noise(random);
            const double p[3] = {x + e * n[0], y, std::fabs(x) + e * n[2]};
            c.add(p, n);
        }
    return c;
}

double roofDistance(const std::vector<double>& p) {
    // The height above the roof times the cosine of 45 degrees is the perpendicular distance to
    // the side. A point at x = 0.1, z = 0.3 is 0.2 above it and so about 0.141 away.
    return std::fabs(p[2] - std::fabs(p[0])) * std::sqrt(0.5);
}

// A recording stand-in of the accelerated service: what it was asked, in
// order; on a whole-data run it moves every selected point by `moves` (by
// point number, along x); it records each batch's core points.
class RecordingGpu : public virtual INaxMultiCorePointSmoother {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "RecordingGpu") ||
               matchInterfaceName(name, context, static_cast<INaxMultiCorePointSmoother*>(this),
                                  INaxMultiCorePointSmoother::kInterfaceName);
    }
    const char* className() const override { return "RecordingGpu"; }
    bool initialize() override {
        calls.push_back("initialize");
        return initAnswer;
    }
    int capacity() override { return cap; }
    void setData(RealPArray* s, RealPArray* t, int, int count) override {
        source = s;
        target = t;
        calls.push_back("setData " + std::to_string(count));
    }
    // `first` to `last` is the range handed over and `coreFirst` to `coreLast` the part of it
    // whose results count, all inclusive positions in `sorted`. The point numbers are looked up at
    // once, so that the checks do not need the sorted array later.
    void setBatch(RealPArray* s, int first, int last, RealPArray* t, int coreFirst, int coreLast,
                  NaxMM::Array<int>* sorted) override {
        source = s;
        target = t;
        calls.push_back("setBatch");
        batches.push_back({first, last, coreFirst, coreLast});
        for (int p = coreFirst; p <= coreLast; ++p)
            cores.push_back(sorted->get(p));
        for (int p = first; p <= last; ++p)
            ranges.push_back(sorted->get(p));
    }
    // Keeps the pointer; run() takes a selection as the sign that it has something to move.
    void setSelection(BitVector* points, int) override {
        selection = points;
        calls.push_back("setSelection");
    }
    void setKind(int v) override { calls.push_back("kind " + std::to_string(v)); }
    void setType(int v) override { calls.push_back("type " + std::to_string(v)); }
    void setArg1(int v) override { calls.push_back("arg1 " + std::to_string(v)); }
    void setArg2(int v) override { calls.push_back("arg2 " + std::to_string(v)); }
    void setArg3(int v) override { calls.push_back("arg3 " + std::to_string(v)); }
    bool run() override {
        calls.push_back("run");
        // Positions are read from the source and written to the target, so a second run starts
        // again from the unsmoothed points and the moves do not add up.
        if (selection && target)
            for (const auto& [i, d] : moves) {
                double p[3];
                source->getDoubles(i, p);
                p[0] += d;
                target->setDoubles(i, p);
            }
        return runAnswer;
    }

    // The host takes a plain function as factory, which cannot carry an object along. The fixture
    // therefore puts the current double here before a smoother can ask for it.
    static RecordingGpu* instance;
    static INaxUnknown* create(void** iface) {
        // The extra reference belongs to the receiver, so its release does not take the object
        // from the fixture, which holds it in a unique_ptr.
        instance->addRef();
        *iface = static_cast<INaxMultiCorePointSmoother*>(instance);
        return instance;
    }

    bool initAnswer = true;
    bool runAnswer = true;
    int cap = 1000;
    std::map<int, double> moves;
    // Calls are kept in order as text with their arguments, so one comparison checks both sequence
    // and values.
    std::vector<std::string> calls;
    std::vector<Complex0D_Smoother::SmoothBatch> batches;
    std::vector<int> cores;
    std::vector<int> ranges;
    RealPArray* source = nullptr;
    RealPArray* target = nullptr;
    BitVector* selection = nullptr;
};
RecordingGpu* RecordingGpu::instance = nullptr;

class DeviceTools : public virtual IGfxTools {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "DeviceTools") ||
               matchInterfaceName(name, context, static_cast<IGfxTools*>(this),
                                  IGfxTools::kInterfaceName);
    }
    const char* className() const override { return "DeviceTools"; }
    bool hasUsableDevice() override { return device; }
    // Static because the object is made by the factory only on request; a test sets the answer
    // before one exists.
    static bool device;
    static INaxUnknown* create(void** iface) {
        auto* tools = new DeviceTools;
        *iface = static_cast<IGfxTools*>(tools);
        return tools;
    }
};
bool DeviceTools::device = true;

class SmootherTest : public ModifierTest {
protected:
    // The order matters: the processor count is restored, the smoother lets go of the service, and
    // only then do the service, the set and the target go. The base fixture is torn down last.
    void TearDown() override {
        thread_seam::restore();
        smoother_.reset();  // before the service it holds
        gpu_.reset();
        RecordingGpu::instance = nullptr;
        set_.release();
        target_.reset();
        ModifierTest::TearDown();
    }

    // A smoother over the cloud (target a copy of its points).
    Complex0D_Smoother& bind(SmoothedCloud& c, bool withNormals = false) {
        // Assigning the new smoother destroys the old one before the set and the target it was
        // bound to are replaced below.
        smoother_ = std::make_unique<Complex0D_Smoother>();
        set_ = newHostObject<IComplex0D>();
        set_->init(c.points.get(), nullptr, nullptr, 0);
        // The target starts as a copy, so a point that no run writes reads as unmoved, and the
        // cloud's own points stay available as the input for further runs.
        target_.reset(static_cast<FloatPArray*>(c.points->copy(true)));
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(smoother_->init(set_.get(), c.points.get(), target_.get(),
                                    withNormals ? c.normals.get() : nullptr, nullptr));
        return *smoother_;
    }
    std::vector<double> moved(int i) const {
        std::vector<double> p(3);
        target_->getDoubles(i, p.data());
        return p;
    }
    // Offers the accelerated path: the setting, the device and the service.
    void offerGpu(int setting, bool device, bool init) {
        smoother_.reset();  // a smoother still holding the previous service goes first
        settings_ = new StandInSettingsStore();  // the host holds it
        // A negative setting leaves the key out of the store altogether, which is a different case
        // from a stored 0.
        if (setting >= 0) settings_->setInt(0, "Graphics/Enable CUDA", setting);
        host().addService(IDataStore::kInterfaceName, settings_);
        DeviceTools::device = device;
        host().addServiceFactory(IGfxTools::kInterfaceName, &DeviceTools::create);
        gpu_ = std::make_unique<RecordingGpu>();
        gpu_->initAnswer = init;
        // Must be set before bind(), since the smoother looks for the service while it is being
        // bound.
        RecordingGpu::instance = gpu_.get();
        host().addServiceFactory(INaxMultiCorePointSmoother::kInterfaceName, &RecordingGpu::create);
    }

    std::unique_ptr<Complex0D_Smoother> smoother_;
    IPtr<IComplex0D> set_;
    std::unique_ptr<FloatPArray> target_;
    StandInSettingsStore* settings_ = nullptr;
    std::unique_ptr<RecordingGpu> gpu_;
};

TEST_F(SmootherTest, NoisyPlaneLosesItsNoise) {
    const double h = 0.01;
    for (int type : {0, 2}) {
        // The noise is a quarter of the grid spacing, 0.0025 against 0.01.
        SmoothedCloud c = noisyPlane(60, h, h / 4, 11);
        Complex0D_Smoother& s = bind(c);
        ASSERT_TRUE(s.run(type, 2, DBL_MAX, false, 0, 96, 0));
        double before = 0.0, after = 0.0;
        int count = 0;
        for (int i = 1; i <= c.size(); ++i) {
            const auto p = c.at(c.points.get(), i);
            // The grid spans 0 to 0.59. Points near its border have neighbours on one side only,
            // so just the inner part from 0.1 to 0.5 is measured.
            if (p[0] < 0.1 || p[0] > 0.5 || p[1] < 0.1 || p[1] > 0.5) continue;
            before += p[2] * p[2];
            after += moved(i)[2] * moved(i)[2];
            ++count;
        }
        // Ratio of the root mean square heights before and after; heights are errors here because
        // the exact plane is z = 0. A value of 3 means a third of the noise is left.
        const double cut = std::sqrt(before / count) / std::sqrt(after / count);
        EXPECT_GE(cut, type == 0 ? 3.0 : 2.0) << "type " << type;
    }
}

TEST_F(SmootherTest, SphereShrinksOnPlanesAndKeepsItsRadiusOnQuadrics) {
    // A quarter of the mean point spacing: the sphere's area over 20000 points gives a spacing of
    // about 0.025, so sigma is about 0.0063.
    const double sigma = 0.25 * std::sqrt(4 * M_PI / 20000);
    for (int type : {0, 2}) {
        SmoothedCloud c = noisySphere(20000, sigma, 5);
        Complex0D_Smoother& s = bind(c);
        ASSERT_TRUE(s.run(type, 2, DBL_MAX, false, 0, 96, 0));
        // Converts the neighbourhood radius from octree units to the units of the points, so that
        // it can be compared with lengths on the sphere.
        const double rho = s.radius(1) / (1024.0 * s.octree()->unitScale());
        double mean = 0.0, before = 0.0, after = 0.0;
        for (int i = 1; i <= c.size(); ++i) {
            const auto p = moved(i);
            const auto q = c.at(c.points.get(), i);
            const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            const double r0 = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            mean += r;
            after += (r - 1) * (r - 1);
            before += (r0 - 1) * (r0 - 1);
        }
        mean /= c.size();
        if (type == 0) {
            // Within a distance r of a point the unit sphere drops by about r * r / 2. Averaged
            // over a disc of radius rho that is rho * rho / 4, the amount by which a fitted plane
            // pulls the surface inwards. The check allows 30 percent either way.
            EXPECT_NEAR(1.0 - mean, rho * rho / 4, 0.3 * rho * rho / 4) << "rho " << rho;
        } else {
            // A quadric can follow the curvature, so the mean radius must stay at 1 within a
            // quarter of the noise, and the scatter about it must at least halve.
            EXPECT_NEAR(mean, 1.0, sigma / 4);
            EXPECT_GE(std::sqrt(before / after), 2.0);
        }
    }
}

TEST_F(SmootherTest, RoofKeepsItsCreaseOnlyWithWeightedQuadrics) {
    const double h = 0.02;
    // Indexed by type; slot 1 is not used, as only types 0 and 2 are run.
    double ratio[3] = {0, 0, 0};
    for (int type : {0, 2}) {
        SmoothedCloud c = noisyRoof(0.6, 0.6, h, h / 4, 3);
        Complex0D_Smoother& s = bind(c, true);
        ASSERT_TRUE(s.run(type, 2, DBL_MAX, false, 0, 96, 0));
        const double rho = s.radius(1) / (1024.0 * s.octree()->unitScale());
        double before = 0.0, after = 0.0;
        for (int i = 1; i <= c.size(); ++i) {
            const auto p = c.at(c.points.get(), i);
            // Keeps the points within one radius of the crease, whose neighbourhoods reach over
            // both sides, and leaves out those within a radius of the front and back borders.
            if (std::fabs(p[0]) > rho || p[1] < rho || p[1] > 0.6 - rho) continue;
            before += roofDistance(p) * roofDistance(p);
            after += roofDistance(moved(i)) * roofDistance(moved(i));
        }
        ratio[type] = std::sqrt(before / after);
    }
    // Above 1 the run brought the points closer to the roof, below 1 it moved them further away
    // than the noise had. The weighted quadrics must gain at least 1.5; the planes must lose.
    EXPECT_GE(ratio[2], 1.5);
    EXPECT_LT(ratio[0], 1.0) << "planes round the crease off";
}

TEST_F(SmootherTest, SamePositionsOnOneAndEightThreads) {
    for (int type : {0, 1, 2}) {
        std::vector<float> result[2];
        for (int t = 0; t < 2; ++t) {
            // Set before bind(), because the thread count is already fixed when it returns, as the
            // check below shows.
            thread_seam::setProcessorCount(t == 0 ? 1 : 8);
            SmoothedCloud c = noisySphere(4000, 0.005, 9);
            Complex0D_Smoother& s = bind(c, true);
            EXPECT_EQ(s.threadCount(), t == 0 ? 1 : 8);
            ASSERT_TRUE(s.run(type, 2, DBL_MAX, false, 0, 96, 0));
            for (int i = 1; i <= c.size(); ++i) {
                // Reads the stored floats without conversion, since the two results are compared
                // for exact equality, not within a tolerance.
                float p[3];
                target_->getFloats(i, p);
                result[t].insert(result[t].end(), p, p + 3);
            }
        }
        EXPECT_TRUE(result[0] == result[1]) << "type " << type;
    }
}

TEST_F(SmootherTest, KindsTypesSelectionAndDeviations) {
    SmoothedCloud c = noisySphere(3000, 0.01, 4);
    // Kind k is kept in slot k + 1, so that -1 has a place too: slot 0 is kind -1, slot 4 is kind
    // 3 and slot 8 is kind 7.
    std::vector<float> byKind[9];
    auto snapshot = [&] {
        std::vector<float> v;
        for (int i = 1; i <= c.size(); ++i) {
            float p[3];
            target_->getFloats(i, p);
            v.insert(v.end(), p, p + 3);
        }
        return v;
    };
    int radii[9] = {};
    const int kinds[] = {0, 1, 2, 3, 4, 7, -1};
    for (int kind : kinds) {
        Complex0D_Smoother& s = bind(c);
        ASSERT_TRUE(s.run(0, kind, DBL_MAX, false, 0, 0, 0));
        radii[kind + 1] = s.smoothRadius();
        byKind[kind + 1] = snapshot();
        // With radius 0 no point has neighbours to fit to, so all are reported as unfitted and the
        // largest recorded move is 0.
        if (kind == 0) {
            EXPECT_EQ(s.unfitted().getNumSet(), c.size()) << "radius 0 fits nothing";
            EXPECT_EQ(s.statistics().maximum(), 0.0);
        }
    }
    EXPECT_EQ(radii[1], 0);
    EXPECT_LT(radii[2], radii[3]);
    EXPECT_LT(radii[3], radii[4]);
    EXPECT_LT(radii[4], radii[5]);
    EXPECT_EQ(radii[0], radii[4]) << "kind -1 is kind 3";
    EXPECT_TRUE(byKind[0] == byKind[4]) << "kind -1 smooths as kind 3";

    {
        Complex0D_Smoother& s = bind(c);
        ASSERT_TRUE(s.run(7, 3, DBL_MAX, false, 0, 0, 0));
        EXPECT_TRUE(snapshot() == byKind[4]) << "kind 7 as kind 3";
        // This run follows another on the same smoother and still gives the positions of type 0 at
        // kind 3. Each run reads the original points, not the target left by the run before.
        ASSERT_TRUE(s.run(5, 3, DBL_MAX, false, 0, 0, 0));
        EXPECT_TRUE(snapshot() == byKind[4]) << "type 5 as type 0";
        // Created for 10 entries but must end up with all 3000 points as members, so selectMoved()
        // has to enlarge it.
        BitVector all(10);
        s.selectMoved(&all, 0.0, false);
        EXPECT_EQ(all.getNumSet(), c.size());
    }

    // Deviations: positive along the reference normal, negative against it.
    Complex0D_Smoother& s = bind(c, true);
    double n[3];
    c.normals->getDoubles(5, n);
    auto p = c.at(c.points.get(), 5);
    // No run is needed here: the target is a fresh copy, and moving its point 5 by 0.1 along the
    // normal sets the deviation directly. The tolerance of 1e-6 allows for float storage.
    const double along[3] = {p[0] + 0.1 * n[0], p[1] + 0.1 * n[1], p[2] + 0.1 * n[2]};
    target_->setDoubles(5, along);
    double d = 0.0;
    ASSERT_TRUE(s.deviation(5, &d));
    EXPECT_NEAR(d, 0.1, 1e-6);
    const double against[3] = {p[0] - 0.1 * n[0], p[1] - 0.1 * n[1], p[2] - 0.1 * n[2]};
    target_->setDoubles(5, against);
    ASSERT_TRUE(s.deviation(5, &d));
    EXPECT_NEAR(d, -0.1, 1e-6);
    // One past the last point number is refused instead of read.
    EXPECT_FALSE(s.deviation(c.size() + 1, &d));
}

TEST_F(SmootherTest, NeighbourGrowthStopsAtTheBound) {
    // A dense cluster and one far point: the cube is large, so the cluster's
    // radii start far below the growth bound in octree units.
    SmoothedCloud c;
    std::mt19937 random(2);
    std::uniform_real_distribution<double> u(0.0, 0.001);
    const double n[3] = {0, 0, 1};
    for (int i = 0; i < 300; ++i) {
        const double p[3] = {u(random), u(random), u(random)};
        c.add(p, n);
    }
    const double far[3] = {100, 100, 100};
    c.add(far, n);
    Complex0D_Smoother& s = bind(c);
    // A precondition of the test: if the starting radius were already at the bound, there would be
    // no growth to observe.
    ASSERT_LT(s.radius(3), 1024);
    BitVector out(10);
    s.selectNeighbours(1, &out, 10);
    EXPECT_EQ(out.getNumSet(), 10);
    BitVector all(10);
    s.selectNeighbours(1, &all, 1000);
    // The request for 1000 cannot be met, so the radius grows until it reaches its bound. The 300
    // include point 1 itself.
    EXPECT_EQ(all.getNumSet(), 300) << "grown to the bound: the cluster, not the far point";
}

TEST_F(SmootherTest, DebugFileHasOneLinePerWorkingPoint) {
    const std::string file = tempPath("smoother_debug.txt");
    setenv("DEBUG_NR", file.c_str(), 1);
    thread_seam::setProcessorCount(8);
    SmoothedCloud c = noisySphere(1500, 0.005, 8);
    Complex0D_Smoother& s = bind(c);
    // The variable is read while binding, so it can be removed before the run and does not reach
    // later tests.
    unsetenv("DEBUG_NR");
    // Eight processors are offered, yet one thread is used, because a debug file is being written.
    EXPECT_EQ(s.threadCount(), 1);
    ASSERT_TRUE(s.run(1, 2, DBL_MAX, false, 0, 0, 0));
    std::ifstream in(file);
    std::string line;
    int lines = 0;
    while (std::getline(in, line))
        ++lines;
    EXPECT_EQ(lines, c.size());
    std::remove(file.c_str());
}

TEST_F(SmootherTest, PathIsTheServiceOnlyWhenEnabledWithADeviceAndInitialised) {
    struct Case {
        int setting;  // -1: absent
        bool device, init, gpu;
    };
    // The service is used only if all three conditions hold. An absent setting counts as off, and
    // any non-zero value, such as 2, as on.
    const Case cases[] = {
        {-1, true, true, false}, {0, true, true, false},  {1, true, true, true},
        {1, false, true, false}, {1, true, false, false}, {2, true, true, true},
    };
    for (const Case& k : cases) {
        offerGpu(k.setting, k.device, k.init);
        SmoothedCloud c = noisyPlane(10, 0.1, 0.0, 1);
        Complex0D_Smoother& s = bind(c);
        EXPECT_EQ(s.usesGpu(), k.gpu) << k.setting << k.device << k.init;
        // The smoother goes while its cloud still exists; the cloud ends with this pass of the
        // loop.
        smoother_.reset();
    }
}

TEST_F(SmootherTest, TheWorkerPathWritesNoMarkerFile) {
    // Binding on the worker threads writes nothing (no "c:/tmp" file
    // relative to the working directory either).
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory becomes an empty folder, so any file written under a relative path
    // would show up in its listing.
    const TempFolder here("smoother_cwd");
    std::filesystem::current_path(here.path());
    SmoothedCloud c = noisyPlane(10, 0.1, 0.0, 1);
    Complex0D_Smoother& s = bind(c);
    EXPECT_FALSE(s.usesGpu());
    EXPECT_TRUE(here.names().empty());
    // Switches back before `here` is destroyed at the end of the test, so the folder is no longer
    // the working directory by then. The checks above do not return early, so this line is
    // reached.
    std::filesystem::current_path(before);
}

TEST_F(SmootherTest, ClampPassLimitsAndRecordsEveryMove) {
    offerGpu(1, true, true);
    SmoothedCloud c = noisyPlane(2, 1.0, 0.0, 1);  // four points
    Complex0D_Smoother& s = bind(c);
    ASSERT_TRUE(s.usesGpu());
    // One move below the limit of 1, one exactly at it, one above it and one that is not a number.
    gpu_->moves = {{1, 0.5}, {2, 1.0}, {3, 2.0}, {4, NAN}};
    ASSERT_TRUE(s.run(0, 2, 1.0, false, 0, 96, 0));
    // The move of 2 is cut to 1. The NaN is recorded as 0 and its point keeps its place, so the
    // sum is 2.5 and all four points are still counted.
    const double recorded[] = {0.5, 1.0, 1.0, 0.0};
    const double x[] = {0.5, 1.0, 1.0, 0.0};  // the clamped moves along x
    DistanceInfo info;
    s.getDistanceInfo(&info);
    EXPECT_EQ(info.count(), 4);
    // Exact comparison works because the coordinates are 0 or 1 and the moves are halves or whole
    // numbers, which floats hold without rounding.
    EXPECT_EQ(info.sum(), recorded[0] + recorded[1] + recorded[2] + recorded[3]);
    EXPECT_EQ(info.maximum(), 1.0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(moved(i)[0] - c.at(c.points.get(), i)[0], x[i - 1]) << i;
    // No limit: raw moves recorded.
    gpu_->moves = {{1, 0.5}, {2, 1.0}, {3, 2.0}, {4, 3.0}};
    ASSERT_TRUE(s.run(0, 2, DBL_MAX, false, 0, 96, 0));
    s.getDistanceInfo(&info);
    // 0.5 + 1 + 2 + 3 = 6.5. The 2.5 of the run before is not included, so each run starts its
    // statistics afresh.
    EXPECT_EQ(info.sum(), 6.5);
    EXPECT_EQ(moved(4)[0] - c.at(c.points.get(), 4)[0], 3.0);
}

TEST_F(SmootherTest, ServiceCallsAndBatches) {
    // Exactly cap points: one call with the whole data.
    offerGpu(1, true, true);
    gpu_->cap = 100;
    SmoothedCloud ten = noisyPlane(10, 0.1, 0.0, 1);
    ASSERT_TRUE(bind(ten).run(2, 3, DBL_MAX, false, 7, 8, 9));
    // initialize comes from binding, the rest from the run: data and selection first, then every
    // setting, and run last. The distinct values 7, 8 and 9 would show swapped arguments.
    const std::vector<std::string> one = {"initialize", "setData 100", "setSelection",
                                          "kind 3",     "type 2",      "arg1 7",
                                          "arg2 8",     "arg3 9",      "run"};
    EXPECT_EQ(gpu_->calls, one);

    // cap + 1 and more points along x: every working point in exactly one
    // core, no range past n - 1 (the spare entry is never handed over).
    const double n[3] = {0, 0, 1};
    for (int count : {101, 301}) {
        offerGpu(1, true, true);
        gpu_->cap = 100;
        SmoothedCloud line;
        for (int i = 0; i < count; ++i) {
            // The points run along x, 0.01 apart, and spread by only 0.002 in y, so x is the axis
            // they are sorted and split on.
            const double p[3] = {0.01 * i, 0.001 * (i % 3), 0.0};
            line.add(p, n);
        }
        ASSERT_TRUE(bind(line).run(0, 2, DBL_MAX, false, 0, 96, 0));
        EXPECT_EQ(std::count(gpu_->calls.begin(), gpu_->calls.end(), "setData 101"), 0);
        if (count > 200) {
            // Two ranges of at most 100 points cannot cover 301, so at least three batches are
            // needed.
            EXPECT_GE(gpu_->batches.size(), 3u);
        }
        // A multiset keeps duplicates, so a point smoothed in two cores would show. The total and
        // the count of each number together prove that none is missing and none comes twice.
        std::multiset<int> cores(gpu_->cores.begin(), gpu_->cores.end());
        EXPECT_EQ(cores.size(), static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i)
            EXPECT_EQ(cores.count(i), 1u) << i;
        // Point numbers start at 1, so an entry of 0 in a range would not be a point.
        for (int id : gpu_->ranges)
            EXPECT_GT(id, 0);
        for (const auto& b : gpu_->batches)
            EXPECT_LE(b.last, count - 1);
    }

    // More than cap points within a margin of the split: the range stops
    // shrinking, and the worker threads smooth instead.
    offerGpu(1, true, true);
    gpu_->cap = 100;
    SmoothedCloud wall;
    for (int i = 0; i < 300; ++i) {
        // 290 of the 300 points share x = 0.5, and the last ten run from 1 to 10 so that x is the
        // longest axis. No split along x can separate the 290, which are far more than the
        // capacity of 100.
        const double p[3] = {i < 290 ? 0.5 : 0.0 + i - 289.0, 0.01 * (i % 17), 0.01 * (i / 17)};
        wall.add(p, n);
    }
    Complex0D_Smoother& s = bind(wall);
    ASSERT_TRUE(s.run(0, 2, DBL_MAX, false, 0, 96, 0));
    EXPECT_EQ(std::count(gpu_->calls.begin(), gpu_->calls.end(), "run"), 0);
    std::vector<float> gpuPath;
    for (int i = 1; i <= wall.size(); ++i) {
        float p[3];
        target_->getFloats(i, p);
        gpuPath.insert(gpuPath.end(), p, p + 3);
    }
    // Turning the setting off and binding again selects the worker threads from the start. The
    // same cloud can be used because the first run wrote only to its target.
    settings_->setInt(0, "Graphics/Enable CUDA", 0);
    Complex0D_Smoother& cpu = bind(wall);
    ASSERT_FALSE(cpu.usesGpu());
    ASSERT_TRUE(cpu.run(0, 2, DBL_MAX, false, 0, 96, 0));
    std::vector<float> cpuPath;
    for (int i = 1; i <= wall.size(); ++i) {
        float p[3];
        target_->getFloats(i, p);
        cpuPath.insert(cpuPath.end(), p, p + 3);
    }
    // Falling back must give exactly the positions of the worker path, with no trace of the
    // abandoned batches.
    EXPECT_TRUE(gpuPath == cpuPath);
}

TEST_F(SmootherTest, BatchGeometry) {
    const double flat[3] = {2.0, 2.0, 0.5};
    EXPECT_EQ(Complex0D_Smoother::sortAxis(flat), 1) << "x and y tie: y";
    const double longX[3] = {3.0, 2.0, 0.5};
    EXPECT_EQ(Complex0D_Smoother::sortAxis(longX), 0);
    const double tall[3] = {1.0, 1.0, 2.0};
    EXPECT_EQ(Complex0D_Smoother::sortAxis(tall), 2);
    // The margin is 0.5 percent of the extent at step 0 and 10 percent at step 19; step 40 shows
    // that it does not grow beyond that.
    EXPECT_DOUBLE_EQ(Complex0D_Smoother::batchMargin(10.0, 0), 0.05);
    EXPECT_DOUBLE_EQ(Complex0D_Smoother::batchMargin(10.0, 19), 1.0);
    EXPECT_DOUBLE_EQ(Complex0D_Smoother::batchMargin(10.0, 40), 1.0);
    // The range grows by half the capacity, 500, on each side and is cut to the positions 0 to
    // 4999. The first becomes 100 - 500, cut to 0, and the last 109 + 500 = 609; the core stays as
    // it was.
    const auto w = Complex0D_Smoother::widened({100, 109, 102, 105}, 1000, 5000);
    EXPECT_EQ(w.first, 0);
    EXPECT_EQ(w.last, 609);
    EXPECT_EQ(w.coreFirst, 102);
    EXPECT_EQ(w.coreLast, 105);
    // The same at the far end: 4950 - 500 = 4450, while 4959 + 500 would pass the last position
    // and is cut to 4999.
    const auto end = Complex0D_Smoother::widened({4950, 4959, 4950, 4959}, 1000, 5000);
    EXPECT_EQ(end.first, 4450);
    EXPECT_EQ(end.last, 4999);
}

}  // namespace
