#pragma once
// Grid_Modifier: the base of the algorithms on ordered scan grids. It binds
// the algorithm to one host scan (IScan) for the algorithm's life, keeps the
// scan's arrays at hand (points, normals, grid, valid points) and the host
// grid utility ("INaxGridUtil") bound to the scan, and carries the progress
// settings. Point indices are 1-based; 0 means "no point".
//
// The scan and its arrays are borrowed. The valid points are the scan's own
// set: an algorithm that edits it edits the scan.
//
// The setScan protocol, the first operation of every grid interface:
//   1. a bound algorithm refuses a second scan (false);
//   2.-3. a null argument, or one that does not answer "IScan", is refused;
//   4. the scan is stored and reset() reads its arrays and binds a fresh
//      grid utility;
//   5. the class's own set-up (see each class);
//   6. the scan's progress settings are copied into the algorithm's;
//   7. true.
// Every operation of an unbound algorithm does nothing.
//
// Grid walks go through the host's window iterator, one per walk (GridWalk).

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "host_api/inax_grid_iter.h"
#include "host_api/inax_grid_util.h"

class BitVector;
class INaxGridArray;
class IRealPArray;
class RealPArray;
class IScan;

class Grid_Modifier : public virtual INaxProgressObject {
public:
    // Unbound; progress reporting off.
    Grid_Modifier() = default;
    // Bound at once to the scan, with `mask` as the valid points (the scan's
    // own when null); the progress settings taken from the scan.
    Grid_Modifier(IScan* scan, BitVector* mask);
    Grid_Modifier(const Grid_Modifier&) = delete;
    Grid_Modifier& operator=(const Grid_Modifier&) = delete;
    // Releases the grid utility.
    ~Grid_Modifier() override;

    // The progress part.
    virtual ProgressCallbackBase* progressCallback() { return this; }
    // Re-reads the scan's arrays and valid points and binds a fresh grid
    // utility (the old one released); nothing while unbound.
    void reset();

    IScan* scan() const { return scan_; }
    INaxGridUtil* gridUtil() const { return gridUtil_.get(); }

    // The helper a derived class's chain calls to include this base.
    static bool queryInterface(const char* name, void* context, Grid_Modifier* self, bool flag);

protected:
    // Steps 1 to 4 of setScan: false, nothing bound, when refused.
    bool bindScan(INaxUnknown* object);
    // Step 6: the scan's progress settings into the algorithm's.
    void takeScanProgress();
    // A new grid utility bound to the scan with `mask` (the valid points
    // when null); empty when the host has none.
    IPtr<INaxGridUtil> freshGridUtil(const BitVector* mask) const;
    // The position of a point as doubles.
    void position(int point, double* xyz) const;
    // The module's point array behind an array interface (its colour
    // setters), or null.
    static RealPArray* realArray(IRealPArray* array);

    IScan* scan_ = nullptr;
    IRealPArray* points_ = nullptr;
    IRealPArray* normals_ = nullptr;
    INaxGridArray* grid_ = nullptr;
    BitVector* valid_ = nullptr;
    IPtr<INaxGridUtil> gridUtil_;

private:
    BitVector* givenMask_ = nullptr;  // the binding constructor's mask
};

// One walk over a grid with a window of `rows` rows through a new host
// iterator (flags 0, 1, 1: no margin, row arrays filled, validity
// answered). Empty (ok() false) when the host has no iterator or refuses the
// grid.
class GridWalk {
public:
    GridWalk(INaxGridArray* grid, const BitVector* mask, int rows);
    bool ok() const { return ok_; }
    INaxGridIter* operator->() const { return iter_.get(); }
    INaxGridIter& operator*() const { return *iter_; }

private:
    IPtr<INaxGridIter> iter_;
    bool ok_ = false;
};
