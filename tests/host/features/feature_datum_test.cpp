// Datums through the stand-in host's feature objects: each datum becomes a
// host feature and comes back as the same geometry; targets hand over their
// diameter, length and contact direction; the host makes features only for
// their class and interface; and an object the host made without a part
// the datum needs is released, not lost.

#include <gtest/gtest.h>

#include <memory>

#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "frame/query_context.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_coordinates.h"
#include "geometry/lum_datum_line_target.h"
#include "geometry/lum_datum_plane.h"
#include "geometry/lum_datum_point.h"
#include "geometry/lum_datum_point_target.h"
#include "host/features/stand_in_target_line.h"
#include "host/features/stand_in_target_point.h"
#include "host_api/inax_coordinate_system.h"
#include "host_api/inax_feature.h"
#include "host_api/inax_line.h"
#include "host_api/inax_plane.h"
#include "host_api/inax_point.h"
#include "host_api/inax_target_line.h"
#include "host_api/inax_target_point.h"
#include "support/host_fixture.h"

namespace {

class FeatureDatumTest : public HostTest {};

// The datum's feature, held by the test, and the datum built back from it.
std::unique_ptr<LumDatum> roundTrip(const LumDatum& datum, IPtr<INaxFeature>& feature) {
    feature = datum.createFeature();
    EXPECT_TRUE(feature);
    // EXPECT_TRUE records a failure but lets the function go on, so a null feature has to leave
    // here, before its count is read.
    if (!feature) return nullptr;
    EXPECT_EQ(feature.unknown()->refCount(), 1);  // handed over with count 0
    // The raw pointer from datumFromFeature belongs to the caller and goes straight into a
    // unique_ptr; the feature stays alive in the caller's IPtr.
    return std::unique_ptr<LumDatum>(datumFromFeature(feature.get()));
}

TEST_F(FeatureDatumTest, DatumsComeBackFromTheirFeatures) {
    LumDatumPlane cornered(NaxVector(0, 0, 3), NaxVector(1, 1, 2));
    // Four corners as x, y, z triples, going round a 4 by 3 rectangle. All have z = 2, so they lie
    // in the plane through (1, 1, 2) with its normal along z.
    const double corners[12] = {0, 0, 2, 4, 0, 2, 4, 3, 2, 0, 3, 2};
    cornered.setCorners(corners);
    // (0, 0.6, 0.8) has length 1, so the normal given here has length 2; this plane has no corners
    // set, unlike the one above.
    const LumDatumPlane bare(NaxVector(0, 0.6, 0.8) * 2.0, NaxVector(5, -1, 7));
    const LumDatumCoordinates system(Matrix4::translation(NaxVector(1, -2, 3)) *
                                     Matrix4::rotationAboutAxis(NaxVector(1, 2, 3), 0.7));
    const LumDatum* datums[] = {&cornered, &bare, &system};
    for (const LumDatum* d : datums) {
        SCOPED_TRACE(d->type());
        IPtr<INaxFeature> feature;
        std::unique_ptr<LumDatum> back = roundTrip(*d, feature);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->type(), d->type());
        // Starts away from zero, so the angle check below passes only if distance writes its
        // result.
        double angle = 1.0;
        EXPECT_NEAR(d->distance(*back, &angle), 0.0, 1e-12);
        EXPECT_NEAR(angle, 0.0, 1e-7);
    }

    const LumDatumAxis axis(NaxVector(0.5, -1, 2), NaxVector(3, 4, 5));
    IPtr<INaxFeature> lineFeature;
    std::unique_ptr<LumDatum> axisBack = roundTrip(axis, lineFeature);
    ASSERT_TRUE(axisBack);
    // The ends are compared one by one and exactly, which also fixes their order: a line that came
    // back reversed would fail.
    EXPECT_EQ(static_cast<LumDatumAxis&>(*axisBack).end(0), axis.end(0));
    EXPECT_EQ(static_cast<LumDatumAxis&>(*axisBack).end(1), axis.end(1));

    const LumDatumPoint point(1.25, -7, 1e6);
    IPtr<INaxFeature> pointFeature;
    std::unique_ptr<LumDatum> pointBack = roundTrip(point, pointFeature);
    ASSERT_TRUE(pointBack);
    EXPECT_EQ(static_cast<LumDatumPoint&>(*pointBack).position(), point.position());
}

