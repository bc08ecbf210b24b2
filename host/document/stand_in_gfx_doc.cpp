/*
 * Keeps one lazily made display per document object, and a table of integer settings received by
 * key. objectGraphics makes or finds the display, which asks its object for the bounds on each
 * call. Once detachObject has marked an object, objectGraphics answers null for it.
 */
#include "host/document/stand_in_gfx_doc.h"

#include <cstring>

#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/inax_doc_object.h"

// The nested display is built with false, so nesting stops after one level: asking the "Point"
// child for its own "Point" child gives null.
StandInObjectGraphics::StandInObjectGraphics(INaxDocObject* object, bool withPoints)
    : object_(object), points_(withPoints ? new StandInObjectGraphics(object, false) : nullptr) {}

bool StandInObjectGraphics::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGfxObjectGraphics*>(this),
                              IGfxObjectGraphics::kInterfaceName);
}

// With no object, or when the object reports no bounds, the answer is a default-constructed box.
Box3 StandInObjectGraphics::bounds() {
    NaxVector low, high;
    if (!object_ || !object_->bounds(low, high, 1)) return Box3();
    return Box3(low, high);
}

IGfxObjectGraphics* StandInObjectGraphics::child(const char* name) {
    if (!name || std::strcmp(name, "Point") != 0) return nullptr;
    return points_.get();
}

bool StandInGfxDoc::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGfxDoc*>(this),
                              IGfxDoc::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxDataReceiver*>(this),
                              INaxDataReceiver::kInterfaceName);
}

// A repeated key overwrites the earlier value; a null key is ignored.
void StandInGfxDoc::onInt(const char* key, int value) {
    if (key) ints_[key] = value;
}

int StandInGfxDoc::intSetting(const std::string& key, int otherwise) const {
    const auto found = ints_.find(key);
    return found == ints_.end() ? otherwise : found->second;
}

void StandInGfxDoc::detachObject(INaxDocObject* object) {
    if (!object) return;
    detached_.insert(object);
    displays_.erase(object);
}

// Whether the display has a "Point" child is settled here, on the first request, and kept while
// the entry stays in the map.
IGfxObjectGraphics* StandInGfxDoc::objectGraphics(INaxDocObject* object) {
    if (!object || detached_.count(object) != 0) return nullptr;
    IPtr<StandInObjectGraphics>& display = displays_[object];
    if (!display) {
        const bool withPoints = object->modelPart(LumCString::borrowed("PointModel")) != nullptr;
        display = new StandInObjectGraphics(object, withPoints);
    }
    return display.get();
}
