#pragma once
// The stand-in host's scene node: it keeps the children added to it (one
// reference each), whether it is shown, and a record of the calls it got
// ("addChild", "setVisible 0"). Nothing is drawn.

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host_api/inax_scene_node.h"

class RecordingSceneNode : public virtual INaxSceneNode {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingSceneNode"; }

    void addChild(INaxSceneNode* child) override;
    void setVisible(bool visible) override;

    bool visible() const { return visible_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    bool hasChild(const INaxSceneNode* child) const;
    // The children, oldest first.
    const std::vector<IPtr<INaxSceneNode>>& children() const { return children_; }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::vector<IPtr<INaxSceneNode>> children_;
    bool visible_ = true;
    std::vector<std::string> calls_;
};
