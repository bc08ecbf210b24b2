#include "frame/comp_base_cmd_int.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "frame/iscriptable.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host/document/recording_command_container.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_script_factory.h"
#include "support/host_fixture.h"

namespace {

// A scriptable command as the commands are written: a dialog with a
// percentage, a keep flag, a seed and a label, and a script "random_sample"
// with the same four parameters.
class FixtureSampleCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // These values are the control ids under which runScript writes, and apply and recordScript
    // read, so all three must use the same one for a given parameter.
    enum Control { kPercentage = 0, kKeep = 1, kSeed = 2, kLabel = 3 };

    FixtureSampleCmd() { setText(LumWString(u"Random Sample")); }

    // Tries the class's own name, then IScriptable, then hands over to the base, stopping at the
    // first step that answers true. The IScriptable step needs the cast, since that base may lie
    // at another address than the command itself. Dropping the base call would lose
    // "CompBaseCmdInt" and "IComponentCommand" from the names the command answers to.
    bool queryInterface(const char* name, void* context, bool flag) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                                  IScriptable::kInterfaceName) ||
               CompBaseCmdInt::queryInterface(name, context, this, flag);
    }
    const char* className() const override { return "FixtureSampleCmd"; }

    // The null check comes first because the rest calls through the pointer. One set flag, or an
    // active type other than "Point", is enough to disable the command.
    bool isEnabled(IComponentCommandState* state) override {
        return state && !state->flag("inCommand") && !state->flag("sectionCurrent") &&
               state->activeTypeIs("Point") && !state->flag("allObjectsEmpty");
    }

    void apply() override {
        // Counted before the dialog check, so a call without a dialog still shows in the counter
        // while the two recorded values stay unchanged.
        ++applied;
        IGuiDialogBuilder* d = dialog();
        if (!d) return;
        appliedPercentage = d->getDouble(kPercentage);
        appliedSeed = d->getInt(kSeed);
        // Objects are numbered from 1, and the count is asked again before each pass. With two
        // objects that makes three objectCount calls, which the log expected in RunsFromAScript
        // includes.
        for (int i = 1; i <= objectCount(); ++i)
            objectChanged(object(i), 0);
    }

    // The names given here have to match those used by runScript and recordScript, as arguments
    // are looked up by name. Only "keep" states a default; the others rely on what
    // ScriptDeclaration fills in, which DeclaresItsScriptToTheFactory pins down.
    IScriptCommand* declareScript() override {
        ScriptDeclaration script("random_sample");
        script.addReal("percentage", 1);
        script.addBool("keep", 0, true);
        script.addInt("seed", 0);
        script.addString("label", 0);
        return script.command();
    }

    // The argument check stands before beginScriptRun, so a null list opens no run on the
    // container. Once a run has begun, there is no early return before endScriptRun.
    bool runScript(IScriptArgs* args, int, int) override {
        if (!args || !beginScriptRun()) return false;
        const double percentage = args->getReal(LumCString::borrowed("percentage"), 0);
        const bool keep = args->getBool(LumCString::borrowed("keep"));
        const int seed = args->getInt(LumCString::borrowed("seed"));
        LumWString label;
        args->getString(LumCString::borrowed("label"), label);
        // Script values take the route through the dialog because apply reads its input only from
        // there. Without a dialog the arguments are read but not passed on, and apply changes no
        // object.
        if (IGuiDialogBuilder* d = dialog()) {
            d->setDouble(kPercentage, percentage, 0);
            d->setBool(kKeep, keep);
            d->setInt(kSeed, seed);
            d->setText(kLabel, label);
        }
        apply();
        // The caller gets the container's closing answer, so a run can return false although apply
        // has already done its work.
        return endScriptRun();
    }

    // The reverse of runScript: control values go back into arguments of the same names. Both
    // pointers are checked before the first write, so a refused call leaves the argument list
    // untouched.
    bool recordScript(IScriptArgs* args) override {
        IGuiDialogBuilder* d = dialog();
        if (!args || !d) return false;
        args->setReal(LumCString::borrowed("percentage"), d->getDouble(kPercentage));
        args->setBool(LumCString::borrowed("keep"), d->getBool(kKeep));
        args->setInt(LumCString::borrowed("seed"), d->getInt(kSeed));
        LumWString label;
        d->getText(label, kLabel, 0);
        args->setString(LumCString::borrowed("label"), label);
        return true;
    }

    // The two -1 start values differ from the 25.0 and 7 used in the script test, so a value that
    // apply failed to copy would be noticed.
    int applied = 0;
    double appliedPercentage = -1.0;
    int appliedSeed = -1;
};

