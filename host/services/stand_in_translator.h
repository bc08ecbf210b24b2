#pragma once
// The stand-in host's translator. It translates through a small table of
// English messages; a message without an entry comes back marked (the marker
// put in front of it), so that tests can see which translator was used. The
// placeholders are filled as the module's own translator fills them.

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "frame/lum_wstring.h"
#include "host_api/inax_translator.h"

class StandInTranslator : public virtual INaxTranslator {
public:
    static constexpr const char kDefaultMarker[] = "[tr] ";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInTranslator"; }

    LumWString& translateList(LumWString& out, const char* message, int count,
                              const LumWString* items) override;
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
    LumWString& translate(LumWString& out, const char* message) override;
    bool query8() override { return false; }
    // The table's entry (UTF-8), else the marker and the message widened.
    bool convert(const char* message, LumWString& out) override;

    // `message` is translated as `translation` (UTF-8) from now on.
    void addTranslation(const std::string& message, const std::string& translation);
    // The text put in front of messages without an entry.
    void setMarker(const std::string& marker);
    // Messages translated so far (every operation but convert counts once).
    int translations() const { return translations_.load(); }

private:
    LumWString& substituted(LumWString& out, const char* message,
                            const LumWString* const* arguments, int count);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> table_;
    std::string marker_ = kDefaultMarker;
    std::atomic<int> translations_{0};
};
