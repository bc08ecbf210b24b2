#pragma once
// translateMessage: every text the module shows to a user is written as an
// English 8-bit message and passed through here. The current translator
// (see current_translator.h) writes the message in the user's language into
// `out`, with its placeholders "%1", "%2", ... filled by the arguments; a
// null argument counts as empty. Each overload returns `out`.

class LumWString;

LumWString& translateMessage(LumWString& out, const char* message);
LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1);
LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2);
LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3);
LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3, const LumWString* a4);
LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3, const LumWString* a4,
                             const LumWString* a5);
LumWString& translateMessage(LumWString& out, const char* message, const LumWString* a1,
                             const LumWString* a2, const LumWString* a3, const LumWString* a4,
                             const LumWString* a5, const LumWString* a6);
// `count` arguments in an array: item i fills the first "%i" written in
// decimal, so ten or more arguments reach "%10" and beyond.
LumWString& translateMessage(LumWString& out, const char* message, int count,
                             const LumWString* items);
