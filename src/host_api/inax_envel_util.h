#pragma once
// INaxEnvelUtil: the host's triangulation of data larger than memory (a new
// utility per look-up): scans are handed over one by one and kept in
// temporary files, then overlap is removed, the whole is optionally
// smoothed and triangulated.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxMesh;
class INaxScan;
class INaxTargetTriWidget;

class INaxEnvelUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxEnvelUtil";

    // slot 0: The triangulation flags (IPointEnveler's).
    virtual void setFlags(int flags) = 0;
    // slot 1: The overlap distance: of points of different scans closer
    // than this, the better viewed stays (none removed when not positive).
    virtual void setMaxDistance(double distance) = 0;
    // slot 2: Writes the scan's valid points to the temporary files. False
    // when they could not be written.
    virtual bool addScan(INaxScan* scan) = 0;
    // slot 3: Ends the input; false when a file could not be written.
    virtual bool finishInput() = 0;
    // slot 4: Reduces noise over all the points (level 1-3, 4: the host's
    // choice; `type` the smoothing kind); false when a file could not be
    // written or read.
    virtual bool smooth(int level, int type) = 0;
    // slot 5: The surface over the points (spacing: thinned to it when
    // positive; the widget's target caps the triangles): a new mesh (count
    // 0), null when nothing was triangulated.
    virtual INaxMesh* envel(double spacing, INaxTargetTriWidget* widget, int flag) = 0;
};
