/*
 * Stands in for the search and fitting services so that a test decides every neighbour count and
 * fit value itself. An octree built from a point set hands out neighbourhood lists; centring a
 * list looks up its count, and a fitter bound to that list looks up its value by the list's first
 * member. All of these lookups go through one shared FakeWorld, which also records the calls a
 * test may want to check. The fixture resets that state before each test, so a test sets its
 * values afterwards and registers the fakes before the code under test asks for them.
 */
#pragma once
// Test doubles for the modifier tests: a point set over given arrays, and an
// octree, point neighbourhood and fitter whose answers a test sets through
// FakeWorld (neighbour counts and fit values per point), so that the
// modifier base's own arithmetic can be checked with chosen values. Also a
// fixture with the paged memory and colour services, and a progress sink
// that cancels inside a window of fractions.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/inax_progress_object.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host/points/stand_in_real_p_array_factory.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_progress.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace modifier_fakes {

// A point set over the caller's arrays; answers "INaxProgressObject" too
// unless told not to.
class FakePointSet : public INaxProgressObject, public virtual IComplex0D {
public:
    // The casts matter because the class has several bases: the pointer handed out must be that of
    // the base asked for, and its address can differ from this. The flag counts only for the
    // progress interface.
    bool queryInterface(const char* name, void* context, bool flag) override {
        return queryInterfaceClass(name, context, this, "FakePointSet") ||
               matchInterfaceName(name, context, static_cast<IComplex0D*>(this),
                                  IComplex0D::kInterfaceName) ||
               (answerProgress && INaxProgressObject::queryInterface(
                                      name, context, static_cast<INaxProgressObject*>(this), flag));
    }
    const char* className() const override { return "FakePointSet"; }

    // Null points are refused before any field changes, so an earlier init stays in force. The
    // arrays are kept as bare pointers and nothing here frees them, so the caller keeps them alive
    // as long as the set is used.
    bool init(RealPArray* p, BitVector* e, RealPArray* n, int) override {
        if (!p) return false;
        points_ = p;
        exclusion_ = e ? e : &own_;
        normals_ = n;
        return true;
    }
    RealPArray* points() const override { return points_; }
    RealPArray* writablePoints() override { return points_; }
    RealPArray* normals() const override { return normals_; }
    RealPArray* writableNormals() override { return normals_; }
    BitVector* exclusion() const override { return exclusion_; }
    BitVector* writableExclusion() override { return exclusion_; }
    INaxScanLineArray* scanLines() const override { return nullptr; }
    INaxScanLineArray* writableScanLines() override { return nullptr; }
    bool hasNormals() const override { return normals_ != nullptr; }
    int notifyNormalsChanged(int) override { return 0; }
    const RealPArray* orientation() const override { return nullptr; }
    void releaseMemory() override {}
    void setScanLines(INaxScanLineArray*) override {}  // a set without lines

    // Cleared, the set no longer answers for progress by name, though it still derives from that
    // interface.
    bool answerProgress = true;

private:
    RealPArray* points_ = nullptr;
    RealPArray* normals_ = nullptr;
    BitVector* exclusion_ = nullptr;
    // Used when init gets no exclusion vector, so exclusion() is not null after a successful init.
    BitVector own_{10};
};

// What the fake octree, neighbourhoods and fitters answer, set by a test.
struct FakeWorld {
    std::map<int, int> neighbours;  // neighbour count per centre (default 10)
    std::map<int, double> values;   // fit value per centre (default 0)
    int check = 1;                  // what INbhd::check answers
    // The normal that fit() hands back, and the normal of the plane that check() writes.
    NaxVector fitted{0.0, 0.0, 1.0};
    double unitScale = 0.5;
    // Two entries per build: builds with (16, 0) and then (16, 1) leave 16, 0, 16, 1.
    std::vector<int> builds;  // keyBits of every build, then allPoints
    // The selection pointer of the latest radiiForCounts call, kept for comparison by address.
    const BitVector* radiiSelection = nullptr;
    std::vector<const RealPArray*> fitData;  // the data every fit was given
    // Only isResident() reads this; makeResident() and pageOut() leave it as the test set it.
    bool resident = true;
    // Counts makeResident() and pageOut() together, so one call of each gives 2.
    int residencyCalls = 0;
    int octrees = 0;  // live fake octrees

