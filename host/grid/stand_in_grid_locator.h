#pragma once
// The stand-in host's scan locators and their calculator.
//
// StandInGridLocator (INaxGridLocator) only knows its kind: the scans use
// it to say whether they map positions around a centre (kind 1) or along
// one direction (kind 2).
//
// StandInGridLocatorCalculator ("IGrid_LocatorCalculator") gives a stand-in
// scan seen along one direction its planar locators (kind 2), and any scan
// the planes of its grid lines (kind 0, StandInScan::makeLinePlanes). Every other
// request answers false, so that a scan seen from a centre keeps its
// spherical locators and the grid algorithms keep taking each point's
// direction from the centre.

#include "frame/query_context.h"
#include "host_api/igrid_locator_calculator.h"
#include "host_api/inax_grid_locator.h"

class StandInGridLocator : public virtual INaxGridLocator {
public:
    explicit StandInGridLocator(int kind) : kind_(kind) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInGridLocator"; }

    int kind() override { return kind_; }

private:
    int kind_;
};

class StandInGridLocatorCalculator : public virtual IGrid_LocatorCalculator {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInGridLocatorCalculator"; }

    bool setScan(IScan* scan) override;
    bool compute(int kind) override;

private:
    IScan* scan_ = nullptr;  // not owned
};
