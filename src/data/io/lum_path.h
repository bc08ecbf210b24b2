#pragma once
// Paths: the path members of LumWString (declared with the class, defined in
// lum_path.cpp) and the module's temporary directory.

#include "frame/lum_wstring.h"

// The module's temporary directory, as the host's directory service
// ("INaxDirService") names the directory "temp". The service is looked up on
// first use and kept; without it the answer is empty.
LumWString tempDirectory();
