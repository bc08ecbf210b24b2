#pragma once
// The stand-in host's ordered scan (IScan; see its header for the model,
// the neighbour directions, the flag and the edge codes).
//
// It owns a point array (a float or a double array; its colour store, when
// it has one, colours the points), a grid array, optionally a normal array,
// and its per-point sets: points with data, valid points, the selection and
// three further sets of the scan object (working, fixed and active points).
// Cells are looked up through a map from cell to point, rebuilt whenever
// the grid's size has changed since the last look-up, after update and
// gridChanged, and on request after cells were edited in place: a dense
// table over the grid's rows and columns when that is not much larger than
// the number of points, else a hash map. With several points in one cell
// the last one counts. Only points with data are found.
//
// Scan type 1 (seen from a centre) by default, with the spherical locators
// (kind 1, "INaxGridLocatorSphere": host/grid/stand_in_sphere_locator.h);
// type 0 (along one direction) has no locator until the locator
// calculator computes the planar ones (kind 2). Its direction is (0, 0, 1)
// until one is set.
//
// Appended points. An algorithm may append points and cells to the arrays
// directly; they stay outside the scan (no data) until pointsChanged or
// sortByGrid takes stock of them.
//
// Canonical form (canonicalize): the points without data are dropped from
// every array, the rest renumbered in grid order (row, then column) and
// every per-point set renumbered with them.
//
// The scan is also the progress object it hands to algorithms
// ("INaxProgressObject"); the host attaches its progress display with
// setProgressSink(true).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/grid/nax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "geometry/plane.h"
#include "host/grid/stand_in_processing_record.h"
#include "host/io/scan_cloud.h"
#include "host_api/inax_grid_locator.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

class SphereAngleCache;

class StandInScan : public INaxProgressObject, public virtual IScan {
public:
    static constexpr const char kClassName[] = "StandInScan";
    static constexpr int kOtherSets = 3;  // working, fixed, active points

    // An empty scan seen from the origin (float positions).
    StandInScan();
    StandInScan(const StandInScan&) = delete;
    StandInScan& operator=(const StandInScan&) = delete;
    ~StandInScan() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- building ----------------------------------------------------------
    // Appends a point with data at a grid cell, valid when asked; answers
    // its index.
    int addPoint(int row, int column, const NaxVector& position, bool valid = true);
    // Takes new points and cells (one reference each; a grid that is not a
    // NaxGridArray is copied into one): every set emptied, no normals. False,
    // nothing changed, when either is null or their sizes differ.
    bool setData(RealPArray* points, INaxGridArray* grid);
    // Makes every point valid and a point with data.
    void makeAllValid();
    // Holds the normal array (one reference); null removes it.
    void setNormals(RealPArray* normals);
    void setCentre(const NaxVector& centre) { centre_ = centre; }
    // Whether the centre is no known scanner position but the origin,
    // taken for lack of one (a scan file that gives neither a scanner
    // position nor a viewing direction): a save then writes none. Part of
    // the scanner's frame.
    bool centreAssumed() const { return centreAssumed_; }
    void setCentreAssumed(bool assumed) { centreAssumed_ = assumed; }
    // The scanner's axes (columns of the rotation part).
    void setAxes(const Matrix4& axes) { axes_ = axes; }
    // Type 1 brings the spherical locators; type 0 drops every locator.
    void setScanType(int type);
    // The direction of a scan along one direction; false (unchanged) for a
    // zero or non-finite vector.
    bool setDirection(const NaxVector& direction);
    NaxVector direction() const { return direction_; }
    // Gives a scan along one direction its planar locators (kind 2); false
    // for a scan seen from a centre.
    bool makePlanarLocators();
    // The locator of kind 0: the least-squares plane of the valid points of
    // every grid row and every grid column (hasLocator (0) from then on,
    // until the grid changes, the points move (transformBy) or a snapshot
    // is swapped in). False for a scan without points.
    bool makeLinePlanes();
    // The plane of one row (axis 0) or column (axis 1); an invalid plane
    // without the locator of kind 0 or for a line of fewer than three valid
    // points.
    Plane linePlane(int axis, int index) const;
    // After the points with data were exchanged as one set (a command's own
    // undo or redo of a removal): the other sets follow it. A point that
    // left keeps no other membership; a point that came back is valid again
    // when it was valid when it left.
    void followDataMask();
    // Switches colours on in the point array, with a colour store of the
    // stand-in's own when the host offers none; false when it cannot.
    bool ensureColors();
    // Moves the scan through a transform: positions and the centre as
    // placedPoint puts them, normals, the axes and the viewing direction as
    // placedDirection turns them (host/io/cloud_placement.h). The row and
    // column planes (locator kind 0) no longer hold and are dropped.
    void transformBy(const Matrix4& transform);
    // Bakes a placement into the data: the points held in doubles (a float
    // array becomes a double array with the same colours, so that points far
    // from zero keep their precision), moved by transformBy, and the
    // placement joins the source transform.
    void bakePlacement(const Matrix4& placement);
    // The transform from the frame of the file the data came from into the
    // data as held: the placements baked into them since (the identity for a
    // scan as loaded). Part of the scanner frame (copyFrameInto, swapFrame),
    // so a snapshot gives it back; exchangeWith leaves it with the scan.
    const Matrix4& sourceTransform() const { return sourceTransform_; }
    // Data just read from the source file (in the file's frame) brought into
    // the frame the scan's data are held in: in doubles through the source
    // transform; nothing when it is the identity.
    void placeFromSource();
    // Rebuilds the cell map (after cells were edited in place).
    void refreshCells();
    // The number of cell maps built so far, after bringing the map up to
    // date: it changes whenever the cells or the points with data changed
    // (what the spherical locators' angle tables follow).
    int cellMapStamp();
    // After the grid sampler kept `kept` (by the old indices) and compacted
    // the arrays: the points with data become the valid points the sampler
    // left (the other kept corners leave the scan), and the further sets
    // follow.
    void takeSampling(const BitVector& kept);
    // After the grid was resampled: every point is a valid point with data,
    // the selection and the further sets are empty, normals (when the scan
    // has them) are computed again from the new grid.
    void takeResampling();
    // Each point's normal from its grid neighbours, turned towards the
    // centre; nothing for a scan without normals.
    void recomputeNormals();
    // How the file the scan came from stored its colours.
    ScanColourType colourType() const { return colourType_; }
    void setColourType(ScanColourType type) { colourType_ = type; }
    // The record of how the scan was processed (INaxScan::processingRecord);
    // the same object for the scan's life, its values part of the snapshot.
    StandInProcessingRecord* processingRecord() const { return record_.get(); }