TEST_F(FeatureDatumTest, TargetsHandOverTheirContact) {
    const LumDatumPointTarget pointTarget(NaxVector(1, 2, 3), NaxVector(0, 0, 1), 0.75, true);
    IPtr<INaxFeature> feature = pointTarget.createFeature();
    ASSERT_TRUE(feature);
    EXPECT_TRUE(feature->classId() == hostFeatureClassId(HostFeature::TargetPoint));
    void* found = nullptr;
    // Asking by class name yields the address of the StandInTargetPoint itself, which is what
    // makes the static_cast from void* below valid.
    feature->queryInterface(StandInTargetPoint::kClassName, &found, false);
    ASSERT_NE(found, nullptr);
    const auto* target = static_cast<StandInTargetPoint*>(found);
    // The datum was given 0.75 and the feature holds twice that: 2 * 0.75 = 1.5.
    EXPECT_EQ(target->diameter(), 1.5);
    EXPECT_EQ(target->normal(), NaxVector(0, 0, 1));
    EXPECT_EQ(target->where(), NaxVector(1, 2, 3));
    // A target point is a point to datumFromFeature only by its own class.
    EXPECT_EQ(datumFromFeature(feature.get()), nullptr);

    LumDatumLineTarget lineTarget(NaxVector(1, 0, 0), NaxVector(0, 0, 1), NaxVector(0, 1, 0), 0.25);
    lineTarget.setHalfLength(3.0);
    lineTarget.setHostSetting(7);
    IPtr<INaxFeature> lineFeature = lineTarget.createFeature();
    ASSERT_TRUE(lineFeature);
    found = nullptr;
    lineFeature->queryInterface(StandInTargetLine::kClassName, &found, false);
    ASSERT_NE(found, nullptr);
    const auto* line = static_cast<StandInTargetLine*>(found);
    // The sizes double on the way: 0.25 becomes a diameter of 0.5 and the half length 3 a length
    // of 6. The contact direction is turned round, from (0, 1, 0) to (0, -1, 0).
    EXPECT_EQ(line->diameter(), 0.5);
    EXPECT_EQ(line->length(), 6.0);
    EXPECT_EQ(line->contactDirection(), NaxVector(0, -1, 0));
    EXPECT_EQ(line->axisPoint(), NaxVector(1, 0, 0));
    EXPECT_EQ(line->setting(), 7);
    // The ends lie half a length to either side of the axis point (1, 0, 0) along z, the lower one
    // first: z = -3 and z = 3.
    EXPECT_EQ(line->end(0), NaxVector(1, 0, -3));
    EXPECT_EQ(line->end(1), NaxVector(1, 0, 3));
}

// Makes the row's feature as the datums do and checks what it answers.
template <class I>
void checkRow(HostFeature row, const char* alsoAnswers) {
    const int i = static_cast<int>(row);
    SCOPED_TRACE(hostFeatureInterfaceName(i));
    void* out = nullptr;
    const LumCString name = LumCString::borrowed(I::kInterfaceName);
    ASSERT_EQ(createHostObject(&hostFeatureClassId(row), &name, &out), 1);
    ASSERT_NE(out, nullptr);
    IPtr<I> held(static_cast<I*>(out));
    EXPECT_EQ(held.unknown()->refCount(), 1);
    void* feature = nullptr;
    held->queryInterface(INaxFeature::kInterfaceName, &feature, false);
    ASSERT_NE(feature, nullptr);
    EXPECT_TRUE(static_cast<INaxFeature*>(feature)->classId() == hostFeatureClassId(row));
    if (alsoAnswers) {
        void* part = nullptr;
        held->queryInterface(alsoAnswers, &part, false);
        EXPECT_NE(part, nullptr);
    }
    // Another interface name for the class, or another class: nothing made.
    const LumCString other = LumCString::borrowed(i == 0 ? "INaxLine" : "INaxPlane");
    // The wrong name is "INaxLine" for row 0 and "INaxPlane" for the others, so that it differs
    // from the row's own. A refusal returns 0 and leaves the pointer null.
    void* none = nullptr;
    EXPECT_EQ(createHostObject(&hostFeatureClassId(row), &other, &none), 0);
    EXPECT_EQ(none, nullptr);
}

