#pragma once
// The stand-in host's triangulation of data larger than memory
// (INaxEnvelUtil, a new utility per look-up).
//
// addScan writes the scan's valid points into a file of their own in a
// fresh folder under the system's temporary directory (ScratchFolder): per
// point its position (three doubles), its grid normal (three floats, from
// the grid's quads; zero where the grid gives none), its score (a float:
// how squarely the scanner saw it, blurred over the grid, times its
// distance from the grid's boundary), the scan's number and the point's
// grid row and column (three ints), little-endian, kRecordBytes in all; how
// the scanner saw the scan (from a centre or along one direction) stays in
// memory. The scan itself is not changed. Every write and the close are
// checked; after a failure nothing more is written and finishInput and
// smooth answer false. The scoring (the blur above all) asks the host's
// progress service for a cancel as it goes: a scan whose scoring was
// cancelled is not written, no later scan is taken and envel answers null;
// that is no failure of the files (addScan and finishInput answer true),
// so the command, which sees the cancel itself, reports none.
//
// smooth (level 1-3, 4 "Auto"; the smoother's type) asks for the noise
// reduction of the points the triangulation takes: envel smooths them, once
// the overlap is gone and they are sampled, with the module's point
// smoother ("IPointSmoother", smoothObject) as the merge in memory smooths
// its sampled points, so that both smooth by the same rule (on a merge of
// many scans about 1 % of the points still move differently: the figures
// are in docs/commands-notes.md, Merge Scans). Only those
// points are in memory then, as for the triangulation itself. It answers
// false, with nothing recorded, when the files failed or there is no point
// smoother.
//
// envel reads the points back (a file whose size is not a whole number of
// records is a failure: null), keeps the best data where scans overlap
// within the maximum distance and moves each kept point onto the mean of
// the surfaces there (best_data_merge.h: the rule of the module's best-data
// selection, which the merge in memory uses), keeps them in the precision
// of the scans as the merge in memory does (floats when every scan holds
// floats, doubles when any holds doubles), samples the kept points as
// the widget does (sampledToSpacing: the spacing given while the widget's
// spacing is on, or always without a widget; the widget's target's cap on
// the points while its target is on), smooths them when asked (above) and
// triangulates them as IPointEnveler does (triangulateOrientedPoints; the
// flags' kDropSmallPieces, the widget's target as a cap while it is
// enabled). It reports through the host's progress service and answers
// null when the user cancelled.
//
// The folder and its files go when the utility does, whatever happened;
// a program ended by a second Ctrl+C removes them too (ScratchFolder).

#include <cstdint>
#include <string>
#include <vector>

#include "frame/progress_callback_base.h"
#include "host/io/scratch_folder.h"
#include "host/mesh/best_data_merge.h"
#include "host_api/inax_envel_util.h"

class StandInEnvelUtil : public virtual INaxEnvelUtil {
public:
    static constexpr const char kClassName[] = "StandInEnvelUtil";
    static constexpr int kRecordBytes = 3 * 8 + 4 * 4 + 3 * 4;

    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setFlags(int flags) override { flags_ = flags; }
    void setMaxDistance(double distance) override { maxDistance_ = distance; }
    bool addScan(INaxScan* scan) override;
    bool finishInput() override { return !failed_; }
    bool smooth(int level, int type) override;
    INaxMesh* envel(double spacing, INaxTargetTriWidget* widget, int flag) override;

    // The folder of the files (empty before the first scan).
    const std::string& folder() const { return folder_.path(); }
    // Why the files failed (empty while they did not).
    const std::string& error() const { return error_; }

    // The points as the files hold them.
    using Points = BestDataPoints;

private:
    bool fail(const std::string& why);
    bool write(const std::string& path, const Points& points);
    // Reads the files' points, reporting the share read as `share` of the
    // progress; false on a failure (error()) or a cancel.
    bool readAll(Points& points, ProgressCallbackBase& progress, float share);
    // The smoothing smooth asked for, of the points (three doubles each)
    // with their normals; false when there is no smoother.
    bool smoothPoints(std::vector<double>& xyz, const std::vector<double>& normals);

    ScratchFolder folder_;
    std::vector<std::string> files_;
    std::vector<ScannerView> views_;  // scan k's at k - 1
    int flags_ = 0;
    double maxDistance_ = 0.0;
    int scans_ = 0;
    int smoothLevel_ = 0;  // 0: none
    int smoothType_ = 0;
    bool doubles_ = false;  // some scan holds its points in doubles
    bool failed_ = false;
    bool cancelled_ = false;  // a scan's scoring was cancelled
    std::string error_;
};
