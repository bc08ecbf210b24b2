/*
 * Marker slots live in two parallel vectors, placed flags and positions, which share one index.
 * Setting the count sizes both, placing a marker fills one slot, and the queries derive their
 * answers from the flags. The count must therefore be set before markers are placed.
 */
#include "host/document/recording_markers_widget.h"

#include "frame/query_context.h"

RecordingMarkersWidget::RecordingMarkersWidget() : node_(new RecordingSceneNode("markers")) {}

bool RecordingMarkersWidget::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxMarkersWidget*>(this),
                              INaxMarkersWidget::kInterfaceName);
}

// The void pointer must come from the interface pointer, not from the class pointer, because the
// receiver casts it straight back to the interface.
INaxUnknown* RecordingMarkersWidget::create(void** iface, CallLog* log) {
    auto* widget = new RecordingMarkersWidget;
    if (log) widget->copyCallsInto(log);
    *iface = static_cast<INaxMarkersWidget*>(widget);
    return static_cast<INaxMarkersWidget*>(widget);
}

// Even an unchanged count drops the markers already placed; a negative count gives no slots.
void RecordingMarkersWidget::setMarkerCount(int count) {
    record_.add("setMarkerCount " + std::to_string(count));
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    placed_.assign(n, false);
    positions_.assign(n, NaxVector());
}

void RecordingMarkersWidget::setMarkerStyle(int style) {
    record_.add("setMarkerStyle " + std::to_string(style));
    style_ = style;
}

// The slots stay: with 3 slots and 2 placed, count() falls to 0 while markerCount() remains 3.
void RecordingMarkersWidget::clear() {
    record_.add("clear");
    placed_.assign(placed_.size(), false);
    positions_.assign(positions_.size(), NaxVector());
}

INaxSceneNode* RecordingMarkersWidget::displayNode() {
    return node_.get();
}

void RecordingMarkersWidget::copyCallsInto(CallLog* log) {
    record_.copyInto(log, "markers");
    node_->copyCallsInto(log);
}

int RecordingMarkersWidget::count() {
    int placed = 0;
    for (bool p : placed_)
        placed += p ? 1 : 0;
    return placed;
}

void RecordingMarkersWidget::setMarker(int index, const NaxVector& position, int) {
    record_.add("setMarker " + std::to_string(index));
    // With 3 slots only 0 to 2 are accepted; other indices are recorded and then ignored.
    if (index < 0 || index >= markerCount()) return;
    placed_[static_cast<size_t>(index)] = true;
    positions_[static_cast<size_t>(index)] = position;
}

// Without slots the answer is false, so an unsized widget does not pass as complete.
bool RecordingMarkersWidget::isComplete() {
    return !placed_.empty() && count() == markerCount();
}

NaxVector RecordingMarkersWidget::position(int index) {
    if (index < 0 || index >= markerCount() || !placed_[static_cast<size_t>(index)])
        return NaxVector();
    return positions_[static_cast<size_t>(index)];
}
