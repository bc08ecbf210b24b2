// A command's dialog filled as a user does: by key, each value in the form
// its control takes, checked against the control as it is now, and heard
// by the command.

#include "host/document/dialog_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_ids.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/lum_wstring_stack.h"

namespace {

// Records every event it hears and counts applies.
class ListeningCmd : public virtual CompBaseCmdInt {
public:
    // The handlers write short texts into one list, so a test can compare what was heard, and in
    // what order, with plain strings.
    void apply() override { events.push_back("apply"); }
    void onToggle(int id, int state) override { note("toggle", id, state); }
    // A combo box choice is expected through onIntChanged as "int 5 1", so a "list" entry from
    // here would make that case fail.
    void onListSelect(int id, int index, int) override { note("list", id, index); }
    void onNumberChanged(int id, double value, int) override {
        // std::to_string writes a double with six decimals, so 0.5 is heard as "number 0
        // 0.500000", the exact text in the case table.
        events.push_back("number " + std::to_string(id) + " " + std::to_string(value));
    }
    void onIntChanged(int id, int value, int) override { note("int", id, value); }
    std::vector<std::string> events;

private:
    // Joins kind, id and value with single spaces, as in "toggle 2 1"; the case table is compared
    // with this text letter for letter.
    void note(const char* what, int id, int value) {
        events.push_back(std::string(what) + " " + std::to_string(id) + " " +
                         std::to_string(value));
    }
};

// Every kind of control a command builds.
IPtr<StandInDialog> everyKind(ListeningCmd& command) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    dialog->addEdit(idOf("Length", 0), LumWString("Length"), 3, 3, 2, 0, 0, 0);
    // The limits 0 and 2 decide which entries for Length are refused, and they reappear in the
    // refusal text "(0 to 2)".
    dialog->setRange(0, 0.0, 2.0, 0.1, 4, 0);
    dialog->addEdit(idOf("Level", 1), LumWString("Level"), 2, 1, 1, 0, 0, 0);
    dialog->setIntRange(1, 0, 3, 1);
    dialog->addCheckBox(idOf("Oriented", 2), LumWString("Oriented"));
    // This item and the next form one choice: once Second is on, First must read as off.
    dialog->addRadioItem(idOf("First", 3), LumWString("First"), -1);
    dialog->addRadioItem(idOf("Second", 4), LumWString("Second"), -1);
    LumWStringStack items;
    // The order of the pushes gives the index the command hears: Fine is 0 and Coarse is 1.
    items.push(LumWString("Fine"));
    items.push(LumWString("Coarse"));
    dialog->addComboBox(idOf("Mode", 5), LumWString("Mode"), &items, 0, 1, 0, 1, 0, 12, 0, 0);
    dialog->addPushButton(idOf("Flip", 6), LumWString("Flip"), 1);
    dialog->addStaticText(idOf("Info", 7), LumWString("shown only"), 0, 0, 12, 0, 0);
    dialog->addSlider(idOf("Amount", 8), 0, 0);
    dialog->setIntRange(8, 1, 10, 1);
    // The dialog gets the address of a command that it does not own; both tests declare the
    // command before the dialog, so it is destroyed after it.
    dialog->listenWith(&command);
    return dialog;
}

TEST(DialogEntry, EachKindTakesItsFormAndTellsTheCommand) {
    ListeningCmd command;
    IPtr<StandInDialog> dialog = everyKind(command);
    struct Case {
        const char* key;
        const char* value;
        const char* event;  // empty: refused
    };
    // The cases run in order on one dialog, and the checks after the loop rely on that: a refused
    // value must leave the last accepted one, so Length still holds 0.5 after "2.5" and "abc".
    const Case cases[] = {
        {"Length", "0.5", "number 0 0.500000"},
        {"Length", "2.5", ""},  // outside 0 to 2
        {"Length", "abc", ""},
        {"Level", "2", "int 1 2"},
        {"Level", "1.5", ""},  // whole numbers only
        {"Level", "4", ""},
        {"Oriented", "on", "toggle 2 1"},
        {"Oriented", "off", "toggle 2 0"},
        {"Oriented", "yes", ""},
        {"Second", "on", "toggle 4 1"},
        {"Second", "off", ""},  // a radio item is only turned on
        {"Mode", "Coarse", "int 5 1"},
        {"Mode", "Medium", ""},
        {"Flip", "press", "toggle 6 1"},
        {"Flip", "on", ""},
        {"Amount", "7", "int 8 7"},
        {"Amount", "0", ""},
        {"Apply", "press", "apply"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an event of an earlier case can neither satisfy nor spoil
        // this one.
        command.events.clear();
        int id = 0;
        // Stops the test when the key is unknown, since id would stay 0, which is the id of
        // Length.
        ASSERT_TRUE(findDialogKey(*dialog, c.key, id)) << c.key;
        std::string reason;
        const bool entered = enterDialogValue(*dialog, id, c.value, reason);
        EXPECT_EQ(entered, *c.event != '\0') << c.key << "=" << c.value << ": " << reason;
        if (entered) {
            // Compares the whole list, so a second notification for one entry fails as well as a
            // missing one.
            EXPECT_EQ(command.events, std::vector<std::string>{c.event}) << c.key;
        } else {
            // A refusal must be silent towards the command and must still give the user a reason.
            EXPECT_TRUE(command.events.empty()) << c.key << "=" << c.value;
            EXPECT_FALSE(reason.empty());
        }
    }
    EXPECT_EQ(dialog->getDouble(0), 0.5);
    EXPECT_EQ(dialog->getInt(1), 2);
    EXPECT_TRUE(dialog->getBool(4));
    EXPECT_FALSE(dialog->getBool(3)) << "the other item of the choice went off";
    EXPECT_EQ(dialog->selectedIndex(5), 1);
    int id = 0;
    EXPECT_FALSE(findDialogKey(*dialog, "Info", id)) << "a text shown takes no value";
    EXPECT_FALSE(findDialogKey(*dialog, "Unknown", id));
}

TEST(DialogEntry, HiddenDisabledAndEndingButtonsAreRefused) {
    ListeningCmd command;
    IPtr<StandInDialog> dialog = everyKind(command);
    // Three controls are put out of use in two ways: Oriented is disabled, while Flip and Apply
    // are hidden.
    dialog->setEnabled(2, false, -30000);
    dialog->showControl(6, false);
    dialog->showControl(StandInDialog::kApplyButton, false);
    std::string reason;
    EXPECT_FALSE(enterDialogValue(*dialog, 2, "on", reason));
    EXPECT_EQ(reason, "the control is disabled");
    EXPECT_FALSE(enterDialogValue(*dialog, 6, "press", reason));
    EXPECT_EQ(reason, "the control is hidden");
    EXPECT_FALSE(enterDialogValue(*dialog, StandInDialog::kApplyButton, "press", reason));
    // Cancel was neither hidden nor disabled above, and pressing it is refused all the same.
    EXPECT_FALSE(enterDialogValue(*dialog, StandInDialog::kCancelButton, "press", reason));
    // The form, range and items alone, as a line is checked before it runs.
    EXPECT_TRUE(canEnterDialogValue(*dialog, 2, "on", reason, false));
    EXPECT_FALSE(canEnterDialogValue(*dialog, 0, "3", reason, false));
    EXPECT_EQ(reason, "'3' is out of its range (0 to 2)");
    // Covers the whole test: neither the refused entries nor the mere checks may reach the
    // command.
    EXPECT_TRUE(command.events.empty());
}

}  // namespace
