#pragma once
// The stand-in host's scan object (INaxScan), the "ScanModel" part of a
// document object that holds an ordered scan: its data (StandInScan), its
// undo history (PointHistory of ScanHistoryState snapshots and the module's
// items) and a record of the notices it was sent, for tests.
//
// A scan object made by name (the host's answer to "INaxScan") holds an
// empty scan seen along one direction; one built for a file holds the
// file's scan.
//
// Points that leave the scan (removeSelected, removePoints, a filter's or
// editor's markPoints) keep their cells until the host brings the scan into
// its canonical form (canonicalize) when the command that removed them
// ends; the command's undo step then restores the scan exactly.

#include <functional>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "host/grid/scan_grid_step.h"
#include "host/grid/stand_in_scan.h"
#include "host/io/source_file.h"
#include "host/points/point_history.h"
#include "host_api/inax_scan.h"

// One notice the scan object was sent.
struct ScanNotice {
    enum Kind {
        RefreshSelection,
        NotifyChanged,
        Redraw,
        MarkFiltered,
        RefreshDisplay,
        FinishFill,
        PrepareBounds,
        SelectionReleased,
        MergeDone
    };
    Kind kind;
    int a = 0;       // NotifyChanged: the first argument; MarkFiltered: the value
    int b = 0;       // NotifyChanged: the second argument
    int count = -1;  // the members of the set handed over, -1 for none
    bool operator==(const ScanNotice& o) const {
        return kind == o.kind && a == o.a && b == o.b && count == o.count;
    }
};

class StandInScanObject : public virtual INaxScan {
public:
    static constexpr const char kClassName[] = "StandInScanObject";

    // Holds the scan (one reference); a new empty scan along one direction
    // when null.
    explicit StandInScanObject(StandInScan* scan = nullptr);
    StandInScanObject(const StandInScanObject&) = delete;
    StandInScanObject& operator=(const StandInScanObject&) = delete;
    ~StandInScanObject() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The host's answer to a look-up of "INaxScan": a new empty object.
    static INaxUnknown* create(void** iface);

    // ---- the host's own ----------------------------------------------------
    StandInScan& scan() const { return *data_; }
    PointHistory& history() { return history_; }
    void setHistoryEnabled(bool on) { history_.setEnabled(on); }
    bool undo() { return history_.undo(); }
    bool redo() { return history_.redo(); }
    // Drops the points that left the scan and renumbers the rest (see above;
    // `stop` as StandInScan::canonicalize asks it).
    bool canonicalize(const std::function<bool()>& stop = {}) { return data_->canonicalize(stop); }
    // The points the last markFiltered handed over.
    int filteredCount() const { return filtered_; }
    // The file the scan was opened from (holding this one scan), as noted
    // before it was read, and the number of points it holds.
    void setSourceFile(const SourceFile& source, int fullPointCount);
    // The source file as noted: what is wrong with it for a reload, and why
    // sourceFile last refused it.
    SourceFile& source() { return source_; }
    // How many samplings are in force (resetSampling takes the newest back).
    int samplingsInForce() const { return static_cast<int>(samplings_.size()); }
    const std::vector<ScanNotice>& notices() const { return notices_; }
    void clearNotices() { notices_.clear(); }

