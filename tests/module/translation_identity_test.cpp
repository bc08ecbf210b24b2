// The module hands its component identifier to the translation at load, so
// the host's translator service is asked for this module's translator.

#include <gtest/gtest.h>

#include "frame/current_translator.h"
#include "frame/lum_wstring.h"
#include "frame/translate_message.h"
#include "host/services/stand_in_translator.h"
#include "host/services/stand_in_translator_service.h"
#include "module/component_state.h"
#include "support/host_fixture.h"

namespace {

class TranslationIdentityTest : public HostTest {};

TEST_F(TranslationIdentityTest, TheServiceIsAskedWithTheComponentIdentifier) {
    EXPECT_EQ(translationComponentId(), moduleComponentId());
    auto* service = new StandInTranslatorService;
    service->standInTranslator()->addTranslation("Plane %1", "Ebene %1");
    host().addService(INaxTranslatorService::kInterfaceName, service);

    const LumWString three(3);
    LumWString out;
    EXPECT_STREQ(translateMessage(out, "Plane %1", &three).utf8(), "Ebene 3");
    ASSERT_EQ(service->requests().size(), 1u);
    EXPECT_EQ(service->requests()[0], moduleComponentId());
}

}  // namespace
