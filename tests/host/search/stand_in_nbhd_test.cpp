// The stand-in host's fitter (INbhd) and the point-list operations it reads:
// fit values on planes, spheres, cylinders and degenerate neighbourhoods,
// orientation by per-point data, staleness after a new centring, the plane
// and spread values of a fit, the companion fitter, the refined planes and
// the orientation reference, the star rings and the smoother's fitter roles.

#include <cmath>

#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "host_api/ipt_star_nbhd.h"
#include "neighbourhood_fixture.h"
#include "runtime/bit_vector.h"
#include "runtime/iter_stack.h"

namespace {

using namespace nbhd_test;

double dot(const NaxVector& a, const NaxVector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Points spread evenly over a sphere of radius r around the origin.
Cloud nbhdSphere(int n, double r) {
    Cloud c;
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double s = std::sqrt(1.0 - z * z);
        c.add(r * s * std::cos(golden * i), r * s * std::sin(golden * i), r * z);
    }
    return c;
}

class StandInNbhdTest : public PagedTest {
protected:
    void TearDown() override {
        fitter_.reset();
        nbhd_.reset();
        octree_.reset();
        set_.reset();
        PagedTest::TearDown();
    }

    // An octree over the cloud (with its normals when given) and a point
    // neighbourhood of the model radius, with a fitter from the host.
    void index(const Cloud& c, double radius, RealPArray* normals = nullptr) {
        set_ = lookUpNew<IComplex0D>();
        ASSERT_TRUE(set_->init(c.points.get(), nullptr, normals, 0));
        octree_ = lookUpNew<IOctree>();
        ASSERT_TRUE(octree_->build(set_.get(), 25, 0));
        nbhd_.reset(octree_->newPointNeighbourhood(1));
        nbhd_->setRadius(radius);
        fitter_ = lookUpNew<INbhd>();
        ASSERT_TRUE(fitter_->bind(nbhd_.get()));
    }
    int nearestTo(const Cloud& c, double x, double y, double z) const {
        const double q[3] = {x, y, z};
        int best = 1;
        for (int id = 2; id <= c.size(); ++id) {
            if (squaredDistance(c.at(id), q) < squaredDistance(c.at(best), q)) best = id;
        }
        return best;
    }

