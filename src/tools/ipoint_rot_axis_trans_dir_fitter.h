#pragma once
// IPointRotAxisTransDirFitter: finds the motion that could have swept the
// surface of the selected points of a host point object: a rotation axis, a
// translation direction or a centre. It keeps lists of segments and points
// with colours for the host to draw; every fit adds its first three
// candidate axes to the segments. Made by the interface name
// "IPointRotAxisTransDirFitter" (the class is EnvelRotAxisTransDirFitter).
// Operations in slot order.
//
// Result codes of fit: 1 a rotation axis (point and direction set), 2 a
// translation direction (direction set, point unchanged), 0 the centre of
// two meeting axes (point set), -100 no solution, -101 four or more
// solutions, -102 two axes that do not meet within the tolerance, -110 a
// kind of motion the fitter does not map (an extruded surface), and any
// negative value of the solver passed through (-1: fewer than 3 points).
// The out code mirrors the result in every error case; the value is -1
// then.

#include "frame/nax_object.h"
#include "runtime/iter_stack.h"

class IPointRotAxisTransDirFitter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointRotAxisTransDirFitter";

    // A point or colour of the lists: three doubles.
    struct Triple {
        double v[3];
    };
    // A segment to draw: its two ends.
    struct Segment {
        double start[3];
        double end[3];
    };

    // slot 0: Binds the object answering "INaxPoints" and estimates a normal
    // at every selected point now (later changes of the object are not
    // seen). False for null, an object that is no point object, or when
    // already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Fits the motion of the selected points with their normals;
    // answers the result code (see above).
    virtual int fit(double* point, double* direction, double* value, int* code,
                    double tolerance) = 0;
    // slots 2-5: The lists (1-based; null before attach).
    virtual IterStack<Segment>* segments() = 0;
    virtual IterStack<Triple>* points() = 0;
    virtual IterStack<Triple>* segmentColors() = 0;
    virtual IterStack<Triple>* pointColors() = 0;
    // slot 6: Appends a segment and, when given, its colour; true.
    virtual bool addSegment(const double* start, const double* end, const double* color) = 0;
    // slot 7: Appends a point and, when given, its colour; true.
    virtual bool addPoint(const double* point, const double* color) = 0;
    // slot 8: Empties the segments and their colours (room kept); 1.
    virtual int clearSegments() = 0;
    // slot 9: Empties the points and their colours; 1.
    virtual int clearPoints() = 0;
    // slot 10: A segment along the line through P with unit direction D, as
    // long as the object's box diagonal and centred on the point of the line
    // nearest `centre` (the box centre when null), in `color` (blue when
    // null); the result of addSegment.
    virtual bool addLine(const double* point, const double* direction, const double* centre,
                         const double* color) = 0;
};
