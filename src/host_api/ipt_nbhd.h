#pragma once
// IPtNbhd: the octree's point neighbourhood (IOctree::neighbourhood,
// IOctree::newPointNeighbourhood): a point list (IPtList, whose header holds
// the neighbourhood rules) of every point within a fixed radius of its
// centre, with the data a fit reads and a fitter of its own.
//
// Operations in slot order, after the six of IPtList.

#include "host_api/ipt_list.h"

class INbhd;
class RealPArray;

class IPtNbhd : public virtual IPtList {
public:
    static constexpr const char kInterfaceName[] = "IPtNbhd";

    // The per-point data a fit reads (INbhd::fit). data(mode) answers the
    // array of per-point vectors, indexed by point number, that the fitted
    // normal is oriented by; null for none:
    //   mode 0: none (the fit's own sign rule, see INbhd);
    //   mode 1: the point set's normals (null when it has none);
    //   mode 2: the octree's fitted-vector array (IOctree::vectorArray);
    //   mode 3: the octree's normal array (IOctree::normals);
    //   any other mode: none.
    // The object belongs to the neighbourhood and lives as long as it does.
    class FitData {
    public:
        virtual ~FitData() = default;
        virtual const RealPArray* data(int mode) const = 0;
    };

    // slot 6: The radius of the neighbourhood in model units; takes effect
    // at the next centring. (The octree's operations that make a
    // neighbourhood take octree integer units and convert them.)
    virtual void setRadius(double radius) = 0;
    // slot 7: The radius in model units.
    virtual double radius() const = 0;
    // slot 8: The fit data of this neighbourhood (never null).
    virtual FitData* fitData() = 0;
    // slot 9: The neighbourhood's own fitter, bound to it: it answers the
    // INbhd operations and serves as its IPtStarNbhd (ask it for
    // "IPtStarNbhd"). The neighbourhood holds one reference; a caller that
    // keeps the fitter beyond the neighbourhood's life adds its own. Once the
    // neighbourhood is gone the fitter is unbound. The same object on every
    // call.
    virtual INbhd* companion() = 0;
    // slot 10: Restricts the entries by normals: drops every entry but the
    // centre whose normal (from `normals`, indexed by point number) makes a
    // cosine below `threshold` with the centre's normal; zero normals of
    // entries count as a cosine of 0. A null array, or a zero normal at the
    // centre, drops nothing. Answers count().
    virtual int restrictByNormals(const RealPArray* normals, double threshold) = 0;
};
