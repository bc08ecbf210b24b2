#pragma once
// The three registration lists: each walks its manifest list in order and
// registers every class that is bound. Calling a list again registers
// nothing new. Each answers true.

#include <span>

#include "module/class_binding.h"
#include "module/class_manifest.h"

bool registerCommandClasses();
bool registerAlgorithmClasses();
bool registerOperationClasses();

// Registers, in list order, each entry of `list` that has a binding in `bindings`.
bool registerManifestList(std::span<const ManifestEntry> list,
                          std::span<const ClassBinding> bindings);
