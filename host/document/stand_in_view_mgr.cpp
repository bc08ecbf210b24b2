/*
 * Answers interface queries for the view manager, its scene and its camera, and logs what the
 * camera is told. A caller goes from the manager through currentView to the scene and from there
 * to the camera. Each query tries the object's own class first, then its one interface.
 */
#include "host/document/stand_in_view_mgr.h"

#include <sstream>

#include "frame/query_context.h"

bool RecordingCamera::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxCamera*>(this),
                              INaxCamera::kInterfaceName);
}

void RecordingCamera::setFocus(double x, double y, double z) {
    // The stream's default format keeps six significant digits, so 0.12345678 is logged as
    // 0.123457 while focus_ keeps the full value.
    std::ostringstream line;
    line << "setFocus " << x << " " << y << " " << z;
    record_.add(line.str());
    focus_ = NaxVector(x, y, z);
}

void RecordingCamera::setView(const Matrix4& view) {
    record_.add("setView");
    view_ = view;
}

bool StandInSceneView::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISGfxScene*>(this),
                              ISGfxScene::kInterfaceName);
}

bool StandInViewMgr::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGfxViewMgr*>(this),
                              IGfxViewMgr::kInterfaceName);
}