    // ---- the scan object's view -------------------------------------------
    RealPArray* pointArray() const { return points_.get(); }
    NaxGridArray* gridArray() const { return grid_.get(); }
    RealPArray* normalArray() const { return normals_.get(); }
    BitVector* dataPoints() { return &data_; }
    BitVector* otherSet(int k) { return k >= 0 && k < kOtherSets ? &others_[k] : nullptr; }
    // The number of points with data.
    int dataCount() const;
    // Whether some cell holds no point with data or the points are not in
    // grid order: canonicalize would change something.
    bool needsCanonicalForm() const;
    // Brings the scan into its canonical form (above). With `stop` it is
    // asked between the stages and every few ten thousand points moved:
    // once it answers true the work ends, false is answered and the scan's
    // contents are in no useful state (only for a scan whose snapshot,
    // taken before, is about to be put back).
    bool canonicalize(const std::function<bool()>& stop = {});
    // Swaps every array's and set's contents with another scan's, each
    // object staying where it is (the undo snapshot's exchange). Both drop
    // their row and column planes (locator kind 0), fitted to the points
    // they held.
    void swapContents(StandInScan& other);
    // Exchanges everything with another scan: arrays, sets, the record's
    // values and the scalars (type, centre, axes, direction, colour type);
    // each object stays where it is.
    void exchangeWith(StandInScan& other);
    // A snapshot of every array and set (the scalars are the scan's).
    void copyContentsInto(StandInScan& copy) const;
    // The scanner's frame (centre, whether it is assumed, axes, direction)
    // alone: copied into, or swapped with, another scan's.
    void copyFrameInto(StandInScan& copy) const;
    void swapFrame(StandInScan& other);

