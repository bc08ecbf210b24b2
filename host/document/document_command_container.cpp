/*
 * Runs a command against a document, wrapping its attached life in one document step. Attaching
 * takes a snapshot of the active objects and of all objects present; measuring and node lookup
 * work on the first, and the second tells which object the command has made since. The step stays
 * open until detaching, which keeps or cancels it by the last endEdit.
 */
#include "host/document/document_command_container.h"

#include <algorithm>

#include "host/points/live_box.h"

DocumentCommandContainer::DocumentCommandContainer(StandInDocument& document)
    : document_(document), ownNode_(new RecordingSceneNode) {
    node = ownNode_.get();
}

bool DocumentCommandContainer::attachCommand(INaxUnknown* command) {
    // Closes a step still open from an earlier command before the lists it worked on are replaced.
    detachCommand();
    commandObjects_ = document_.active();
    objectsAtAttach_.clear();
    for (int i = 0; i < document_.objectCount(); ++i)
        objectsAtAttach_.push_back(document_.object(i));
    objects.assign(commandObjects_.begin(), commandObjects_.end());
    current = commandObjects_.empty() ? nullptr : commandObjects_.front();
    // Opened before the base attaches the command, so changes made while attaching fall into the
    // step.
    document_.beginStep();
    stepOpen_ = true;
    cancelled_ = false;
    return RecordingCommandContainer::attachCommand(command);
}

void DocumentCommandContainer::detachCommand() {
    RecordingCommandContainer::detachCommand();
    // stepOpen_ makes a second detach harmless to the document: endStep runs once for each
    // beginStep.
    if (stepOpen_) document_.endStep(cancelled_);
    stepOpen_ = false;
    cancelled_ = false;
}

void DocumentCommandContainer::endEdit(bool flag) {
    RecordingCommandContainer::endEdit(flag);
    // Only noted here; the step ends in detachCommand, so a later endEdit(true) overrides an
    // earlier false.
    cancelled_ = !flag;
}

double DocumentCommandContainer::measure(int kind) {
    record("measure " + std::to_string(kind));
    std::vector<INaxPoints*> points;
    for (StandInDocObject* object : commandObjects_)
        if (object->isPointObject()) points.push_back(&object->points());
    LiveBox box = liveBoxOf(points);
    // A scan's points with data join the box.
    for (StandInDocObject* object : commandObjects_) {
        if (!object->isScan() || object->scanObject().pointCount() == 0) continue;
        double scanBox[6];
        object->scanObject().scan().bounds(scanBox);
        // scanBox holds three lows, then three highs. Points from 0 to 4 and a scan from -1 to 3
        // give -1 to 4. While the box is still empty the scan's bounds replace its values instead.
        // The count grows after the loop, so all three axes take the same branch.
        for (int c = 0; c < 3; ++c) {
            box.low[c] = box.points > 0 ? std::min(box.low[c], scanBox[c]) : scanBox[c];
            box.high[c] = box.points > 0 ? std::max(box.high[c], scanBox[c + 3]) : scanBox[c + 3];
        }
        box.points += object->scanObject().pointCount();
    }
    const double length = kind == 1 ? box.diagonal() : box.largestSide();
    // No points, or all in one place, measure 1, so a command never gets a length of 0.
    return length > 0.0 ? length : 1.0;
}

INaxDocObject* DocumentCommandContainer::currentObject() {
    record("currentObject");
    StandInDocObject* made = document_.current();
    // An object that was already there at attach is not returned even if the document has since
    // made it current.
    if (made &&
        std::find(objectsAtAttach_.begin(), objectsAtAttach_.end(), made) == objectsAtAttach_.end())
        return made;
    return current;
}

void DocumentCommandContainer::dropObject(INaxDocObject* object) {
    RecordingCommandContainer::dropObject(object);
    // Later measure and objectNode calls must not reach the dropped object.
    commandObjects_.erase(std::remove(commandObjects_.begin(), commandObjects_.end(), object),
                          commandObjects_.end());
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
