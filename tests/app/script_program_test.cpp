// Reading scripts of `cloudops run`: the steps read from good lines and the
// refusals, with their line numbers, of lines that must not run.

#include "app/script_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/printable_text.h"
#include "host/document/dialog_entry.h"

namespace {

// A catalogue as the module's declarations make it.
ScriptCatalog catalog() {
    // The three commands cover different needs of the tests: one required number with both bounds,
    // one command whose parameters are all optional, and one that mixes required and optional. The
    // expected messages quote these names, types and bounds word for word, so a change here
    // changes them too.
    ScriptCatalog c;
    ScriptCommandInfo sample;
    sample.name = "random_sample";
    sample.className = "GenRandomSampleCmd";
    // The parameter is required, so its default of -1.0 may lie outside the range 0 to 100. In the
    // range, each bound is switched on by its own flag, and both are on here.
    sample.parameters = {{"percentage", "real", true, -1.0, {true, false, 0.0, true, 100.0}}};
    c.add(sample);
    ScriptCommandInfo other;
    other.name = "demo";
    // Each default must be a literal of the declared type, since the tests read it back with
    // std::get: 3 for an int, not 3.0. count has its upper bound switched off, so its refusal says
    // "at least -5" and the last 0.0 is not used. label sets a length of 1 to 3 characters in
    // place of a range.
    other.parameters = {
        {"count", "int", false, 3, {true, false, -5.0, false, 0.0}},
        {"keep", "bool", false, true},
        {"label", "string", false, std::u16string(u"x"), {}, {}, {true, false, 1, true, 3}}};
    c.add(other);
    ScriptCommandInfo many;
    many.name = "many";
    // An optional parameter stands between the required ones, so a list of missing names has to
    // skip it: "many second=1" lacks first and fourth, and third is not mentioned.
    many.parameters = {{"first", "bool", true, false},
                       {"second", "int", true, -1},
                       {"third", "real", false, -1.0},
                       {"fourth", "real", true, -1.0}};
    c.add(many);
    return c;
}

ScriptSource source(const std::vector<std::string>& lines) {
    ScriptSource s;
    // The name becomes the prefix of error messages, and the entry at index i is reported as line
    // i + 1, as in "test.cloudops:2:" for the second entry.
    s.name = "test.cloudops";
    s.lines = lines;
    return s;
}

TEST(ScriptProgram, ReadsVerbsAndCommands) {
    const ScriptCatalog commands = catalog();
    std::vector<ScriptStep> steps;
    std::string error;
    // Ten lines give eight steps, because the comment and the empty line make none. The assertion
    // is fatal, since the checks after it index into the steps.
    ASSERT_TRUE(parseScript(
        source({"# thin a scan", "", "open a.ply \"my scan.xyz\"  # two",
                "random_sample percentage=25", "demo label=\"a b\" count=-2", "select all", "undo",
                "redo", "set Advanced/LDH Flag = 1", "save out.ply"}),
        commands, steps, error))
        << error;
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Open);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].files, (std::vector<std::string>{"a.ply", "my scan.xyz"}));
    // The step keeps its line with the quotes as written, but without the trailing comment and the
    // blanks before it.
    EXPECT_EQ(steps[0].text, "open a.ply \"my scan.xyz\"");

    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::Command);
    ASSERT_EQ(steps[1].arguments.size(), 1u);
    // std::get throws if the value is held as another type, so this also checks that "25" was
    // stored as a double and not as an int.
    EXPECT_EQ(std::get<double>(steps[1].arguments[0].second), 25.0);

    // Every declared parameter, defaults for those not given, in declared order.
    ASSERT_EQ(steps[2].arguments.size(), 3u);
    // The line gives label before count, yet count comes first here, as declared. keep is not on
    // the line and takes its default, true.
    EXPECT_EQ(std::get<int>(steps[2].arguments[0].second), -2);
    EXPECT_EQ(std::get<bool>(steps[2].arguments[1].second), true);
    EXPECT_EQ(std::get<std::u16string>(steps[2].arguments[2].second), u"a b");

    EXPECT_TRUE(steps[3].selectAll);
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::Undo);
    EXPECT_EQ(steps[5].kind, ScriptStep::Kind::Redo);
    // The key holds a blank without being quoted: the text after the verb is divided at the equals
    // sign and the blanks around it are dropped. The value stays text, "1", and is not turned into
    // a number.
    EXPECT_EQ(steps[6].key, "Advanced/LDH Flag");
    EXPECT_EQ(steps[6].value, "1");
    EXPECT_EQ(steps[7].files, (std::vector<std::string>{"out.ply"}));
}