    std::unique_ptr<IComplex0D> set_;
    std::unique_ptr<IOctree> octree_;
    std::unique_ptr<IPtNbhd> nbhd_;
    std::unique_ptr<INbhd> fitter_;
};

TEST_F(StandInNbhdTest, PlaneFitValues) {
    Cloud c;
    for (int i = -10; i <= 10; ++i)
        for (int j = -10; j <= 10; ++j)
            c.add(0.1 * i, 0.1 * j, 1.0 + 0.03 * i + 0.02 * j);
    index(c, 0.35);
    const int centre = nearestTo(c, 0, 0, 1);
    ASSERT_GT(nbhd_->centre(centre), 20);

    NaxVector n;
    ASSERT_TRUE(fitter_->normal(n));
    const NaxVector expected = NaxVector(-0.3, -0.2, 1.0).normalized();
    EXPECT_NEAR(dot(n, expected), 1.0, 1e-6) << "sign rule: the largest component positive";
    EXPECT_NEAR(fitter_->fit(n, nullptr), 0.0, 1e-9);
    EXPECT_EQ(fitter_->score(), 0);
    Plane plane;
    EXPECT_EQ(fitter_->check(&plane), 1);
    EXPECT_NEAR(plane.signedDistance(NaxVector(c.at(centre)[0], c.at(centre)[1], c.at(centre)[2])),
                0.0, 1e-6);
    NaxVector origin;
    ASSERT_TRUE(fitter_->origin(origin));
    EXPECT_NEAR(origin.x, c.at(centre)[0], 1e-6);  // a symmetric neighbourhood
    NaxVector axes[3];
    ASSERT_TRUE(fitter_->axes(axes));
    EXPECT_NEAR(dot(axes[0], n), 1.0, 1e-12);
    EXPECT_NEAR(dot(axes[0], axes[1]), 0.0, 1e-12);
    const NaxVector cross = axes[0].cross(axes[1]);
    EXPECT_NEAR(dot(cross, axes[2]), 1.0, 1e-12) << "right-handed";
    double foot[3];
    EXPECT_NEAR(fitter_->valueAt(centre, foot, 0, 0, 0), 0.0, 1e-6);
    EXPECT_NEAR(foot[2], c.at(centre)[2], 1e-6);
    double k1 = 1.0, k2 = 1.0;
    fitter_->curvatureAt(centre, nullptr, &k1, &k2);
    EXPECT_NEAR(k1, 0.0, 1e-4);
    EXPECT_NEAR(k2, 0.0, 1e-4);

    // The plane of the fit: its unit normal through the centroid.
    Plane fitted;
    EXPECT_TRUE(fitter_->evaluate());
    ASSERT_TRUE(fitter_->fitPlane(fitted, 0));
    EXPECT_NEAR(dot(fitted.normal(), n), 1.0, 1e-12);
    EXPECT_NEAR(fitted.signedDistance(origin), 0.0, 1e-12);
    // Spread values ascend; on a plane the smallest is 0, so the orienter's
    // rating 1 - sqrt(l0 / l1) is 1.
    double spread[3];
    ASSERT_TRUE(fitter_->spreadValues(spread));
    EXPECT_NEAR(spread[0], 0.0, 1e-12);
    EXPECT_GT(spread[1], 0.0);
    EXPECT_LE(spread[1], spread[2]);
    EXPECT_NEAR(1.0 - std::sqrt(spread[0] / spread[1]), 1.0, 1e-6);
}

TEST_F(StandInNbhdTest, SphereOrientationAndCurvatures) {
    const double R = 10.0;
    const Cloud c = nbhdSphere(20000, R);
    FloatPArray outward;
    for (int id = 1; id <= c.size(); ++id) {
        const double* p = c.at(id);
        const double u[3] = {p[0] / R, p[1] / R, p[2] / R};
        outward.appendDoubles(u);
    }
    index(c, 1.5, &outward);
    EXPECT_EQ(nbhd_->fitData()->data(1), &outward);
    EXPECT_EQ(nbhd_->fitData()->data(0), nullptr);
    EXPECT_EQ(nbhd_->fitData()->data(3), octree_->normals());

    // A point whose sign-rule normal points inwards: its largest coordinate
    // is negative.
    const int centre = nearestTo(c, -R, 0.5, 0.5);
    ASSERT_GT(nbhd_->centre(centre), 50);
    const NaxVector out(c.at(centre)[0] / R, c.at(centre)[1] / R, c.at(centre)[2] / R);
    NaxVector n;
    fitter_->normal(n);
    EXPECT_LT(dot(n, out), -0.99);
    const double value = fitter_->fit(n, nbhd_->fitData()->data(1));
    EXPECT_GT(dot(n, out), 0.99) << "oriented by the point set's normals";
    NaxVector again;
    fitter_->normal(again);
    EXPECT_NEAR(dot(again, n), 1.0, 1e-12) << "the oriented fit stays current";
    EXPECT_NEAR(value, 1.5 * 1.5 / (24 * R * R), 0.3 * 1.5 * 1.5 / (24 * R * R));
    EXPECT_EQ(fitter_->check(nullptr), 1);
    // The plane form: the same value, the plane's normal oriented alike and
    // through the centroid.
    Plane fitted;
    EXPECT_EQ(fitter_->fit(fitted, nbhd_->fitData()->data(1), 0), value);
    NaxVector centroid;
    ASSERT_TRUE(fitter_->origin(centroid));
    EXPECT_GT(fitted.a * out.x + fitted.b * out.y + fitted.c * out.z, 0.99);
    EXPECT_NEAR(fitted.a * centroid.x + fitted.b * centroid.y + fitted.c * centroid.z, fitted.d,
                1e-9);

    double k1 = 0.0, k2 = 0.0;
    const double k = fitter_->curvatureAt(centre, nullptr, &k1, &k2);
    EXPECT_NEAR(k1, -1.0 / R, 0.005) << "bends away from the outward normal";
    EXPECT_NEAR(k2, -1.0 / R, 0.005);
    EXPECT_EQ(k, std::max(std::fabs(k1), std::fabs(k2)));
    // The same with an explicit plane facing inwards.
    const Plane inwards(NaxVector(-out.x, -out.y, -out.z),
                        NaxVector(c.at(centre)[0], c.at(centre)[1], c.at(centre)[2]));
    fitter_->curvatureAt(centre, &inwards, &k1, &k2);
    EXPECT_NEAR(k1, 1.0 / R, 0.005);

    // normalOf centres the list on another point and fits there.
    const int other = nearestTo(c, 0, 0, R);
    const NaxVector top = fitter_->normalOf(other);
    EXPECT_EQ(nbhd_->member(1), other);
    EXPECT_GT(std::fabs(top.z), 0.999);
}

TEST_F(StandInNbhdTest, CylinderHasOnePrincipalCurvature) {
    Cloud c;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 60; ++j)
            c.add(5.0 * std::cos(i * 2 * M_PI / 200), 5.0 * std::sin(i * 2 * M_PI / 200),
                  -3.0 + 0.1 * j);
    index(c, 0.8);
    ASSERT_GT(nbhd_->centre(nearestTo(c, 5, 0, 0)), 40);
    double k1 = 0.0, k2 = 0.0;
    const double k = fitter_->curvatureAt(nearestTo(c, 5, 0, 0), nullptr, &k1, &k2);
    EXPECT_NEAR(k, 0.2, 0.005);
    EXPECT_NEAR(std::min(std::fabs(k1), std::fabs(k2)), 0.0, 0.005);
}

