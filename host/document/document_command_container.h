#pragma once
// The command container of the stand-in host's document: a recording
// container (see RecordingCommandContainer: calls recorded, the script-run
// brackets and the host's side of a script line) whose answers come from
// the document:
// - attaching a command fixes its objects: the document's active objects at
//   that moment, the first being the current object; later changes of the
//   active objects do not reach a command already attached;
// - measure is a length of the box of the live points (a scan's points with
//   data) of the command's objects at the time of the call: kind 1 its
//   diagonal, any other kind its largest side; 1 when that box has no
//   extent (no live point, or all at one position); a command that works on
//   the current object alone runs with that object as its only object;
// - currentObject is the command's first object, or the new object the
//   command committed while the document keeps it current;
// - objectNode is the object's own scene node, sceneNode one of the
//   container's;
// - the document's history records each command's changes as one step
//   (from attach to detach).

#include "host/document/recording_command_container.h"
#include "host/document/stand_in_document.h"

class DocumentCommandContainer : public RecordingCommandContainer {
public:
    explicit DocumentCommandContainer(StandInDocument& document);

    const char* className() const override { return "DocumentCommandContainer"; }

    bool attachCommand(INaxUnknown* command) override;
    // Also ends the command's history step (a cancelled one keeps nothing of
    // the scans, see StandInDocument::endStep).
    void detachCommand() override;
    // Notes whether the command ended with cancel.
    void endEdit(bool flag) override;

    double measure(int kind) override;
    // The command's first object; once the command made and committed a new
    // object that the document made current, that object.
    INaxDocObject* currentObject() override;
    // Also takes the object out of commandObjects.
    void dropObject(INaxDocObject* object) override;
    INaxSceneNode* objectNode(INaxDocObject* object) override;
    INaxSceneNode* sceneNode() override;

    StandInDocument& document() const { return document_; }
    // The command's objects (fixed at attach, less those dropped).
    const std::vector<StandInDocObject*>& commandObjects() const { return commandObjects_; }

private:
    StandInDocument& document_;
    std::vector<StandInDocObject*> commandObjects_;
    std::vector<StandInDocObject*> objectsAtAttach_;  // the document's
    IPtr<RecordingSceneNode> ownNode_;
    bool stepOpen_ = false;
    bool cancelled_ = false;
};
