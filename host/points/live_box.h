#pragma once
// The box of the live (not deleted) points of point objects, its largest
// side and its diagonal: the lengths the host's command container gives
// commands as its measures, so that a spacing typed by a user is scaled by
// them.

#include <vector>

class INaxPoints;

struct LiveBox {
    double low[3];
    double high[3];
    int points = 0;  // live points with finite coordinates inside it

    // The largest side; 0 without points.
    double largestSide() const;
    // The length of the diagonal; 0 without points.
    double diagonal() const;
};

// Over the live points of every object (null objects are skipped). Points
// with a coordinate that is not finite are left out.
LiveBox liveBoxOf(const std::vector<INaxPoints*>& objects);
