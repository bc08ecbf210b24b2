/*
 * Keeps a node's children in a vector of counted pointers and records each change request before
 * acting on it, so a request that changes nothing also shows in the record. Names in the record
 * come from the child only when it is a RecordingSceneNode with a name.
 */
#include "host/document/recording_scene_node.h"

#include "frame/query_context.h"

bool RecordingSceneNode::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxSceneNode*>(this),
                              INaxSceneNode::kInterfaceName);
}

void RecordingSceneNode::addChild(INaxSceneNode* child) {
    const auto* named = dynamic_cast<const RecordingSceneNode*>(child);
    record_.add(named && !named->name().empty() ? "addChild " + named->name() : "addChild");
    // Null, the node itself and a child already held are turned away, so no child is in the list
    // twice.
    if (!child || child == this || hasChild(child)) return;
    children_.emplace_back(child);
}

void RecordingSceneNode::setVisible(bool visible) {
    record_.add(std::string("setVisible ") + (visible ? "1" : "0"));
    visible_ = visible;
}

void RecordingSceneNode::removeChild(INaxSceneNode* child) {
    const auto* named = dynamic_cast<const RecordingSceneNode*>(child);
    record_.add(named && !named->name().empty() ? "removeChild " + named->name() : "removeChild");
    for (auto it = children_.begin(); it != children_.end(); ++it)
        if (it->get() == child) {
            // Erasing the entry drops the node's reference; the loop must stop here, as the
            // iterator is no longer valid.
            children_.erase(it);
            return;
        }
}

void RecordingSceneNode::clearChildren() {
    record_.add("clearChildren");
    children_.clear();
}

bool RecordingSceneNode::hasChild(const INaxSceneNode* child) const {
    for (const IPtr<INaxSceneNode>& c : children_)
        if (c.get() == child) return true;
    return false;
}
