#pragma once
// The module's wide strings in the forms the tests compare them in.

#include <string>

#include "frame/lum_wstring.h"

inline std::u16string u16(const LumWString& s) {
    return std::u16string(s.text());
}

inline std::string utf8(const LumWString& s) {
    return s.utf8();
}
