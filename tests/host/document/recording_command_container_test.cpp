// The host's side of a command run from a script: the container's script-run
// brackets and what the host does after runScript answers.

#include "host/document/recording_command_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"
#include "frame/query_context.h"
#include "host/document/stand_in_macro_mgr.h"
#include "host/document/stand_in_script_args.h"
#include "host_api/imacro_mgr.h"
#include "support/host_fixture.h"

namespace {

// How the command's runScript goes.
enum class Script {
    Complete,           // begin, apply, end; answers end's answer
    RefuseBeforeBegin,  // answers false before beginScriptRun
    BeginThenRefuse,    // begin, then answers false without ending
    EndThenFail,        // begin, apply, end, then answers false
};

// A command that records the host's calls in order.
class ContractCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // Each test answers true on a match, so the first that fits ends the search. Names other than
    // the class and IScriptable are left to CompBaseCmdInt.
    bool queryInterface(const char* name, void* context, bool flag) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                                  IScriptable::kInterfaceName) ||
               CompBaseCmdInt::queryInterface(name, context, this, flag);
    }
    const char* className() const override { return "ContractCmd"; }

    // The builder's pointer is kept so that a test can compare it with the container's dialog
    // afterwards. With disableOk set, the control switched off is -20000, the id of the dialog's
    // OK button, and the host then has to end the run with cancel instead of ok.
    void buildDialog(IGuiDialogBuilder* builder) override {
        calls.push_back("buildDialog");
        built = builder;
        if (disableOk) builder->setEnabled(-20000, false, -30000);
    }
    // Recording does not replace the base's work: the dialog is passed on, so CompBaseCmdInt still
    // receives it.
    void setDialog(IGuiDialogBuilder* d) override {
        calls.push_back("setDialog");
        CompBaseCmdInt::setDialog(d);
    }
    // Answering false makes beginScriptRun fail, so runScript leaves before apply and the list
    // stops at "start".
    bool start() override {
        calls.push_back("start");
        return startAnswer;
    }
    void apply() override { calls.push_back("apply"); }
    bool ok() override {
        calls.push_back("ok");
        return okAnswer;
    }
    bool cancel() override {
        calls.push_back("cancel");
        return true;
    }
    void finish() override { calls.push_back("finish"); }
    bool execute() override {
        calls.push_back("execute");
        return executeAnswer;
    }
    void onToggle(int id, int state) override {
        calls.push_back("toggle " + std::to_string(id) + " " + std::to_string(state));
    }

    IScriptCommand* declareScript() override { return nullptr; }
    // Plays the command's part of a script run: it looks whether the macro manager reports a
    // running script, then opens the bracket, applies and closes the bracket, leaving early where
    // the chosen Script says so.
    bool runScript(IScriptArgs*, int, int) override {
        SPtr<IMacroMgr> macros;
        // The pointer is tested first, so without a macro manager the flag becomes false instead
        // of the check being called through null.
        scriptRunningSeen = macros && macros->check(1);
        // The order of the two conditions matters: for RefuseBeforeBegin the second is not
        // evaluated, so beginScriptRun is not called and no dialog gets built.
        if (script == Script::RefuseBeforeBegin || !beginScriptRun()) return false;
        if (script == Script::BeginThenRefuse) return false;
        apply();
        // The answer is stored because EndThenFail has to close the bracket before it reports
        // failure.
        const bool ended = endScriptRun();
        return script == Script::EndThenFail ? false : ended;
    }
    bool recordScript(IScriptArgs*) override { return true; }

    Script script = Script::Complete;
    bool startAnswer = true;
    bool okAnswer = true;
    bool disableOk = false;
    bool executeAnswer = true;
    std::vector<std::string> calls;
    // Stays null when the run is refused before the dialog is built, which the contract test uses
    // to skip its dialog check.
    IGuiDialogBuilder* built = nullptr;
    bool scriptRunningSeen = false;
};

// Puts one space between the calls and none at the ends, so that a whole sequence compares as one
// string; no calls give "".
std::string joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const std::string& call : calls)
        text += (text.empty() ? "" : " ") + call;
    return text;
}

