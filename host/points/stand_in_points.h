#pragma once
// The stand-in host's point object (INaxPoints). It holds:
// - the positions (a float array for a new object; any point array set
//   later), whose colour object colours the points;
// - normals (or none) with the usable flag;
// - five per-point bit vectors (selected, deleted, excluded, two seed
//   sets), members of the object, so they are the same objects for its life;
// - scan-line records (or none), point groups (an empty list for a new
//   object), extra per-point data (or none), the information record;
// - its point set for algorithms (StandInPointsView), made with the object;
// - the undo history (PointHistory), the selection history of the region
//   picks (SelectionHistory; cleared when the points are renumbered or
//   replaced) and a record of the notices it was sent, for tests.
// Arrays and part objects are held with one reference each (see
// inax_points.h for how setters and exchanges move references).
//
// The object is also a progress object ("INaxProgressObject"); tests attach
// the host's progress service with setProgressSink(true).
//
// Its stream form (writeTo) is one point array in its own stream form: the
// live points with their colours. readFrom reads that form (known by the
// array's magic word) and also what the program opens as files: a PLY file
// (known by its first line) or else XYZ text, so that reading its source
// file's bytes gives back exactly the file's points.

#include <vector>

#include "frame/inax_progress_object.h"
#include "geometry/nax_vector.h"
#include "host/io/scan_cloud.h"
#include "host/io/source_file.h"
#include "host/points/point_history.h"
#include "host/points/selection_history.h"
#include "host_api/inax_points.h"
#include "host_api/iscan.h"
#include "host_api/nax_points_info.h"
#include "runtime/bit_vector.h"

class BinOutput;
class StandInPointsView;

// One notice the object was sent.
struct PointNotice {
    enum Kind {
        SelectionChanged,
        PointsChanged,  // value: 1 moved | 2 added | 4 deleted
        Modified,
        GroupsChanged,
        GroupsRestored,
        Redraw,  // value: the redraw kind
        Update,
        Invalidate,
        FinishEdit,  // value: 1 with the first seed set | 2 with the second
        UseSweepAxis,
        AbortEdit,
        ScannerChanged,
    };
    Kind kind;
    int value = 0;
    bool operator==(const PointNotice& o) const { return kind == o.kind && value == o.value; }
};

class StandInPoints : public INaxProgressObject, public virtual INaxPoints {
public:
    static constexpr const char kClassName[] = "StandInPoints";

