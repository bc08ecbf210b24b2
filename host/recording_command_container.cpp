/*
 * Answers the calls of a command container from public fields set beforehand and logs them as
 * text, so that the caller can read back through calls() what was asked and in which order. The
 * operations write their line first and answer afterwards, so a request with a bad argument is
 * logged too. Objects are told apart by address alone and numbered from 1, both in the answers and
 * in the log.
 */
#include "host/recording_command_container.h"

#include "frame/query_context.h"

// The || chain ends at the first match. Each interface pointer is made by a cast here, where the
// full type is known, because the address of a base part can differ from that of the whole object.
bool RecordingCommandContainer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandContainerInt*>(this),
                              IComponentCommandContainerInt::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandContainerEdit*>(this),
                              IComponentCommandContainerEdit::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandContainerScript*>(this),
                              IComponentCommandContainerScript::kInterfaceName);
}

// With objects {a, b}, b gives "object2" and an unlisted pointer gives "other". The list is
// searched before the null test, so a null entry in it is named by its position.
std::string RecordingCommandContainer::nameOf(const INaxDocObject* object) const {
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == object) return "object" + std::to_string(i + 1);
    return object ? "other" : "null";
}

double RecordingCommandContainer::measure(int kind) {
    record("measure " + std::to_string(kind));
    return measureValue;
}

int RecordingCommandContainer::objectCount() {
    record("objectCount");
    return static_cast<int>(objects.size());
}

INaxDocObject* RecordingCommandContainer::object(int index) {
    record("object " + std::to_string(index));
    // With two objects, 0 and 3 give null and 2 gives objects[1].
    if (index < 1 || index > static_cast<int>(objects.size())) return nullptr;
    return objects[static_cast<size_t>(index - 1)];
}

INaxDocObject* RecordingCommandContainer::currentObject() {
    record("currentObject");
    return current;
}

bool RecordingCommandContainer::beginActive() {
    record("beginActive");
    return beginActiveAnswer;
}

INaxSceneNode* RecordingCommandContainer::objectNode(INaxDocObject* object) {
    record("objectNode " + nameOf(object));
    return node;
}

int RecordingCommandContainer::objectIndex(INaxDocObject* object) {
    record("objectIndex " + nameOf(object));
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == object) return static_cast<int>(i + 1);
    // No listed object has the number 0, and object(0) answers null in turn.
    return 0;
}

void RecordingCommandContainer::objectChanged(INaxDocObject* object, int flag) {
    record("objectChanged " + nameOf(object) + " " + std::to_string(flag));
}

// The list is left as it is: objectCount() still counts the object and later lines still name it
// by its number.
void RecordingCommandContainer::dropObject(INaxDocObject* object) {
    record("dropObject " + nameOf(object));
}

void RecordingCommandContainer::contentChanged(int flag) {
    record("contentChanged " + std::to_string(flag));
}

void RecordingCommandContainer::finishChanges(int flag) {
    record("finishChanges " + std::to_string(flag));
}

INaxSceneNode* RecordingCommandContainer::sceneNode() {
    record("sceneNode");
    return node;
}

void RecordingCommandContainer::endEdit(bool flag) {
    record(std::string("endEdit ") + (flag ? "1" : "0"));
}

bool RecordingCommandContainer::executeCommand() {
    record("executeCommand");
    return executeAnswer;
}

bool RecordingCommandContainer::beginScriptRun() {
    record("beginScriptRun");
    return beginScriptAnswer;
}

bool RecordingCommandContainer::endScriptRun() {
    record("endScriptRun");
    return endScriptAnswer;
}
