#pragma once
// The stand-in host's picking service. There is no view: each pick answers
// the next of the hits a test queued (a position and the index of the
// point hit and the model hit, or a miss), and a miss when none is queued. Every pick is recorded
// with the event's position
// ("pick 10 20").

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/services/call_log.h"
#include "host_api/inax_pick_on_model.h"

class RecordingPickOnModel : public virtual INaxPickOnModel {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingPickOnModel"; }

    void pick(IGuiEvent* event) override;
    bool hasHit(int index) override;
    NaxVector hitPoint(int index) override;
    int hitIndex() override { return last_ ? lastIndex_ : 0; }
    INaxUnknown* hitModel() override { return last_ ? lastModel_ : nullptr; }

    // What the next picks answer, in order (nullopt: a miss): the position
    // in the model's coordinates, the point hit and the model hit (borrowed:
    // the test keeps it alive; null: none known).
    void queueHit(const NaxVector& position, int pointIndex = 0, INaxUnknown* model = nullptr) {
        queued_.push_back(position);
        indices_.push_back(pointIndex);
        models_.push_back(model);
    }
    void queueMiss() {
        queued_.push_back(std::nullopt);
        indices_.push_back(0);
        models_.push_back(nullptr);
    }
    std::vector<std::string> calls() const { return record_.calls(); }
    // Copies every call from now on into `log` as "picker CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "picker"); }

private:
    std::deque<std::optional<NaxVector>> queued_;
    std::deque<int> indices_;  // the point index of each queued hit
    std::optional<NaxVector> last_;
    int lastIndex_ = 0;
    std::deque<INaxUnknown*> models_;  // the model of each queued hit
    INaxUnknown* lastModel_ = nullptr;
    CallRecord record_;
};
