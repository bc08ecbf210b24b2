#pragma once
// The one crossing between the module's paths and the operating system's.
//
// Inside the module a path is a LumWString in the module's own form: UTF-16
// code units with "\" as the separator and, where one is named, a drive
// letter and ":" in front; every path operation works on that form. The
// system's paths are UTF-8 bytes with "/" as the separator. Every call that
// hands a path to the system converts it with pathToOs, and every path the
// system hands in (the working directory, a user's file name, a host
// directory) is converted with pathFromOs before any path operation sees it.
//
// The two are exact inverses on the paths they accept, so a system path such
// as /home/u/scan.ply comes back unchanged. A name that cannot make the trip
// is refused with a reason, never replaced by an empty path.

#include <string>

class LumWString;

// Inbound: UTF-8 to UTF-16 and "/" to "\". Refuses (false, *path untouched,
// the reason in *why when given) a null or empty text, text that is not valid
// UTF-8, and a name containing "\", which the module would read as a
// separator and hand back as "/".
bool pathFromOs(const char* osPath, LumWString* path, std::string* why = nullptr);

// Outbound: "\" to "/" and UTF-16 to UTF-8. Refuses an empty path and one
// holding an unpaired surrogate, which has no UTF-8 form.
bool pathToOs(const LumWString& path, std::string* osPath, std::string* why = nullptr);

// The process's working directory in the module's form (read with getcwd,
// without a fixed length limit). False, with *path untouched, when it cannot
// be read or converted.
bool workingDirectory(LumWString* path);
