/*
 * Checks a translator that looks a text up in its table, fills numbered placeholders with the
 * arguments and puts a marker before texts it does not know. The second test checks the service
 * that hands the translator out and records the id of each request.
 */
#include "host/services/stand_in_translator.h"

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host/services/stand_in_translator_service.h"

namespace {

TEST(StandInTranslator, TranslatesThroughItsTableAndMarksTheRest) {
    IPtr<StandInTranslator> translator(new StandInTranslator);
    translator->addTranslation("Plane %1", "Ebene %1");
    // The placeholders go by number, not by position: %2 takes the second argument even where it
    // comes first, giving "b von a".
    translator->addTranslation("%2 of %1", "%2 von %1");
    const LumWString a("a"), b("b");
    LumWString out;
    EXPECT_STREQ(translator->translate1(out, "Plane %1", &a).utf8(), "Ebene a");
    EXPECT_STREQ(translator->translate2(out, "%2 of %1", &a, &b).utf8(), "b von a");
    EXPECT_STREQ(translator->translate(out, "Unknown").utf8(), "[tr] Unknown");
    const LumWString items[] = {LumWString("x")};
    EXPECT_STREQ(translator->translateList(out, "Plane %1", 1, items).utf8(), "Ebene x");
    // With an empty marker the unknown text below comes out bare, leaving only its placeholders
    // filled: the sixth argument, then the first.
    translator->setMarker("");
    EXPECT_STREQ(translator->translate6(out, "%6%1", &a, 0, 0, 0, 0, &b).utf8(), "ba");
    // One for each of the five translate calls above, the two with unknown texts included.
    EXPECT_EQ(translator->translations(), 5);

    // convert leaves the placeholders alone.
    EXPECT_TRUE(translator->convert("Plane %1", out));
    EXPECT_STREQ(out.utf8(), "Ebene %1");
    EXPECT_FALSE(translator->query8());
}

TEST(StandInTranslatorService, AnswersItsTranslatorAndRecordsTheAsking) {
    IPtr<StandInTranslatorService> service(new StandInTranslatorService);
    const NaxID id(1, 2, 0x4003, 4, 5, 6, 7, 8, 9, 10, 11);
    EXPECT_EQ(service->translatorFor(id), service->translator());
    EXPECT_NE(service->standInTranslator(), nullptr);
    ASSERT_EQ(service->requests().size(), 1u);
    EXPECT_EQ(service->requests()[0], id);

    // Passing null gives a service without a translator, whereas the default constructor above
    // supplies one.
    IPtr<StandInTranslatorService> none(new StandInTranslatorService(nullptr));
    EXPECT_EQ(none->translatorFor(id), nullptr);
    EXPECT_EQ(none->standInTranslator(), nullptr);
}

}  // namespace