// One whole script and the error it must give. The error is compared in full, so rewording a
// message in the parser means changing it here as well.
struct Refusal {
    std::vector<std::string> lines;
    std::string message;  // the whole message
};

// Each script is refused with its message and gives no step.
template <size_t N>
void expectRefused(const ScriptCatalog& commands, const Refusal (&cases)[N]) {
    for (const Refusal& c : cases) {
        // Steps and error are fresh for each case, so nothing left by one script can make the next
        // one pass or fail.
        std::vector<ScriptStep> steps;
        std::string error;
        // These checks are not fatal, so one wrong case does not hide the ones after it. The
        // expected message is printed to tell which case failed.
        EXPECT_FALSE(parseScript(source(c.lines), commands, steps, error)) << c.message;
        EXPECT_EQ(error, c.message);
        // Parsing is all or nothing: "open a.ply" followed by "frobnicate" must not leave the good
        // open step behind, or half of a bad script could run.
        EXPECT_TRUE(steps.empty());
    }
}

TEST(ScriptProgram, RefusesBeforeAnythingRunsWithTheLineNumber) {
    const ScriptCatalog commands = catalog();
    // Some cases pin down finer rules. 1e-400 is refused, not rounded to 0, and -1e-9 is below 0
    // with no tolerance. In "select box 0 2 0 1 1 1" the minimum corner comes first, so YMIN is 2
    // and YMAX is 1. File names are compared after the path is resolved: sub/../a.ply is a.ply
    // again, and the objects are counted from 1, hence 1 and 3. The file type is recognised
    // whatever its case, as out.PTX shows, while the message repeats the name as typed.
    const Refusal cases[] = {
        {{"open a.ply", "frobnicate"},
         "test.cloudops:2: unknown command 'frobnicate' (see `cloudops commands`)"},
        {{"random_sample percent=5"},
         "test.cloudops:1: random_sample: unknown parameter 'percent' (known: percentage)"},
        {{"", "random_sample"},
         "test.cloudops:2: random_sample: missing required parameter 'percentage' (real)"},
        // Every required parameter the line lacks, at once.
        {{"many third=2"},
         "test.cloudops:1: many: missing required parameters 'first' (bool), 'second' (int) and "
         "'fourth' (real)"},
        {{"many second=1"},
         "test.cloudops:1: many: missing required parameters 'first' (bool) and 'fourth' (real)"},
        {{"random_sample percentage=many"},
         "test.cloudops:1: random_sample: percentage (real): 'many' is not a number"},
        {{"random_sample percentage=nan"},
         "test.cloudops:1: random_sample: percentage (real): 'nan' is not a finite number"},
        {{"random_sample percentage="},
         "test.cloudops:1: random_sample: percentage (real): '' is not a number"},
        // The numbers of scan files: decimal, within a double's range.
        {{"random_sample percentage=0x10"},
         "test.cloudops:1: random_sample: percentage (real): '0x10' is not a number"},
        {{"random_sample percentage=1e-400"},
         "test.cloudops:1: random_sample: percentage (real): '1e-400' is out of the range of a "
         "double"},
        {{"demo count=0x10"}, "test.cloudops:1: demo: count (int): '0x10' is not a whole number"},
        // Values outside the parameter's range.
        {{"random_sample percentage=101"},
         "test.cloudops:1: random_sample: percentage (real): '101' is out of its range (0 to "
         "100)"},
        {{"random_sample percentage=-1e-9"},
         "test.cloudops:1: random_sample: percentage (real): '-1e-9' is out of its range (0 to "
         "100)"},
        {{"demo count=-6"},
         "test.cloudops:1: demo: count (int): '-6' is out of its range (at least -5)"},
        {{"random_sample percentage=1 percentage=2"},
         "test.cloudops:1: random_sample: parameter 'percentage' given twice"},
        {{"random_sample 25"}, "test.cloudops:1: random_sample: '25' is not NAME=VALUE"},
        {{"demo count=1.5"}, "test.cloudops:1: demo: count (int): '1.5' is not a whole number"},
        {{"demo count=99999999999"},
         "test.cloudops:1: demo: count (int): '99999999999' is out of the range of whole numbers"},
        {{"demo keep=maybe"}, "test.cloudops:1: demo: keep (bool): 'maybe' is not true or false"},
        // A text outside the length its dialog field takes.
        {{"demo label=\"\""},
         "test.cloudops:1: demo: label (string): '' has 0 characters (it "
         "takes 1 to 3)"},
        {{"demo label=abcd"},
         "test.cloudops:1: demo: label (string): 'abcd' has 4 characters (it takes 1 to 3)"},
        {{"open"}, "test.cloudops:1: open needs at least one FILE"},
        {{"save"}, "test.cloudops:1: save needs at least one FILE"},
        {{"select some"},
         "test.cloudops:1: select needs 'all', 'none', 'box XMIN YMIN ZMIN XMAX YMAX ZMAX', "
         "'slivers LENGTH', 'islands AREA' or 'boundary outer|holes|all [grow=N]'"},
        {{"select box 0 0 0 1 1"},
         "test.cloudops:1: select box needs XMIN YMIN ZMIN XMAX YMAX ZMAX"},
        {{"select box 0 0 x 1 1 1"}, "test.cloudops:1: select box: 'x' is not a number"},
        {{"select box 0 2 0 1 1 1"}, "test.cloudops:1: select box: YMIN 2 is above YMAX 1"},
        {{"undo 2"}, "test.cloudops:1: undo takes nothing"},
        {{"set novalue"}, "test.cloudops:1: set needs KEY=VALUE"},
        {{"set Advanced/Max Threads=2"},
         "test.cloudops:1: set: 'Advanced/Max Threads' is no setting the module or the program "
         "reads (the nearest is 'Advanced/Max Number of Threads')"},
        // One file for two objects: the second would replace the first.
        {{"save a.ply b.ply sub/../a.ply"},
         "test.cloudops:1: save: 'sub/../a.ply' is named for objects 1 and 3; give each object a "
         "file of its own"},
        // A type no writer knows, before any step runs.
        {{"save a.ply out.las"},
         "test.cloudops:1: save: out.las: unknown scan file type '.las' (known for writing: "
         ".ply, .xyz, .txt, .asc)"},
        {{"save out.PTX"},
         "test.cloudops:1: save: out.PTX: PTX files are read, not written (known for writing: "
         ".ply, .xyz, .txt, .asc)"},
        {{"open \"a.ply"}, "test.cloudops:1: unclosed quote"},
    };
    expectRefused(commands, cases);
}

