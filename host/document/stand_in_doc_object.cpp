#include "host/document/stand_in_doc_object.h"

#include <cstring>
#include <string>
#include <utility>

#include "frame/query_context.h"
#include "geometry/nax_vector.h"

StandInDocObject::StandInDocObject(std::string name, StandInPoints* points)
    : name_(std::move(name)), points_(points), node_(new RecordingSceneNode) {}

bool StandInDocObject::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxDocObject*>(this),
                              INaxDocObject::kInterfaceName);
}

INaxUnknown* StandInDocObject::modelPart(const LumCString& name) {
    if (!points_ || std::strcmp(name.c_str(), "PointModel") != 0) return nullptr;
    return static_cast<INaxPoints*>(points_.get());
}

void StandInDocObject::endChange(int flag) {
    ++endChanges_;
    record_.add("endChange " + std::to_string(flag));
}

void StandInDocObject::setDisplayStyle(const LumCString& style, int on, int flag) {
    const std::string name = style.c_str() ? style.c_str() : "";
    record_.add("setDisplayStyle " + name + " " + std::to_string(on) + " " + std::to_string(flag));
    if (on)
        styles_.insert(name);
    else
        styles_.erase(name);
}

bool StandInDocObject::bounds(NaxVector& min, NaxVector& max, int flag) {
    return points_ && points_->bounds(min, max, flag);
}
