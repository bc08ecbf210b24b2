#include "app/loaded_module.h"

#include <dlfcn.h>

#include "frame/module_seam.h"
#include "host_api/nax_entry_point.h"

LoadedModule::~LoadedModule() {
    unload();
}

void LoadedModule::unload() {
    host_->releaseComponent();
    // This program's own copies of the once-per-process look-ups (the
    // memory manager among them) forget this host, so that a module loaded
    // again finds the next host's: arrays made by either side then share
    // the manager whose parallel sections the thread pools open.
    module_seam::resetCachedLookups();
    host_->removeAllServices();
    module_seam::clearHostHook();
    handle_ = nullptr;  // not closed: see the class comment
}

bool LoadedModule::load(const std::string& path, const std::function<void(StandInHost&)>& prepare) {
    unload();
    // A fresh host: the one unloaded has lost its own services (point
    // objects, neighbourhood search) with the others.
    host_ = std::make_unique<StandInHost>();
    error_.clear();
    version_ = 0;
    // Local binding: the module keeps its own copies of everything it shares
    // with this program and answers only through EntryPoint.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        // dlerror names the file.
        error_ = std::string("cannot load the module: ") + (reason ? reason : path.c_str());
        return false;
    }
    auto entryPoint = reinterpret_cast<NaxEntryPointFunction>(dlsym(handle_, kEntryPointSymbol));
    if (!entryPoint) {
        error_ = "the module " + path + " has no " + kEntryPointSymbol;
        return false;
    }
    void* component = nullptr;
    int version = 0;
    if (entryPoint(&version, &component) == 0 || !component) {
        error_ = std::string(kEntryPointSymbol) + " of the module " + path + " failed";
        return false;
    }
    version_ = version;
    // This program's own copies of the shared classes count through the same host.
    module_seam::setHostHook(host_.get());
    if (prepare) prepare(*host_);
    if (!host_->attachComponent(static_cast<INaxUnknown*>(component))) {
        error_ = "the component of the module " + path + " could not be attached";
        return false;
    }
    return true;
}
