/*
 * Checks how StandInDialog stores control values, judges them valid, joins radio items into
 * choices and passes user actions on to a command. Controls are addressed by number: a test sets a
 * value, then reads it back or asks for its validity or the selected item. For user actions the
 * dialog first needs a receiver; EchoCmd takes that part, noting toggles and entered numbers as
 * text and counting applies. The dialog also keeps two logs, of layout calls and of pressed
 * buttons, which are compared as whole lists.
 */
#include "host/document/stand_in_dialog.h"

#include <gtest/gtest.h>

#include <limits>

#include "dialog_ids.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/query_context.h"

namespace {

// A command that counts applies and records the events it hears.
class EchoCmd : public virtual CompBaseCmdInt {
public:
    void apply() override { ++applies; }
    void onToggle(int id, int state) override {
        events.push_back("toggle " + std::to_string(id) + " " + std::to_string(state));
    }
    // std::to_string writes a double with six decimals, so 2.5 is noted as "number 0 2.500000".
    void onNumberChanged(int id, double value, int) override {
        events.push_back("number " + std::to_string(id) + " " + std::to_string(value));
    }
    int applies = 0;
    std::vector<std::string> events;
};

TEST(StandInDialog, KeepsValuesAsGivenWithoutClamping) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    dialog->addEdit(idOf("Percentage", 0), LumWString("Percentage"), 1, 3, 2, 0, 0, 0);
    dialog->setRange(0, 0.0, 100.0, 1.0, 4, 0);
    // The range is 0 to 100, and the values lie above it, below it and at infinity. Each is kept
    // unchanged, and only isValid reports the breach.
    for (double value : {150.0, -3.0, std::numeric_limits<double>::infinity()}) {
        dialog->setDouble(0, value, 0);
        EXPECT_EQ(dialog->getDouble(0), value);
        EXPECT_FALSE(dialog->isValid(0, -30000));
    }
    // Validity follows the present value: the earlier values out of range leave no trace.
    dialog->setDouble(0, 25.0, 0);
    EXPECT_TRUE(dialog->isValid(0, -30000));
}

// A text edit with a length range is valid only with a text of that many
// characters (a character beyond 16 bits counting once).
TEST(StandInDialog, ATextIsValidWithinItsLengthRange) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    dialog->addEdit(idOf("Name", 0), LumWString("Name"), 3, 0, 4, 0, 0, 0);
    EXPECT_TRUE(dialog->isValid(0, -30000)) << "no range: any text";
    // From here the text needs one to three characters, so "" and "abcd" fall just outside. The
    // three emoji take six char16_t units but count as three characters, and so are valid.
    dialog->setTextLength(0, 1, 3);
    struct Case {
        const char16_t* text;
        bool valid;
    };
    for (const Case& c : {Case{u"", false}, Case{u"a", true}, Case{u"a/b", true},
                          Case{u"abcd", false}, Case{u"\U0001F600\U0001F600\U0001F600", true}}) {
        dialog->setText(0, LumWString(c.text));
        EXPECT_EQ(dialog->isValid(0, -30000), c.valid) << LumWString(c.text).utf8();
        EXPECT_EQ(dialog->control(0).text, std::u16string(c.text)) << "kept as given";
    }
}

TEST(StandInDialog, RadioItemsAddedTogetherFormOneChoice) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    dialog->beginCheckGroup(idOf("Selection", 1), 1, LumWString("By selection"), 1);
    dialog->addRadioItem(idOf("FirstPoint", 2), LumWString("First"), -1);
    dialog->addRadioItem(idOf("SecondPoint", 3), LumWString("Second"), -1);
    dialog->endGroup();
    // Added after endGroup, so item 4 is a choice of its own, apart from items 2 and 3.
    dialog->addRadioItem(idOf("Other", 4), LumWString("Other"), -1);
    EXPECT_EQ(dialog->selectedRadio(2), 2) << "none on: the first";
    dialog->setBool(4, true);
    dialog->setBool(3, true);
    EXPECT_EQ(dialog->selectedRadio(2), 3);
    dialog->setBool(2, true);
    EXPECT_FALSE(dialog->getBool(3)) << "one choice: the other item goes off";
    EXPECT_EQ(dialog->selectedRadio(2), 2);
    EXPECT_TRUE(dialog->getBool(4)) << "a separate choice keeps its item";
    EXPECT_TRUE(dialog->getBool(2));
    // Id 1 is the check box heading the group; switching it on must not clear the radio item
    // chosen inside.
    dialog->setBool(1, true);
    EXPECT_TRUE(dialog->getBool(2)) << "a check box is no radio item";
}

TEST(StandInDialog, AnswersSectionsAndPrepare) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    // The cast names the builder interface as the starting point; the sections interface is then
    // found by query, as a command holding only a builder would reach it.
    QueryCast<IGuiBaseV2> sections(static_cast<IGuiDialogBuilder*>(dialog.get()));
    ASSERT_TRUE(sections);
    sections->beginSection();
    sections->endSection();
    dialog->prepare(1);
    EXPECT_EQ(dialog->layout(),
              (std::vector<std::string>{"beginSection", "endSection", "prepare 1"}));
}

TEST(StandInDialog, StandardButtonsHonourTheirState) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    EchoCmd command;
    dialog->setReceiver(&command);
    EXPECT_TRUE(dialog->press(StandInDialog::kApplyButton));
    EXPECT_EQ(command.applies, 1);
    dialog->showControl(StandInDialog::kApplyButton, false);
    // A refused press answers false, does not reach the command and is left out of the list of
    // pressed buttons.
    EXPECT_FALSE(dialog->press(StandInDialog::kApplyButton)) << "hidden";
    EXPECT_EQ(command.applies, 1);
    dialog->setEnabled(StandInDialog::kOkButton, false, -30000);
    EXPECT_FALSE(dialog->press(StandInDialog::kOkButton)) << "disabled";
    dialog->setEnabled(StandInDialog::kOkButton, true, -30000);
    EXPECT_TRUE(dialog->press(StandInDialog::kOkButton));
    EXPECT_TRUE(dialog->press(StandInDialog::kCancelButton));
    // Five presses were tried and three accepted, listed in the order Apply, OK, Cancel.
    EXPECT_EQ(dialog->pressed(), (std::vector<int>{-19998, -20000, -19999}));
    EXPECT_EQ(command.applies, 1) << "OK and cancel are the host's to carry out";
}

TEST(StandInDialog, UserChangesReachTheReceiver) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    EchoCmd command;
    dialog->setReceiver(&command);
    // No control was added beforehand: entering a value for an id is enough for the dialog to hold
    // it and notify the receiver.
    dialog->enterDouble(0, 2.5);
    dialog->toggle(1, true);
    dialog->toggle(1, false);
    EXPECT_EQ(dialog->getDouble(0), 2.5);
    EXPECT_FALSE(dialog->getBool(1));
    EXPECT_EQ(command.events,
              (std::vector<std::string>{"number 0 2.500000", "toggle 1 1", "toggle 1 0"}));
}

}  // namespace
