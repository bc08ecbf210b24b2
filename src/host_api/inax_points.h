#pragma once
// INaxPoints: the host's point object as the point tools use it, reached by
// the query "INaxPoints" or passed in; "INaxPoints" looked up through the
// host gives a new, empty object (count 0, the caller owns it).
//
// Points are numbered 1..n, n the size of the positions array; index 0 is
// never a point and bit 0 of a per-point bit vector never marks one. The
// object's parts:
// - positions (a point array, optionally with a per-point colour object);
// - normals (a point array indexed like the positions, or none) and a flag
//   saying whether they are usable (consistently oriented);
// - the per-point bit vectors: selected, deleted, excluded and two seed
//   sets. They change in place and stay the same objects for the object's
//   life: callers may keep pointers to them, and undo exchanges their
//   contents (BitVector::swap), never the objects;
// - scan-line records (line and position of each point), or none;
// - point groups (named subsets) and extra per-point data, each or none;
// - the information record (state value, sample ratio, transform, reload
//   box).
//
// Ownership: the object holds each of its arrays and part objects with one
// reference. A setter adds a reference to the object it is given and
// releases the one it replaces. An exchange operation swaps the caller's
// pointer with the object's: each side's reference moves with its pointer
// (counts unchanged), so the caller owns what it gets back and the object
// owns what it was given. Exchanging twice leaves both sides as before.
//
// The object also answers "INaxProgressObject": its progress settings
// (range, sink, flags), which tools copy into their algorithms before each
// run, so that the algorithms report into the object's progress and stop
// when the user cancels.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class BinInput;
class BitVector;
class IComplex0D;
class IHistoryItem;
class INaxPointExtraData;
class INaxPointExtraInfo;
class INaxPointGroups;
class INaxScanLineArray;
class Matrix4;
class NaxPointsInfo;
class NaxVector;
class RealPArray;
struct ScannerFrame;

// What the file a point object was opened from holds (fullDataInfo).
struct NaxFullDataInfo {
    int fullPointCount = 0;
};

