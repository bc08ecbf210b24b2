#pragma once
// formatMessage: fills the placeholders of an 8-bit message with 8-bit
// arguments, without translation, and widens the result byte by byte. Every
// occurrence of a placeholder is replaced; a null argument leaves its
// placeholder in the text.
//
// The forms with separate arguments replace the highest placeholder first,
// down to "%1", so a "%1" inside a later argument is filled too.

class LumCString;
class LumWString;

LumWString formatMessage(const char* message, const char* a1);
LumWString formatMessage(const char* message, const char* a1, const char* a2);
LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3);
LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3,
                         const char* a4);
LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3,
                         const char* a4, const char* a5);
LumWString formatMessage(const char* message, const char* a1, const char* a2, const char* a3,
                         const char* a4, const char* a5, const char* a6);
// `count` items replace "%1", then "%2", ... up to "%<count>" (decimal); a
// placeholder followed by a further digit belongs to a larger number ("%1"
// leaves "%10" alone). An item with a null text leaves its placeholder.
LumWString formatMessage(const char* message, int count, const LumCString* items);
