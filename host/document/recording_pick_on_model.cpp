/*
 * Replays queued answers: each pick takes one entry from three parallel queues and keeps it as the
 * last result, which the hit queries read until the next pick.
 */
#include "host/document/recording_pick_on_model.h"

#include "frame/query_context.h"
#include "host_api/igui_event.h"

bool RecordingPickOnModel::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxPickOnModel*>(this),
                              INaxPickOnModel::kInterfaceName);
}

void RecordingPickOnModel::pick(IGuiEvent* event) {
    record_.add(event ? "pick " + std::to_string(event->x()) + " " + std::to_string(event->y())
                      : std::string("pick"));
    // Clearing first makes a pick on an empty queue a miss instead of repeating the previous hit.
    last_.reset();
    lastIndex_ = 0;
    lastModel_ = nullptr;
    if (queued_.empty()) return;
    last_ = queued_.front();
    queued_.pop_front();
    // The queues must be popped together, or later hits would get another entry's index or model.
    lastIndex_ = indices_.front();
    indices_.pop_front();
    lastModel_ = models_.front();
    models_.pop_front();
}

bool RecordingPickOnModel::hasHit(int) {
    return last_.has_value();
}

NaxVector RecordingPickOnModel::hitPoint(int) {
    return last_ ? *last_ : NaxVector();
}
