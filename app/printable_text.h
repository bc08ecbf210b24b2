#pragma once
// Text from a user's files and arguments as the program's messages show it:
// on one line, every byte that is not printable text (a control byte, a
// byte that is no part of valid UTF-8) written as \xNN, and every run of
// non-blank characters longer than kLongestRun (a value pasted whole, a
// line of a binary file) cut to its first and last characters with the
// number of bytes left out between them:
//   'xxxxxxxx...[9999744 bytes left out]...xxxx'

#include <cstddef>
#include <string>

inline constexpr std::size_t kLongestRun = 256;

std::string printableText(const std::string& text);
