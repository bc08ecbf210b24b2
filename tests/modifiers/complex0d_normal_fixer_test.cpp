// The normal fixer over the stand-in host's point set and locator: normals
// of sampled shapes against their true normals at one and eight threads,
// and one table of its rules (keep-orientation, levels, the query limit,
// line-scan usability, subsets, refused inputs and failed fits).

#include "modifiers/complex0d_normal_fixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"
#include "host_api/inax_progress.h"
#include "host_api/inbhd.h"
#include "modifier_fakes.h"
#include "modifiers/host_object.h"
#include "runtime/thread_seam.h"
#include "support/normal_shapes.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

// Every normal of an array as doubles, for bitwise comparison.
std::vector<double> normalsOf(const RealPArray& normals) {
    std::vector<double> out(3 * static_cast<size_t>(normals.size()));
    for (int i = 1; i <= normals.size(); ++i)
        normals.getDoubles(i, out.data() + 3 * (i - 1));
    return out;
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

class FixerTest : public ModifierTest {
protected:
    void TearDown() override {
        thread_seam::restore();
        sets_.clear();
        arrays_.clear();
        ModifierTest::TearDown();
    }

    // A host point set over the points with the given normals (null: none).
    IComplex0D* pointSet(RealPArray* points, RealPArray* normals) {
        IPtr<IComplex0D> set = newHostObject<IComplex0D>();
        EXPECT_TRUE(set);
        set->init(points, &exclusion_, normals, 0);
        sets_.push_back(set);
        return set.get();
    }
    RealPArray* keep(RealPArray* array) {
        arrays_.emplace_back(array);
        return array;
    }
    // A float normal array of n zero normals.
    RealPArray* zeroNormals(int n) {
        auto* normals = new FloatPArray(n);
        for (int i = 0; i < n; ++i)
            normals->appendXYZ(0.0, 0.0, 0.0);
        return keep(normals);
    }
    // Runs a fixer on `threads` threads; answers its result.
    bool fix(IComplex0D* set, int level, bool keepOrientation, int threads = 1,
             BitVector* subset = nullptr, Complex0D_NormalFixer* fixer = nullptr) {
        thread_seam::setProcessorCount(threads);
        Complex0D_NormalFixer own;
        Complex0D_NormalFixer& f = fixer ? *fixer : own;
        EXPECT_TRUE(f.setInput(set));
        f.setSubset(subset);
        return f.run(level, kHalfPi, keepOrientation);
    }

    BitVector exclusion_{10};
    std::vector<IPtr<IComplex0D>> sets_;
    std::vector<IPtr<RealPArray>> arrays_;
};

// Level 2 on a sphere, a cylinder and a plane: below 1 degree from the true
// normals without noise, a median below 3 degrees at 0.2 % noise, and the
// same normals bit for bit on one and on eight threads. The open rims of
// the cylinder and the plane's border are left out of the noise-free bound:
// a patch that lies on one side of its point tilts the fitted plane there.
TEST_F(FixerTest, ShapesAgainstTheirTrueNormals) {
    struct Shape {
        const char* name;
        NormalShape (*make)(double noise);
        bool (*inner)(const double* p);  // away from a rim or border
    };
    const Shape shapes[] = {
        {"sphere", [](double noise) { return sphereShape(10000, 1.0, 0, 0, 0, noise); },
         [](const double*) { return true; }},
        {"cylinder", [](double noise) { return cylinderShape(10000, 1.0, 6.0, noise); },
         [](const double* p) { return p[2] > 0.5 && p[2] < 5.5; }},
        {"plane", [](double noise) { return planeShape(10000, 2.0, noise / 2); },
         [](const double* p) {
             return std::min({p[0], p[1], 2 - p[0], 2 - p[1]}) > 0.2;
         }},
    };
    for (const Shape& shape : shapes) {
        for (const double noise : {0.0, 0.002}) {
            SCOPED_TRACE(testing::Message() << shape.name << ", noise " << noise);
            const NormalShape s = shape.make(noise);
            RealPArray* points = keep(pointArrayOf(s));
            RealPArray* one = zeroNormals(s.size());
            RealPArray* eight = zeroNormals(s.size());
            ASSERT_TRUE(fix(pointSet(points, one), 2, false, 1));
            ASSERT_TRUE(fix(pointSet(points, eight), 2, false, 8));
            EXPECT_EQ(normalsOf(*one), normalsOf(*eight)) << "the thread count changes nothing";

            std::vector<double> errors;
            double innerMax = 0.0;
            for (int i = 0; i < s.size(); ++i) {
                double n[3];
                one->getDoubles(i + 1, n);
                errors.push_back(unorientedAngle(n, s.normal(i)));
                if (shape.inner(s.at(i))) innerMax = std::max(innerMax, errors.back());
            }
            if (noise == 0.0) {
                EXPECT_LT(innerMax, 1.0);
                EXPECT_LT(*std::max_element(errors.begin(), errors.end()), 5.0);
            } else {
                EXPECT_LT(median(errors), 3.0);
            }
        }
    }
}

// A plane of 400 points 0.1 apart, and far from it a 5-point patch, a lone
// point and a line of 20 points: the start radius (about 40 neighbours)
// comes from the plane.
struct RuleCloud {
    static constexpr int kPlane = 400;
    static constexpr int kPatch = kPlane + 1;  // 5 points: 401..405
    static constexpr int kLone = kPlane + 6;   // 406
    static constexpr int kLine = kPlane + 7;   // 20 points: 407..426
    static constexpr int kCount = kPlane + 26;
    std::unique_ptr<FloatPArray> points = std::make_unique<FloatPArray>(kCount);
    RuleCloud() {
        for (int a = 0; a < 20; ++a)
            for (int b = 0; b < 20; ++b)
                points->appendXYZ(0.1 * a, 0.1 * b, 0.0);
        const double patch[5][2] = {{0, 0}, {0.01, 0}, {0, 0.01}, {0.01, 0.01}, {0.005, 0.012}};
        for (const auto& p : patch)
            points->appendXYZ(50.0 + p[0], 50.0 + p[1], 0.0);
        points->appendXYZ(-80.0, 0.0, 0.0);
        for (int k = 0; k < 20; ++k)
            points->appendXYZ(0.0, -50.0 + 0.1 * k, 30.0);
    }
};

TEST_F(FixerTest, Rules) {
    // Levels: the neighbour count behind the start radius.
    const std::pair<int, int> levels[] = {{-3, 10}, {0, 10}, {1, 20}, {2, 40}, {3, 80}, {9, 80}};
    for (const auto& [level, count] : levels)
        EXPECT_EQ(Complex0D_NormalFixer::neighbourCount(level), count) << "level " << level;
    RuleCloud cloud;
    {
        RealPArray* normals = zeroNormals(RuleCloud::kCount);
        IComplex0D* set = pointSet(cloud.points.get(), normals);
        Complex0D_NormalFixer fixer;
        ASSERT_TRUE(fix(set, 1, false, 1, nullptr, &fixer));
        IPtr<IComplex0D_Locator> locator = newHostObject<IComplex0D_Locator>();
        locator->bind(set, nullptr);
        locator->configure(16);
        double expected = 0.0;
        locator->radiusForCount(20, &expected, 500);
        EXPECT_EQ(fixer.searchRadius(), expected) << "the locator's radius for 20 neighbours";
        EXPECT_GT(expected, 0.2);
    }

    // Keep-orientation: old normals pointing down make every usable new one
    // point down too; without it the fit's own sign (up) is written.
    // Points whose fit fails keep their old normal with keep-orientation and
    // get (0, 0, 0) without; a neighbourhood that never becomes usable but
    // fits (the 5-point patch) is written as fitted, even against the old
    // normal.
    for (const bool keepOrientation : {true, false}) {
        SCOPED_TRACE(keepOrientation ? "keeping orientation" : "not keeping orientation");
        RealPArray* normals = zeroNormals(RuleCloud::kCount);
        for (int i = 1; i <= RuleCloud::kCount; ++i)
            normals->setXYZ(i, 0.0, 0.6, -0.8);
        Complex0D_NormalFixer fixer;
        ASSERT_TRUE(
            fix(pointSet(cloud.points.get(), normals), 2, keepOrientation, 1, nullptr, &fixer));
        const NaxVector kept(0.0, 0.6, -0.8);
        const NaxVector down(0.0, 0.0, keepOrientation ? -1.0 : 1.0);
        for (int i = 1; i <= RuleCloud::kPlane; ++i)
            ASSERT_NEAR(normals->point(i).z, down.z, 1e-6) << i;
        for (int i = RuleCloud::kPatch; i < RuleCloud::kPatch + 5; ++i)
            EXPECT_NEAR(normals->point(i).z, 1.0, 1e-6) << "patch " << i;
        for (const int i : {RuleCloud::kLone, RuleCloud::kLine, RuleCloud::kLine + 10}) {
            const NaxVector n = normals->point(i);
            const NaxVector want = keepOrientation ? kept : NaxVector();
            EXPECT_NEAR(n.y, want.y, 1e-6) << i;
            EXPECT_NEAR(n.z, want.z, 1e-6) << i;
        }
        // Only the lone point and the patch never become usable: seven
        // queries each.
        EXPECT_EQ(fixer.lastUnusableCount(), 6);
        EXPECT_GE(fixer.lastQueryCount(), RuleCloud::kCount - 6 + 6 * 7);
        EXPECT_LE(fixer.lastQueryCount(), 7 * RuleCloud::kCount);
    }

    // One subset point: only it changes. An empty subset changes nothing.
    RealPArray* normals = zeroNormals(RuleCloud::kCount);
    BitVector subset(RuleCloud::kCount);
    subset.set(RuleCloud::kLone);
    Complex0D_NormalFixer fixer;
    ASSERT_TRUE(fix(pointSet(cloud.points.get(), normals), 2, false, 1, &subset, &fixer));
    EXPECT_EQ(fixer.lastQueryCount(), Complex0D_NormalFixer::kMaxQueries);
    subset.clearAll();
    subset.set(5);
    for (int i = 1; i <= RuleCloud::kCount; ++i)
        normals->setXYZ(i, 1.0, 0.0, 0.0);
    const std::vector<double> before = normalsOf(*normals);
    BitVector empty(RuleCloud::kCount);
    EXPECT_TRUE(fix(pointSet(cloud.points.get(), normals), 2, false, 8, &empty));
    EXPECT_EQ(normalsOf(*normals), before);
    ASSERT_TRUE(fix(pointSet(cloud.points.get(), normals), 2, false, 8, &subset));
    EXPECT_NEAR(normals->point(5).z, 1.0, 1e-6);
    EXPECT_EQ(normals->point(6).x, 1.0);

    // Refused: no normal array, or one shorter than the points; nothing is
    // written.
    EXPECT_FALSE(fix(pointSet(cloud.points.get(), nullptr), 2, true));
    RealPArray* shorter = zeroNormals(RuleCloud::kCount - 1);
    const std::vector<double> shorterBefore = normalsOf(*shorter);
    EXPECT_FALSE(fix(pointSet(cloud.points.get(), shorter), 2, true));
    EXPECT_FALSE(fix(pointSet(cloud.points.get(), shorter), 2, false));
    EXPECT_EQ(normalsOf(*shorter), shorterBefore);
    Complex0D_NormalFixer unbound;
    EXPECT_FALSE(unbound.run(2, kHalfPi, false));
    EXPECT_FALSE(unbound.setInput(static_cast<INaxUnknown*>(nullptr)));
    FloatPArray notASet;
    EXPECT_FALSE(unbound.setInput(static_cast<INaxUnknown*>(&notASet)));
    EXPECT_TRUE(unbound.setInput(pointSet(cloud.points.get(), normals)));
    EXPECT_FALSE(unbound.setInput(pointSet(cloud.points.get(), normals))) << "a second input";
}

// Three points at one position: the start radius is 0, tried once, and
// their fits fail, so they get no normal.
TEST_F(FixerTest, CoincidentPointsAreQueriedOnceAndGetNoNormal) {
    FloatPArray points(3);
    for (int i = 0; i < 3; ++i)
        points.appendXYZ(1.0, 2.0, 3.0);
    RealPArray* normals = zeroNormals(3);
    normals->setXYZ(2, 1.0, 0.0, 0.0);
    Complex0D_NormalFixer fixer;
    ASSERT_TRUE(fix(pointSet(&points, normals), 0, false, 1, nullptr, &fixer));
    EXPECT_EQ(fixer.searchRadius(), 0.0);
    EXPECT_EQ(fixer.lastQueryCount(), 3);
    EXPECT_EQ(normals->point(2).x, 0.0);
}

// Ctrl+C during a recomputation with cancel checking: one that came while
// the locator was built (which reports nothing) ends the run before any
// normal is written; one seen at a report stops the run there. Without
// cancel checking every normal is written.
TEST_F(FixerTest, ACancelStopsTheRunWhereItIsSeen) {
    const NormalShape plane = planeShape(4000, 1.0, 0.0);
    FloatPArray points(plane.size());
    for (int i = 0; i < plane.size(); ++i)
        points.appendDoubles(plane.at(i));
    // The points the run gives a normal (n . z != 0) when it finishes.
    const auto written = [&](const RealPArray& normals) {
        int count = 0;
        for (int i = 1; i <= plane.size(); ++i)
            count += normals.point(i).z != 0.0 ? 1 : 0;
        return count;
    };
    RealPArray* full = zeroNormals(plane.size());
    ASSERT_TRUE(fix(pointSet(&points, full), 1, false));
    const int all = written(*full);
    ASSERT_GT(all, 3000);

    struct Case {
        const char* name;
        bool checkCancel;
        float cancelFrom;  // the sink cancels reports above this fraction
        bool pressedBefore;
        bool done;
        int writtenAtLeast, writtenAtMost;
    };
    const Case cases[] = {
        {"pressed during the locator's build", true, -1.0f, true, false, 0, 0},
        {"pressed during the run", true, 0.2f, false, false, 1, all - 1},
        {"without cancel checking", false, -1.0f, true, true, all, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sink = new modifier_fakes::CancelWindow(c.cancelFrom, 2.0f);
        host().addService(INaxProgress::kInterfaceName, sink);
        if (c.pressedBefore) sink->update(0.5f);
        RealPArray* normals = zeroNormals(plane.size());
        thread_seam::setProcessorCount(1);
        Complex0D_NormalFixer fixer;
        ASSERT_TRUE(fixer.setInput(pointSet(&points, normals)));
        fixer.setCheckCancel(c.checkCancel);
        EXPECT_EQ(fixer.run(1, kHalfPi, false), c.done);
        EXPECT_GE(written(*normals), c.writtenAtLeast);
        EXPECT_LE(written(*normals), c.writtenAtMost);
    }
}

// Line scans whose points cannot have a usable neighbourhood: points on no
// line (group 0, order 0, as a resampling adds them between the lines by
// the million) and a group that holds one line only. Each point is queried
// once, at the largest radius the growth reaches (r 1.5^6 for a start
// radius r), and gets the normal of the plane fitted there, bit for bit as
// the seventh query would give it.
TEST_F(FixerTest, PointsThatCanNeverBeUsableAreQueriedOnceAtTheLargestRadius) {
    // A curved patch: the normal depends on the radius it is fitted over.
    constexpr int kSide = 24;
    constexpr int kCount = kSide * kSide;
    FloatPArray points(kCount);
    for (int a = 0; a < kSide; ++a)
        for (int b = 0; b < kSide; ++b) {
            const double x = 0.01 * a, y = 0.01 * b;
            points.appendXYZ(x, y, x * x + 0.5 * y * y);
        }
    struct Case {
        const char* name;
        int group;
        int order;
    };
    const Case cases[] = {{"on no line", 0, 0}, {"a group of one line", 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NaxScanLineArray lines(kCount);
        for (int i = 1; i <= kCount; ++i)
            lines.setPoint(i, c.group, c.order, i);
        // Doubles, so that the normals compare bit for bit.
        auto* normals = new DoublePArray(kCount);
        keep(normals);
        for (int i = 0; i < kCount; ++i)
            normals->appendXYZ(0.0, 0.0, 0.0);
        IComplex0D* set = pointSet(&points, normals);
        set->setScanLines(&lines);
        Complex0D_NormalFixer fixer;
        ASSERT_TRUE(fix(set, 2, false, 8, nullptr, &fixer));
        EXPECT_EQ(fixer.lastQueryCount(), kCount);
        EXPECT_EQ(fixer.lastUnusableCount(), kCount);

        // The plane fitted over the neighbourhood of the largest radius.
        const double largest = fixer.searchRadius() * std::pow(1.5, 6);
        IPtr<IComplex0D_Locator> locator = newHostObject<IComplex0D_Locator>();
        locator->bind(set, nullptr);
        locator->configure(16);
        IPtr<IComplex0D_Locator::Nbhd> list = newHostObject<IComplex0D_Locator::Nbhd>();
        IPtr<INbhd> fitter = newHostObject<INbhd>();
        ASSERT_TRUE(list->bind(locator.get(), largest));
        fitter->bind(list.get());
        for (int i = 1; i <= kCount; i += 23) {
            list->centre(i);
            Plane plane;
            ASSERT_TRUE(fitter->fitPlane(plane, 0));
            EXPECT_EQ(normals->point(i), plane.normal()) << i;
        }
        fitter->bind(nullptr);
        set->setScanLines(nullptr);
    }
}

// A neighbourhood list of chosen members for the usability rule.
class ListOf : public virtual IPtList {
public:
    explicit ListOf(std::vector<int> members) : members_(std::move(members)) {}
    bool queryInterface(const char*, void*, bool) override { return false; }
    const char* className() const override { return "ListOf"; }
    int centre(int) override { return count(); }
    int count() const override { return static_cast<int>(members_.size()); }
    int member(int j) const override {
        return j >= 1 && j <= count() ? members_[static_cast<size_t>(j - 1)] : 0;
    }
    int prepareFit(int) override { return count(); }
    int keepNearest(int, double, const RealPArray*) override { return count(); }
    int dropPoints(const BitVector*, int) override { return count(); }

private:
    std::vector<int> members_;
};

// Line scans: a neighbourhood is usable when the point's own line holds at
// least 6 other members and those at the point's own position along the
// line (the point included) do not dominate; other lines do not count.
TEST_F(FixerTest, LineScanUsability) {
    struct Case {
        const char* name;
        int above, below, equal, otherLine;
        bool usable;
    };
    const Case cases[] = {
        {"every member at the point's position", 0, 0, 20, 0, false},
        {"3 above, 3 below, only the point equal", 3, 3, 1, 0, true},
        {"5 above, 5 below, 3 equal", 5, 5, 3, 0, true},
        {"5 above, 1 below, 2 equal", 5, 1, 2, 0, false},
        {"2 above, 3 below, many on other lines", 2, 3, 1, 30, false},
        {"4 above, 2 below, 2 equal", 4, 2, 2, 0, false},
    };
    for (const Case& c : cases) {
        NaxScanLineArray lines;
        std::vector<int> members;
        int id = 0;
        const auto add = [&](int line, int position) {
            lines.setPoint(++id, line, position, 0);
            members.push_back(id);
        };
        add(7, 100);  // the point itself, first
        for (int k = 0; k < c.above; ++k)
            add(7, 101 + k);
        for (int k = 0; k < c.below; ++k)
            add(7, 99 - k);
        for (int k = 1; k < c.equal; ++k)
            add(7, 100);
        for (int k = 0; k < c.otherLine; ++k)
            add(8, 90 + k);
        const ListOf list(members);
        EXPECT_EQ(Complex0D_NormalFixer::isUsable(1, list, &lines), c.usable) << c.name;
    }
    EXPECT_FALSE(Complex0D_NormalFixer::isUsable(1, ListOf({1, 2, 3, 4, 5, 6}), nullptr));
    EXPECT_TRUE(Complex0D_NormalFixer::isUsable(1, ListOf({1, 2, 3, 4, 5, 6, 7}), nullptr));
}

}  // namespace
