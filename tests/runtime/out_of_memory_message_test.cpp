// The out-of-memory message goes through the current translator.

#include <gtest/gtest.h>

#include "frame/lum_wstring.h"
#include "host/services/recording_error_service.h"
#include "host/services/stand_in_settings_store.h"
#include "host/services/stand_in_translator.h"
#include "host/services/stand_in_translator_service.h"
#include "runtime/out_of_memory.h"
#include "support/host_fixture.h"

namespace {

// Gives the host a settings store with the error service switched on and an error service that
// records its messages, so that a test can compare the text that was reported.
class OutOfMemoryMessageTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto* store = new StandInSettingsStore;
        host().addService(IDataStore::kInterfaceName, store);
        store->setBool(0, "Memory/UseErrorService", true);
        errors_ = new RecordingErrorService;
        host().addService(INaxErrorService::kInterfaceName, errors_);
    }
    // Text of the latest message, or an empty string when none was recorded, because back() on an
    // empty list is undefined.
    std::string shown() {
        const auto messages = errors_->messages();
        return messages.empty() ? std::string() : messages.back().text;
    }

    // Created in SetUp and handed to the host; the fixture only reads the recorded messages
    // through it and does not delete it.
    RecordingErrorService* errors_ = nullptr;
};

TEST_F(OutOfMemoryMessageTest, ShownInTheTranslatorsLanguage) {
    // The module's own translator: the English text.
    EXPECT_FALSE(lumOutOfMemory(-1));
    EXPECT_EQ(shown(), kOutOfMemoryMessage);

    // Once the host translates, its text is shown.
    auto* service = new StandInTranslatorService;
    // The translation is keyed by the whole English text, so this must be the same constant that
    // was shown above.
    service->standInTranslator()->addTranslation(kOutOfMemoryMessage,
                                                 "Der Speicher ist voll.\nDas Programm endet.");
    host().addService(INaxTranslatorService::kInterfaceName, service);
    EXPECT_FALSE(lumOutOfMemory(-2));
    EXPECT_EQ(shown(), "Der Speicher ist voll.\nDas Programm endet.");
    EXPECT_EQ(service->standInTranslator()->translations(), 1);
    // Both failures were recorded, while shown() looks at the last one only.
    EXPECT_EQ(errors_->count(), 2u);
}

}  // namespace
