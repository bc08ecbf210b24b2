#pragma once
// NaxTrivialTranslator: the module's own translator, used while the host
// offers none. It keeps the English message, widened byte by byte, and fills
// its placeholders.

#include "host_api/inax_translator.h"

class NaxTrivialTranslator : public virtual INaxTranslator {
public:
    static constexpr const char kClassName[] = "NaxTrivialTranslator";

    // Answers "NaxTrivialTranslator", "INaxUnknown" and "INaxTranslator".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // The message, then argument i in place of the first "%i", i = 1..count.
    LumWString& translateList(LumWString& out, const char* message, int count,
                              const LumWString* items) override;
    // The message with every placeholder replaced (LumWString::substituteArgs).
    LumWString& translate6(LumWString& out, const char* message, const LumWString* a1,
                           const LumWString* a2, const LumWString* a3, const LumWString* a4,
                           const LumWString* a5, const LumWString* a6) override;
    LumWString& translate5(LumWString& out, const char* message, const LumWString* a1,
                           const LumWString* a2, const LumWString* a3, const LumWString* a4,
                           const LumWString* a5) override;
    LumWString& translate4(LumWString& out, const char* message, const LumWString* a1,
                           const LumWString* a2, const LumWString* a3,
                           const LumWString* a4) override;
    LumWString& translate3(LumWString& out, const char* message, const LumWString* a1,
                           const LumWString* a2, const LumWString* a3) override;
    LumWString& translate2(LumWString& out, const char* message, const LumWString* a1,
                           const LumWString* a2) override;
    LumWString& translate1(LumWString& out, const char* message, const LumWString* a1) override;
    // The message widened.
    LumWString& translate(LumWString& out, const char* message) override;
    bool query8() override { return false; }
    // `out` becomes the message widened byte by byte; true.
    bool convert(const char* message, LumWString& out) override;

private:
    LumWString& substituted(LumWString& out, const char* message,
                            const LumWString* const* arguments, int count);
};
