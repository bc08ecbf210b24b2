#pragma once
// PointLineHandler: the scan-line pipeline from a line source to new host
// objects. process feeds every line of the source through a
// ScanHandler::LineProcessor with the handler's settings, then either
// rasterises runs of lines into grids (ScanHandler::GridBuilder) that
// become new host scans made by the name "INaxScan" (each given its grid
// axes, then cleaned by the grid angle filter), or writes all lines into
// one new host point object made by the name "INaxPoints" (scan-line
// records (1, line, position) and, with the normal stage, normals).
//
// Unlike the processor, whose stages start off, every stage starts on.
//
// The lines come relative to their source's local origin; the objects made
// get positions in the data's coordinates (origin added back), in the
// precision of the source object's positions; from a source that is no
// point object, in doubles unless the origin is zero.
//
// Ownership: the handler owns its line source. The objects it makes wait in
// its two lists, one reference each, until a caller takes them; whatever is
// left when the handler goes is released with it.
//
// Registered; made by the interface name "IPointLineHandler".

#include <memory>

#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "tools/ipoint_line_handler.h"

class RealPArray;
namespace ScanHandler {
class GridPiece;
class LineProcessor;
}  // namespace ScanHandler

class PointLineHandler : public virtual IPointLineHandler {
public:
    static constexpr const char kClassName[] = "PointLineHandler";

    PointLineHandler();
    PointLineHandler(const PointLineHandler&) = delete;
    PointLineHandler& operator=(const PointLineHandler&) = delete;
    // Destroys the source and releases the objects still in the lists.
    ~PointLineHandler() override;

    // Answers "PointLineHandler", "IPointLineHandler" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool initialize() override { return true; }
    bool setDecimateEnabled(bool on) override { return decimateEnabled_ = on; }
    double setDecimateSpacingFactor(double f) override { return decimateSpacingFactor_ = f; }
    double setDecimateChordFactor(double f) override { return decimateChordFactor_ = f; }
    bool setDropCloseLinesEnabled(bool on) override { return dropCloseLinesEnabled_ = on; }
    double setCloseLineFactor(double f) override { return closeLineFactor_ = f; }
    bool setOutliersEnabled(bool on) override { return outliersEnabled_ = on; }
    double setOutlierSpacingFactor(double f) override { return outlierSpacingFactor_ = f; }
    bool setSmoothEnabled(bool on) override { return smoothEnabled_ = on; }
    double setSmoothRadiusFactor(double f) override { return smoothRadiusFactor_ = f; }
    bool setOrderEnabled(bool on) override { return orderEnabled_ = on; }
    double setOrderSpacingFactor(double f) override { return orderSpacingFactor_ = f; }
    double setOrderLineDistanceFactor(double f) override { return orderLineDistanceFactor_ = f; }
    double setOrderNormalRadiusFactor(double f) override { return orderNormalRadiusFactor_ = f; }
    bool setMakeScans(bool on) override { return makeScans_ = on; }
    double setCellSize(double size, bool absolute) override;
    double setMaxEdge(double length, bool absolute) override;
    double setMaxViewDeviation(double radians) override { return maxViewDeviation_ = radians; }
    bool setAngleFilterEnabled(bool on) override { return angleFilterEnabled_ = on; }
    double setAngleFilterAngle(double radians) override { return angleFilterAngle_ = radians; }

    bool setSimulator(ScanHandler::Simulator* simulator) override;
    bool setPoints(INaxPoints* points) override;
    double tolerance() override;
    bool process(int maxScans) override;
    bool scanLimitReached() override { return scanLimitReached_; }
    void takePointObjects(DynArray<INaxPoints*>& out) override;
    void takeScans(DynArray<INaxScan*>& out) override;

    // The processor's settings as the next process hands them over (the
    // thirteen stage settings, in the order of the setters).
    void configure(ScanHandler::LineProcessor& processor) const;
    // The grid's cell size and longest edge for the measured mean point
    // spacing s and mean line distance d.
    double cellSizeFor(double s, double d) const;
    double maxEdgeFor(double s, double d) const;
    // The settings of the outputs as set.
    bool makeScans() const { return makeScans_; }
    double maxViewDeviation() const { return maxViewDeviation_; }
    bool angleFilterEnabled() const { return angleFilterEnabled_; }
    double angleFilterAngle() const { return angleFilterAngle_; }

private:
    // Reads every line of the source into the processor; false when the
    // user cancelled.
    bool readLines(ScanHandler::LineProcessor& processor);
    // The two outputs; false when the user cancelled.
    bool scanOutput(ScanHandler::LineProcessor& processor, int maxScans);
    bool pointOutput(ScanHandler::LineProcessor& processor);
    // A new empty position array for points relative to `origin`.
    IPtr<RealPArray> newPositions(const double* origin) const;
    // A new host scan holding the piece's points and cells, or null.
    IPtr<INaxScan> scanOf(ScanHandler::GridPiece& piece) const;
    void filterScan(INaxScan* scan) const;
    // Releases the objects of the lists past the given counts.
    void dropFrom(int points, int scans);

    bool decimateEnabled_ = true;
    double decimateSpacingFactor_ = 2.0;
    double decimateChordFactor_ = static_cast<double>(0.02f);
    bool dropCloseLinesEnabled_ = true;
    double closeLineFactor_ = 1.0;
    bool outliersEnabled_ = true;
    double outlierSpacingFactor_ = 2.0;
    bool smoothEnabled_ = true;
    double smoothRadiusFactor_ = 3.0;
    bool orderEnabled_ = true;
    double orderSpacingFactor_ = 3.0;
    double orderLineDistanceFactor_ = 2.0;
    double orderNormalRadiusFactor_ = 10.0;
    bool makeScans_ = true;
    double cellSize_ = 1.0;
    bool cellSizeAbsolute_ = false;
    double maxEdge_ = 5.0;
    bool maxEdgeAbsolute_ = false;
    double maxViewDeviation_ = static_cast<double>(0.7853982f);  // pi/4 as a float
    bool angleFilterEnabled_ = true;
    double angleFilterAngle_ = 1.4835298641951802;  // 85 degrees
    std::unique_ptr<ScanHandler::Simulator> simulator_;
    DynArray<INaxPoints*> pointObjects_;
    DynArray<INaxScan*> scans_;
    bool scanLimitReached_ = false;
    // The source's progress settings and its number of points (0: unknown).
    std::unique_ptr<ProgressCallbackBase> progress_ = std::make_unique<ProgressCallbackBase>();
    int sourcePoints_ = 0;
    // How the source object held its positions (Unknown: no object).
    enum class Precision { Unknown, Floats, Doubles };
    Precision sourcePrecision_ = Precision::Unknown;
};
