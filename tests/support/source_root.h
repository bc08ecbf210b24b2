#pragma once
// The repository's root folder, fixed when the tests are configured: tests
// read committed files (the example scan, tables, scripts) from it wherever
// they run. Source paths from __FILE__ cannot serve: the compiler cache
// turns them into paths relative to the folder the compiler ran in.

#include <string>

std::string sourceRoot();
