#pragma once
// The stand-in host's locator (IComplex0D_Locator) and its neighbourhood
// (IComplex0D_Locator::Nbhd): a PointIndex over the live points of a point
// set, or of a selection of them, in model units. Made anew on every look-up
// of "IComplex0D_Locator" and of "IComplex0D_Locator::Nbhd" (count 0, owned
// by the caller).

#include <memory>

#include "host/search/point_index.h"
#include "host/search/stand_in_point_list.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"

class StandInLocator : public virtual IComplex0D_Locator {
public:
    static constexpr const char kClassName[] = "StandInLocator";

    StandInLocator();
    StandInLocator(const StandInLocator&) = delete;
    StandInLocator& operator=(const StandInLocator&) = delete;
    ~StandInLocator() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(IComplex0D* set, const BitVector* selection) override;
    bool configure(int candidates) override;
    bool radiusForCount(int k, double* radius, int samples) override;
    bool findCounterpart(const double* point, const double* normal, double matchDistance,
                         double searchRadius, double* position, int* index) override;
    void releaseMemory() override;

    const PointIndex& index() const { return index_; }
    bool isConfigured() const { return configured_; }
    int candidates() const { return candidates_; }

    static INaxUnknown* create(void** iface);

private:
    IComplex0D* set_ = nullptr;
    std::unique_ptr<BitVector> selection_;  // a copy of the one bound
    PointIndex index_;
    int candidates_ = 16;
    bool configured_ = false;
};

class StandInLocatorNbhd : public StandInPointList, public virtual IComplex0D_Locator::Nbhd {
public:
    static constexpr const char kClassName[] = "StandInLocatorNbhd";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(IComplex0D_Locator* locator, double radius) override;
    void setRadius(double radius) override { setSearchRadius(radius); }

    static INaxUnknown* create(void** iface);
};