// The cases below fill this by position. Four bools stand in a row (start's answer, ok's answer,
// OK disabled, expected answer), so swapping two of them still compiles.
struct ContractCase {
    const char* name;
    Script script;
    bool startAnswer;
    bool okAnswer;
    bool disableOk;
    bool answer;
    const char* calls;
};

class ContainerTest : public HostTest {};

class ScriptRunContract : public HostTest, public ::testing::WithParamInterface<ContractCase> {};

TEST_P(ScriptRunContract, HostEndsTheCommandAsTheRunLeftIt) {
    const ContractCase& c = GetParam();
    IPtr<StandInMacroMgr> macros(new StandInMacroMgr);
    // The command looks the macro manager up for itself, so the manager is registered as a service
    // as well as given to the container. Both must mean the same object, or the command would not
    // see the state the container sets.
    host().addService(IMacroMgr::kInterfaceName, macros.get());
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    container->setMacroManager(macros.get());
    IPtr<ContractCmd> command(new ContractCmd);
    command->script = c.script;
    command->startAnswer = c.startAnswer;
    command->okAnswer = c.okAnswer;
    command->disableOk = c.disableOk;

    ASSERT_TRUE(container->attachCommand(command.get()));
    EXPECT_EQ(command->container(), container.get());
    IPtr<StandInScriptArgs> arguments(new StandInScriptArgs);
    EXPECT_EQ(container->runScript(arguments.get()), c.answer);

    EXPECT_EQ(joined(command->calls), c.calls);
    EXPECT_TRUE(command->scriptRunningSeen);
    EXPECT_FALSE(macros->check(1));  // only while the script runs
    EXPECT_FALSE(container->runOpen());
    EXPECT_EQ(command->container(), nullptr);  // detached in every case
    EXPECT_EQ(container->command(), nullptr);
    // No dialog exists in the RefusedBeforeBegin case, so there is nothing to compare there.
    if (command->built) {
        // One dialog: built, kept by the container and given to the command.
        EXPECT_EQ(command->built, static_cast<IGuiDialogBuilder*>(container->dialog()));
    }
}

// How the host closes depends on how far the run got. A refused start gets neither cancel nor
// finish. A bracket left open gets cancel and finish from the host. A bracket the command ended
// gets ok and finish even if ok answers false, and a later failure adds no cancel. With OK
// disabled, ending the bracket turns into cancel and finish, and the run answers false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptRunContract,
    ::testing::Values(ContractCase{"Completed", Script::Complete, true, true, false, true,
                                   "buildDialog setDialog start apply ok finish"},
                      ContractCase{"OkAnswersFalse", Script::Complete, true, false, false, false,
                                   "buildDialog setDialog start apply ok finish"},
                      ContractCase{"StartRefused", Script::Complete, false, true, false, false,
                                   "buildDialog setDialog start"},
                      ContractCase{"RefusedBeforeBegin", Script::RefuseBeforeBegin, true, true,
                                   false, false, ""},
                      ContractCase{"RefusedWhileOpen", Script::BeginThenRefuse, true, true, false,
                                   false, "buildDialog setDialog start cancel finish"},
                      ContractCase{"FailedAfterEnd", Script::EndThenFail, true, true, false, false,
                                   "buildDialog setDialog start apply ok finish"},
                      ContractCase{"OkDisabled", Script::Complete, true, true, true, false,
                                   "buildDialog setDialog start apply cancel finish"}),
    [](const ::testing::TestParamInfo<ContractCase>& test) { return test.param.name; });

TEST_F(ContainerTest, ScriptBracketsWithoutACommandAnswerWhatTheTestSetUp) {
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    // The two answers differ, so a container that mixed them up would fail here.
    container->beginScriptAnswer = false;
    container->endScriptAnswer = true;
    EXPECT_FALSE(container->beginScriptRun());
    EXPECT_TRUE(container->endScriptRun());
    EXPECT_EQ(container->dialog(), nullptr);
    EXPECT_EQ(joined(container->calls()), "beginScriptRun endScriptRun");
}

