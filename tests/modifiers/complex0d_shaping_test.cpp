// The smaller shaping modifiers over the stand-in host's point set and
// search: the sphere remover's rules, the perturber's motion, the feature
// snapper against the host's plane feature, and the fairer against a brute
// force mean of the nearest neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/features/stand_in_plane.h"
#include "host/features/stand_in_point.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifier_fakes.h"
#include "modifiers/complex0d_fairer.h"
#include "modifiers/complex0d_feature_snapper.h"
#include "modifiers/complex0d_perturber.h"
#include "modifiers/complex0d_sphere_remover.h"
#include "modifiers/host_object.h"

namespace {

// The host arrays count points from 1, so `i` runs from 1 to size() here, while the std::vector
// inputs of the tests start at 0; hence the `xyz[i - 1]` in the comparisons below.
NaxVector pointOf(const RealPArray& array, int i) {
    double p[3];
    array.getDoubles(i, p);
    return {p[0], p[1], p[2]};
}

// A host point set over double arrays of the given points (and normals).
struct Set {
    // The host set gets raw pointers to these members and writes through them, so a Set must stay
    // where it was built. `set` is declared last and therefore releases its reference before the
    // arrays go.
    std::unique_ptr<DoublePArray> points = std::make_unique<DoublePArray>(16);
    std::unique_ptr<DoublePArray> normals;
    BitVector exclusion{10};
    IPtr<IComplex0D> set;