TEST(ScriptProgram, LinesOfTextAndOfTheCommandLine) {
    const ScriptSource text = ScriptSource::fromText("s", "open a.ply\r\n\nundo");
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0], "open a.ply");
    EXPECT_EQ(text.lines[2], "undo");

    std::vector<std::string> words;
    std::string reason;
    ASSERT_TRUE(splitScriptWords("a \"b \\\"c\\\\\" d#e #f", words, reason));
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b \"c\\", "d#e"}));
}

TEST(ScriptProgram, ValuesReadBackFromTheirText) {
    // The bounds of a range are inside it.
    std::vector<ScriptStep> steps;
    std::string error;
    // The last label has three characters but six bytes in UTF-8. It fits the limit of 3 only
    // because the length is not counted in bytes.
    EXPECT_TRUE(parseScript(
        source({"random_sample percentage=0", "random_sample percentage=100", "demo count=-5",
                "demo label=\"a/b\"", "demo label=\"\u00e9\u00e9\u00e9\""}),
        catalog(), steps, error))
        << error;
    // Each value is written as text and read back, and must come out equal in both type and
    // number.
    for (const StandInScriptArgs::Value& value :
         {StandInScriptArgs::Value(0.1), StandInScriptArgs::Value(-1.0),
          StandInScriptArgs::Value(12), StandInScriptArgs::Value(false)}) {
        const std::string text = scriptValueText(value);
        // The text alone does not tell the type: -1.0 is written "-1", which would also read as an
        // int. Variants holding different types never compare equal, so the type name has to be
        // passed along. Whatever is neither double nor int is taken for a bool here, so adding a
        // string to the list needs a branch of its own.
        const char* type = std::holds_alternative<double>(value) ? "real"
                           : std::holds_alternative<int>(value)  ? "int"
                                                                 : "bool";
        StandInScriptArgs::Value back;
        std::string reason;
        ASSERT_TRUE(parseScriptValue(type, text, back, reason)) << text;
        EXPECT_EQ(back, value) << text;
    }
    // A double is written in short form: no digits from its binary rounding, and no decimal point
    // when it is whole, so 10.0 gives "10".
    EXPECT_EQ(scriptValueText(0.1), "0.1");
    EXPECT_EQ(scriptValueText(10.0), "10");
    EXPECT_EQ(scriptValueText(-1.0), "-1");
}

}  // namespace