TEST_F(StandInNbhdTest, DegenerateNeighbourhoods) {
    Cloud c;
    for (int i = 0; i < 20; ++i)
        c.add(0.1 * i, 0.05 * i, 0.0);  // a line
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {  // a corner of three planes at (10, 10, 10)
            c.add(10.0 + 0.1 * i, 10.0 + 0.1 * j, 10.0);
            c.add(10.0 + 0.1 * i, 10.0, 10.0 + 0.1 * j);
            c.add(10.0, 10.0 + 0.1 * i, 10.0 + 0.1 * j);
        }
    c.add(50, 50, 50);  // alone
    index(c, 0.5);

    ASSERT_GE(nbhd_->centre(10), 3);
    NaxVector n(1, 1, 1);
    EXPECT_EQ(fitter_->fit(n, nullptr), 0.0);
    EXPECT_EQ(dot(n, n), 0.0);
    const Plane untouched(NaxVector(0, 0, 1), NaxVector(1, 2, 3));
    Plane plane = untouched;
    EXPECT_EQ(fitter_->fit(plane, nullptr, 0), 0.0);
    EXPECT_EQ(plane.d, untouched.d) << "a failed fit leaves the plane as it was";
    EXPECT_EQ(fitter_->check(nullptr), 0);
    EXPECT_EQ(fitter_->score(), 0);
    NaxVector axes[3];
    EXPECT_FALSE(fitter_->axes(axes));
    EXPECT_NEAR(std::fabs(dot(axes[2], NaxVector(2, 1, 0).normalized())), 1.0, 1e-9)
        << "collinear entries keep the line's axis";
    NaxVector origin;
    EXPECT_TRUE(fitter_->origin(origin));
    EXPECT_EQ(fitter_->valueAt(10, nullptr, 0, 0, 0), 0.0);
    // A failed fit leaves a given plane untouched and spreads nothing.
    Plane kept(NaxVector(0, 0, 1), 7.0);
    EXPECT_FALSE(fitter_->evaluate());
    EXPECT_FALSE(fitter_->fitPlane(kept, 0));
    EXPECT_EQ(kept, Plane(NaxVector(0, 0, 1), 7.0));
    double spread[3] = {1, 1, 1};
    EXPECT_FALSE(fitter_->spreadValues(spread));
    EXPECT_EQ(spread[0] + spread[1] + spread[2], 0.0);

    nbhd_->setRadius(1.0);
    ASSERT_GT(nbhd_->centre(nearestTo(c, 10, 10, 10)), 20);
    EXPECT_EQ(fitter_->check(nullptr), 2) << "a corner is no clean patch";

    EXPECT_EQ(nbhd_->centre(c.size()), 1);
    EXPECT_FALSE(fitter_->normal(n));
    EXPECT_FALSE(fitter_->origin(origin));
    double k1 = 5.0;
    EXPECT_EQ(fitter_->curvatureAt(c.size(), nullptr, &k1, nullptr), 0.0);
    EXPECT_EQ(k1, 0.0);
}

