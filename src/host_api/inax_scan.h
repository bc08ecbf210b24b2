#pragma once
// INaxScan: the host's scan object, the "ScanModel" part of a document
// object that holds an ordered scan. Its data object (scanData) is the
// host's IScan; the object adds the undo history, the selection notices and
// the removal of points that commands and grid tools ask for.
//
// Operations in slot order. Some have a second name in the commands (noted
// as "also"). The stand-in host implements every one of them as said here
// (host/grid/stand_in_scan_object.h); of the notices, finishFill and
// prepareBounds ask nothing of it, and it records every notice it is sent
// for the tests.
//
// A scan made by name ("INaxScan" looked up with no file) is empty and
// stands outside the document until an object builder takes it: setData
// gives it a point array and a grid, update (1, 0, 0) derives its cell map
// and makes every point valid and a point with data. It has no scanner
// position: it is a scan seen along one direction (IScan::scanType 0),
// (0, 0, 1) until its maker sets another one (setViewDirection).

#include "data/arrays/dyn_array.h"
#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class BitVector;
class Box3;
class IHistoryItem;
class INaxScanDisplaySettings;
class INaxGridArray;
class LumWString;
class Plane;
class RealPArray;

// The acquisition settings of a scan (INaxScan::settings): the points of its
// source file, the sampling step factor, the largest hole size filled and
// the smoothing size and type (0 for none).
struct INaxScanSettings {
    int fullPointCount = 0;
    int sampling = 1;
    int holeFilling = 0;
    int noiseReductionFirst = 0;
    int noiseReductionSecond = 0;
};