namespace {

// A control of a hand-made dialog command.
DialogControlInfo control(const char* key, int id, StandInDialog::Kind kind, double min = 0,
                          double max = 0) {
    DialogControlInfo c;
    c.key = key;
    c.id = id;
    c.state.kind = kind;
    c.state.key = key;
    c.state.min = min;
    c.state.max = max;
    // The form is worked out from the state, so kind, key and bounds must be set before this line.
    // Later changes to the state, such as the items that dialogCatalog() gives to Mode, do not run
    // it again.
    c.form = dialogValueForm(c.state);
    return c;
}

// Commands by display name, as the module's dialogs make them.
ScriptCatalog dialogCatalog() {
    // Starting from catalog() brings in random_sample, the script command that the "Random Sample"
    // dialog below refers to.
    ScriptCatalog c = catalog();
    DialogCommandInfo show;
    show.displayName = "Show Things";
    // One control of each kind, because each takes another form of value: a number, on or off, the
    // text of an item, or press. Their order is also the order in which an unknown key's message
    // lists the known ones.
    show.controls = {control("Scale", 0, StandInDialog::Kind::Edit, 0.0, 1.0),
                     control("Oriented", 1, StandInDialog::Kind::CheckBox),
                     control("Mode", 2, StandInDialog::Kind::ComboBox),
                     control("Go", 3, StandInDialog::Kind::PushButton)};
    // The index must follow the position of Mode in the list above. A line picks an item by its
    // text, as in Mode=Coarse, and a refusal lists the items in this order.
    show.controls[2].state.items = {u"Fine", u"Coarse"};
    // These flags make Apply and Cancel valid keys although no control has those names. They are
    // listed after the controls.
    show.applyOffered = true;
    show.cancelOffered = true;
    c.addDialog(show);
    DialogCommandInfo now;
    now.displayName = "Do Now";
    // An immediate command has no dialog, so its line is good with the name alone and is refused
    // as soon as it carries a value.
    now.immediate = true;
    c.addDialog(now);
    DialogCommandInfo scripted;
    scripted.displayName = "Random Sample";
    // A command with a script name and no dialog controls: its dialog line is refused, and the
    // message points to random_sample.
    scripted.scriptName = "random_sample";
    c.addDialog(scripted);
    // A target whose upper bound its start sets from the objects.
    DialogCommandInfo reload;
    reload.displayName = "Reload Points";
    // The bounds are left at their default of 0 and 0. That must not be taken for a range, since
    // targets of 1 and 1e9 have to parse.
    reload.controls = {control("Target", 0, StandInDialog::Kind::Edit)};
    reload.cancelOffered = true;
    c.addDialog(reload);
    return c;
}

TEST(ScriptProgram, ReadsDialogLinesWithTheirValuesInOrder) {
    const ScriptCatalog commands = dialogCatalog();
    std::vector<ScriptStep> steps;
    std::string error;
    // The first two literals join into one script line; only the comma after them starts the
    // second. Scale=5 passes although the control has bounds 0 and 1.
    ASSERT_TRUE(parseScript(source({"dialog \"Show Things\" Scale=5 Oriented=on Mode=Coarse "
                                    "Go=press Apply=press Go=press Cancel=press",
                                    "dialog \"Do Now\""}),
                            commands, steps, error))
        << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::Dialog);
    EXPECT_EQ(steps[0].dialogCommand->displayName, "Show Things");
    // The range is the dialog's as the command runs: checked then.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"Scale", "5"},     {"Oriented", "on"}, {"Mode", "Coarse"}, {"Go", "press"},
        {"Apply", "press"}, {"Go", "press"},    {"Cancel", "press"}};
    // Entries are a list of pairs, not a map, because order and repeats matter: Go is pressed once
    // before Apply and once after it, and both presses must be kept. Apply does not end the
    // dialog, so more entries may follow it, while Cancel has to be last.
    EXPECT_EQ(steps[0].entries, entries);
    EXPECT_TRUE(steps[1].entries.empty());
}