TEST_F(StandInNbhdTest, PointListOperations) {
    Cloud c;
    for (int i = 0; i < 10; ++i)
        c.add(i, 0, 0);  // points 1..10 along x, 1 apart
    FloatPArray normals;
    for (int i = 0; i < 10; ++i) {
        const double n[3] = {0.0, 0.0, i % 3 == 2 ? -1.0 : 1.0};
        normals.appendDoubles(n);
    }
    index(c, 3.0);
    ASSERT_EQ(nbhd_->centre(5), 7);  // 5, then 4 and 6, 3 and 7, 2 and 8
    const int expected[] = {5, 4, 6, 3, 7, 2, 8};
    for (int j = 1; j <= 7; ++j)
        EXPECT_EQ(nbhd_->member(j), expected[j - 1]);
    EXPECT_EQ(nbhd_->member(0), 0);
    EXPECT_EQ(nbhd_->member(8), 0);

    EXPECT_EQ(nbhd_->prepareFit(5), 7) << "already centred there";
    EXPECT_EQ(nbhd_->keepNearest(4, 10.0, &normals), 4);  // drops 3 and 6 (normals down)
    EXPECT_EQ(nbhd_->member(2), 4);
    EXPECT_EQ(nbhd_->member(3), 7);
    EXPECT_EQ(nbhd_->member(4), 2);
    nbhd_->centre(5);
    EXPECT_EQ(nbhd_->keepNearest(10, 1.0, nullptr), 3) << "inclusive maximum distance";
    EXPECT_EQ(nbhd_->keepNearest(0, 1.0, nullptr), 0);

    nbhd_->centre(5);
    BitVector drop(10);
    drop.set(5);
    drop.set(7);
    EXPECT_EQ(nbhd_->dropPoints(&drop, 1), 6) << "the centre stays";
    EXPECT_EQ(nbhd_->member(1), 5);
    EXPECT_EQ(nbhd_->dropPoints(&drop, 0), 5);
    EXPECT_EQ(nbhd_->member(1), 4);
    EXPECT_EQ(nbhd_->dropPoints(nullptr, 0), 5);

    EXPECT_EQ(nbhd_->prepareFit(2), 5) << "centres on another point";
    EXPECT_EQ(nbhd_->member(1), 2);
}

TEST_F(StandInNbhdTest, CompanionIsTheNeighbourhoodsOwnFitter) {
    const Cloud c = nbhdSphere(2000, 3.0);
    index(c, 1.0);
    INbhd* companion = nbhd_->companion();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(nbhd_->companion(), companion);
    EXPECT_TRUE(QueryCast<IPtStarNbhd>(companion));
    ASSERT_GT(nbhd_->centre(1), 5);
    NaxVector n;
    EXPECT_TRUE(companion->normal(n));

    // A caller that holds it keeps it past the neighbourhood, unbound.
    IPtr<INbhd> held(companion);
    nbhd_.reset();
    EXPECT_FALSE(held->normal(n));
    EXPECT_EQ(held->score(), 0);
    // The host's fitter bound to the gone neighbourhood is unbound too.
    EXPECT_FALSE(fitter_->normal(n));
}

// A point list that the host did not make.
class ForeignList : public virtual IPtList {
public:
    bool queryInterface(const char*, void*, bool) override { return false; }
    const char* className() const override { return "ForeignList"; }
    int centre(int) override { return 0; }
    int count() const override { return 0; }
    int member(int) const override { return 0; }
    int prepareFit(int) override { return 0; }
    int keepNearest(int, double, const RealPArray*) override { return 0; }
    int dropPoints(const BitVector*, int) override { return 0; }
};

TEST_F(StandInNbhdTest, BindAcceptsOnlyTheHostsLists) {
    auto fitter = lookUpNew<INbhd>();
    ForeignList foreign;
    EXPECT_FALSE(fitter->bind(&foreign));
    EXPECT_TRUE(fitter->bind(nullptr));
    NaxVector n;
    EXPECT_FALSE(fitter->normal(n));
    EXPECT_EQ(fitter->normalOf(1).x, 0.0);
}