    // The factories take no settings, so every fake reaches the test's values through this one
    // instance.
    static FakeWorld& get() {
        static FakeWorld world;
        return world;
    }
    // Assigns a fresh object, so octrees returns to 0 as well. Call it with no fake octree alive,
    // or the later destructor takes the count to -1.
    void reset() { get() = FakeWorld(); }
};

class FakeOctree;

class FakeList : public virtual IPtNbhd {
public:
    // Keeps a plain pointer to the octree, which must therefore outlive the list whenever its fit
    // data is read.
    class Data : public IPtNbhd::FitData {
    public:
        explicit Data(FakeOctree* octree) : octree_(octree) {}
        const RealPArray* data(int mode) const override;

    private:
        FakeOctree* octree_;
    };

    FakeList(FakeOctree* octree, int radius) : radius_(radius), data_(octree) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "FakeList") ||
               matchInterfaceName(name, context, static_cast<IPtNbhd*>(this),
                                  IPtNbhd::kInterfaceName) ||
               matchInterfaceName(name, context, static_cast<IPtList*>(this),
                                  IPtList::kInterfaceName);
    }
    const char* className() const override { return "FakeList"; }

    // Uses find rather than operator[], so that asking about a point adds no entry to the test's
    // map. With neighbours = {{5, 2}}, centring on 5 gives 2 and centring on 6 gives 10.
    int centre(int point) override {
        centre_ = point;
        auto& counts = FakeWorld::get().neighbours;
        const auto it = counts.find(point);
        count_ = it == counts.end() ? 10 : it->second;
        return count_;
    }
    int count() const override { return count_; }
    // Only member 1 is real: it is the centre, and FakeFitter::fit uses it as the key for its
    // value. Every other index gives 0, whatever count() says.
    int member(int j) const override { return j == 1 ? centre_ : 0; }
    // This and the other narrowing calls drop nothing, so the count set by the test reaches the
    // caller unchanged.
    int prepareFit(int) override { return count_; }
    int keepNearest(int, double, const RealPArray*) override { return count_; }
    int dropPoints(const BitVector*, int) override { return count_; }
    // Ignored: radius() keeps the value the list was created with.
    void setRadius(double) override {}
    double radius() const override { return radius_; }
    FitData* fitData() override { return &data_; }
    INbhd* companion() override { return nullptr; }
    // A free position has no point number, so the count is 0 and a following fit looks up key 0.
    int centreAt(const double*) override {
        centre_ = 0;
        count_ = 0;
        return 0;
    }
    int restrictByNormals(const RealPArray*, double) override { return count_; }

    int intRadius() const { return radius_; }

private:
    int radius_;
    int centre_ = 0;
    int count_ = 0;
    Data data_;
};

class FakeOctree : public virtual IOctree {
public:
    FakeOctree() { ++FakeWorld::get().octrees; }
    ~FakeOctree() override { --FakeWorld::get().octrees; }
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "FakeOctree") ||
               matchInterfaceName(name, context, static_cast<IOctree*>(this),
                                  IOctree::kInterfaceName);
    }
    const char* className() const override { return "FakeOctree"; }

    // The call is recorded before the set is looked at, so a failed build shows up in builds too.
    // It fails for a null set or one without points.
    bool build(IComplex0D* set, int keyBits, int allPoints) override {
        FakeWorld::get().builds.push_back(keyBits);
        FakeWorld::get().builds.push_back(allPoints);
        points_ = set ? set->points() : nullptr;
        return points_ != nullptr;
    }
    // Each radius is ten times its count, so a count of 8 gives 80 and a test can tell from a
    // radius which count it came from. All four output pointers are written and must not be null.
    bool radiiForCounts(const BitVector* selection, int k0, int* r0, int k1, int* r1, int k2,
                        int* r2, int k3, int* r3) override {
        FakeWorld::get().radiiSelection = selection;
        *r0 = 10 * k0;
        *r1 = 10 * k1;
        *r2 = 10 * k2;
        *r3 = 10 * k3;
        return true;
    }
    RealPArray* points() const override { return points_; }
    RealPArray* normals() override { return &normals_; }
    int pointCount() const override { return points_ ? points_->size() : 0; }
    NaxMM::Array<float>* curvatureArray() override { return &curvature_; }
    RealPArray* vectorArray() override { return &vectors_; }
    double unitScale() const override { return FakeWorld::get().unitScale; }
    double length() const override { return 1.0; }
    // The cell queries all answer -1; neighbours come from FakeList alone.
    int cellCode(int) const override { return -1; }
    int firstInCell(int) const override { return -1; }
    int pointAt(int) const override { return -1; }
    int pairedCell(int) const override { return -1; }
    int stepDown0(int) const override { return -1; }
    int stepUp0(int) const override { return -1; }
    int stepDown1(int) const override { return -1; }
    int stepUp1(int) const override { return -1; }
    int stepDown2(int) const override { return -1; }
    int stepUp2(int) const override { return -1; }
    // The octree owns this list and holds one at a time: the next call destroys the previous list,
    // and pointers to it dangle.
    IPtNbhd* neighbourhood(int radius) override {
        own_ = std::make_unique<FakeList>(this, radius);
        return own_.get();
    }
    // Unlike neighbourhood(), the octree keeps no pointer to this list, so it stays valid across
    // further calls and its release falls to the receiver.
    IPtNbhd* newPointNeighbourhood(int radius) override { return new FakeList(this, radius); }
    bool makeResident() override {
        ++FakeWorld::get().residencyCalls;
        return true;
    }
    int pageOut() override {
        ++FakeWorld::get().residencyCalls;
        return 7;
    }
    bool isResident() const override { return FakeWorld::get().resident; }

    // The interface goes out as IOctree* through void*, so the receiver must read it back as
    // exactly that type.
    static INaxUnknown* create(void** iface) {
        auto* octree = new FakeOctree;
        *iface = static_cast<IOctree*>(octree);
        return octree;
    }

