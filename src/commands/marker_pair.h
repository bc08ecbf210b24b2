#pragma once
// Two markers a user places on the model: the dialog's check box turns the
// placing on, a pair of radio items says whether the next pick places the
// first or the second marker, a pick on the model places it and the space
// bar switches to the other one. Grid Sample and Uniform Sample (the
// spacing between the two) and Select Overlap (shown only) share it; each
// command makes the host's markers widget itself (by interface name, or as
// the host's service) and hands it over through setWidget, which sets it
// to two markers of the given style.

#include "frame/iptr.h"
#include "geometry/nax_vector.h"

class IGuiDialogBuilder;
class IGuiEvent;
class INaxMarkersWidget;
class INaxPickOnModel;
class INaxSceneNode;

class MarkerPair {
public:
    // The dialog's controls: the check box and the two radio items.
    struct Controls {
        int selection;
        int first;
        int second;
    };
    // The host's cursors: placing off, placing the first, the second marker.
    struct Cursors {
        int plain;
        int first;
        int second;
    };
    // Without a busy-state service `refresh` reports "theBusyState" at the
    // source file and line given.
    MarkerPair(Controls controls, Cursors cursors, const char* sourceFile, int busyStateLine);

    // Takes the widget (may be null): two markers of the style given.
    void setWidget(IPtr<INaxMarkersWidget> widget, int style);
    INaxMarkersWidget* widget() const { return widget_.get(); }
    // Places the markers in world coordinates: the hit position goes
    // through the placement of the object hit, so two markers on objects
    // placed apart are as far apart as they are shown. Off: the hit
    // position as the picker answers it.
    void setWorldCoordinates(bool on) { world_ = on; }

    // Clears the markers and shows them under the scene node (an object's).
    void showUnder(INaxSceneNode* node);
    // Whether placing is on in the dialog.
    bool placing(IGuiDialogBuilder& dialog) const;
    // The radio items' and the markers' states, the cursor of `owner` and
    // the busy prompt after any change of the dialog.
    void refresh(IGuiDialogBuilder& dialog, const void* owner);
    // The other radio item, then refresh.
    void switchPoint(IGuiDialogBuilder& dialog, const void* owner);
    // Picks the model under the event and moves the marker the radio items
    // choose there; answers whether the pick hit (false without a picker).
    bool place(IGuiEvent* event, IGuiDialogBuilder& dialog);
    // Whether the event is the space bar while placing, with a marker set:
    // the caller switches then.
    bool switchRequested(IGuiEvent* event, IGuiDialogBuilder& dialog);

    // The space bar's view event.
    static constexpr int kSpaceBarEvent = 296;
    // The host's cursors the sampling commands show: spacing typed in,
    // defining the first and the second point.
    static constexpr Cursors kSamplingCursors{4, 15, 16};
    // The markers widget's drawing style for picked points.
    static constexpr int kMarkerStyle = 15;

private:
    // The hit position in world coordinates (as given when the object hit
    // is not known or there is no graphics service).
    static NaxVector toWorld(INaxPickOnModel& picker, const NaxVector& position);

    Controls controls_;
    Cursors cursors_;
    const char* sourceFile_;
    int busyStateLine_;
    IPtr<INaxMarkersWidget> widget_;
    bool world_ = false;
};
