#pragma once
// LoadedModule: a module library opened with dlopen, its EntryPoint called
// and its component attached to a stand-in host. When it goes, the host lets
// go of the component; the library itself stays loaded for the rest of the
// process, as a host keeps its modules: the module's registry and class
// factories are made once and live until the process ends.

#include <functional>
#include <memory>
#include <string>

#include "host/document/stand_in_host.h"

class LoadedModule {
public:
    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();

    // Opens the library at `path`, calls its EntryPoint and attaches the
    // component to this object's host. `prepare` (when given) offers the
    // host's services first: the module makes one object of every class
    // while it is attached, and some keep what their first look-up found.
    // False with a one-line reason in error() when any step fails.
    bool load(const std::string& path, const std::function<void(StandInHost&)>& prepare = nullptr);

    const std::string& error() const { return error_; }
    int version() const { return version_; }
    StandInHost& host() { return *host_; }

private:
    void unload();

    void* handle_ = nullptr;
    std::unique_ptr<StandInHost> host_ = std::make_unique<StandInHost>();
    int version_ = 0;
    std::string error_;
};
