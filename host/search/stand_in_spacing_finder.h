#pragma once
// The stand-in host's spacing estimate (IPointSpacingFinder): the mean
// distance from a point to its nearest other live point, over a sample of
// at most SpacingEstimate::kSamples live points taken at a fixed stride
// through the point numbers (so the same points give the same answer).
// Deleted points and points with a coordinate that is not finite take no
// part. 0 with fewer than two such points. SpacingEstimate finds it in one
// pass over the points, without an index over all of them, on the threads
// the module's thread count allows; a command asks for it at every start.
//
// The estimate reports its progress through the point object's progress
// settings ("INaxProgressObject"), as the caller set them; when a report
// answers false (the user cancelled) it stops at once and answers 0.
// Each look-up of "IPointSpacingFinder" makes a new finder.

#include "host_api/ipoint_spacing_finder.h"

class StandInSpacingFinder : public virtual IPointSpacingFinder {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInSpacingFinder"; }

    // The host's answer to a look-up (count 0, interface in *iface).
    static INaxUnknown* create(void** iface);

    void setPoints(INaxPoints* points) override { points_ = points; }
    double spacing(int mode) override;

private:
    INaxPoints* points_ = nullptr;  // borrowed
};
