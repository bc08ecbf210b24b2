#pragma once
// Module-internal seam of the path layer, never part of the module's
// interface: the working directory can be replaced, so that relative paths
// can be made absolute against a known directory (a drive path included).

class LumWString;

namespace path_seam {

// Answers the working directory in the module's form; false when it has none.
using WorkingDirectoryFn = bool (*)(LumWString* path);

// Replaces the working directory read by workingDirectory; null restores getcwd.
void setWorkingDirectory(WorkingDirectoryFn fn);

}  // namespace path_seam
