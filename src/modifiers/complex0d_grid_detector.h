#pragma once
// Complex0D_GridDetector: recovers the rows and columns of a point set that
// a scanner took on a regular grid whose structure was lost. From the
// points' nearest neighbours it finds the two grid directions (a folded
// histogram of neighbour directions in the best plane through them) and the
// two spacings (the upper medians of the nearest axial neighbour distances),
// then gives every point a cell (row, column) relative to a seed near the
// middle of the working points: the points are taken in rings around the
// middle and each joins the grid line of each direction whose plane lies
// fewest spacings from it (GridLineIndex).
//
// Cells are 16-bit: a point whose row or column lies beyond -32768..32766
// steps from the seed (32767 marks "no cell") keeps no cell and is left out
// of the validity set, rather than wrapping into a wrong cell.
//
// Not registered: the grid-detection record constructs it over a point
// set, calls detect, then takes the grid and the validity set. Single
// threaded; no progress and no cancelling.

#include <memory>

#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"

class IPtNbhd;
class NaxGridArray;

class Complex0D_GridDetector : public Complex0D_Modifier {
public:
    explicit Complex0D_GridDetector(IComplex0D* input);
    ~Complex0D_GridDetector() override;

    // Octree, radii for 10, 20, 40 and 80 neighbours, then the three passes;
    // true when all succeed (the grid and validity set are then made);
    // false when the user cancelled (asked between the passes).
    bool detect();
    // The two grid directions from neighbour vectors; always true (the
    // directions stay zero when no point has two suitable neighbours).
    bool findDirections();
    // The spacings along the two directions; false when no point has
    // neighbours along both or a spacing is not positive.
    bool findSpacings();
    // The cells of every point and the validity set; always true.
    bool assignCells();
    // The 3 x 3 stencil of grid neighbours of p from the neighbourhood: slot
    // 4 + 3 g + h gets the neighbour g, h steps away (g, h in -1..1, within a
    // quarter step). 0 when a slot is taken twice, else the filled slots.
    int collectStencil(IPtNbhd* nbhd, int point, int out[9]) const;

    // Hand the results to the caller, who then owns them.
    NaxGridArray* takeGrid();
    BitVector* takeValidity();

    const NaxVector& direction1() const { return d1_; }
    const NaxVector& direction2() const { return d2_; }
    const NaxVector& gridNormal() const { return m_; }
    double spacing1() const { return s1_; }
    double spacing2() const { return s2_; }

private:
    NaxVector position(int point) const;

    NaxVector d1_{0.0, 0.0, 0.0};
    NaxVector d2_{0.0, 0.0, 0.0};
    NaxVector m_{0.0, 0.0, 0.0};
    double s1_ = 0.0;
    double s2_ = 0.0;
    std::unique_ptr<NaxGridArray> grid_;
    std::unique_ptr<BitVector> validity_;
};