// fitPlaneNear fits the centre and its nearest neighbours within the list's
// radius, whether the list is centred on the point (its own entries) or not
// (a fresh nearest query): the same plane both ways, the plane of exactly
// those points, and the list and its current fit left alone.
TEST_F(StandInNbhdTest, FitPlaneNearFitsTheNearestEntries) {
    const Cloud c = nbhdSphere(2000, 3.0);
    index(c, 1.0);
    const int point = nearestTo(c, 0.0, 0.0, 3.0);
    const int count = nbhd_->centre(point);
    ASSERT_GT(count, 40);
    std::vector<double> nearest;
    for (int j = 1; j <= 20; ++j) {
        const double* p = c.at(nbhd_->member(j));
        nearest.insert(nearest.end(), p, p + 3);
    }
    Plane expected;
    {
        // The plane of the 20 nearest, fitted by a list of exactly them.
        Cloud only;
        for (size_t k = 0; k < nearest.size(); k += 3)
            only.add(nearest[k], nearest[k + 1], nearest[k + 2]);
        auto set = lookUpNew<IComplex0D>();
        ASSERT_TRUE(set->init(only.points.get(), nullptr, nullptr, 0));
        auto octree = lookUpNew<IOctree>();
        ASSERT_TRUE(octree->build(set.get(), 25, 0));
        std::unique_ptr<IPtNbhd> all(octree->newPointNeighbourhood(1));
        all->setRadius(100.0);
        all->centre(1);
        auto fitter = lookUpNew<INbhd>();
        fitter->bind(all.get());
        ASSERT_TRUE(fitter->fitPlane(expected, 0));
    }
    Plane centred, fresh;
    ASSERT_TRUE(fitter_->fitPlaneNear(centred, point, 20));
    EXPECT_EQ(nbhd_->count(), count);  // the list keeps every entry
    nbhd_->centre(1);
    ASSERT_TRUE(fitter_->fitPlaneNear(fresh, point, 20));
    for (const Plane* p : {&centred, &fresh}) {
        EXPECT_NEAR(p->a, expected.a, 1e-12);
        EXPECT_NEAR(p->b, expected.b, 1e-12);
        EXPECT_NEAR(p->c, expected.c, 1e-12);
        EXPECT_NEAR(p->d, expected.d, 1e-12);
    }
    // Fewer than 3 entries within the radius, or none asked for: no plane.
    Plane untouched(NaxVector(1, 0, 0), 5.0);
    EXPECT_FALSE(fitter_->fitPlaneNear(untouched, point, 2));
    EXPECT_FALSE(fitter_->fitPlaneNear(untouched, point, 0));
    EXPECT_EQ(untouched.d, 5.0);
}

// A hexagonal lattice of spacing h in the plane z = tilt x.
Cloud hexLattice(int rows, double h, double tilt = 0.0) {
    Cloud c;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < rows; ++i) {
            const double x = (i + 0.5 * (j % 2)) * h;
            c.add(x, j * h * std::sqrt(3.0) / 2.0, tilt * x);
        }
    return c;
}

TEST_F(StandInNbhdTest, StarRingsOnALatticeAndAtItsBorder) {
    const double h = 0.1;
    const Cloud c = hexLattice(15, h, 0.3);
    index(c, 3 * h);
    IPtStarNbhd* star = QueryCast<IPtStarNbhd>(nbhd_->companion()).get();
    ASSERT_NE(star, nullptr);
    const double units = 1024.0 * octree_->unitScale();  // radii in octree units
    const int centre = 7 * 15 + 7;
    ASSERT_EQ(star->build(centre, 1.6 * h * units, 3 * h * units, 0, 1e300), 6);
    NaxMM::Array<IntPoint> fan(21);
    ASSERT_EQ(star->fillFan(&fan, 1), 6);
    for (int t = 1; t <= 6; ++t) {
        const IntPoint tri = fan.get(t);
        EXPECT_EQ(tri.x, centre);
        EXPECT_EQ(tri.y, star->member(t));
        EXPECT_EQ(tri.z, star->member(t % 6 + 1)) << "the fan closes";
    }
    // The ring points are the six lattice neighbours, in angular order.
    for (int j = 1; j <= 6; ++j) {
        const double* q = c.at(star->member(j));
        const double d = std::sqrt(squaredDistance(q, c.at(centre)));
        EXPECT_GT(d, 0.999 * h);
        EXPECT_LT(d, 1.05 * h);  // stretched by the tilt
    }
    EXPECT_EQ(star->member(7), 0);
    // A limit below the spacing leaves no ring; a corner point's ring stays
    // open even at the outer radius.
    EXPECT_EQ(star->build(centre, 1.6 * h * units, 3 * h * units, 0, 0.5 * h), 0);
    EXPECT_EQ(star->count(), 0);
    EXPECT_EQ(star->build(1, 1.6 * h * units, 3 * h * units, 0, 1e300), 0);
    EXPECT_EQ(star->fillFan(&fan, 1), 0);
}