    explicit Set(const std::vector<NaxVector>& xyz, const std::vector<NaxVector>& n = {}) {
        for (const NaxVector& p : xyz)
            points->appendXYZ(p.x, p.y, p.z);
        // Without given normals the array stays null, and the host set is initialised with a null
        // normal array. normal() may then not be called, since it dereferences that pointer.
        if (!n.empty()) {
            normals = std::make_unique<DoublePArray>(16);
            for (const NaxVector& v : n)
                normals->appendXYZ(v.x, v.y, v.z);
        }
        set = newHostObject<IComplex0D>();
        set->init(points.get(), &exclusion, normals.get(), 1);
    }
    int size() const { return points->size(); }
    NaxVector at(int i) const { return pointOf(*points, i); }
    NaxVector normal(int i) const { return pointOf(*normals, i); }
};

std::vector<int> pointMembers(const BitVector& v) {
    std::vector<int> out;
    // The walk starts at member 1, the first point number. The callback returns true each time so
    // that the walk goes on, and the numbers collected can be compared with a plain list.
    v.forEachMember(1, [&](int i) {
        out.push_back(i);
        return true;
    });
    return out;
}

class ShapingTest : public ModifierTest {};

// ---- sphere remover --------------------------------------------------------------

// Points 1..5 at distances 0 (the centre), 1, 1.4, 2.5 and 1.2 from the
// origin: point 2 is the nearest beyond the tolerance.
TEST_F(ShapingTest, SphereRemoverRules) {
    const std::vector<NaxVector> xyz = {
        {0, 0, 0}, {1, 0, 0}, {1.4, 0, 0}, {2.5, 0, 0}, {0, -1.2, 0}};
    // `removed` is compared with the exclusion vector of the set, `selectedAfter` with the
    // caller's selection, and the latter only where a selection was given.
    struct Case {
        const char* what;
        double factor;
        std::vector<int> selected;  // the selection given (none: null)
        bool giveSelection;
        std::vector<int> removed;
        std::vector<int> selectedAfter;
    };
    // The radius is the factor times the distance of the nearest point beyond the tolerance, here
    // 1. Factor 1.5 gives 1.5, which takes distances 0, 1, 1.4 and 1.2 and leaves 2.5. Factor 1
    // gives 1, and point 2 at exactly that distance stays, so the comparison is strict.
    const Case cases[] = {
        {"factor 1.5 removes the centre point and all nearer than 1.5",
         1.5,
         {},
         false,
         {1, 2, 3, 5},
         {}},
        {"factor 1 keeps the nearest point, removes only the one at the centre",
         1.0,
         {},
         false,
         {1},
         {}},
        {"a selection restricts the removal, not the search", 1.5, {3, 4}, true, {3}, {4}},
        {"an empty selection restricts nothing", 1.5, {}, true, {1, 2, 3, 5}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Every case needs its own set, because a removal is recorded in the exclusion vector and
        // would carry over into the next case.
        Set s(xyz);
        BitVector selection(5);
        for (int i : k.selected)
            selection.set(i);
        IPtr<Complex0D_SphereRemover> remover(new Complex0D_SphereRemover);
        ASSERT_TRUE(remover->setInput(static_cast<INaxUnknown*>(s.set.get())));
        // A remover takes one input only; the second call is refused even though it offers the
        // same set.
        EXPECT_FALSE(remover->setInput(static_cast<INaxUnknown*>(s.set.get())));
        // A null selection and an empty one are different arguments with the same meaning: both
        // let the removal reach every point within the radius.
        BitVector* given = k.giveSelection ? &selection : nullptr;
        ASSERT_TRUE(remover->remove(NaxVector(0, 0, 0), k.factor, given));
        EXPECT_EQ(pointMembers(s.exclusion), k.removed);
        if (k.giveSelection) {
            // Removed points also leave the caller's selection: of {3, 4}, point 3 at 1.4 is
            // removed and dropped, while point 4 at 2.5 remains in both.
            EXPECT_EQ(pointMembers(selection), k.selectedAfter);
        }
        // The working selection stays: the same nearest point and radius again.
        ASSERT_TRUE(remover->remove(NaxVector(0, 0, 0), k.factor, given));
        // With factor 1.5 only point 4 is still live after the first call. A search among live
        // points alone would find it at 2.5, use a radius of 3.75 and remove it too; the unchanged
        // result shows that this does not happen.
        EXPECT_EQ(pointMembers(s.exclusion), k.removed);
    }

    // The second point lies 5e-7 from the centre, below the tolerance of 1e-6, so neither point
    // can set a radius. The call must then fail and leave the exclusion vector empty.
    Set alone({{0, 0, 0}, {0, 0, 5e-7}});
    IPtr<Complex0D_SphereRemover> remover(new Complex0D_SphereRemover);
    EXPECT_FALSE(remover->remove(NaxVector(0, 0, 0), 2.0, nullptr)) << "without input";
    ASSERT_TRUE(remover->setInput(static_cast<IComplex0D*>(alone.set.get())));
    EXPECT_FALSE(remover->remove(NaxVector(0, 0, 0), 2.0, nullptr)) << "no point beyond 1e-6";
    EXPECT_EQ(alone.exclusion.getNumSet(), 0);
}

// ---- perturber ---------------------------------------------------------------------

std::vector<NaxVector> scatter(int n, double size, const NaxVector& at) {
    // Fractional parts of multiples of three constants spread the points over a cube of edge
    // `size` with its corner at `at`, without a random generator. The first point is at (0.618034,
    // 0.754878, 0.569840) times the size, and the second has x = 0.236068 times the size.
    std::vector<NaxVector> out;
    for (int i = 0; i < n; ++i) {
        const double t = i + 1;
        out.push_back(at + NaxVector(std::fmod(t * 0.618034, 1.0), std::fmod(t * 0.754878, 1.0),
                                     std::fmod(t * 0.569840, 1.0)) *
                               size);
    }
    return out;
}

TEST_F(ShapingTest, PerturberMotion) {
    // Both sets hold the same pattern of 200 points, at edge 1 and edge 3 and at different places.
    // Differences between the two perturbers can thus come only from size and position.
    Set small(scatter(200, 1.0, NaxVector(0, 0, 0)));
    Set large(scatter(200, 3.0, NaxVector(10, -5, 2)));
    DoublePArray smallOut(200), largeOut(200);
    // The outputs are brought to 200 entries first, because apply() writes its results to them by
    // point number.
    smallOut.padTo(200);
    largeOut.padTo(200);
    IPtr<Complex0D_Perturber> a(new Complex0D_Perturber), b(new Complex0D_Perturber);
    ASSERT_TRUE(a->setInput(small.set.get(), &smallOut));
    ASSERT_TRUE(b->setInput(large.set.get(), &largeOut));
    EXPECT_FALSE(a->setInput(large.set.get(), &largeOut)) << "a second input";

    // Equal counts draw the same numbers, each scaled by its set's size.
    EXPECT_EQ(a->axis(), b->axis());
    EXPECT_NEAR(a->axis().length(), 1.0, 1e-15);
    // The edges stand 3 to 1, so the shift lengths should as well. The band from 2.9 to 3.1 leaves
    // some room for how the size of a set is measured.
    const double ratio = b->shift().length() / a->shift().length();
    EXPECT_GT(ratio, 2.9);
    EXPECT_LT(ratio, 3.1);
    EXPECT_LT((b->shift().normalized() - a->shift().normalized()).length(), 1e-12);

    // t = 0 copies the input.
    a->apply(0.0);
    for (int i = 1; i <= 200; ++i)
        ASSERT_LT((pointOf(smallOut, i) - small.at(i)).length(), 1e-12) << i;

    // The matrix turns by 2t about the axis.
    const double t = 0.3;
    const Matrix3 r = a->rotation(t);
    const NaxVector axis = a->axis();
    // Multiplies the matrix by a column vector, with the first index of `r` as the row. Swapping
    // the indices would give the transpose, which turns the other way, and the signed angle below
    // would come out negative.
    auto times = [&](const NaxVector& v) {
        return NaxVector(r(0, 0) * v.x + r(0, 1) * v.y + r(0, 2) * v.z,
                         r(1, 0) * v.x + r(1, 1) * v.y + r(1, 2) * v.z,
                         r(2, 0) * v.x + r(2, 1) * v.y + r(2, 2) * v.z);
    };
    // A rotation leaves its own axis fixed, so this checks the direction of the axis apart from
    // the angle.
    EXPECT_LT((times(axis) - axis).length(), 1e-14);
    const NaxVector u = axis.anyPerpendicular().normalized();
    const NaxVector turned = times(u);
    EXPECT_NEAR(turned.length(), 1.0, 1e-14);
    // For a unit `u` across the axis, the cross product along the axis is the sine and the dot
    // product the cosine of the turn. atan2 of the two gives the signed angle, 0.6 for t = 0.3; it
    // would wrap around once 2t passes pi.
    EXPECT_NEAR(std::atan2(dotProduct(u.cross(turned), axis), dotProduct(u, turned)), 2 * t, 1e-14);

    // Applied: the rotation about the centroid plus t times the shift.
    a->apply(t);
    // The expected position is built from the input point, not from the earlier output: its offset
    // from the centroid is turned, the centroid is added back, and 0.3 of the shift comes on top.
    const NaxVector c = a->centroid();
    for (int i = 1; i <= 200; ++i)
        ASSERT_LT((pointOf(smallOut, i) - (times(small.at(i) - c) + c + a->shift() * t)).length(),
                  1e-12)
            << i;

    // Coincident points stay where they are.
    Set same(std::vector<NaxVector>(50, NaxVector(1.5, -2, 7)));
    // All 50 points equal their centroid, so the rotation has no offset to turn, and a shift
    // scaled by the extent of the set is zero. Even t = 0.7 must leave them in place.
    DoublePArray sameOut(50);
    sameOut.padTo(50);
    IPtr<Complex0D_Perturber> p(new Complex0D_Perturber);
    ASSERT_TRUE(p->setInput(same.set.get(), &sameOut));
    p->apply(0.7);
    for (int i = 1; i <= 50; ++i)
        ASSERT_LT((pointOf(sameOut, i) - NaxVector(1.5, -2, 7)).length(), 1e-14) << i;
}

// ---- feature snapper ---------------------------------------------------------------

// A feature object that answers no geometry.
class BareFeature : public virtual INaxUnknown {
public:
    // Only the class's own name is answered. Any query for a plane, point or other geometry
    // interface fails, which is what the snapper meets in the test below.
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "BareFeature");
    }
    const char* className() const override { return "BareFeature"; }
};

