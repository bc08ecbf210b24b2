/*
 * Builds frame and arrow shapes as scene nodes that only hold what they were given. Both makers
 * take the same path: write the call down, give up without a parent, fill a new node, add it to
 * the parent and ask whether the parent kept it. The caller gets a plain pointer and relies on the
 * parent's hold.
 */
#include "host/document/stand_in_shape_factory.h"

#include <sstream>

#include "frame/iptr.h"
#include "frame/query_context.h"

bool StandInShapeFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxShapeFactory*>(this),
                              INaxShapeFactory::kInterfaceName);
}

INaxSceneNode* StandInShapeFactory::createFrame(INaxSceneNode* parent, int style, double axisLength,
                                                double headLength, double shaftRadius,
                                                double headRadius, int labelled,
                                                INaxDocObject* object) {
    std::ostringstream call;
    // The stream's default format has six significant digits and drops trailing zeros, so 1.0 is
    // written as 1. The parent and the object are not part of the line.
    call << "createFrame " << style << " " << axisLength << " " << headLength << " " << shaftRadius
         << " " << headRadius << " " << labelled;
    record_.add(call.str());
    if (!parent) return nullptr;
    IPtr<StandInFrameShape> frame(new StandInFrameShape);
    frame->style = style;
    frame->axisLength = axisLength;
    frame->headLength = headLength;
    frame->shaftRadius = shaftRadius;
    frame->headRadius = headRadius;
    frame->labelled = labelled;
    frame->object = object;
    // The parent holds the shape from here on (a parent that keeps no
    // children lets it go with `frame`).
    parent->addChild(frame.get());
    // The local IPtr gives up its reference on return, so a shape the parent did not keep would be
    // gone by then; contains turns that case into null.
    return parent->contains(frame.get()) ? frame.get() : nullptr;
}

// Its own names are tried first, then those of the node base, so one object answers both as an
// arrow and as a scene node.
bool StandInArrowShape::queryInterface(const char* name, void* context, bool asked) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxArrow*>(this),
                              INaxArrow::kInterfaceName) ||
           RecordingSceneNode::queryInterface(name, context, asked);
}

INaxArrow* StandInShapeFactory::addArrow(INaxSceneNode* parent, INaxMatrixNode* frame,
                                         const NaxVector& base, double length, int flag) {
    std::ostringstream call;
    call << "addArrow " << base.x << " " << base.y << " " << base.z << " " << length << " " << flag;
    // The style is not in the line, as it is set afterwards through setStyle.
    record_.add(call.str());
    if (!parent) return nullptr;
    IPtr<StandInArrowShape> arrow(new StandInArrowShape);
    arrow->frame = frame;
    arrow->base = base;
    arrow->length = length;
    arrow->flag = flag;
    parent->addChild(arrow.get());
    return parent->contains(arrow.get()) ? static_cast<INaxArrow*>(arrow.get()) : nullptr;
}
