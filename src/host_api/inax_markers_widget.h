#pragma once
// INaxMarkersWidget: a host widget that shows a few marked positions in the
// view (the points a user picked to measure a distance). A command makes its
// own widget by looking up "INaxMarkersWidget" (each look-up gives a new
// widget, handed over with one reference the command keeps), sets it up once,
// and adds the widget's display node under an object's scene node while the
// command runs.
//
// Markers are numbered from 0 to markerCount - 1; a marker is placed or not.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxSceneNode;

class INaxMarkersWidget : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxMarkersWidget";

    // slot 0: How many markers the widget holds (commands pass 2).
    virtual void setMarkerCount(int count) = 0;
    // slot 1: The host's drawing style of the markers (commands pass 15).
    virtual void setMarkerStyle(int style) = 0;
    // slot 2: Removes every placed marker.
    virtual void clear() = 0;
    // slot 3: The scene node that shows the markers (owned by the widget).
    virtual INaxSceneNode* displayNode() = 0;
    // slot 4: The number of markers placed.
    virtual int count() = 0;
    // slot 5: Places marker `index` (0-based) at the position; `flag` is 0
    // from the commands. An index outside the marker count is ignored.
    virtual void setMarker(int index, const NaxVector& position, int flag) = 0;
    // slot 6: Whether every marker is placed.
    virtual bool isComplete() = 0;
    // slot 7: The position of marker `index`; the zero vector when it is
    // not placed.
    virtual NaxVector position(int index) = 0;
};