// A plane feature z = 0 over the square [0, 4]^2, made from its corners.
IPtr<StandInPlane> groundPlane() {
    // The three corners are the origin and the ends of the two edges, so the plane is bounded by
    // the square and a point beside it counts as away from it. That matters for the selection
    // tests.
    IPtr<StandInPlane> plane(new StandInPlane);
    plane->setFromCorners(NaxVector(0, 0, 0), NaxVector(4, 0, 0), NaxVector(0, 4, 0));
    return plane;
}

TEST_F(ShapingTest, SnappingOntoAPlane) {
    // Normals: up, down, across the plane (dot product 0) and tilted down.
    const std::vector<NaxVector> xyz = {{1, 1, 0.5}, {2, 1, -0.25}, {3, 3, 0.1}, {1, 3, -1}};
    const std::vector<NaxVector> normals = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {1, 0, -1}};
    IPtr<StandInPlane> plane = groundPlane();
    {
        Set s(xyz, normals);
        IPtr<Complex0D_FeatureSnapper> snapper(new Complex0D_FeatureSnapper(s.set.get()));
        BitVector selection(4);
        // Selects 1 to 4 and takes 4 out again, so that point 4 shows what happens to an
        // unselected point: its position and its normal, which is not of unit length, both stay as
        // given.
        selection.setAll(4);
        selection.clear(4);
        ASSERT_TRUE(snapper->snap(&selection, static_cast<INaxPlane*>(plane.get())));
        // The snapped point is the foot of the perpendicular on z = 0: x and y stay and z becomes
        // exactly 0, from above as well as from below.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(s.at(i), NaxVector(xyz[i - 1].x, xyz[i - 1].y, 0.0)) << i;
        EXPECT_EQ(s.at(4), xyz[3]) << "not selected";
        // The point takes the plane's normal, turned to the side its old normal faced: up stays up
        // and down stays down. With a dot product of 0 there is no side to keep, and the plane's
        // normal is used unturned.
        EXPECT_EQ(s.normal(1), NaxVector(0, 0, 1));
        EXPECT_EQ(s.normal(2), NaxVector(0, 0, -1));
        EXPECT_EQ(s.normal(3), NaxVector(0, 0, 1)) << "across the plane: m";
        EXPECT_EQ(s.normal(4), normals[3]);
    }
    {
        SCOPED_TRACE("a selection outside the working set, a feature without geometry");
        Set s(xyz, normals);
        // The host set holds the address of this vector, so the exclusion takes effect after the
        // set was built. The one selected point is then not in the working set, and snap()
        // succeeds without moving anything.
        s.exclusion.set(1);
        IPtr<Complex0D_FeatureSnapper> snapper(new Complex0D_FeatureSnapper(s.set.get()));
        BitVector selection(4);
        selection.set(1);
        ASSERT_TRUE(snapper->snap(&selection, static_cast<INaxPlane*>(plane.get())));
        EXPECT_EQ(s.at(1), xyz[0]);
        IPtr<BareFeature> bare(new BareFeature);
        selection.setAll(4);
        EXPECT_FALSE(snapper->snap(&selection, bare.get()));
        BitVector out(4);
        out.set(2);
        // A feature without usable geometry fails before the output is touched: member 2, set
        // beforehand, is still there. The loop after it confirms that no point moved either.
        EXPECT_FALSE(snapper->selectNearFeature(&out, bare.get(), 1.0));
        EXPECT_EQ(pointMembers(out), std::vector<int>{2});
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(s.at(i), xyz[i - 1]) << i;
    }
}

