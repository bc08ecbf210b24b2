#include "host/document/document_command_container.h"

#include "host/points/live_box.h"

DocumentCommandContainer::DocumentCommandContainer(StandInDocument& document)
    : document_(document), ownNode_(new RecordingSceneNode) {
    node = ownNode_.get();
}

bool DocumentCommandContainer::attachCommand(INaxUnknown* command) {
    detachCommand();
    commandObjects_ = document_.active();
    objects.assign(commandObjects_.begin(), commandObjects_.end());
    current = commandObjects_.empty() ? nullptr : commandObjects_.front();
    document_.beginStep();
    stepOpen_ = true;
    return RecordingCommandContainer::attachCommand(command);
}

void DocumentCommandContainer::detachCommand() {
    RecordingCommandContainer::detachCommand();
    if (stepOpen_) document_.endStep();
    stepOpen_ = false;
}

double DocumentCommandContainer::measure(int kind) {
    record("measure " + std::to_string(kind));
    std::vector<INaxPoints*> points;
    for (StandInDocObject* object : commandObjects_)
        points.push_back(&object->points());
    const double side = liveBoxOf(points).largestSide();
    return side > 0.0 ? side : 1.0;
}

INaxSceneNode* DocumentCommandContainer::objectNode(INaxDocObject* object) {
    record("objectNode " + nameOf(object));
    for (StandInDocObject* own : commandObjects_)
        if (own == object) return own->node();
    return ownNode_.get();
}

INaxSceneNode* DocumentCommandContainer::sceneNode() {
    record("sceneNode");
    return ownNode_.get();
}