TEST(ScriptProgram, RefusesDialogLinesBeforeAnythingRuns) {
    const ScriptCatalog commands = dialogCatalog();
    const std::string show = "test.cloudops:1: dialog \"Show Things\": ";
    // What can be judged without running the dialog is refused here: unknown names and keys, and
    // values of the wrong form. Scale=big fails as it is no number, whereas Scale=5 passes the
    // same parser. Cancel=press is itself a good entry; it is the Go=press after it that makes the
    // line wrong.
    const Refusal cases[] = {
        {{"dialog"},
         "test.cloudops:1: dialog needs a command's display name: dialog \"Orient Normals\" "
         "[KEY=VALUE]..."},
        {{"dialog \"Show Thing\""},
         "test.cloudops:1: dialog: unknown command \"Show Thing\" (see `cloudops commands`)"},
        {{"dialog \"Random Sample\""},
         "test.cloudops:1: dialog \"Random Sample\": the command runs by its script name: "
         "random_sample (see `cloudops commands`)"},
        {{"dialog \"Do Now\" Scale=1"},
         "test.cloudops:1: dialog \"Do Now\": the command has no dialog; it takes no values"},
        {{"dialog \"Show Things\" Length=1"},
         show + "unknown key 'Length' (known: Scale, Oriented, Mode, Go, Apply, Cancel)"},
        {{"dialog \"Show Things\" Scale"}, show + "'Scale' is not KEY=VALUE"},
        {{"dialog \"Show Things\" Scale=big"}, show + "Scale (number): 'big' is not a number"},
        {{"dialog \"Show Things\" Oriented=yes"},
         show + "Oriented (on|off): write 'on' or 'off', not 'yes'"},
        {{"dialog \"Show Things\" Mode=Medium"},
         show + "Mode (item): 'Medium' is none of its items (\"Fine\", \"Coarse\")"},
        {{"dialog \"Show Things\" Go=1"},
         show + "Go (press): a button is pressed: write 'press', not '1'"},
        {{"dialog \"Show Things\" Cancel=press Go=press"},
         show + "Cancel=press ends the dialog; it comes last"},
        {{"dialog \"Show Things\" Apply=yes"},
         show + "Apply: a button is pressed: write 'press', not 'yes'"},
    };
    expectRefused(commands, cases);
    // Its range is the objects': checked once the settings are read
    // (against what it takes whatever the objects) and when the line runs.
    for (const char* target : {"0", "1", "1e9"}) {
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_TRUE(parseScript(source({std::string("dialog \"Reload Points\" Target=") + target}),
                                commands, steps, error))
            << error;
    }
}

