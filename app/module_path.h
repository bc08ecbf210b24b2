#pragma once
// Where the command-line program finds the module library.

#include <string>

inline constexpr const char kModuleFileName[] = "libcloudops.so";

// The module to load: `requested` when not empty; else libcloudops.so next
// to the running program when it exists; else the one of the build tree this
// program was built in when it exists. Empty when none is found.
std::string findModulePath(const std::string& requested);
