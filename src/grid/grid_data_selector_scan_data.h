#pragma once
// Grid_DataSelector_ScanData: what the grid data selector keeps of one scan:
// the scan (borrowed), its working selection, its normals (16-bit, made by
// the initialisation pass), its quality score per point (one byte, 0..1),
// the host projector onto its surface (only with a positive tolerance) and
// the host grid utility bound to it.
//
// The working selection is the selection given to addScan, or a private
// copy of it (setSelectInPlace false). A scan added without a selection
// gets a private empty one: its result stays inside the selector.

#include "data/grid/nax_grid_attribute.h"
#include "data/points/lum_normal2_array.h"
#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "host_api/igrid_projector.h"
#include "host_api/inax_grid_util.h"

class BitVector;
class IGrid_NormalCalculator;
class IScan;
class NaxGridAttribute;
class NaxThreadPoolWorker;

class Grid_DataSelector_ScanData {
public:
    Grid_DataSelector_ScanData(IScan* scan, BitVector* selection);
    virtual ~Grid_DataSelector_ScanData();
    Grid_DataSelector_ScanData(const Grid_DataSelector_ScanData&) = delete;
    Grid_DataSelector_ScanData& operator=(const Grid_DataSelector_ScanData&) = delete;

    // Residency: the normals, the scan, the working selection and the
    // scores paged in, released, or all resident.
    virtual bool pageIn();
    virtual bool release();
    virtual bool isResident();

    IScan* scan() const { return scan_; }
    LumNormal2Array* normals() const { return normals_.get(); }
    BitVector* selection() const { return selection_; }
    int pointCount() const;
    bool hasColours() const;
    // The box of the scan's points with data (minimum x, y, z, maximum x,
    // y, z; an empty box has its minima above its maxima).
    void bounds(double box[6]) const;

    NaxVector position(int i) const;
    // The zero vector before the initialisation pass.
    NaxVector normal(int i) const;
    // The colour of point i (red, green, blue); false without colours.
    bool colour(int i, float rgb[3]) const;
    double score(int i) const { return score_.value(i); }
    void setScore(int i, float v) { score_.setValue(i, v); }

    // true: the working selection is the given one; false: a private copy
    // of it (kept while it is one already).
    void setSelectInPlace(bool inPlace);

    // The initialisation of the record: takes the normals over, lets the
    // calculator fill them, sets every score to 1 and, with a positive
    // tolerance, binds a new projector with that tolerance. Reports after
    // the normals and at the end to the worker; false, the record then
    // partly prepared, once a report answers that the run was cancelled.
    bool prepare(IGrid_NormalCalculator* calculator, LumNormal2Array* normals, double tolerance,
                 NaxThreadPoolWorker& worker);
    // Scores: the normal quality blurred over the grid, times the boundary
    // distance. Asks the worker every few rows of the blur, reports halfway
    // and at the end; false, the scores then partly made, once it answers
    // that the run was cancelled.
    bool evaluate(NaxGridAttribute& quality, NaxGridAttribute& boundaryDistance,
                  NaxThreadPoolWorker& worker);

    // Looks p up on this scan's surface along this scanner's view ray:
    // `surface` the surface point there, `index` the point of the grid cell
    // there and `score` this scan's score interpolated over that cell's
    // quad. False when the projection fails or the cell holds no valid
    // point.
    bool projectScore(const NaxVector& p, NaxVector& surface, double& score, int& index) const;
    // The point of the cell nearest to p's projection onto the surface.
    bool nearestIndex(const NaxVector& p, int& index) const;

private:
    IPtr<LumNormal2Array> normals_;
    IScan* scan_;
    BitVector* selection_;
    BitVector* givenSelection_;
    bool ownsSelection_ = false;
    IPtr<IGrid_Projector> projector_;
    NaxGridAttribute score_;
    IPtr<INaxGridUtil> gridUtil_;
};