    // ---- IScan -------------------------------------------------------------
    int scanType() override { return scanType_; }
    ProgressCallbackBase* progressCallback() override { return this; }
    void update() override;
    void pointsChanged(int a, int b, int c) override;
    bool viewDirection(NaxVector& out, int row, int column) override;
    void scannerFrame(ScannerFrame& out) override;
    void valueRange(double& least, double& greatest) override;
    double distanceScale() override;
    IRealPArray* points() override;
    INaxGridArray* grid() override;
    IRealPArray* normals() override;
    BitVector* validPoints() override { return &valid_; }
    void setValidPoints(const BitVector& mask) override;
    void quadCorners(int point, int corners[4]) override;
    // Flag 1: the neighbour only when it anchors a complete quad.
    int prevRowNeighbour(int point, int flag) override { return quadNeighbour(point, 0, flag); }
    int nextRowNeighbour(int point, int flag) override { return quadNeighbour(point, 2, flag); }
    int prevColumnNeighbour(int point, int flag) override { return quadNeighbour(point, 3, flag); }
    int nextColumnNeighbour(int point, int flag) override { return quadNeighbour(point, 1, flag); }
    int hasPointAt(const NaxGridPoint& cell, const BitVector* mask) override;
    INaxGridLocator* locator() override { return locator_.get(); }
    INaxGridLocator* secondLocator() override { return second_.get(); }
    bool hasLocator(int kind) override;
    // The cell map follows; members beyond a grid that shrank (a sampler
    // kept fewer points) leave every set.
    void gridChanged() override;
    void pointsInMask(BitVector& out, const BitVector& mask, int flag) override;
    void maskOfPoints(BitVector& out, const BitVector& points) override;
    void setParameter(int value) override;
    void markPoints(const BitVector& points, int flag, BitVector* removed) override;
    int edgePoint(int edge) override { return edge < 8 ? 0 : edge / 8; }
    int* pairedEdge(int* out, int edge) override;
    void bounds(double box[6]) override;
    void validityChanged() override;
    void pointsWithData(BitVector& out) override { out = data_; }
    bool read(BinInput& in) override;
    bool sortByGrid(DynArray<BitVector*>* sets, NaxMM::IntArray** permutation,
                    INaxUnknown** remapping) override;
    // The first notice of a pair comes before the rows are mirrored, the
    // second after: then, on a grid of more than one row, the normals are
    // negated.
    void reorder() override;
    NaxVector centre() override { return centre_; }
    // The data are always in memory. Counted; for tests, a scan can be told
    // to refuse residency (isResident false after pageIn, as a scan the
    // memory manager could not make fit).
    bool pageIn() override;
    bool releasePages() override;
    bool isResident() override { return !refusesResidency_; }
    void setRefusesResidency(bool on) { refusesResidency_ = on; }
    int pageIns() const { return pageIns_.load(); }
    int releases() const { return releases_.load(); }
    BitVector* selection() override { return &selection_; }
    int neighbour(int point, int direction, int flag) override;
    // neighbour for the directions 0..3 at once, into out[0..3] (the point's
    // cell read once). Safe from several threads once the cells are built.
    void neighbours(int point, int flag, int out[4]);
    void edgeEndPoints(int edge, int* first, int* second) override;
    // The point array; the current state starts as kValidPoints.
    IRealPArray* statePoints() override { return points(); }
    int pointState(int state) override { return state == kCurrentState ? currentState_ : state; }
    bool pointsInState(BitVector& out, int state, int mode = 0) override;
    int sourceId() override { return sourceId_; }
    void invalidate() override { mapValid_ = false; }
    void setCurrentState(int state) { currentState_ = state; }

    // The point with data in a cell, 0 for none.
    int pointAt(int row, int column);
    // The neighbour of the four named look-ups: flag 0 as `neighbour`,
    // flag 1 the neighbour with data only when it anchors a complete quad.
    int quadNeighbour(int point, int direction, int flag);

private:
    int pointCount() const { return grid_->size(); }
    // The rows from the first to the last that hold a point with data.
    int rowsWithData() const;
    // Every per-point set, for renumbering and swapping.
    std::vector<BitVector*> allSets();
    void ensureCells();
    // pointAt on cells already mapped (ensureCells done).
    int mappedPointAt(int row, int column) const;
    // The position of a point (0 for none) as doubles.
    NaxVector position(int point) const;
    // The points appended to the arrays since the scan last took stock
    // (known_) become points with data (and valid when asked); the normal
    // array, when there is one, grows with them. Answers the first appended
    // index (beyond the arrays when none was appended).
    int adoptAppended(bool valid);
    // Normals for the points first..last from their grid neighbours.
    void computeNormals(int first, int last);
    // The point array becomes a double array (points and colours kept);
    // nothing when it holds doubles already.
    void holdPointsInDoubles();

    IPtr<RealPArray> points_;
    IPtr<NaxGridArray> grid_;
    IPtr<RealPArray> normals_;
    BitVector data_;
    BitVector valid_;
    BitVector selection_;
    BitVector others_[kOtherSets];
    // The points that were valid when they left the scan (markPoints).
    BitVector leftValid_;
    NaxVector centre_;
    bool centreAssumed_ = false;
    Matrix4 axes_;
    NaxVector direction_{0, 0, 1};
    Matrix4 sourceTransform_;
    int scanType_ = kFromCentre;
    int currentState_ = kValidPoints;
    // The number of points the scan has taken stock of: points beyond it
    // were appended by an algorithm and are not yet points with data.
    int known_ = 0;
    int sourceId_;  // one per scan made
    int reorderNotices_ = 0;
    bool refusesResidency_ = false;
    std::atomic<int> pageIns_{0};
    std::atomic<int> releases_{0};
    ScanColourType colourType_ = ScanColourType::None;
    IPtr<INaxGridLocator> locator_;
    IPtr<INaxGridLocator> second_;
    // The angle tables the spherical locators share (for the scan's life).
    std::shared_ptr<SphereAngleCache> sphereAngles_;
    IPtr<StandInProcessingRecord> record_{new StandInProcessingRecord};
    // The locator of kind 0 (makeLinePlanes), by row and by column.
    bool linePlanes_ = false;
    std::unordered_map<int, Plane> rowPlanes_;
    std::unordered_map<int, Plane> columnPlanes_;

    // The cell map: a dense table over [rowMin, rowMin + rows) x [colMin,
    // colMin + columns), or the hash map.
    bool mapValid_ = false;
    int mappedSize_ = -1;
    int cellMaps_ = 0;  // cell maps built
    bool dense_ = true;
    int mapRowMin_ = 0;
    int mapColMin_ = 0;
    int mapRows_ = 0;
    int mapColumns_ = 0;
    std::vector<int> table_;
    std::unordered_map<uint32_t, int> cells_;
};
