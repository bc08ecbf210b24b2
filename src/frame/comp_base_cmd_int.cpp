/*
 * Forwards a command's calls to a container interface that the host object supplies.
 * attachContainer has to succeed first, because it fills the one pointer that all the forwarding
 * methods share. Until then those methods do nothing, or answer null, zero or false. No results
 * are kept here, so each call asks the container afresh.
 */
#include "frame/comp_base_cmd_int.h"

#include "frame/query_context.h"
#include "host_api/icomponent_command_container_int.h"

bool CompBaseCmdInt::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IComponentCommand*>(this),
                              IComponentCommand::kInterfaceName);
}

// Takes the object as an argument and answers to a fixed class name, where the other overload uses
// className(). The lambda drops the result of its || chain, which serves only to stop at the first
// match; the returned bool is whatever queryBase gives.
bool CompBaseCmdInt::queryInterface(const char* name, void* context, CompBaseCmdInt* self, bool) {
    return queryBase(name, context, [&] {
        queryInterfaceClass(name, context, self, "CompBaseCmdInt") ||
            matchInterfaceName(name, context, static_cast<IComponentCommand*>(self),
                               IComponentCommand::kInterfaceName);
    });
}

bool CompBaseCmdInt::attachContainer(INaxUnknown* hostObject) {
    // Cleared before anything can fail, so a failed attach never leaves the previous container in
    // use. Passing null therefore detaches and returns false.
    container_ = nullptr;
    if (!hostObject) return false;
    void* found = nullptr;
    const bool answered =
        hostObject->queryInterface(IComponentCommandContainerInt::kInterfaceName, &found, false);
    // The pointer counts only if the query also answered true. An answer of true that leaves it
    // null still ends as not attached, because the return value tests the pointer itself.
    container_ = answered ? static_cast<IComponentCommandContainerInt*>(found) : nullptr;
    return container_ != nullptr;
}

void CompBaseCmdInt::contentChanged(int flag) {
    if (container_) container_->contentChanged(flag);
}

void CompBaseCmdInt::finishChanges(int flag) {
    if (container_) container_->finishChanges(flag);
}

INaxSceneNode* CompBaseCmdInt::sceneNode() {
    return container_ ? container_->sceneNode() : nullptr;
}

void CompBaseCmdInt::passThrough36() {
    if (container_) container_->reserved18();
}

void CompBaseCmdInt::passThrough38() {
    if (container_) container_->reserved0();
}

void CompBaseCmdInt::passThrough39() {
    if (container_) container_->reserved1();
}

void CompBaseCmdInt::passThrough40() {
    if (container_) container_->reserved2();
}

void CompBaseCmdInt::passThrough41() {
    if (container_) container_->reserved3();
}

// A result of 0.0 is also what a detached command gives, so it does not prove that something was
// measured.
double CompBaseCmdInt::measure(int kind) {
    return container_ ? container_->measure(kind) : 0.0;
}

// Zero without a container, so a loop over the objects simply runs no steps.
int CompBaseCmdInt::objectCount() {
    return container_ ? container_->objectCount() : 0;
}

INaxDocObject* CompBaseCmdInt::object(int index) {
    return container_ ? container_->object(index) : nullptr;
}

INaxDocObject* CompBaseCmdInt::currentObject() {
    return container_ ? container_->currentObject() : nullptr;
}

// Nothing here records that this was called, so pairing it with endActive is up to the caller.
// False can mean either a refusal by the container or no container at all.
bool CompBaseCmdInt::beginActive() {
    return container_ ? container_->beginActive() : false;
}

void CompBaseCmdInt::passThrough47() {
    if (container_) container_->scriptOp4();
}

void CompBaseCmdInt::passThrough48() {
    if (container_) container_->scriptOp4();
}

void CompBaseCmdInt::passThrough49() {
    if (container_) container_->scriptOp6();
}

void CompBaseCmdInt::passThrough50() {
    if (container_) container_->scriptOp6();
}

void CompBaseCmdInt::endActive() {
    if (container_) container_->endActive();
}

INaxSceneNode* CompBaseCmdInt::objectNode(INaxDocObject* object) {
    return container_ ? container_->objectNode(object) : nullptr;
}

void CompBaseCmdInt::objectChanged(INaxDocObject* object, int flag) {
    if (container_) container_->objectChanged(object, flag);
}

// Without a container this gives 0 for whatever object is passed, null included.
int CompBaseCmdInt::objectIndex(INaxDocObject* object) {
    return container_ ? container_->objectIndex(object) : 0;
}

void CompBaseCmdInt::dropObject(INaxDocObject* object) {
    if (container_) container_->dropObject(object);
}

void CompBaseCmdInt::refreshObjects() {
    if (container_) container_->refreshObjects();
}

// False covers both a missing container and the container's own false; the result of
// attachContainer tells the two apart.
bool CompBaseCmdInt::executeCommand() {
    return container_ ? container_->executeCommand() : false;
}

void CompBaseCmdInt::endEdit(const bool& flag) {
    if (container_) container_->endEdit(flag);
}

bool CompBaseCmdInt::beginScriptRun() {
    return container_ ? container_->beginScriptRun() : false;
}

bool CompBaseCmdInt::endScriptRun() {
    return container_ ? container_->endScriptRun() : false;
}
