#pragma once
// The stand-in host's command container: records every call it receives
// (one line each: the operation's name and its arguments) and answers what
// the test set up: the command's objects, the measure and the answers of
// beginActive, executeCommand and the script-run brackets. Objects are only
// passed around, never looked into.

#include <string>
#include <vector>

#include "host_api/icomponent_command_container_int.h"

class RecordingCommandContainer : public virtual IComponentCommandContainerInt {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingCommandContainer"; }

    void reserved0() override { record("reserved0"); }
    void reserved1() override { record("reserved1"); }
    void reserved2() override { record("reserved2"); }
    void reserved3() override { record("reserved3"); }
    double measure(int kind) override;
    int objectCount() override;
    INaxDocObject* object(int index) override;
    INaxDocObject* currentObject() override;
    bool beginActive() override;
    void endActive() override { record("endActive"); }
    INaxSceneNode* objectNode(INaxDocObject* object) override;
    int objectIndex(INaxDocObject* object) override;
    void objectChanged(INaxDocObject* object, int flag) override;
    void dropObject(INaxDocObject* object) override;
    void refreshObjects() override { record("refreshObjects"); }
    void contentChanged(int flag) override;
    void finishChanges(int flag) override;
    INaxSceneNode* sceneNode() override;
    void reserved18() override { record("reserved18"); }

    void endEdit(bool flag) override;

    void scriptOp4() override { record("scriptOp4"); }
    void scriptOp6() override { record("scriptOp6"); }
    bool executeCommand() override;
    bool beginScriptRun() override;
    bool endScriptRun() override;

    // What the container answers.
    std::vector<INaxDocObject*> objects;  // object(i) is objects[i - 1]
    INaxDocObject* current = nullptr;
    INaxSceneNode* node = nullptr;  // objectNode and sceneNode
    double measureValue = 0.0;
    bool beginActiveAnswer = true;
    bool executeAnswer = true;
    bool beginScriptAnswer = true;
    bool endScriptAnswer = true;

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The position of an object among `objects` as text ("object2"), or "null".
    std::string nameOf(const INaxDocObject* object) const;

private:
    void record(const std::string& call) { calls_.push_back(call); }

    std::vector<std::string> calls_;
};