TEST_F(FeatureDatumTest, TheHostMakesFeaturesForTheirClassAndInterface) {
    checkRow<INaxPlane>(HostFeature::Plane, nullptr);
    checkRow<INaxLine>(HostFeature::Line, nullptr);
    checkRow<INaxPoint>(HostFeature::Point, nullptr);
    // A target also answers the plain interface of its geometry, here the line and in the next row
    // the point.
    checkRow<INaxTargetLine>(HostFeature::TargetLine, "INaxLine");
    checkRow<INaxTargetPoint>(HostFeature::TargetPoint, "INaxPoint");
    checkRow<INaxCoordinateSystem>(HostFeature::CoordinateSystem, nullptr);
    // A known interface name does not help when the class id is unknown.
    const NaxID unknown(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    const LumCString name = LumCString::borrowed("INaxPlane");
    void* out = nullptr;
    EXPECT_EQ(createHostObject(&unknown, &name, &out), 0);
    EXPECT_EQ(out, nullptr);
    // Index 6 answers the general feature interface; 7 is past the end and gives null instead of a
    // name.
    EXPECT_STREQ(hostFeatureInterfaceName(6), "INaxFeature");
    EXPECT_EQ(hostFeatureInterfaceName(7), nullptr);
    // Compared with the written ids, because a changed id would go unnoticed wherever the host and
    // the datums share the same table.
    EXPECT_TRUE(hostFeatureClassId(HostFeature::Point) ==
                NaxID::fromText("{d35c98ce-0397-4b42-ab8c-8f9c0b5c1aa6}"));
    EXPECT_TRUE(hostFeatureClassId(HostFeature::CoordinateSystem) ==
                NaxID::fromText("{792915d6-df7a-4b9c-b389-ba435c9b3d0d}"));
}

// ---- a host whose objects lack parts -------------------------------------------------

int gDestroyed = 0;

// A target point without the "INaxPoint" part.
class TargetOnly : public virtual INaxTargetPoint {
public:
    // The count is how the test sees that a rejected object was destroyed, since createFeature
    // returns just null.
    ~TargetOnly() override { ++gDestroyed; }
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "TargetOnly") ||
               matchInterfaceName(name, context, static_cast<INaxTargetPoint*>(this),
                                  INaxTargetPoint::kInterfaceName);
    }
    const char* className() const override { return "TargetOnly"; }
    void setNormal(const NaxVector&) override {}
    void setDiameter(double) override {}
};

// A point without the "INaxFeature" part.
class PointOnly : public virtual INaxPoint {
public:
    ~PointOnly() override { ++gDestroyed; }
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "PointOnly") ||
               matchInterfaceName(name, context, static_cast<INaxPoint*>(this),
                                  INaxPoint::kInterfaceName);
    }
    const char* className() const override { return "PointOnly"; }
    void setPosition(const double*) override {}
    void position(double* xyz) const override { xyz[0] = xyz[1] = xyz[2] = 0; }
};

// Chooses by class id alone and ignores the interface name. It returns 1 with a new object of
// count 0, cast to its interface before it becomes a void pointer, or 0 with the out pointer
// untouched.
class LackingHost : public StandInHost {
public:
    int createInstance(const NaxID* classId, const LumCString*, void** out) override {
        if (*classId == hostFeatureClassId(HostFeature::TargetPoint)) {
            *out = static_cast<INaxTargetPoint*>(new TargetOnly);
            return 1;
        }
        if (*classId == hostFeatureClassId(HostFeature::Point)) {
            *out = static_cast<INaxPoint*>(new PointOnly);
            return 1;
        }
        return 0;
    }
};

// Uses no fixture, because the first check needs a process without a host. Cached lookups are
// reset before the hook is set, so nothing found without a host lingers, and again at the end,
// before the local host goes away.
TEST(FeatureReleaseTest, ObjectsWithoutTheNeededPartAreReleased) {
    EXPECT_EQ(LumDatumPoint(1, 2, 3).createFeature(), nullptr);  // no host at all
    LackingHost host;
    module_seam::resetCachedLookups();
    module_seam::setHostHook(&host);
    gDestroyed = 0;
    // The host does make a TargetOnly, but it lacks the point part, so the datum gives up and the
    // object must be destroyed: the count goes from 0 to 1. The PointOnly below, without the
    // feature part, brings it to 2.
    EXPECT_EQ(LumDatumPointTarget().createFeature(), nullptr);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(LumDatumPoint(1, 2, 3).createFeature(), nullptr);
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_EQ(LumDatumAxis().createFeature(), nullptr);  // the host makes no line
    module_seam::resetCachedLookups();
    module_seam::clearHostHook();
}

}  // namespace