TEST_F(StandInNbhdTest, SmootherFitterRoles) {
    // A 90 degree roof: z = |x|, with its true normals.
    Cloud c;
    auto normals = std::make_unique<FloatPArray>();
    for (int i = -10; i <= 10; ++i)
        for (int j = -10; j <= 10; ++j) {
            const double x = 0.1 * i;
            c.add(x, 0.1 * j, std::fabs(x));
            const double s = std::sqrt(0.5);
            const double n[3] = {x < 0 ? s : (x > 0 ? -s : 0.0), 0.0, x == 0 ? 1.0 : s};
            normals->appendDoubles(n);
        }
    index(c, 0.25);
    const int ridge = nearestTo(c, 0, 0, 0);
    const int side = nearestTo(c, 0.5, 0, 0.5);
    double values[3];
    nbhd_->centre(side);
    ASSERT_TRUE(fitter_->curvatureValues(normals.get(), values));
    EXPECT_NEAR(values[2], 1.0, 1e-9) << "normals agree";
    EXPECT_NEAR(values[1], 0.0, 1e-9);
    nbhd_->centre(ridge + 1);  // just off the ridge: both faces in reach
    ASSERT_TRUE(fitter_->curvatureValues(normals.get(), values));
    EXPECT_GT(values[1] / values[2], 0.3) << "the normals turn across the crease";
    EXPECT_FALSE(fitter_->curvatureValues(nullptr, values));

    // Restricting by normals keeps the centre's face only (and the centre).
    const int all = nbhd_->centre(side + 1);
    EXPECT_EQ(nbhd_->restrictByNormals(nullptr, 0.7), all);
    const int x = nearestTo(c, 0.1, 0, 0.1);
    nbhd_->centre(x);
    const int before = nbhd_->count();
    const int kept = nbhd_->restrictByNormals(normals.get(), 0.7);
    EXPECT_LT(kept, before);
    for (int j = 1; j <= kept; ++j)
        EXPECT_GE(c.at(nbhd_->member(j))[0], 0.0);

    // The quadric fit: the tangent plane of the face above a side point,
    // with and without weights; entries of weight 0 are left out.
    nbhd_->centre(side);
    ASSERT_TRUE(fitter_->prepareQuadric());
    Plane plane;
    ASSERT_TRUE(fitter_->fitQuadric(plane, side, normals.get(), nullptr));
    EXPECT_NEAR(std::fabs(plane.normal().z), std::sqrt(0.5), 1e-6);
    NaxMM::Array<float> weights(c.size() + 1);
    for (int id = 1; id <= c.size(); ++id)
        weights.set(id, id <= 5 ? 0.0f : 1.0f);
    ASSERT_TRUE(fitter_->fitQuadric(plane, side, nullptr, &weights));
    EXPECT_NEAR(plane.signedDistance(NaxVector(0.5, 0.0, 0.5)), 0.0, 1e-6);
    NaxMM::Array<float> none(c.size() + 1);
    Plane untouched(NaxVector(1, 0, 0), 5.0);
    EXPECT_FALSE(fitter_->fitQuadric(untouched, side, normals.get(), &none));
    EXPECT_EQ(untouched.d, 5.0);
}