TEST_F(ContainerTest, ARefusedBeginBuildsNothing) {
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    IPtr<ContractCmd> command(new ContractCmd);
    // The command itself would complete, so the refusal can come only from the container. The
    // empty list also shows that apply is not reached.
    container->beginScriptAnswer = false;
    ASSERT_TRUE(container->attachCommand(command.get()));
    IPtr<StandInScriptArgs> arguments(new StandInScriptArgs);
    EXPECT_FALSE(container->runScript(arguments.get()));
    EXPECT_EQ(joined(command->calls), "");
}

TEST_F(ContainerTest, EndWithoutAnOpenRunCallsNothing) {
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    IPtr<ContractCmd> command(new ContractCmd);
    ASSERT_TRUE(container->attachCommand(command.get()));
    EXPECT_FALSE(container->endScriptRun());
    ASSERT_TRUE(container->beginScriptRun());
    EXPECT_TRUE(container->endScriptRun());
    EXPECT_FALSE(container->endScriptRun());  // already ended
    // There is no apply in the list because the test calls the brackets itself instead of going
    // through the command's runScript. The two refused ends add nothing either.
    EXPECT_EQ(joined(command->calls), "buildDialog setDialog start ok finish");
    // Calling the brackets directly leaves the command attached, whereas the container's runScript
    // ends with it detached, so the detach is done here.
    container->detachCommand();
}

TEST_F(ContainerTest, OnlyCommandsAttach) {
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    IPtr<StandInScriptArgs> notACommand(new StandInScriptArgs);
    EXPECT_FALSE(container->attachCommand(notACommand.get()));
    EXPECT_FALSE(container->attachCommand(nullptr));
    // After the two refused attaches there is still no command, and the run answers false.
    EXPECT_FALSE(container->runScript(notACommand.get()));
}

TEST_F(ContainerTest, MenuPicksRunExecuteOrTheDialogLife) {
    IPtr<RecordingCommandContainer> container(new RecordingCommandContainer);
    container->executeAnswer = false;
    EXPECT_FALSE(container->executeCommand()) << "no command: the answer set up";
    IPtr<ContractCmd> command(new ContractCmd);
    ASSERT_TRUE(container->attachCommand(command.get()));
    // The container's own executeAnswer is still false here: once a command is attached, the
    // command's answer is the one that counts.
    EXPECT_TRUE(container->executeCommand());
    command->executeAnswer = false;
    EXPECT_FALSE(container->executeCommand());
    EXPECT_EQ(joined(command->calls), "execute execute");

    // A dialog whose OK is disabled cannot end with OK; cancel always ends it.
    command->calls.clear();
    command->disableOk = true;
    ASSERT_TRUE(container->openDialog());
    container->dialog()->toggle(3, true);  // the user's change reaches the command
    // The refused OK calls neither ok nor finish on the command, which is why the list below goes
    // straight from the toggle to cancel.
    EXPECT_FALSE(container->closeDialog(true));
    EXPECT_TRUE(container->dialogOpen());
    EXPECT_TRUE(container->closeDialog(false));
    EXPECT_FALSE(container->dialogOpen());
    // Closing a dialog that is already closed answers false and does not repeat cancel or finish.
    EXPECT_FALSE(container->closeDialog(false));
    EXPECT_EQ(joined(command->calls), "buildDialog setDialog start toggle 3 1 cancel finish");

    // The same command stays attached, and opening again repeats the whole sequence from
    // buildDialog.
    command->calls.clear();
    command->disableOk = false;
    ASSERT_TRUE(container->openDialog());
    EXPECT_TRUE(container->closeDialog(true));
    EXPECT_EQ(joined(command->calls), "buildDialog setDialog start ok finish");

    // Detached, the kept dialog no longer reaches the command.
    container->detachCommand();
    EXPECT_EQ(container->dialog()->receiver(), nullptr);
}

}  // namespace