TEST_F(ShapingTest, SelectingNearAFeature) {
    // On the plane inside its square, on it outside the square, 0.2 and 1
    // above it, and one exactly on the square's edge.
    const std::vector<NaxVector> xyz = {{1, 1, 0}, {6, 1, 0}, {2, 2, 0.2}, {3, 1, 1}, {4, 2, 0}};
    Set s(xyz);
    IPtr<Complex0D_FeatureSnapper> snapper(new Complex0D_FeatureSnapper(s.set.get()));
    IPtr<StandInPlane> plane = groundPlane();
    BitVector out(5);
    // Member 4 is set beforehand and lies 1 above the plane. A successful selection replaces the
    // contents of the vector, so it must be gone from the result.
    out.set(4);
    ASSERT_TRUE(snapper->selectNearFeature(&out, static_cast<INaxPlane*>(plane.get()), 0.0));
    EXPECT_EQ(pointMembers(out), (std::vector<int>{1, 5}));
    // A distance of 0.5 lets in point 3 at height 0.2. Point 2 lies in the plane but 2 beyond the
    // edge at x = 4, and point 4 is 1 above, so both stay out.
    ASSERT_TRUE(snapper->selectNearFeature(&out, static_cast<INaxPlane*>(plane.get()), 0.5));
    EXPECT_EQ(pointMembers(out), (std::vector<int>{1, 3, 5}));

    // A plane from a point and a normal is unbounded.
    IPtr<StandInPlane> endless(new StandInPlane);
    endless->setFromPointNormal(NaxVector(0, 0, 0), NaxVector(0, 0, 2), NaxVector(1, 0, 0), 0, 0);
    ASSERT_TRUE(snapper->selectNearFeature(&out, static_cast<INaxPlane*>(endless.get()), 0.0));
    // Point 2 at x = 6 now counts, as there is no edge to be outside of. The given normal has
    // length 2, and the points on the plane are still found at distance 0.
    EXPECT_EQ(pointMembers(out), (std::vector<int>{1, 2, 5}));

    // A point feature: the points within the distance of it.
    IPtr<StandInPoint> point(new StandInPoint);
    const double at[3] = {3, 1, 0.5};
    point->setPosition(at);
    ASSERT_TRUE(snapper->selectNearFeature(&out, static_cast<INaxPoint*>(point.get()), 0.6));
    // Point 4 is 0.5 from the feature. The next nearest, point 3, is about 1.45 away, well beyond
    // the limit of 0.6.
    EXPECT_EQ(pointMembers(out), (std::vector<int>{4}));
}

// A feature whose bounding box stays empty selects nothing.
class BoxlessPlane : public StandInPlane {
public:
    // Leaves both corners as the caller passed them, so the box never takes in the plane.
    void boundingBox(NaxVector&, NaxVector&) override {}
};