// Distinct document objects, only ever compared.
char gObjects[3];
// The index counts from 0 while the container counts from 1: docObject(0) is object 1 and appears
// in the log as "object1". The pointers lead to single chars, so nothing may dereference them as
// document objects.
INaxDocObject* docObject(int i) {
    return reinterpret_cast<INaxDocObject*>(&gObjects[i]);
}

class CommandBaseTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        container_ = new RecordingCommandContainer;
        containerHolder_ = container_;
        container_->objects = {docObject(0), docObject(1)};
        container_->current = docObject(1);
        dialog_ = new StandInDialog;
        dialogHolder_ = dialog_;
    }

    RecordingCommandContainer& container() { return *container_; }
    StandInDialog& dialog() { return *dialog_; }

    // A fresh command attached to the container, with the dialog kept.
    void attach(CompBaseCmdInt& command) {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(command.attachContainer(container_));
        command.setDialog(dialog_);
        // Starts the log afresh, so expected call lists hold only what the test itself triggers.
        container_->clearCalls();
    }

private:
    RecordingCommandContainer* container_ = nullptr;
    IPtr<INaxUnknown> containerHolder_;
    StandInDialog* dialog_ = nullptr;
    IPtr<INaxUnknown> dialogHolder_;
};

TEST_F(CommandBaseTest, FreshCommandAnswersTheDefaults) {
    CompBaseCmdInt command;
    // A command living on the stack starts with no references.
    EXPECT_EQ(command.refCount(), 0);
    EXPECT_EQ(command.stateWord(), 3);
    EXPECT_TRUE(command.text()->isEmpty());
    EXPECT_EQ(command.container(), nullptr);
    StandInCommandState state;
    state.setActive("Point", 1);
    EXPECT_FALSE(command.isEnabled(&state));
    EXPECT_FALSE(command.isEnabled(nullptr));
    EXPECT_TRUE(command.start());
    EXPECT_TRUE(command.execute());
    EXPECT_TRUE(command.ok());
    EXPECT_TRUE(command.cancel());
    EXPECT_EQ(command.isScriptable(), 1);

    // The whole life with the defaults: every step succeeds and does nothing.
    IGuiReceiver& events = command;
    // Called through the receiver interface, as an event source would. Null events are passed too,
    // and no container is attached, so the defaults must cope with both.
    events.guiEvent0(1);
    events.onToggle(1, 1);
    events.onListSelect(1, 2, 0);
    events.guiEvent3(1, 2, 3);
    events.onNumberChanged(1, 2.5, 0);
    events.onIntChanged(1, 2, 0);
    events.guiEvent6(1, 2);
    events.onButton(1, 0);
    events.onTextChanged(1, LumWString(u"x"));
    events.guiEvent9(1);
    events.guiEvent10(1);
    events.onMouseDown(nullptr);
    events.onMouseMove(nullptr);
    events.onMouseUp(nullptr);
    events.onEvent(nullptr);
    events.guiEvent15(1);
    events.guiEvent16(1);
    events.guiEvent17(1, 2);
    events.guiEvent18(1);
    command.buildDialog(&dialog());
    command.refresh();
    command.apply();
    command.finish();
    // buildDialog was given a real dialog, so an empty layout shows that the default adds no
    // controls.
    EXPECT_TRUE(dialog().layout().empty());
}

TEST_F(CommandBaseTest, AttachKeepsTheContainerWithoutAReference) {
    CompBaseCmdInt command;
    const int before = container().refCount();
    EXPECT_TRUE(command.attachContainer(&container()));
    EXPECT_EQ(command.container(), static_cast<IComponentCommandContainerInt*>(&container()));
    EXPECT_EQ(container().refCount(), before);

    // An object that does not provide the container interface. The refused attach also drops the
    // container held before, rather than keeping the old one.
    StandInCommandState notAContainer;
    EXPECT_FALSE(command.attachContainer(&notAContainer));
    EXPECT_EQ(command.container(), nullptr);

    // Attached again first; otherwise the null check below would hold merely because the previous
    // attempt had already cleared the container.
    EXPECT_TRUE(command.attachContainer(&container()));
    EXPECT_FALSE(command.attachContainer(nullptr));
    EXPECT_EQ(command.container(), nullptr);
}

