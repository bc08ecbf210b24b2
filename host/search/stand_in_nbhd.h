#pragma once
// The stand-in host's local fitter (INbhd, whose header says what every fit
// value means), bound to one of the host's point lists. It keeps the fit of
// the list's entries until the list changes (the list's version), so asking
// for the normal, the score and the axes of one neighbourhood fits once.
//
// It also answers "IPtStarNbhd" as a point neighbourhood's companion: the
// star ring of host/search/star_ring.h over the index of the bound list.
//
// Every look-up of "INbhd" makes a new fitter (count 0).

#include <vector>

#include "host/search/local_fit.h"
#include "host_api/inbhd.h"
#include "host_api/ipt_star_nbhd.h"

class StandInPointList;

class StandInNbhd : public virtual INbhd, public virtual IPtStarNbhd {
public:
    static constexpr const char kClassName[] = "StandInNbhd";

    StandInNbhd() = default;
    StandInNbhd(const StandInNbhd&) = delete;
    StandInNbhd& operator=(const StandInNbhd&) = delete;
    ~StandInNbhd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // INbhd
    bool bind(IPtList* list) override;
    bool fitPlaneNear(Plane& plane, int point, int maxPoints) override;
    bool fitPlane(Plane& plane, int flag) override;
    double fit(NaxVector& normal, const RealPArray* data) override;
    int check(Plane* plane) override;
    bool refine(Plane& plane, int point) override;
    bool refineWide(Plane& plane, int point, int flag1, int flag2) override;
    int score() override;
    double valueAt(int point, double* foot, int reserved1, int reserved2, int reserved3) override;
    double curvatureAt(int point, const Plane* plane, double* k1, double* k2) override;
    bool setNormal(const float* normal, int flag) override;
    bool normal(NaxVector& normal) override;
    NaxVector normalOf(int point) override;
    bool axes(NaxVector* axes) override;
    bool origin(NaxVector& origin) override;
    bool evaluate() override;
    bool spreadValues(double* values) override;
    bool principalDirections(int point, NaxVector& first, NaxVector& second) override;
    int nbhdType(int query) const override { return query == 0 ? type_ : 0; }
    bool curvatureValues(const RealPArray* normals, double* values) override;
    bool prepareQuadric() override;
    bool fitQuadric(Plane& plane, int point, const RealPArray* normals,
                    const NaxMM::Array<float>* weights) override;
    double fit(Plane& plane, const RealPArray* normals, int flag) override;

    // IPtStarNbhd
    int build(int point, double innerRadius, double outerRadius, int flag, double limit) override;
    int fillFan(NaxMM::Array<IntPoint>* fan, int flag) override;
    int count() const override;
    int member(int j) const override;
    double value() const override { return starValue_; }

    // A new fitter with its INbhd interface in *iface (for the host's table).
    static INaxUnknown* create(void** iface);
    StandInPointList* boundList() const { return list_; }

    // The judgement of a fit (see INbhd::check).
    static int judge(const LocalFit& fit);

private:
    int type_ = 0;
    // The fit of the bound list's current entries (fitted when stale); null
    // when no list is bound.
    const LocalFit* currentFit();
    // Turns the current fit's normal and axes 0 and 1 to agree (dot product
    // not negative) with the reference direction.
    void orientCurrentFit(const double* reference);
    // refine and refineWide: the tangent plane of the height field over the
    // entries, in the frame of `plane` at the point's foot on it.
    bool tangentPlane(Plane& plane, int point, bool weighted);
    // The star ring of `point` at a radius in model units (empty when open
    // or under 3 points).
    bool findStar(int point, double radius, double limit);

    StandInPointList* list_ = nullptr;
    LocalFit fit_;
    bool fitValid_ = false;
    unsigned fitVersion_ = 0;
    int starCentre_ = 0;
    double starValue_ = 0.0;
    std::vector<int> star_;
    NeighbourList starSearch_;
};
