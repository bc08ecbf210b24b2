#pragma once
// The module's one exported function, as the host finds it with dlsym.
//
// EntryPoint(version, component): creates the module's component object and
// stores its INaxUnknown part (count 0: the host adds the first reference)
// through `component` and the protocol version 100 through `version` (when
// not null); answers 1. Answers 0 and writes nothing when `component` is
// null or the module has no component factory; answers 0 with both outputs
// cleared when the component cannot be made.

extern "C" {
using NaxEntryPointFunction = int (*)(int* version, void** component);
int EntryPoint(int* version, void** component);
}

// The name to look the function up by.
inline constexpr const char kEntryPointSymbol[] = "EntryPoint";
// The protocol version EntryPoint reports.
inline constexpr int kEntryPointVersion = 100;