private:
    RealPArray* points_ = nullptr;
    FloatPArray normals_;
    FloatPArray vectors_;
    NaxMM::Array<float> curvature_;
    std::unique_ptr<FakeList> own_;
};

// Defined down here because it needs the complete FakeOctree. Modes 2 and 3 give two distinct
// arrays, so the pointers in FakeWorld::fitData show which mode a fit was given; other modes give
// null.
inline const RealPArray* FakeList::Data::data(int mode) const {
    if (mode == 2) return octree_->vectorArray();
    if (mode == 3) return octree_->normals();
    return nullptr;
}

// A fitter answering the values of FakeWorld for the bound list's centre.
class FakeFitter : public virtual INbhd {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "FakeFitter") ||
               matchInterfaceName(name, context, static_cast<INbhd*>(this), INbhd::kInterfaceName);
    }
    const char* className() const override { return "FakeFitter"; }

    // Keeps only the pointer, so the list must live until the last fit. Centring it again
    // afterwards needs no new bind, since fit() asks for the centre each time.
    bool bind(IPtList* list) override {
        list_ = list;
        return true;
    }
    bool fitPlaneNear(Plane&, int, int) override { return false; }
    bool fitPlane(Plane&, int) override { return false; }
    // With values = {{5, 0.25}} and the list centred on 5 this returns 0.25; a centre without an
    // entry gives 0. With no list bound the key is 0. The other fit overload neither records its
    // data nor reads values.
    double fit(NaxVector& normal, const RealPArray* data) override {
        FakeWorld& world = FakeWorld::get();
        world.fitData.push_back(data);
        normal = world.fitted;
        const auto it = world.values.find(list_ ? list_->member(1) : 0);
        return it == world.values.end() ? 0.0 : it->second;
    }
    // The plane is written whatever the answer, so a test can pair a chosen plane with any check
    // value.
    int check(Plane* plane) override {
        if (plane) *plane = Plane(FakeWorld::get().fitted, 0.0);
        return FakeWorld::get().check;
    }
    // The plane is overwritten even when the answer is false. Its normal along x differs from the
    // default fitted normal along z, which shows whether a caller took the refined plane.
    bool refine(Plane& plane, int) override {
        plane = Plane(NaxVector(1.0, 0.0, 0.0), 0.0);
        return refineAnswer;
    }
    bool refineWide(Plane&, int, int, int) override { return false; }
    int score() override { return 0; }
    double valueAt(int, double*, int, int, int) override { return 0.0; }
    double curvatureAt(int, const Plane*, double*, double*) override { return 0.0; }
    bool setNormal(const float*, int) override { return false; }
    bool normal(NaxVector& n) override {
        n = NaxVector();
        return false;
    }
    NaxVector normalOf(int) override { return {}; }
    bool axes(NaxVector*) override { return false; }
    bool origin(NaxVector&) override { return false; }
    bool evaluate() override { return false; }
    // Writes three zeros although it answers false, so the array needs room for three values.
    bool spreadValues(double* values) override {
        values[0] = values[1] = values[2] = 0.0;
        return false;
    }
    bool principalDirections(int, NaxVector& first, NaxVector& second) override {
        first.setZero();
        second.setZero();
        return false;
    }
    int nbhdType(int) const override { return 0; }
    bool curvatureValues(const RealPArray*, double* values) override {
        return spreadValues(values);
    }
    bool prepareQuadric() override { return false; }
    bool fitQuadric(Plane&, int, const RealPArray*, const NaxMM::Array<float>*) override {
        return false;
    }
    double fit(Plane&, const RealPArray*, int) override { return 0.0; }

    static INaxUnknown* create(void** iface) {
        auto* fitter = new FakeFitter;
        *iface = static_cast<INbhd*>(fitter);
        return fitter;
    }

    // Belongs to the single fitter, not to FakeWorld, so FakeWorld::reset() does not touch it.
    bool refineAnswer = true;