TEST_F(CommandBaseTest, PassThroughsForwardToTheContainer) {
    CompBaseCmdInt command;
    attach(command);
    container().measureValue = 12.5;
    container().beginActiveAnswer = false;
    container().executeAnswer = false;
    auto* node = reinterpret_cast<INaxSceneNode*>(&gObjects[2]);
    container().node = node;

    EXPECT_EQ(command.objectCount(), 2);
    // Object 2 is the second entry, docObject(1). Asking for object 3 is past the end and answers
    // null, yet the call still reaches the container, as the log shows.
    EXPECT_EQ(command.object(2), docObject(1));
    EXPECT_EQ(command.object(3), nullptr);
    EXPECT_EQ(command.currentObject(), docObject(1));
    EXPECT_DOUBLE_EQ(command.measure(2), 12.5);
    EXPECT_FALSE(command.beginActive());
    EXPECT_EQ(command.objectNode(docObject(0)), node);
    EXPECT_EQ(command.sceneNode(), node);
    EXPECT_EQ(command.objectIndex(docObject(1)), 2);
    EXPECT_FALSE(command.executeCommand());
    // Compares order and arguments as well as names, so the calls above must keep their sequence.
    EXPECT_EQ(container().calls(),
              (std::vector<std::string>{"objectCount", "object 2", "object 3", "currentObject",
                                        "measure 2", "beginActive", "objectNode object1",
                                        "sceneNode", "objectIndex object2", "executeCommand"}));

    container().clearCalls();
    // Pairs each call with the one log line it should cause. The lambdas hold the command by
    // reference, so the same table serves again once the command is detached. Pass-throughs 47 and
    // 48 share one container call, as do 49 and 50.
    const std::vector<std::pair<std::function<void()>, std::string>> voids = {
        {[&] { command.contentChanged(0); }, "contentChanged 0"},
        {[&] { command.finishChanges(1); }, "finishChanges 1"},
        {[&] { command.passThrough36(); }, "reserved18"},
        {[&] { command.passThrough38(); }, "reserved0"},
        {[&] { command.passThrough39(); }, "reserved1"},
        {[&] { command.passThrough40(); }, "reserved2"},
        {[&] { command.passThrough41(); }, "reserved3"},
        {[&] { command.passThrough47(); }, "scriptOp4"},
        {[&] { command.passThrough48(); }, "scriptOp4"},
        {[&] { command.passThrough49(); }, "scriptOp6"},
        {[&] { command.passThrough50(); }, "scriptOp6"},
        {[&] { command.endActive(); }, "endActive"},
        {[&] { command.objectChanged(docObject(0), 1); }, "objectChanged object1 1"},
        {[&] { command.dropObject(docObject(1)); }, "dropObject object2"},
        {[&] { command.refreshObjects(); }, "refreshObjects"},
        {[&] { command.endEdit(true); }, "endEdit 1"},
        {[&] { command.endEdit(false); }, "endEdit 0"},
    };
    for (const auto& [call, line] : voids) {
        // Emptied per entry, so a pass-through that forwards twice, or makes an extra call, fails
        // on its own line.
        container().clearCalls();
        call();
        EXPECT_EQ(container().calls(), std::vector<std::string>{line});
    }

    // Detached, the pass-throughs call nothing and answer nothing.
    command.attachContainer(nullptr);
    container().clearCalls();
    EXPECT_EQ(command.objectCount(), 0);
    EXPECT_EQ(command.object(1), nullptr);
    EXPECT_EQ(command.currentObject(), nullptr);
    EXPECT_DOUBLE_EQ(command.measure(1), 0.0);
    EXPECT_FALSE(command.beginActive());
    EXPECT_FALSE(command.executeCommand());
    EXPECT_EQ(command.sceneNode(), nullptr);
    for (const auto& [call, line] : voids)
        call();
    // Checked once after the whole table: a single forwarded call from any entry would leave a
    // line here.
    EXPECT_TRUE(container().calls().empty());
}

