#include "host/document/stand_in_node_factory.h"

#include "frame/query_context.h"

bool StandInText::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxText*>(this),
                              INaxText::kInterfaceName);
}

void StandInText::set(const LumWString& text, const NaxVector& anchor, int mode, double x, double y,
                      double angle, int alignment) {
    text_.setText(text.text());
    anchor_ = anchor;
    mode_ = mode;
    x_ = x;
    y_ = y;
    angle_ = angle;
    alignment_ = alignment;
}

bool StandInNodeFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxNodeFactory*>(this),
                              INaxNodeFactory::kInterfaceName);
}

INaxUnknown* StandInNodeFactory::create(const LumCString& typeName, INaxUnknown*,
                                        const LumCString& nodeName) {
    if (!(typeName == INaxText::kInterfaceName)) return nullptr;
    StandInText* node = new StandInText;
    node->setNodeName(LumCString(nodeName.c_str()));
    ++created_;
    return static_cast<INaxText*>(node);
}