class INaxPoints : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxPoints";

    // ---- data ----------------------------------------------------------------

    // slot 0: The positions array (never null); its colour object, when it
    // has one, colours the points.
    virtual RealPArray* positions() = 0;
    // slot 1: Replaces the positions array (reference added, old one
    // released). Null is refused (nothing changes). The other parts are not
    // resized.
    virtual void setPositions(RealPArray* positions) = 0;
    // slot 2: The normal array for reading, or null when the object has
    // no normals.
    virtual RealPArray* normals() = 0;
    // slot 3: The normal array for writing (the array a smoother writes
    // into), or null; the same array as normals().
    virtual RealPArray* normalsArray() = 0;
    // slot 4: Whether a normal array is attached.
    virtual bool hasNormals() const = 0;
    // slot 5: Whether the normals are usable (consistently oriented).
    virtual bool normalsUsable() const = 0;
    // slot 6: Sets that flag (kept even while there are no normals).
    virtual void setNormalsUsable(bool usable) = 0;
    // slot 7: Replaces the normal array (reference added, old one released;
    // null removes the normals) and sets the usable flag.
    virtual void setNormals(RealPArray* normals, bool usable) = 0;
    // slot 8: Removes the normal array and clears the usable flag (also
    // called removeNormals by the commands).
    virtual void dropNormals() = 0;

    // slots 9-11: The selected, deleted and excluded points (excluded: left
    // out of erasing and of the tools' candidates). Never null; the same
    // objects for the object's life. The commands call them selectionBits,
    // deletedMask and hiddenMask.
    virtual BitVector* selectedBits() = 0;
    virtual BitVector* deletedBits() = 0;
    virtual BitVector* excludedBits() = 0;
    // slot 12: The number of selected points.
    virtual int selectedCount() const = 0;
    // slot 13: The number of points that are not deleted. The commands call
    // it pointCount: wherever a command compares a count of points (with
    // selectedCount, for instance) it means this live count.
    virtual int liveCount() const = 0;
    // slot 14: The number of points n (the size of the positions array),
    // deleted ones included; not what the commands call pointCount.
    virtual int pointCount() const = 0;
    // slot 15: The identifier of point `index`, 0 outside 1..n.
    virtual int pointId(int index) const = 0;
    // slots 16, 17: Two further per-point bit vectors of seed points (filled
    // by finishEdit). Never null; the same objects for the object's life.
    virtual BitVector* seedBitsA() = 0;
    virtual BitVector* seedBitsB() = 0;

    // slot 18: The scan-line records of the points, or null.
    virtual INaxScanLineArray* scanLines() = 0;
    // slot 19: Whether scan-line records are attached.
    virtual bool hasScanLines() const = 0;
    // slot 20: Whether per-point colour data is present (the positions
    // array's colours are in use).
    virtual bool hasScanLineData() const = 0;
    // slot 21: Switches the per-point colours on (new colours white) or off
    // (the colour object is dropped).
    virtual void enableScanLineData(bool on) = 0;
    // slot 22: The point groups, or null when the object has none.
    virtual INaxPointGroups* pointGroups() = 0;
    // slot 23: The extra per-point data, or null when the object has none.
    virtual INaxPointExtraData* extraData() = 0;
    // slot 24: The information record (never null; lives with the object).
    virtual NaxPointsInfo* info() = 0;

    // slot 25: The object's own point set for algorithms: its positions,
    // deleted bits (the points algorithms leave out), normals with the
    // usable flag and scan-line records, always the object's current parts
    // (also after an exchange). Held by the object (no reference is handed
    // out; a caller that keeps it adds one); the same set on every call. It
    // answers "INaxProgressObject" with the object's progress settings,
    // copied into it on every call. Subsets go to algorithms separately.
    virtual IComplex0D* complexView() = 0;

    // slot 26: Whether the object's points can be read again from its
    // source file (sourcePath).
    virtual bool canReload() const = 0;
    // slot 27: The file the points came from (empty when none).
    virtual LumWString sourcePath() const = 0;
    // slot 28: A new object with copies of every part (history and
    // notices not copied), reference count 0; the caller owns it.
    virtual INaxPoints* copy() = 0;
    // slot 29: Replaces the object's contents by those read from the
    // module's big-endian stream form. False on a short or unrecognised
    // input; nothing changed then.
    virtual bool readFrom(BinInput& in) = 0;
    // slot 30: Becomes a copy of the other object's points: positions
    // (without colours), the per-point bit vectors and scan-line records.
    // Attributes (normals, colours, groups, extra data) stay while the point
    // count is unchanged and are dropped otherwise. False for null.
    virtual bool assignFrom(INaxPoints* other) = 0;
    // slot 31: Drops the attributes: normals (and their flag), colours,
    // point groups and extra data.
    virtual void clearAttributes() = 0;
    // slot 32: Takes copies of the other object's attributes (normals with
    // their flag, colours, point groups, extra data), replacing its own.
    // False for null or when the point counts differ (nothing changed).
    virtual bool copyAttributesFrom(INaxPoints* other) = 0;
    // slot 33: Transforms the positions by the matrix (with the projective
    // divide) and turns the normals by its upper 3 x 3 part (renormalised).
    // With `pointsOnly` 0 the matrix is also applied to the information
    // record's transform (m x transform); with 1 (the tools) the record is
    // left as it is.
    virtual void applyTransform(const Matrix4& m, int pointsOnly) = 0;
    // slot 34: Clears every part except the positions array: normals, bit
    // vectors, scan lines, groups and extra data dropped or emptied, the
    // information record back to its defaults. The history stays.
    virtual void resetObject() = 0;

    // ---- selection -------------------------------------------------------------

    // slot 35: Selects every point that is not deleted.
    virtual void selectAll() = 0;
    // slot 36: Empties the selection.
    virtual void clearSelection() = 0;
    // slot 37: Edits the selection by a host selection region (an object
    // answering "INaxGeneralPointSelection"): mode kAdd adds the points
    // that are not deleted and whose positions it covers, kRemove removes
    // the points it covers, any other mode makes the selection exactly the
    // covered points that are not deleted. `optionA` and `optionB` are
    // passed as 0 by the tools. False, nothing changed, when the object is
    // no selection region.
    virtual bool applySelection(INaxUnknown* region, int optionA, int optionB) = 0;

    // ---- exchange (undo) ---------------------------------------------------------

    // slot 38: Swaps the caller's positions array with the object's (null is
    // refused: nothing changes). With `flag` 0 the colour object stays with
    // the object: the two arrays exchange colour objects first, so the
    // object keeps its colours over the new positions and the caller's
    // array keeps whatever colours it had. With 1 (the scan-line
    // interpolator, whose point count changes) the arrays travel whole,
    // colours included.
    virtual void exchangePositions(RealPArray*& positions, int flag) = 0;
    // slot 39: Swaps the caller's normal array (or null) and usable flag
    // with the object's.
    virtual void exchangeNormals(RealPArray*& normals, bool& usable) = 0;
    // slot 40: Swaps the caller's colour object (or null) with the colour
    // object of the object's positions array.
    virtual void exchangeColorInfo(INaxPointExtraInfo*& colors) = 0;
    // slot 41: Swaps the caller's scan-line records (or null) with the
    // object's.
    virtual void exchangeScanLines(INaxScanLineArray*& lines) = 0;
    // slot 42: Swaps the caller's point groups (or null) with the object's.
    virtual void exchangePointGroups(INaxPointGroups*& groups) = 0;
    // slot 43: Swaps the caller's extra data (or null) with the object's.
    virtual void exchangeExtraData(INaxPointExtraData*& extra) = 0;
    // slot 44: Swaps the caller's value with the information record's state
    // value.
    virtual void exchangeInfoState(int& state) = 0;

    // ---- edits -----------------------------------------------------------------

    // slot 45: Appends a point; answers its index (the new n). With
    // `allParts` non-zero (the tools pass 1) every per-point part grows with
    // it: the normal is stored when the object has normals, the colour is
    // white when colours are on, the scan-line records get an empty record
    // and the extra data a 0, so each part keeps one entry per point. With 0
    // only the position is appended.
    virtual int addPoint(const NaxVector& position, const NaxVector& normal, int allParts) = 0;
    // slot 46: Removes the last point from every per-point part (positions
    // with its colour, normal, scan-line record, extra value, and its bit in
    // every bit vector and group). False when there is no point.
    virtual bool removeLastPoint() = 0;
    // slot 47: Drops the deleted points; the points that stay are
    // renumbered 1, 2, ... in order in every per-point part (positions with
    // colours, normals, bit vectors, scan-line records, groups, extra data),
    // and the deleted bits end up empty. `flag` is 0 from the tools. Answers
    // the number of points removed.
    virtual int compact(int flag) = 0;
    // slot 48: After bulk edits: brings derived state (bounds, display) up
    // to date.
    virtual void update() = 0;
    // slot 49: After bulk edits: marks derived state stale.
    virtual void invalidate() = 0;
    // slot 50: At the end of an edit; each seed set given with its flag
    // non-zero becomes the contents of seedBitsA / seedBitsB. Tools without
    // seed sets pass (0, null, 0, null).
    virtual void finishEdit(int hasSeedsA, const BitVector* seedsA, int hasSeedsB,
                            const BitVector* seedsB) = 0;
    // slot 51: The sweep axis a sweep sampler found (kept by the object).
    virtual void useSweepAxis(const NaxVector& axis) = 0;
    // slot 52: After a failed change, whether or not an undo item was made.
    virtual void abortEdit() = 0;

    // ---- notifications -------------------------------------------------------

    // slot 53: The selection (or another bit vector) changed (also called
    // notifyMasks by the commands).
    virtual void selectionChanged() = 0;
    // slot 54: Points were moved, added or deleted (also called notifyUpdate
    // by the commands).
    virtual void pointsChanged(bool moved = true, bool added = true, bool deleted = true) = 0;
    // slot 55: The object's contents changed in some other way.
    virtual void modified() = 0;
    // slot 56: The point groups are about to change (an undo item saved them).
    virtual void groupsChanged() = 0;
    // slot 57: The point groups were put back by an undo or redo.
    virtual void groupsRestored() = 0;
    // slot 58: Asks for a redraw: 0 after the candidate selection was
    // reset, 1 after a run step or parameter change, 2 after a reset.
    virtual void redraw(int kind) = 0;

    // ---- history ---------------------------------------------------------------

    // slot 59: Appends an undo step; the history takes a reference of its
    // own (see ihistory_item.h) and drops the steps that were undone and not
    // redone. A history that is switched off still keeps the item. False
    // for null.
    virtual bool addHistoryItem(IHistoryItem* item) = 0;
    // slot 60: Whether the object records history (the tools hand items
    // over only when it does).
    virtual bool historyEnabled() const = 0;
    // slot 61: Undoes the newest step (its swap with false) and keeps it so
    // that a redo can bring it back. False when there is nothing to undo.
    virtual bool undoLastItem() = 0;
    // slot 62: Undoes the newest step and destroys it (the history's
    // reference is released); the steps undone before it are dropped too.
    // False when there is nothing to undo.
    virtual bool dropLastItem() = 0;

    // ---- selection history -----------------------------------------------------

    // slot 63: Puts back the selection as it was before the newest region
    // pick of the host's picking command (the picks form a history of
    // their own, apart from the undo steps above, so that undoing a pick
    // never takes a tool's step). False when no pick is left to undo.
    virtual bool undoSelection() = 0;
    // slot 64: Makes the selection again what the pick that undoSelection
    // took back made it. False when there is nothing to redo.
    virtual bool redoSelection() = 0;

    // ---- normal edits ----------------------------------------------------------

    // slot 65: Negates every normal (each entry of the normal array, deleted
    // points included) and keeps the usable flag as it is. `flag` is 1 from
    // the commands. Nothing without normals.
    virtual void flipNormals(int flag) = 0;
    // slot 66: Removes the normals (as dropNormals) when they are oriented
    // (hasNormals and normalsUsable); unoriented normals stay as they are.
    virtual void removeOrientedNormals() = 0;

    // ---- extent ----------------------------------------------------------------

    // slot 67: The box of the object's live points in its own coordinates,
    // as INaxDocObject::bounds answers it for the object's document entry
    // (points with a coordinate that is not finite left out). `flag` is 1
    // from every caller. False, `min` and `max` untouched, without such a
    // point.
    virtual bool bounds(NaxVector& min, NaxVector& max, int flag) = 0;

    // ---- full data ---------------------------------------------------------------

    // slot 68: Whether the object's full data can be loaded again from the
    // file it was opened from.
    virtual bool hasFullData() = 0;
    // slot 69: What that file holds: its point count (0 without a file).
    virtual NaxFullDataInfo fullDataInfo() = 0;

    // ---- scan lines ------------------------------------------------------------

    // slot 70: The number of scans (passes) of a line scan: the largest scan
    // number of the points' scan-line records; 0 without scan lines.
    virtual int scanCount() const = 0;
    // slot 71: What the scan-line utility binds to (IScanLineUtil::bind):
    // the object's point set, complexView.
    virtual INaxUnknown* scanLineSource() = 0;

    // ---- merging ---------------------------------------------------------------

    // slot 72: Takes the scanner record of a scan (where its scanner stood
    // and how it was turned) as the object's own, for points that came from
    // that scan.
    virtual void setScannerFrame(const ScannerFrame& frame) = 0;
    // slot 73: After setScannerFrame: the object's derived state (its view
    // direction, display) follows the new record.
    virtual void scannerChanged() = 0;
    // slot 74: Whether the positions are held in doubles.
    virtual bool isDoublePrecision() const = 0;
    // slot 75: The handle combineFrom takes for this object's points
    // (borrowed; valid while the object lives).
    virtual INaxUnknown* sourceData() = 0;
    // slot 76: Appends the live points of `count` sources (sourceData
    // handles), each placed by its transform (with the projective divide;
    // normals turned by the linear part and made unit length): as doubles
    // when `doublePrecision` is set, else as floats; normals only when every
    // source has them (usable when every source's are); colours when any
    // source has them (white for the points of a source without); and, when
    // `names` is given (`count` names), one point group per source named by
    // its entry, holding that source's points. A handle that is no point
    // object contributes nothing. False, nothing changed, when `count` < 1.
    virtual bool combineFrom(int count, INaxUnknown* const* sources, const Matrix4* transforms,
                             bool doublePrecision, const LumWString* names) = 0;
    // slot 77: Whether the object records undo history: 0 off, otherwise on
    // (the setting "General/History Mode").
    virtual void setHistoryMode(int mode) = 0;
    // slot 78: Marks parts of the object as changed since it was saved
    // (4096: its points are new).
    virtual void setDirtyFlags(int flags) = 0;
};