TEST_F(CommandBaseTest, ScriptableCommandListsItsNames) {
    FixtureSampleCmd command;
    IterStack<NameEntry> names;
    ASSERT_TRUE(listInterfaceNames(&names, &command));
    // Collecting into a set makes the comparison independent of listing order and of repeated
    // names.
    std::set<std::string> listed;
    for (int i = 1; i <= names.count(); ++i)
        listed.insert(names[i].name.c_str());
    EXPECT_EQ(listed, (std::set<std::string>{"FixtureSampleCmd", "IScriptable", "CompBaseCmdInt",
                                             "IComponentCommand"}));
    void* found = nullptr;
    EXPECT_TRUE(command.queryInterface("IComponentCommand", &found, false));
    // Each name has to yield the address of its own base. With virtual bases these can differ, so
    // the expected pointer is cast to the same type before comparing.
    EXPECT_EQ(found, static_cast<IComponentCommand*>(&command));
    EXPECT_TRUE(command.queryInterface("IScriptable", &found, false));
    EXPECT_EQ(found, static_cast<IScriptable*>(&command));
    EXPECT_TRUE(command.queryInterface("CompBaseCmdInt", &found, false));
    EXPECT_EQ(found, static_cast<CompBaseCmdInt*>(&command));
    EXPECT_STREQ(command.text()->utf8(), "Random Sample");
}

TEST_F(CommandBaseTest, EnabledTestAsksTheStateObject) {
    FixtureSampleCmd command;
    StandInCommandState state;
    state.setActive("Point", 2);
    // Establishes that the command is enabled to begin with, so each refusal below comes from the
    // one thing changed.
    EXPECT_TRUE(command.isEnabled(&state));
    for (const char* flag : {"inCommand", "sectionCurrent", "allObjectsEmpty"}) {
        SCOPED_TRACE(flag);
        state.setFlag(flag, true);
        EXPECT_FALSE(command.isEnabled(&state));
        // Cleared again so the next flag is tested alone, and so the "Scan" case after the loop
        // fails on the type only.
        state.setFlag(flag, false);
    }
    state.setActive("Scan", 1);
    EXPECT_FALSE(command.isEnabled(&state));
}

TEST_F(CommandBaseTest, DeclaresItsScriptToTheFactory) {
    auto* factory = new StandInScriptFactory;
    // The factory has to be registered before declareScript runs; without it the answer is null,
    // as the next test shows.
    host().addService(IScriptFactory::kInterfaceName, factory);
    FixtureSampleCmd command;
    IScriptCommand* script = command.declareScript();
    StandInScriptCommand* made = factory->command("random_sample");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(script, static_cast<IScriptCommand*>(made));
    EXPECT_EQ(factory->requests(), std::vector<std::string>{"random_sample 1"});

    const auto& declared = made->parameters()->declarations();
    // Stops the test on a wrong count, which keeps the loop below within the four expected rows.
    ASSERT_EQ(declared.size(), 4u);
    using Value = StandInScriptArgs::Value;
    // Rows follow the order of declaration, since they are compared by position. The -1.0, -1 and
    // empty string are the defaults for parameters declared without one.
    const struct {
        const char* name;
        const char* type;
        int required;
        Value value;
    } expected[] = {{"percentage", "real", 1, Value(-1.0)},
                    {"keep", "bool", 0, Value(true)},
                    {"seed", "int", 0, Value(-1)},
                    {"label", "string", 0, Value(std::u16string())}};
    for (size_t i = 0; i < declared.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(declared[i].name, expected[i].name);
        EXPECT_EQ(declared[i].type, expected[i].type);
        EXPECT_EQ(declared[i].required, expected[i].required);
        EXPECT_EQ(declared[i].defaultValue, expected[i].value);
    }
}

