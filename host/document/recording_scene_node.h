#pragma once
// The stand-in host's scene node: it keeps the children added to it (one
// reference each), whether it is shown, and a record of the calls it got
// ("addChild", "addChild markers" for a child node named "markers",
// "setVisible 0", "removeChild", "clearChildren"). Nothing is drawn.

#include <string>
#include <utility>
#include <vector>

#include "frame/iptr.h"
#include "host/services/call_log.h"
#include "host_api/inax_scene_node.h"

class RecordingSceneNode : public virtual INaxSceneNode {
public:
    explicit RecordingSceneNode(std::string name = std::string()) : name_(std::move(name)) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingSceneNode"; }

    void addChild(INaxSceneNode* child) override;
    void setVisible(bool visible) override;
    bool contains(INaxSceneNode* child) override { return child && hasChild(child); }
    void removeChild(INaxSceneNode* child) override;
    void clearChildren() override;

    bool visible() const { return visible_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    bool hasChild(const INaxSceneNode* child) const;
    // The children, oldest first.
    const std::vector<IPtr<INaxSceneNode>>& children() const { return children_; }
    std::vector<std::string> calls() const { return record_.calls(); }
    const std::string& name() const { return name_; }
    // Copies every call from now on into `log` as "node NAME CALL" (none: null).
    void copyCallsInto(CallLog* log) { record_.copyInto(log, "node " + name_); }

private:
    std::string name_;
    std::vector<IPtr<INaxSceneNode>> children_;
    bool visible_ = true;
    CallRecord record_;
};