TEST_F(ShapingTest, AnEmptyBoxSelectsNothing) {
    Set s({{1, 1, 0}, {2, 2, 0}});
    IPtr<Complex0D_FeatureSnapper> snapper(new Complex0D_FeatureSnapper(s.set.get()));
    IPtr<BoxlessPlane> plane(new BoxlessPlane);
    plane->setFromPointNormal(NaxVector(0, 0, 0), NaxVector(0, 0, 1), NaxVector(1, 0, 0), 0, 0);
    BitVector out(2);
    out.set(1);
    ASSERT_TRUE(snapper->selectNearFeature(&out, static_cast<INaxPlane*>(plane.get()), 10.0));
    // Both points lie on the plane and would qualify at any distance. The empty box still rules
    // them out, and the call succeeds and clears the member set beforehand.
    EXPECT_EQ(out.getNumSet(), 0);
}

// ---- fairer -------------------------------------------------------------------------

// Points of a jittered grid plus one far away point.
std::vector<NaxVector> jitteredGrid() {
    // 400 points about 1 apart, moved by less than 0.3 in x and y and 0.2 in z, so that neighbour
    // distances differ from point to point. The 401st, at (100, 100, 100), has no neighbours.
    std::vector<NaxVector> out;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b) {
            const double t = a * 20 + b + 1;
            out.emplace_back(a + 0.3 * std::fmod(t * 0.618034, 1.0),
                             b + 0.3 * std::fmod(t * 0.754878, 1.0),
                             0.2 * std::fmod(t * 0.569840, 1.0));
        }
    out.emplace_back(100, 100, 100);
    return out;
}

TEST_F(ShapingTest, FairingMovesTowardsTheReferenceMeanOfTheNearest) {
    const std::vector<NaxVector> xyz = jitteredGrid();
    const int n = static_cast<int>(xyz.size());
    // The reference is the same cloud moved by (0.5, 0, -0.25). A mean taken over the set's own
    // points instead of the reference would miss the expected position by that offset.
    DoublePArray reference(n);
    for (const NaxVector& p : xyz)
        reference.appendXYZ(p.x + 0.5, p.y, p.z - 0.25);

    {
        SCOPED_TRACE("a = 0 or b = 0 leaves every point");
        for (const auto& [a, b] : {std::pair{0.0, 10.0}, std::pair{1.0, 0.0}}) {
            Set s(xyz);
            Complex0D_Fairer fairer(s.set.get(), &reference);
            EXPECT_EQ(fairer.fair(a, b), 1);
            for (int i = 1; i <= n; ++i)
                ASSERT_EQ(s.at(i), xyz[i - 1]) << i;
        }
    }

    Set s(xyz);
    IPtr<Complex0D_Fairer> fairer(new Complex0D_Fairer(s.set.get(), &reference));
    // With a = 1 and b = 1e9 a point goes the whole way to the mean, so positions can be compared
    // with the mean directly.
    ASSERT_EQ(fairer->fair(1.0, 1e9), 1);
    // The radius comes from the fairer's own octree, so the brute-force search below uses the same
    // ball as the code under test.
    const double r = fairer->octree()->neighbourhood(fairer->radius(2))->radius();
    for (int i = 1; i <= n; ++i) {
        // The points within the radius, nearest first (ties by number).
        std::vector<std::pair<double, int>> near;
        // Distances are taken between the original positions, since the points in `s` have already
        // moved. The point itself is included at distance 0 and counts towards both the minimum of
        // 5 and the limit of 10.
        for (int j = 1; j <= n; ++j) {
            const NaxVector d = xyz[j - 1] - xyz[i - 1];
            const double d2 = d.x * d.x + d.y * d.y + d.z * d.z;
            if (d2 <= r * r) near.emplace_back(d2, j);
        }
        std::sort(near.begin(), near.end());
        // Fewer than 5 points in the ball, the point itself included, means no move at all. The
        // far point ends up here with a count of 1.
        if (near.size() < 5) {
            ASSERT_EQ(s.at(i), xyz[i - 1]) << "few neighbours: " << i;
            continue;
        }
        NaxVector mean;
        // At most the 10 nearest enter the mean, and the divisor is the number actually used: 7
        // points in the ball give a mean over 7.
        const size_t k = std::min<size_t>(near.size(), 10);
        for (size_t e = 0; e < k; ++e)
            mean += pointOf(reference, near[e].second);
        mean = mean / static_cast<double>(k);
        ASSERT_LT((s.at(i) - mean).length(), 1e-12) << i;
    }
    EXPECT_EQ(s.at(n), xyz[n - 1]) << "the far point";
}

}  // namespace