class INaxScan : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxScan";

    // slot 0: The record of how the scan was processed (it answers
    // "INaxProcessingRecord"); the scan keeps it, the caller holds no
    // reference.
    virtual INaxUnknown* processingRecord() = 0;
    // slot 1: The scan's data object (it answers "IScan"); null when the
    // scan has no data. (Also `scan`.)
    virtual INaxUnknown* scanData() = 0;
    // slot 2: Installs the given data object (one answering "IScan"; the
    // scan takes the caller's reference) and hands back the previous data in
    // its place, with a reference the caller releases. (The stand-in moves
    // the contents instead, so that its undo steps keep their object: the
    // object handed back is the caller's, now holding the previous data.)
    // Nothing for null or no scan data.
    virtual void exchangeData(INaxUnknown*& data) = 0;
    // slot 3: Whether the scan keeps undo history. (Also `historyEnabled`.)
    virtual bool isRecordingHistory() = 0;
    // slot 4: Takes the item over (a reference of its own) and appends it
    // to the scan's history after dropping the steps waiting for a redo.
    // False for null.
    virtual bool addHistoryItem(IHistoryItem* item) = 0;
    // slot 5: A new snapshot of everything the scan holds (parts 1: all),
    // owned by the caller until handed to addHistoryItem (count 0: the
    // caller takes the first reference). Its swap exchanges the snapshot
    // with the scan's contents in place, so every array and set a tool
    // points at stays the same object. Null for other parts.
    virtual IHistoryItem* createHistoryState(int parts) = 0;
    // slot 6: Told when the hole filler's work on the scan is over (the
    // fills stay).
    virtual void finishFill() = 0;
    // slot 7: Told after points left the scan or the sampler ran: the
    // selection is cleaned of points that are no longer valid.
    virtual void refreshSelection() = 0;
    // slot 8: Told after a change: (1, 1, set) after positions or points
    // changed, (1, 0, set) after only a selection or mask changed; the set
    // (may be null) holds the changed or removed points. (Also `refresh`.)
    virtual void notifyChanged(int a, int b, BitVector* changed) = 0;
    // slot 9: The scan's selection (the data object's own set).
    virtual BitVector* selection() = 0;
    // slots 10-12: The points the smoother works on (the valid points), the
    // fixed points (a per-point set of the scan, empty unless set), the
    // active points (the valid points). The scan's own sets.
    virtual BitVector* workingPoints() = 0;
    virtual BitVector* fixedPoints() = 0;
    virtual BitVector* activePoints() = 0;
    // slot 13: The selection := a copy of `selection` less the points
    // without data; safe when given the scan's own selection.
    virtual void setSelection(const BitVector& selection) = 0;
    // slot 14: Selects every point with data.
    virtual void selectAll() = 0;
    // slot 15: Empties the selection.
    virtual void clearSelection() = 0;
    // slot 16: Redraws the scan after a change. (Also `masksChanged`.)
    virtual void redraw() = 0;
    // slot 17: Receives the points a filter flagged (the scan counts them).
    // (Also `applyMask`.)
    virtual void markFiltered(BitVector* points, int value) = 0;
    // slot 18: The scan's positions.
    virtual RealPArray* points() = 0;
    // slot 19: `out` := the selected points.
    virtual void selectionInto(BitVector& out) = 0;
    // slot 20: Extends `box` over the scan's points: with flag 1 every
    // point of the point array (points without data included), otherwise
    // the points with data. False when no point was taken.
    virtual bool bounds(Box3& box, int flag) = 0;
    // slot 21: After the grid was resampled: the points are the samples,
    // all valid, the selection and the further sets empty; a scan with
    // normals gets them again from its new grid.
    virtual void resampled(int flag) = 0;
    // slot 22: Whether the scan came from a file that holds this one scan
    // (its data can be read again).
    virtual bool hasSourceFile() = 0;
    // slot 23: That file's path (empty without one).
    virtual LumWString sourceFile() = 0;
    // slot 24: Told before a reload exchanges the data or resamples: no
    // sampling is in force any more.
    virtual void prepareReload() = 0;
    // slot 25: The data selector's notice after a run that left the scan's
    // selection as it was (it wrote into copies): the scan's data may be
    // paged out.
    virtual void selectionReleased() = 0;
    // slot 26: The sampler kept these points (by their indices before it)
    // and compacted points, normals and cells: the points with data and the
    // further sets follow; the sampling is in force until resetSampling.
    virtual void applySampling(BitVector* kept) = 0;
    // slot 27: Appends to `list` the further per-point sets that tools must
    // renumber with the scan's points; answers how many. (The stand-in's
    // scan renumbers its own sets itself: it appends none.)
    virtual int extraPointSets(DynArray<BitVector*>* list) = 0;

    // slot 28: The number of points with data.
    virtual int pointCount() = 0;
    // slot 29: Whether the scan's viewing direction is not to be shown
    // (false: every scan shows it).
    virtual bool hidesDirection() = 0;
    // slot 30: Whether a filter may hand its result to the scan (true).
    virtual bool canCommit() = 0;
    // slot 31: The points with data (the data object's own set).
    virtual BitVector* pointMask() = 0;
    // slot 32: Records a snapshot in the history (when recording), then the
    // selected points leave the scan as IScan::markPoints takes them out.
    virtual void removeSelected(int flag) = 0;
    // slot 33: The same for a given set; a null set records the step and
    // removes nothing.
    virtual void removePoints(BitVector* points, int flag) = 0;
    // slot 34: After the data changed: the data object's update; with a
    // first argument 1 on a scan whose data was just set, every point also
    // becomes valid and a point with data.
    virtual void update(int a, int b, int c) = 0;
    // slot 35: A scan made by name: takes a point array and a grid array
    // (cell i for point i, as given; the scan owns both from now on). The
    // flag is 0. False when either is null or their sizes differ.
    virtual bool setData(RealPArray* points, INaxGridArray* grid, int flag) = 0;
    // slot 36: The viewing direction of a scan along one direction
    // (normalised; a zero vector is refused with false).
    virtual bool setViewDirection(const NaxVector& direction) = 0;

    // slot 37: Takes back the newest sampling (applySampling): its undo step
    // is undone and dropped. Nothing when no sampling is in force.
    virtual void resetSampling() = 0;
    // slots 38, 39: The two display values: 0 the display step (every n-th
    // point drawn), 1 the point size. Sampling leaves them alone; other
    // numbers answer 0 and are not stored.
    virtual int parameter(int k) = 0;
    virtual void setParameter(int k, int value) = 0;
    // slot 40: Redraws the scan with its display values (a display request);
    // brings back data that discardData or unload paged out.
    virtual void refreshDisplay(int flag) = 0;
    // slot 41: The scan's acquisition settings (above).
    virtual INaxScanSettings settings() = 0;
    // slot 42: Whether the full data can be loaded again (= hasSourceFile).
    virtual bool hasFullData() = 0;

    // slot 43: Shows the scan for hole filling (1) or as usual (0).
    virtual void setHoleView(int on) = 0;
    // slot 44: How the scan's points are shown (never null; the scan's own).
    virtual INaxScanDisplaySettings* displaySettings() = 0;
    // slot 45: The two points of a grid edge (code point * 8 + direction,
    // see iscan.h) as a segment along the boundary: the edge's point and
    // its neighbour along the side (the next column for the side towards
    // the previous row, then clockwise: the next row, the previous column,
    // the previous row), or the point again when that cell holds no point
    // with data; an odd code (the other orientation) swaps them. Both 0 for
    // a code that names no edge.
    virtual void edgePoints(int edge, int* first, int* second) = 0;

    // slot 46: `out` := the scan's valid points.
    virtual void copyValidPoints(BitVector& out) = 0;
    // slot 47: Whether the point array carries colours.
    virtual bool hasColors() = 0;
    // slot 48: The grid's spacing: `rowSpacing` the mean distance between
    // valid points one row apart (same column), `columnSpacing` between
    // valid points one column apart (same row); 0 where no such pair exists.
    virtual void spacing(double& rowSpacing, double& columnSpacing) = 0;
    // slot 49: The least and greatest row and column over the cells of the
    // grid array; all 0, and false, for a scan without cells.
    virtual bool gridExtent(int& rowMin, int& rowMax, int& columnMin, int& columnMax) = 0;
    // slot 50: The cell of point i; false (both 0) for i outside the array.
    virtual bool gridPosition(int i, int& row, int& column) = 0;

    // slots 51, 52: A scan made from scan lines: the direction in which the
    // row number (the column number) grows, the cell size along it and the
    // coordinate along it of index 0. The scan keeps both. Once both
    // directions are set (and not parallel) the scan is one seen along the
    // direction column x row (the scan-line kernel builds its grids in the
    // frame row = view x column, the view being the lines' viewing
    // direction): its view directions answer it and it has the planar
    // locators (kind 2). False, nothing kept, for a zero or non-finite
    // direction or a cell size that is not positive and finite.
    virtual bool setRowAxis(double x, double y, double z, double cellSize, double offset) = 0;
    virtual bool setColumnAxis(double x, double y, double z, double cellSize, double offset) = 0;
    // slot 53: Told before the scan's box is asked for (bounds) or before a
    // step that records the scan's extent: the scan brings its box up to
    // date. (A host that computes the box on every ask has nothing to do.)
    virtual void prepareBounds() = 0;
    // slot 54: The four points of the grid quad of point k: k, the point of
    // the next column, of the next row and column, of the next row, each a
    // point with data; k itself in place of a cell that holds none. All four
    // 0 for k outside the point array.
    virtual void cornerPoints(int k, int corners[4]) = 0;
    // slots 55, 56: The least-squares plane of the valid points of one grid
    // row (rowPlane) or one grid column (columnPlane), from the scan's
    // locator of kind 0 (IGrid_LocatorCalculator::compute (0)); an invalid
    // plane (Plane::isValid false) when the locator was not computed or the
    // line holds fewer than three valid points.
    virtual Plane rowPlane(int row) = 0;
    virtual Plane columnPlane(int column) = 0;
    // slot 57: Whether the scan has a normal array.
    virtual bool hasNormals() = 0;
    // slot 58: Told when the scan's points were merged into a combined
    // object: the scan's data may be paged out.
    virtual void mergeDone() = 0;
    // slot 59: The number of points a merge works on: the valid points.
    virtual int usedPointCount() = 0;
    // slot 60: Pages the scan's point and normal arrays out to the host's
    // memory manager; the data stay the scan's and come back on the next
    // use or refreshDisplay.
    virtual void unload() = 0;
    // slot 61: Whether the scan's data are in memory: not discarded and,
    // with `flag` 1, its arrays resident as well (the other two arguments
    // are not used; the commands pass 0, 0).
    virtual bool isResident(int a, int b, int flag) = 0;
    // slot 62: Hands the scan's data to the host's memory manager and
    // leaves the scan empty (no points) until refreshDisplay brings them
    // back exactly. A scan that records history records the step first.
    virtual void discardData() = 0;
};