    // No points (an empty float array), no normals, an empty group list.
    StandInPoints();
    StandInPoints(const StandInPoints&) = delete;
    StandInPoints& operator=(const StandInPoints&) = delete;
    // Detaches the view and releases every part and history item.
    ~StandInPoints() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A new object with its INaxPoints interface in *iface (the host's
    // answer to a look-up of "INaxPoints").
    static INaxUnknown* create(void** iface);

    // ---- INaxPoints: data --------------------------------------------------
    RealPArray* positions() override { return positions_; }
    void setPositions(RealPArray* positions) override;
    RealPArray* normals() override { return normals_; }
    RealPArray* normalsArray() override { return normals_; }
    bool hasNormals() const override { return normals_ != nullptr; }
    bool normalsUsable() const override { return normalsUsable_; }
    void setNormalsUsable(bool usable) override { normalsUsable_ = usable; }
    void setNormals(RealPArray* normals, bool usable) override;
    void dropNormals() override { setNormals(nullptr, false); }
    BitVector* selectedBits() override { return &selected_; }
    BitVector* deletedBits() override { return &deleted_; }
    BitVector* excludedBits() override { return &excluded_; }
    int selectedCount() const override;
    int liveCount() const override;
    int pointCount() const override;
    int pointId(int index) const override;
    BitVector* seedBitsA() override { return &seedA_; }
    BitVector* seedBitsB() override { return &seedB_; }
    INaxScanLineArray* scanLines() override { return scanLines_; }
    bool hasScanLines() const override { return scanLines_ != nullptr; }
    bool hasScanLineData() const override;
    void enableScanLineData(bool on) override;
    INaxPointGroups* pointGroups() override { return groups_; }
    INaxPointExtraData* extraData() override { return extra_; }
    NaxPointsInfo* info() override { return &info_; }
    IComplex0D* complexView() override;
    // A source path that names an existing regular file.
    bool canReload() const override;
    // The source path while it names the file the object was opened from
    // and that can be read; else an empty path (the reader then fails and
    // the object stays as it was), the problem kept for takeSourceRefusal.
    LumWString sourcePath() const override;
    INaxPoints* copy() override;
    bool readFrom(BinInput& in) override;
    bool assignFrom(INaxPoints* other) override;
    void clearAttributes() override;
    bool copyAttributesFrom(INaxPoints* other) override;
    void applyTransform(const Matrix4& m, int pointsOnly) override;
    void resetObject() override;

    // ---- selection ---------------------------------------------------------
    void selectAll() override;
    void clearSelection() override { selected_.clearAll(); }
    bool applySelection(INaxUnknown* region, int optionA, int optionB) override;

    // ---- exchange ----------------------------------------------------------
    void exchangePositions(RealPArray*& positions, int flag) override;
    void exchangeNormals(RealPArray*& normals, bool& usable) override;
    void exchangeColorInfo(INaxPointExtraInfo*& colors) override;
    void exchangeScanLines(INaxScanLineArray*& lines) override;
    void exchangePointGroups(INaxPointGroups*& groups) override;
    void exchangeExtraData(INaxPointExtraData*& extra) override;
    void exchangeInfoState(int& state) override;

    // ---- edits -------------------------------------------------------------
    int addPoint(const NaxVector& position, const NaxVector& normal, int allParts) override;
    bool removeLastPoint() override;
    int compact(int flag) override;
    void update() override { notices_.push_back({PointNotice::Update}); }
    void invalidate() override { notices_.push_back({PointNotice::Invalidate}); }
    void finishEdit(int hasSeedsA, const BitVector* seedsA, int hasSeedsB,
                    const BitVector* seedsB) override;
    void useSweepAxis(const NaxVector& axis) override;
    // Withdraws the undo items handed over since the last `modified` notice
    // (none before the first), releasing them without undoing them: the
    // failed change left the points as they were, so no empty step stays.
    void abortEdit() override;

    // ---- notifications -----------------------------------------------------
    void selectionChanged() override { notices_.push_back({PointNotice::SelectionChanged}); }
    void pointsChanged(bool moved = true, bool added = true, bool deleted = true) override;
    // Also marks the start of a change for abortEdit.
    void modified() override;
    void groupsChanged() override { notices_.push_back({PointNotice::GroupsChanged}); }
    void groupsRestored() override { notices_.push_back({PointNotice::GroupsRestored}); }
    void redraw(int kind) override { notices_.push_back({PointNotice::Redraw, kind}); }

    // ---- history -----------------------------------------------------------
    bool addHistoryItem(IHistoryItem* item) override { return history_.add(item); }
    bool historyEnabled() const override { return history_.enabled(); }
    bool undoLastItem() override { return history_.undo(); }
    bool dropLastItem() override { return history_.dropLast(); }

    // ---- selection history -------------------------------------------------
    // Each also tells selectionChanged when it changed the selection.
    bool undoSelection() override;
    bool redoSelection() override;

    // ---- normal edits ------------------------------------------------------
    void flipNormals(int flag) override;
    void removeOrientedNormals() override;
    // The box of the live points (liveBoxOf).
    bool bounds(NaxVector& min, NaxVector& max, int flag) override;
    // Opened from a file (a source path).
    bool hasFullData() override { return canReload(); }
    NaxFullDataInfo fullDataInfo() override;
    int scanCount() const override;
    INaxUnknown* scanLineSource() override;
    // Marks the start of a change (as modified does, without its notice).
    void beginHistoryStep() override { history_.markEdit(); }
    // A BitVectorStep of the vectors asked for, handed to the history.
    void recordHistoryStep(int selection, int deleted) override;

    // ---- merging -----------------------------------------------------------
    void setScannerFrame(const ScannerFrame& frame) override;
    void scannerChanged() override { notices_.push_back({PointNotice::ScannerChanged}); }
    // Positions in a DoublePArray.
    bool isDoublePrecision() const override;
    // The object itself.
    INaxUnknown* sourceData() override { return static_cast<INaxPoints*>(this); }
    bool combineFrom(int count, INaxUnknown* const* sources, const Matrix4* transforms,
                     bool doublePrecision, const LumWString* names) override;
    void setHistoryMode(int mode) override { history_.setEnabled(mode != 0); }
    void setDirtyFlags(int flags) override { dirtyFlags_ |= flags; }

    // ---- the host's own ----------------------------------------------------
    // The scanner record taken last (setScannerFrame); false before one.
    bool hasScannerFrame() const { return hasScanner_; }
    const ScannerFrame& scannerFrame() const { return scanner_; }
    int dirtyFlags() const { return dirtyFlags_; }
    // The number of points of the file the object was opened from.
    void setFullPointCount(int count) { fullPointCount_ = count; }

    // Undo and redo as the host's menu does them; false when there is
    // nothing to undo or redo.
    bool undo() { return history_.undo(); }
    bool redo() { return history_.redo(); }
    PointHistory& history() { return history_; }
    // A region pick is about to change the selection: the host's picking
    // command records the selection as it is now.
    void recordSelectionStep() { selectionHistory_.record(selected_); }
    const SelectionHistory& selectionHistory() const { return selectionHistory_; }
    void setHistoryEnabled(bool on) { history_.setEnabled(on); }

    // Replace a part (reference added, old one released; null removes it).
    void setScanLines(INaxScanLineArray* lines);
    void setPointGroups(INaxPointGroups* groups);
    void setExtraData(INaxPointExtraData* extra);
    // The file becomes the source; what identifies it is noted now.
    void setSourcePath(const LumWString& path);
    // The source file as noted: what is wrong with it for a reload, and why
    // sourcePath last refused it.
    SourceFile& source() { return source_; }
    // After the object was loaded from the file: the file, as noted before
    // it was read, becomes its source, its point count the full count, and the information
    // record gets the reload box: the box of the loaded points (widened by
    // 1e-5 of its largest side on every side, as a reloading sampler widens
    // the box it fits) and the resolution reloadResolution(n).
    void setLoadedFrom(const SourceFile& source);
    // The reload resolution for n loaded points: trunc(sqrt(n / 400)) in
    // 1..1024, so that a cell of a scanned surface holds about 400 of them
    // and even a 1 % sample of the points still occupies it.
    static int reloadResolution(int n);
    NaxVector sweepAxis() const { return sweepAxis_; }
    // How the file the points came from stored their colours (None for an
    // object not loaded from a file); saving keeps that form.
    ScanColourType colourType() const { return colourType_; }
    void setColourType(ScanColourType type) { colourType_ = type; }
    // The file the points came from numbered its passes from 0 (they are
    // held from 1); saving numbers them from 0 again.
    bool passesFromZero() const { return passesFromZero_; }
    void setPassesFromZero(bool on) { passesFromZero_ = on; }

    // The notices received so far, oldest first.
    const std::vector<PointNotice>& notices() const { return notices_; }
    void clearNotices() { notices_.clear(); }

    // The stream form readFrom reads: the positions array's form without the
    // deleted points. The output's good state.
    bool writeTo(BinOutput& out);

private:
    // Points 1..n less the deleted ones.
    BitVector livePoints() const;
    // Switches colours on in the positions array, with a store of the
    // stand-in's own when the host offers none; false when it cannot.
    bool ensureColors();
    // Clears bit `index` in every bit vector and group.
    void clearPointBits(int index);

    RealPArray* positions_ = nullptr;  // one reference each
    RealPArray* normals_ = nullptr;
    bool normalsUsable_ = false;
    BitVector selected_;
    BitVector deleted_;
    BitVector excluded_;
    BitVector seedA_;
    BitVector seedB_;
    INaxScanLineArray* scanLines_ = nullptr;
    INaxPointGroups* groups_ = nullptr;
    INaxPointExtraData* extra_ = nullptr;
    NaxPointsInfo info_;
    SourceFile source_;
    int fullPointCount_ = 0;
    NaxVector sweepAxis_;
    ScannerFrame scanner_;
    bool hasScanner_ = false;
    int dirtyFlags_ = 0;
    ScanColourType colourType_ = ScanColourType::None;
    bool passesFromZero_ = false;
    StandInPointsView* view_ = nullptr;  // one reference
    PointHistory history_;
    SelectionHistory selectionHistory_;
    std::vector<PointNotice> notices_;
};
