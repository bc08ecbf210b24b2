#pragma once
// What the scan-line tools share: the host's scan-line utility bound to a
// point object's selected points (all live points without a selection) and
// a converter of its lines into kernel line records, both made by name for
// one run, the lines held relative to one local origin of the object's live
// points (data/points/local_origin.h); and the object's progress report, one
// step per line.

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"

class INaxPoints;
class IScanLineRecord;
class IScanLineUtil;
class IScanLine_Converter;
namespace ScanHandler {
class LineBuffer;
}

// The attach of every line tool: `held` takes the object's point object;
// false for null, a non-point object or when one is held already.
bool attachLinePoints(INaxPoints*& held, INaxUnknown* object);

class ScanLineWalk {
public:
    // Binds the utility; bound() says whether it worked (scan lines exist
    // and the host gives a utility and a converter).
    explicit ScanLineWalk(INaxPoints& points);
    ~ScanLineWalk();
    ScanLineWalk(const ScanLineWalk&) = delete;
    ScanLineWalk& operator=(const ScanLineWalk&) = delete;

    bool bound() const { return bound_; }
    int lineCount() const;
    IScanLineRecord* line(int i) const;
    // Line i into the buffer with the converter's three flags, relative to
    // the walk's origin.
    void convert(int i, ScanHandler::LineBuffer& buffer, bool plane, bool view, bool spacing);

private:
    IPtr<IScanLineUtil> util_;
    IPtr<IScanLine_Converter> converter_;
    bool bound_ = false;
    double origin_[3] = {0, 0, 0};
};

// The point object's progress report (when it has one): begun on
// construction, one report per line, ended on destruction.
class LineProgress {
public:
    explicit LineProgress(INaxPoints& points);
    ~LineProgress();
    LineProgress(const LineProgress&) = delete;
    LineProgress& operator=(const LineProgress&) = delete;
    // False when the user cancelled.
    bool report(int i, int n);

private:
    QueryCast<INaxProgressObject> progress_;
};
