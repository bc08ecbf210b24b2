#pragma once
// The stand-in host's markers widget: a fixed number of markers (slots 0..
// count - 1), each placed at a position or not, a style number and a display
// node (a RecordingSceneNode named "markers" the widget owns). Every call
// that changes it is recorded ("setMarker 1"). Each look-up of "INaxMarkersWidget" makes a new
// widget.

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/document/recording_scene_node.h"
#include "host/services/call_log.h"
#include "host_api/inax_markers_widget.h"

class RecordingMarkersWidget : public virtual INaxMarkersWidget {
public:
    RecordingMarkersWidget();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingMarkersWidget"; }

    // The host's answer to a look-up (count 0, interface in *iface); the
    // widget copies its calls into `log` when one is given.
    static INaxUnknown* create(void** iface, CallLog* log = nullptr);

    void setMarkerCount(int count) override;
    void setMarkerStyle(int style) override;
    void clear() override;
    INaxSceneNode* displayNode() override;
    int count() override;
    void setMarker(int index, const NaxVector& position, int flag) override;
    bool isComplete() override;
    NaxVector position(int index) override;

    int markerCount() const { return static_cast<int>(placed_.size()); }
    int style() const { return style_; }
    RecordingSceneNode* node() const { return node_.get(); }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "markers CALL" (none: null).
    void copyCallsInto(CallLog* log);

private:
    std::vector<bool> placed_;
    std::vector<NaxVector> positions_;
    int style_ = 0;
    IPtr<RecordingSceneNode> node_;
    CallRecord record_;
};