// Two commands of one display name, one for point objects and one for
// scans, each with a script form (its one parameter is no key of its
// dialog), with the key Band in common and one key of its own each.
ScriptCatalog sharedNameCatalog() {
    // The base catalogue stays in, and both script commands are added before the dialogs that name
    // them.
    ScriptCatalog c = catalog();
    for (const char* name : {"filter_points", "filter_scans"}) {
        ScriptCommandInfo script;
        script.name = name;
        script.parameters = {{"level", "int", false, 1}};
        c.add(script);
    }
    DialogCommandInfo points;
    points.displayName = "Filter Things";
    points.className = "FilterPointsCmd";
    points.classId = NaxID(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    points.scriptName = "filter_points";
    points.controls = {control("Band", 0, StandInDialog::Kind::Edit, 0.0, 1.0),
                       control("Grey", 1, StandInDialog::Kind::CheckBox)};
    points.applyOffered = true;
    // The copy shares the name, Band and the Apply button, so only what tells the two commands
    // apart is replaced below. Something added to points before this line reaches scans too.
    DialogCommandInfo scans = points;
    scans.className = "FilterScansCmd";
    scans.classId = NaxID(2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    scans.scriptName = "filter_scans";
    // Replaces Grey at index 1, which leaves Band as the only control key that both dialogs know.
    scans.controls[1] = control("Rows", 1, StandInDialog::Kind::CheckBox);
    // Only the non-fatal checks can be used here, as GoogleTest's ASSERT macros need a function
    // that returns void.
    EXPECT_TRUE(c.addDialog(points));
    EXPECT_TRUE(c.addDialog(scans));
    // Adding the same class again under the same name must report false and leave two entries,
    // which the test below counts.
    EXPECT_FALSE(c.addDialog(scans)) << "a class has one entry of a name";
    return c;
}

TEST(ScriptProgram, ADialogLineOfASharedNameKeepsEveryCommandThatTakesIt) {
    const ScriptCatalog commands = sharedNameCatalog();
    ASSERT_EQ(commands.findDialogs("Filter Things").size(), 2u);
    // Looking up a single dialog by a shared name gives the one added first.
    EXPECT_EQ(commands.findDialog("Filter Things")->className, "FilterPointsCmd");
    struct Case {
        const char* line;
        std::vector<std::string> choices;  // the classes, in order
    };
    // A command stays a choice only if it knows all keys of the line. Band and Apply belong to
    // both, so both remain; Grey leaves the points command and Rows the scans command, even though
    // Band stands beside Rows.
    const Case cases[] = {
        {"dialog \"Filter Things\" Band=0.5 Apply=press", {"FilterPointsCmd", "FilterScansCmd"}},
        {"dialog \"Filter Things\" Grey=on", {"FilterPointsCmd"}},
        {"dialog \"Filter Things\" Rows=on Band=0.1", {"FilterScansCmd"}},
    };
    for (const Case& c : cases) {
        std::vector<ScriptStep> steps;
        std::string error;
        // Fatal, because steps[0] is read next and a refused script gives no steps.
        ASSERT_TRUE(parseScript(source({c.line}), commands, steps, error)) << error;
        std::vector<std::string> choices;
        for (const DialogCommandInfo* choice : steps[0].dialogChoices)
            choices.push_back(choice->className);
        EXPECT_EQ(choices, c.choices) << c.line;
        // With several choices left, the step's own command is the first of them, in the order
        // they were added.
        EXPECT_EQ(steps[0].dialogCommand, steps[0].dialogChoices.front()) << c.line;
    }
    const std::string label = "test.cloudops:1: dialog \"Filter Things\": ";
    // When both commands refuse for the same reason, as with 2x for Band, the reason is given once
    // and without a class. When the reasons differ, each is listed after its class name.
    // Apply=press alone sets no control, so the line is sent to the script names, while the
    // earlier line with Band=0.5 and Apply=press is accepted.
    const Refusal refused[] = {
        {{"dialog \"Filter Things\" Band=2x"}, label + "Band (number): '2x' is not a number"},
        {{"dialog \"Filter Things\" Grey=on Rows=on"},
         label + "FilterPointsCmd: unknown key 'Rows' (known: Band, Grey, Apply); "
                 "FilterScansCmd: unknown key 'Grey' (known: Band, Rows, Apply)"},
        {{"dialog \"Filter Things\" Apply=press"},
         label + "the commands of that name run by their script names: filter_points, "
                 "filter_scans (see `cloudops commands`)"},
    };
    expectRefused(commands, refused);
}

// Text shown back in messages: printable text as it is, other bytes as
// \xNN, runs of non-blank characters past the limit cut to their ends.
TEST(PrintableText, KeepsTextEscapesOtherBytesAndCutsLongRuns) {
    // Ten characters over the limit, so that the run must be cut. The cut keeps the first
    // kLongestRun - 32 characters and the last 16.
    const std::string run(kLongestRun + 10, 'a');
    // The length 8 is given for the third text because a plain literal would end at its zero byte.
    // The next one holds byte sequences that are not valid UTF-8, including an overlong form and a
    // surrogate, and each of their bytes is escaped. For the cut runs, (kLongestRun + 10) -
    // (kLongestRun - 32) - 16 leaves out 26 bytes, and one character less leaves out 25. A blank
    // ends a run, so " b" is untouched, and a run of exactly kLongestRun is not cut.
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain 'text' with blanks", "plain 'text' with blanks"},
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays
        {std::string("a\0b\tc\nd\x7f", 8), "a\\x00b\\x09c\\x0ad\\x7f"},
        {"\xff\xc3 \xc0\xaf \xed\xa0\x80", "\\xff\\xc3 \\xc0\\xaf \\xed\\xa0\\x80"},
        {run, run.substr(0, kLongestRun - 32) + "...[26 bytes left out]..." + run.substr(0, 16)},
        {run.substr(1) + " b",
         run.substr(1, kLongestRun - 32) + "...[25 bytes left out]..." + run.substr(0, 16) + " b"},
        {std::string(kLongestRun, 'z'), std::string(kLongestRun, 'z')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printableText(c.text), c.shown) << c.text.size();
}

}  // namespace