TEST_F(CommandBaseTest, DeclaringWithoutFactoryOrScriptCommandAnswersNull) {
    FixtureSampleCmd command;
    EXPECT_EQ(command.declareScript(), nullptr) << "no factory";

    auto* factory = new StandInScriptFactory;
    host().addService(IScriptFactory::kInterfaceName, factory);
    factory->refusing = true;
    EXPECT_EQ(command.declareScript(), nullptr) << "no script command";
    // The refused request still reached the factory, so the null came from its answer and not from
    // a skipped call.
    EXPECT_EQ(factory->requests().size(), 1u);

    factory->refusing = false;
    IScriptCommand* first = command.declareScript();
    ASSERT_NE(first, nullptr);
    factory->command("random_sample")->withoutArguments();
    // Declaring again under the same name gives back the same script command, and a missing
    // parameter list does not turn the answer into null.
    EXPECT_EQ(command.declareScript(), first) << "no parameter list: nothing declared";
}

TEST_F(CommandBaseTest, RunsFromAScript) {
    FixtureSampleCmd command;
    attach(command);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    args->put("percentage", 25.0);
    args->put("keep", true);
    args->put("seed", 7);
    args->put("label", std::u16string(u"run"));

    container().endScriptAnswer = false;  // the run's answer is the container's
    EXPECT_FALSE(command.runScript(args.get(), 0, 0));
    // apply ran in full although the run answered false.
    EXPECT_EQ(command.applied, 1);
    EXPECT_DOUBLE_EQ(command.appliedPercentage, 25.0);
    EXPECT_EQ(command.appliedSeed, 7);
    EXPECT_TRUE(dialog().control(FixtureSampleCmd::kKeep).on);
    EXPECT_EQ(dialog().control(FixtureSampleCmd::kLabel).text, u"run");
    EXPECT_EQ(container().calls(),
              (std::vector<std::string>{"beginScriptRun", "objectCount", "object 1",
                                        "objectChanged object1 0", "objectCount", "object 2",
                                        "objectChanged object2 0", "objectCount", "endScriptRun"}));
    container().endScriptAnswer = true;
    EXPECT_TRUE(command.runScript(args.get(), 0, 0));
}

TEST_F(CommandBaseTest, ScriptRunRefusedOrWithoutContainerReadsNothing) {
    FixtureSampleCmd command;
    attach(command);
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    container().beginScriptAnswer = false;
    EXPECT_FALSE(command.runScript(args.get(), 0, 0));
    // A refused begin ends the run at once: no object is asked for and endScriptRun is not called.
    EXPECT_EQ(container().calls(), std::vector<std::string>{"beginScriptRun"});

    container().beginScriptAnswer = true;
    container().clearCalls();
    EXPECT_FALSE(command.runScript(nullptr, 0, 0)) << "no argument list";
    EXPECT_TRUE(container().calls().empty());

    command.attachContainer(nullptr);
    EXPECT_FALSE(command.runScript(args.get(), 0, 0)) << "no container";
    // The same argument list served the refused run and the detached one, so its empty log covers
    // both. Likewise the zero counter below covers all three attempts.
    EXPECT_TRUE(args->calls().empty());
    EXPECT_EQ(command.applied, 0);
}

TEST_F(CommandBaseTest, RecordsItsValuesForAMacro) {
    FixtureSampleCmd command;
    attach(command);
    // Set directly on the dialog, since recordScript takes its values from there. The false for
    // "keep" differs from its declared default of true, so a default returned in its place would
    // show.
    dialog().setDouble(FixtureSampleCmd::kPercentage, 40.0, 0);
    dialog().setBool(FixtureSampleCmd::kKeep, false);
    dialog().setInt(FixtureSampleCmd::kSeed, 3);
    dialog().setText(FixtureSampleCmd::kLabel, LumWString(u"macro"));
    IPtr<StandInScriptArgs> args(new StandInScriptArgs);
    EXPECT_TRUE(command.recordScript(args.get()));
    using Value = StandInScriptArgs::Value;
    // Comparing the whole map also catches an extra or misspelt argument name, not just a wrong
    // value.
    EXPECT_EQ(args->values(),
              (std::map<std::string, Value>{{"percentage", Value(40.0)},
                                            {"keep", Value(false)},
                                            {"seed", Value(3)},
                                            {"label", Value(std::u16string(u"macro"))}}));
    EXPECT_FALSE(command.recordScript(nullptr));
}

}  // namespace
