#pragma once
// Grid_SphereRemover: removes the points inside a sphere around a centre,
// such as a calibration sphere, from an ordered scan's valid points.
//
// The radius is the factor times the distance from the centre to the
// nearest valid point. A point to test (the selection when it is given and
// not empty, else every valid point) leaves the valid points when the mean
// of its grid quad's corners lies closer to the centre than the radius; the
// mean runs over the corners that hold a point (the point itself always
// does).

#include "grid/grid_modifier.h"
#include "grid/igrid_sphere_remover.h"

class Grid_SphereRemover : public Grid_Modifier, public virtual IGrid_SphereRemover {
public:
    static constexpr const char kClassName[] = "Grid_SphereRemover";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan) override;
    bool removeSphere(const NaxVector& centre, double factor, BitVector* selection) override;
};
