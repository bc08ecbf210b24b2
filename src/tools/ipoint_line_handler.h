#pragma once
// IPointLineHandler: runs the whole scan-line pipeline of the kernel over a
// line source and turns the processed lines into new host objects: ordered
// scans (grids cleaned by the grid angle filter) or point objects with
// scan-line records and normals (PointLineHandler). Made by the interface
// name "IPointLineHandler".
//
// Operations in slot order. Order Scanlines knows most of them by other
// names (noted as aliases); the aliases match by slot and meaning.

#include "data/arrays/dyn_array.h"
#include "frame/nax_object.h"

class INaxPoints;
class INaxScan;
namespace ScanHandler {
class Simulator;
}

class IPointLineHandler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointLineHandler";

    // slot 0: Nothing to prepare; true.
    virtual bool initialize() = 0;

    // slots 1-19: The pipeline's settings, read at the next process. Each
    // setter stores its value and answers it. Factors multiply the measured
    // line spacing (or line distance) of each line.
    // slot 1: decimation (thinning) of each line. (Also setFlagA.)
    virtual bool setDecimateEnabled(bool on) = 0;
    virtual double setDecimateSpacingFactor(double factor) = 0;  // slot 2
    virtual double setDecimateChordFactor(double factor) = 0;    // slot 3
    // slot 4: a line repeating the previous one is dropped. (Also setFlagB.)
    virtual bool setDropCloseLinesEnabled(bool on) = 0;
    virtual double setCloseLineFactor(double factor) = 0;  // slot 5
    // slot 6: outliers within each line are removed. (Also
    // setRemoveOutliers.)
    virtual bool setOutliersEnabled(bool on) = 0;
    // slot 7: (Also setOutlierSpacing.)
    virtual double setOutlierSpacingFactor(double factor) = 0;
    // slot 8: each line is smoothed. (Also setReduceNoise.)
    virtual bool setSmoothEnabled(bool on) = 0;
    // slot 9: (Also setSmoothRadius.)
    virtual double setSmoothRadiusFactor(double factor) = 0;
    // slot 10: normals from consecutive lines; point objects get normals
    // only with it. (Also setFlagC.)
    virtual bool setOrderEnabled(bool on) = 0;
    virtual double setOrderSpacingFactor(double factor) = 0;       // slot 11
    virtual double setOrderLineDistanceFactor(double factor) = 0;  // slot 12
    virtual double setOrderNormalRadiusFactor(double factor) = 0;  // slot 13
    // slot 14: ordered scans (true) or point objects (false). (Also
    // setFlagD.)
    virtual bool setMakeScans(bool on) = 0;
    // slot 15: the grid's cell size: a length when `absolute`, else a factor
    // of sqrt(mean line distance x mean point spacing). (Also
    // setOrderSpacing.)
    virtual double setCellSize(double size, bool absolute) = 0;
    // slot 16: the longest triangle edge rasterised into a grid: a length
    // when `absolute`, else a factor of max(|mean line distance|, mean
    // point spacing). (Also setMaxEdgeLength.)
    virtual double setMaxEdge(double length, bool absolute) = 0;
    // slot 17: radians a run of lines may turn before a new grid begins.
    virtual double setMaxViewDeviation(double radians) = 0;
    // slot 18: each scan made is cleaned by the grid angle filter. (Also
    // setFilterEnabled.)
    virtual bool setAngleFilterEnabled(bool on) = 0;
    // slot 19: the angle handed to that filter, radians. (Also
    // setFilterAngle.)
    virtual double setAngleFilterAngle(double radians) = 0;

    // slot 20: The line source, which the handler owns from now on (the one
    // held before is destroyed); answers the source's start. False for null
    // (the held source stays).
    virtual bool setSimulator(ScanHandler::Simulator* simulator) = 0;
    // slot 21: A line source over the point object's live points and scan
    // lines, with the object's progress settings; answers its start. False
    // for null or an object without scan lines: the held source stays.
    // (Also attach.)
    virtual bool setPoints(INaxPoints* points) = 0;
    // slot 22: The held source's tolerance (the median point distance along
    // its lines); 0.001 without a source. (Also spacingEstimate.)
    virtual double tolerance() = 0;
    // slot 23: Runs the pipeline over the source's lines and appends what it
    // makes to the lists: at most `maxScans` scans in all (a scan of 9 points
    // or fewer is dropped), or one point object. False without a source, or
    // when the user cancelled (nothing made by this run is kept). (Also
    // convert.)
    virtual bool process(int maxScans) = 0;
    // slot 24: Whether a process stopped at its scan limit. (Also
    // incomplete.)
    virtual bool scanLimitReached() = 0;
    // slots 25, 26: The caller's list is emptied and exchanged with the
    // handler's: the caller takes the objects made, one reference each, and
    // the handler's list is empty. (takeScans: also results.)
    virtual void takePointObjects(DynArray<INaxPoints*>& out) = 0;
    virtual void takeScans(DynArray<INaxScan*>& out) = 0;
};