TEST_F(StandInNbhdTest, RefinedPlanesAreTangentPlanesAtThePointsFoot) {
    // A noise-free sphere; the neighbourhood centred on one point, the
    // planes refined for members away from the centre, where the plane of
    // the whole neighbourhood is tilted against their own tangent plane.
    const double r = 1.0;
    const Cloud c = nbhdSphere(20000, r);
    index(c, 0.12);
    const double cosOneDegree = std::cos(M_PI / 180.0);
    int tried = 0;
    for (int centre : {1, 4000, 9999, 15000}) {
        ASSERT_GT(nbhd_->centre(centre), 30);
        Plane fitted;
        ASSERT_TRUE(fitter_->fitPlane(fitted, 0));
        for (int j = nbhd_->count(); j > nbhd_->count() - 3; --j) {
            const int member = nbhd_->member(j);
            const double* p = c.at(member);
            const NaxVector truth(p[0] / r, p[1] / r, p[2] / r);
            const NaxVector fittedNormal(fitted.a, fitted.b, fitted.c);
            EXPECT_LT(std::fabs(dot(fittedNormal, truth)), std::cos(2.0 * M_PI / 180.0))
                << "the neighbourhood's plane is visibly tilted at its edge";
            for (bool wide : {false, true}) {
                Plane plane = fitted;
                ASSERT_TRUE(wide ? fitter_->refineWide(plane, member, 0, 0)
                                 : fitter_->refine(plane, member));
                const NaxVector n(plane.a, plane.b, plane.c);
                EXPECT_NEAR(std::sqrt(dot(n, n)), 1.0, 1e-12);
                EXPECT_GT(dot(n, fittedNormal), 0.0) << "on the side of the given plane";
                EXPECT_GT(std::fabs(dot(n, truth)), cosOneDegree) << member << " wide " << wide;
                const double distance = plane.a * p[0] + plane.b * p[1] + plane.c * p[2] - plane.d;
                EXPECT_LT(std::fabs(distance), 1e-4) << "through the point";
                ++tried;
            }
        }
    }
    EXPECT_EQ(tried, 24);

    // Failures leave the plane as it was.
    Plane plane(NaxVector(0, 0, 1), 0.5);
    Plane zero;
    EXPECT_FALSE(fitter_->refine(zero, 1)) << "a plane without a normal";
    EXPECT_FALSE(fitter_->refine(plane, 0)) << "no point";
    EXPECT_EQ(plane.d, 0.5);
    std::unique_ptr<INbhd> unbound = lookUpNew<INbhd>();
    EXPECT_FALSE(unbound->refineWide(plane, 1, 0, 0));
}

TEST_F(StandInNbhdTest, AnOrientationReferenceTurnsTheCurrentFit) {
    const Cloud c = nbhdSphere(2000, 1.0);
    index(c, 0.3);
    ASSERT_GT(nbhd_->centre(7), 5);
    NaxVector before[3];
    ASSERT_TRUE(fitter_->axes(before));
    const float against[3] = {static_cast<float>(-before[0].x), static_cast<float>(-before[0].y),
                              static_cast<float>(-before[0].z)};
    ASSERT_TRUE(fitter_->setNormal(against, 0));
    NaxVector after[3];
    ASSERT_TRUE(fitter_->axes(after));
    EXPECT_EQ(after[0].x, -before[0].x);
    EXPECT_EQ(after[1].y, -before[1].y);
    EXPECT_EQ(after[2].z, before[2].z) << "the frame stays right-handed";
    NaxVector normal;
    fitter_->normal(normal);
    EXPECT_EQ(normal.z, -before[0].z);
    const float along[3] = {static_cast<float>(before[0].x), 0, 0};
    if (before[0].x != 0.0) {
        ASSERT_TRUE(fitter_->setNormal(along, 0));
        fitter_->normal(normal);
        EXPECT_EQ(normal.z, before[0].z) << "turned back to agree";
    }
    const float zero[3] = {0, 0, 0};
    EXPECT_FALSE(fitter_->setNormal(zero, 0));
    EXPECT_FALSE(fitter_->setNormal(nullptr, 0));
    // A new centring fits anew under the sign rule.
    ASSERT_TRUE(fitter_->setNormal(against, 0));
    nbhd_->centre(8);
    nbhd_->centre(7);
    fitter_->normal(normal);
    EXPECT_EQ(normal.x, before[0].x);
}

}  // namespace
