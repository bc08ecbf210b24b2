#pragma once
// The spherical locators of a stand-in scan seen from a centre: its
// angular grid ("INaxGridLocatorSphere", kind 1 as "INaxGridLocator").
//
// A file of such a scan carries no table of the scanner's angles, so the
// stand-in measures them from the points (measureSphereAngles): the azimuth
// of a grid column is the circular mean of the azimuths of its points with
// data, the elevation of a grid row the mean of their elevations, both seen
// from the scanner in its own frame (centre and axes). Columns are unwrapped
// in order so that no two neighbours differ by a full turn. A column or row
// without points takes its angle by linear interpolation between the
// nearest measured ones, and beyond the first or last measured one by
// their mean step (the one measured angle when there is only one; 0 when
// none is).
//
// The tables are measured when first asked and kept until the scan's cells
// or points with data change (the scan's cell map is rebuilt): points moved
// in place without a notice leave the scanner's angles as they were. The
// two locators of a scan share one table (SphereAngleCache); a locator that
// outlives its scan answers count 0, angle 0 and locate (0, 0, 0).

#include <memory>
#include <vector>

#include "geometry/matrix4.h"
#include "host/grid/stand_in_grid_locator.h"
#include "host_api/inax_grid_locator_sphere.h"

class BitVector;
class INaxGridArray;
class IRealPArray;
class StandInScan;

// The angles of a scan's grid, in radians: azimuths[c - 1] of column c,
// elevations[r - 1] of row r, for the columns and rows 1 up to the last one
// that holds a point with data.
struct SphereAngles {
    std::vector<double> azimuths;
    std::vector<double> elevations;
};

// Measures the angles of the points with data (`data`) of a grid seen from
// `centre` with the scanner's axes `axes` (columns x, y, z). Cells below
// row or column 1 take no part.
SphereAngles measureSphereAngles(const IRealPArray& positions, const INaxGridArray& grid,
                                 const BitVector& data, const NaxVector& centre,
                                 const Matrix4& axes);

// One scan's angle tables, measured on demand, shared by its two locators.
class SphereAngleCache {
public:
    explicit SphereAngleCache(StandInScan* scan) : scan_(scan) {}
    // The scan goes: from now on the tables are empty.
    void detach() { scan_ = nullptr; }
    StandInScan* scan() const { return scan_; }
    // The tables of the scan as it is now.
    const SphereAngles& angles();

private:
    StandInScan* scan_;  // not owned: the scan owns its locators
    SphereAngles angles_;
    int stamp_ = -1;  // the scan's cell map the tables were measured on
};

class StandInSphereLocator : public StandInGridLocator, public virtual INaxGridLocatorSphere {
public:
    static constexpr const char kClassName[] = "StandInSphereLocator";

    // The locator over the columns (rows false) or the rows of the cache's
    // scan.
    StandInSphereLocator(std::shared_ptr<SphereAngleCache> cache, bool rows);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int count() override;
    double angle(int i) override;
    NaxVector locate(const NaxVector& p) override;

private:
    const std::vector<double>* table();

    std::shared_ptr<SphereAngleCache> cache_;
    bool rows_;
    // The inverse of the scanner's axes, for the axes it was made of.
    Matrix4 axes_;
    Matrix4 inverseAxes_;
};