    // ---- INaxScan ----------------------------------------------------------
    INaxUnknown* processingRecord() override;
    INaxUnknown* scanData() override;
    // The data object's contents move into the scan's own data object (the
    // objects stay where they are); data read from the source file join the
    // scan through its source transform (StandInScan::placeFromSource).
    void exchangeData(INaxUnknown*& data) override;
    bool isRecordingHistory() override { return history_.enabled(); }
    bool addHistoryItem(IHistoryItem* item) override { return history_.add(item); }
    IHistoryItem* createHistoryState(int parts) override;
    void finishFill() override;
    void refreshSelection() override;
    void notifyChanged(int a, int b, BitVector* changed) override;
    BitVector* selection() override { return data_->selection(); }
    BitVector* workingPoints() override;
    BitVector* fixedPoints() override;
    BitVector* activePoints() override;
    void setSelection(const BitVector& selection) override;
    void selectAll() override;
    void clearSelection() override { data_->selection()->clearAll(); }
    // The scan's other sets follow its points with data (a command may
    // have swapped them as one set), then the notice is recorded.
    void redraw() override;
    void markFiltered(BitVector* points, int value) override;
    RealPArray* points() override { return data_->pointArray(); }
    void selectionInto(BitVector& out) override { out = *data_->selection(); }
    bool bounds(Box3& box, int flag) override;
    // The points become the samples (StandInScan::takeResampling) and the
    // processing record's step factor says how many of the full data's grid
    // steps one step of the grid spans now: the grid step measured against
    // that of the data the scan was made with (scan_grid_step.h), rounded,
    // and at least 2, so that a reload reads the file again; at least 2 and
    // no smaller than before where it cannot be measured.
    void resampled(int flag) override;
    // Whether the scan was opened from a file of this one scan (also once
    // that file has gone or changed: a reload then reads nothing).
    bool hasSourceFile() override;
    // The source file while it is the file opened and can be read; else an
    // empty path (the reader then fails and the scan stays as it was), the
    // problem kept for takeSourceRefusal.
    LumWString sourceFile() override;
    void prepareReload() override;
    // Recorded; the scan's data are released (IScan::releasePages).
    void selectionReleased() override;
    void applySampling(BitVector* kept) override;
    int extraPointSets(DynArray<BitVector*>* list) override;
    int pointCount() override { return data_->dataCount(); }
    bool hidesDirection() override { return false; }
    bool canCommit() override { return true; }
    BitVector* pointMask() override { return data_->dataPoints(); }
    void removeSelected(int flag) override;
    void removePoints(BitVector* points, int flag) override;
    void update(int a, int b, int c) override;
    bool setData(RealPArray* points, INaxGridArray* grid, int flag) override;
    bool setViewDirection(const NaxVector& direction) override;
    void resetSampling() override;
    // 0 the display step (1 at first), 1 the point size (2 at first).
    int parameter(int k) override;
    void setParameter(int k, int value) override;
    void refreshDisplay(int flag) override;
    // The source file's point count (the points held for a scan without
    // one), the processing record's step factor, hole size and smoothing.
    INaxScanSettings settings() override;
    bool hasFullData() override { return hasSourceFile(); }
    // Recorded: holeView() answers the last value.
    void setHoleView(int on) override { holeView_ = on; }
    INaxScanDisplaySettings* displaySettings() override;
    void edgePoints(int edge, int* first, int* second) override;

    int holeView() const { return holeView_; }
    // What displaySettings was told, in order ("enable 1", "setRange 0 100",
    // "setSource 3").
    const std::vector<std::string>& displayCalls() const;
    void copyValidPoints(BitVector& out) override { out = *data_->validPoints(); }
    bool hasColors() override;
    void spacing(double& rowSpacing, double& columnSpacing) override;
    bool gridExtent(int& rowMin, int& rowMax, int& columnMin, int& columnMax) override;
    bool gridPosition(int i, int& row, int& column) override;
    bool setRowAxis(double x, double y, double z, double cellSize, double offset) override;
    bool setColumnAxis(double x, double y, double z, double cellSize, double offset) override;

    // One grid axis of a scan made from lines (zero until set).
    struct GridAxis {
        NaxVector direction;
        double cellSize = 0.0;
        double offset = 0.0;
    };
    const GridAxis& rowAxis() const { return rowAxis_; }
    const GridAxis& columnAxis() const { return columnAxis_; }
    // The box is computed on every ask (bounds): the notice is only recorded.
    void prepareBounds() override { notices_.push_back({ScanNotice::PrepareBounds}); }
    void cornerPoints(int k, int corners[4]) override;
    // The planes of the scan's locator of kind 0.
    Plane rowPlane(int row) override { return data_->linePlane(0, row); }
    Plane columnPlane(int column) override { return data_->linePlane(1, column); }
    bool hasNormals() override { return data_->normalArray() != nullptr; }
    // Recorded; the scan's data are released (IScan::releasePages).
    void mergeDone() override;

    int usedPointCount() override;
    void unload() override;
    bool isResident(int a, int b, int flag) override;
    void discardData() override;
    // Whether discardData parked the data (until refreshDisplay).
    bool dataDiscarded() const { return static_cast<bool>(parked_); }

private:
    // Stores one axis; with both set, the scan's viewing direction follows.
    bool setAxis(GridAxis& axis, double x, double y, double z, double cellSize, double offset);
    // Pages the parked or held arrays in again and takes parked data back.
    void bringBack();
    IPtr<StandInScan> parked_;  // the data discardData handed away
    IPtr<StandInScan> data_;
    PointHistory history_;
    int filtered_ = 0;
    bool dataJustSet_ = false;
    std::vector<ScanNotice> notices_;
    SourceFile source_;
    int fullPointCount_ = 0;
    // The grid step of the data the scan was made with (its full data).
    ScanGridStep fullStep_;
    int displayValues_[2] = {1, 2};
    // For every sampling in force, the history's undo count with its step.
    std::vector<int> samplings_;
    int holeView_ = 0;
    IPtr<INaxScanDisplaySettings> display_;
    GridAxis rowAxis_;
    GridAxis columnAxis_;
};