private:
    IPtList* list_ = nullptr;
};

inline INaxUnknown* newFakePointSet(void** iface) {
    auto* set = new FakePointSet;
    *iface = static_cast<IComplex0D*>(set);
    return set;
}

// A progress sink that answers "cancel" to every update inside (lo, hi)
// and to every poll after that.
class CancelWindow : public virtual INaxProgress {
public:
    CancelWindow(float lo, float hi) : lo_(lo), hi_(hi) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "CancelWindow") ||
               matchInterfaceName(name, context, static_cast<INaxProgress*>(this),
                                  INaxProgress::kInterfaceName);
    }
    const char* className() const override { return "CancelWindow"; }
    // Both ends are exclusive, and the cancel flag stays set. With a window of (0.2, 0.4), 0.2
    // continues, 0.3 cancels, and a later 0.5 returns true again while isCancelled() still answers
    // true.
    bool update(float fraction) override {
        std::lock_guard lock(mutex_);
        updates_.push_back(fraction);
        if (fraction > lo_ && fraction < hi_) cancelled_ = true;
        return !(fraction > lo_ && fraction < hi_);
    }
    bool isCancelled() override {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }
    // Does nothing, so neither the recorded fractions nor a cancellation are lost when the code
    // under test resets its progress.
    void reset() override {}
    bool query3() override { return false; }
    void notify4() override {}
    void notify5() override {}
    void notify6(int, int) override {}
    void notify7(int) override {}
    void notify8(int, int) override {}
    LumWString text() override { return LumWString(); }

    // Returns a copy made under the lock, so a test can walk it while updates still arrive.
    std::vector<float> updates() const {
        std::lock_guard lock(mutex_);
        return updates_;
    }
    bool cancelled() const {
        std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    float lo_;
    float hi_;
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::vector<float> updates_;
    bool cancelled_ = false;
};

}  // namespace modifier_fakes

// The stand-in host with paged memory and the colour store.
class ModifierTest : public PagedTest {
protected:
    // The base comes first because the services are added to its host. If adding them fails,
    // ASSERT_TRUE leaves at once and the test body does not run.
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addPointArrayServices(host()));
        modifier_fakes::FakeWorld::get().reset();
    }
    // Turns every recorded assertion into a test failure, before the base is torn down.
    // ADD_FAILURE does not return, so all reports are listed and the base teardown still runs.
    void TearDown() override {
        for (const auto& report : asserts().reports())
            ADD_FAILURE() << "assertion " << report.expression << " (" << report.file << ":"
                          << report.line << ")";
        PagedTest::TearDown();
    }

    // Offers the fake octree, fitter and point set for their names.
    void useFakeSearch() {
        // Only registers the factories; objects are made when a service is requested. SetUp does
        // not call this, so a test that needs no fake search simply leaves it out.
        host().addServiceFactory(IOctree::kInterfaceName, &modifier_fakes::FakeOctree::create);
        host().addServiceFactory(INbhd::kInterfaceName, &modifier_fakes::FakeFitter::create);
        host().addServiceFactory(IComplex0D::kInterfaceName, &modifier_fakes::newFakePointSet);
    }
};
