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
    return parent->contains(frame.get()) ? frame.get() : nullptr;
}
