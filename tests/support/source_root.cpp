#include "support/source_root.h"

// CLOUDOPS_SOURCE_ROOT is defined for this file alone (tests/CMakeLists.txt),
// so that only this file differs between two checkouts of the sources.
std::string sourceRoot() {
    return CLOUDOPS_SOURCE_ROOT;
}
