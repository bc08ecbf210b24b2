/*
 * Stands in for the widget a user would aim an axis with: calls are written to a call record, and
 * the direction handed out is one set beforehand through setAimedDirection. The owner and object
 * are plain pointers kept between attach or setObject and detach, so they must outlive that span
 * or be detached first.
 */
#include "host/document/recording_axis_aligner_widget.h"

#include "frame/query_context.h"
#include "host_api/igui_event.h"

bool RecordingAxisAlignerWidget::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IAxisAlignerWidget*>(this),
                              IAxisAlignerWidget::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IGuiReceiver*>(this),
                              IGuiReceiver::kInterfaceName);
}

void RecordingAxisAlignerWidget::attach(IGuiReceiver* owner, int a, int b) {
    owner_ = owner;
    record_.add("attach " + std::to_string(a) + " " + std::to_string(b));
}

void RecordingAxisAlignerWidget::setDialog(IGuiDialogBuilder*) {
    record_.add("setDialog");
}

void RecordingAxisAlignerWidget::setObject(INaxDocObject* object) {
    object_ = object;
    record_.add("setObject");
}

// Without an aim the three outputs are left untouched, so callers must check the answer before
// reading them.
bool RecordingAxisAlignerWidget::direction(NaxVector& direction, NaxVector& point, bool& hasPoint) {
    record_.add("direction");
    if (!aimed_) return false;
    direction = direction_;
    point = NaxVector();
    hasPoint = false;
    return true;
}

// The aim survives a detach: a later direction call still answers it.
void RecordingAxisAlignerWidget::detach() {
    owner_ = nullptr;
    object_ = nullptr;
    record_.add("detach");
}

void RecordingAxisAlignerWidget::setAimedDirection(const NaxVector& direction) {
    direction_ = direction;
    aimed_ = direction_.normalize();
}

// A null event is recorded by its name alone, without coordinates.
void RecordingAxisAlignerWidget::recordEvent(const char* what, IGuiEvent* event) {
    std::string line = what;
    if (event) line += " " + std::to_string(event->x()) + " " + std::to_string(event->y());
    record_.add(line);
}
