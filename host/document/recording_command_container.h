#pragma once
// The stand-in host's command container: records every call it receives
// (one line each: the operation's name and its arguments) and answers what
// the test set up: the command's objects, the measure and the answers of
// beginActive and executeCommand. Objects are only passed around, never
// looked into.
//
// Script runs. Without an attached command the script-run brackets answer
// what the test set up. With a command attached (attachCommand) they are the
// host's:
// - beginScriptRun (refused at once when beginScriptAnswer is false) builds
//   a new dialog (StandInDialog; or takes the one lent with the command),
//   has the command build its controls in it, keeps it, gives it to the
//   command (setDialog) and calls start, answering start's result. The run
//   is open from a true answer.
// - endScriptRun ends an open run as OK does: ok, then finish, answering
//   ok's result; the run is closed. When the dialog's OK button (-20000) is
//   disabled the run cannot end that way: false, and the run stays open.
//   The same when a value given to checkAtScriptEnd lies outside the range
//   its control has now (as the command's start set it up): false, the run
//   stays open, and scriptRefusal says which value. Without an open run it
//   answers false and calls nothing.
// - runScript is the host's side of a script line: it runs the command's
//   runScript with the arguments while the macro manager says a script runs;
//   when runScript answers false while the run is open, it ends the command
//   with cancel and finish; then (in every case) it detaches the command.
//
// beginActive (a command asking to hand its dialog to the user) answers
// false while a script run is open: there is no user to hand it to.
//
// Menu picks. With a command attached, executeCommand runs the command's
// execute (a command without a dialog) and answers its result; openDialog
// and closeDialog are the host's side of a command with a dialog, as a
// user opens it from the menu, fills it (the dialog's user operations,
// which the command hears) and ends it with OK or Cancel.

#include <string>
#include <vector>

#include "frame/iptr.h"
#include "host/document/stand_in_dialog.h"
#include "host_api/icomponent_command_container_int.h"

class IComponentCommand;
class IScriptable;
class IScriptArgs;
class StandInMacroMgr;

class RecordingCommandContainer : public virtual IComponentCommandContainerInt {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "RecordingCommandContainer"; }

    void reserved0() override { record("reserved0"); }
    void reserved1() override { record("reserved1"); }
    void reserved2() override { record("reserved2"); }
    void reserved3() override { record("reserved3"); }
    // Answers measureValue.
    double measure(int kind) override;
    int objectCount() override;
    INaxDocObject* object(int index) override;
    INaxDocObject* currentObject() override;
    bool beginActive() override;
    void endActive() override { record("endActive"); }
    INaxSceneNode* objectNode(INaxDocObject* object) override;
    int objectIndex(INaxDocObject* object) override;
    void objectChanged(INaxDocObject* object, int flag) override;
    // Takes the object out of `objects` (the later ones move down; the first
    // left becomes the current object when it was the current one).
    void dropObject(INaxDocObject* object) override;
    void refreshObjects() override { record("refreshObjects"); }
    void contentChanged(int flag) override;
    void finishChanges(int flag) override;
    INaxSceneNode* sceneNode() override;
    void reserved18() override { record("reserved18"); }

    void endEdit(bool flag) override;

    void scriptOp4() override { record("scriptOp4"); }
    void scriptOp6() override { record("scriptOp6"); }
    bool executeCommand() override;
    bool beginScriptRun() override;
    bool endScriptRun() override;

    // ---- the host's side of a command -----------------------------------------

    // Attaches the command (the container keeps a reference until detach):
    // the command's attachContainer with this container. False, nothing
    // kept, when the object is not a command.
    virtual bool attachCommand(INaxUnknown* command);
    // Takes the container from the command (attachContainer with null) and
    // lets the command go; a run still open is forgotten (see runScript).
    virtual void detachCommand();
    // Lends a command instead: the script-run brackets and menu picks run it
    // as an attached one, but the container holds no reference and calls
    // neither attachContainer nor anything else outside them. The lender attaches
    // the container to the command, keeps the command alive and lends null
    // before it goes. Runs use `dialog` (the lender's) when given.
    void lendCommand(IComponentCommand* command, StandInDialog* dialog = nullptr);
    IComponentCommand* command() const { return command_; }
    // The host's side of a script line (see the file comment). False when no
    // scriptable command is attached or its runScript answered false.
    bool runScript(IScriptArgs* arguments);
    // A value of the next script line whose range the command's dialog sets
    // only when the command starts (it follows the data): `value`, written
    // `text`, of the parameter `parameter`, bounded by the control of key
    // `key`.
    struct StartRangeCheck {
        std::string key;
        std::string parameter;
        double value = 0.0;
        std::string text;
    };
    // The values endScriptRun checks before it ends the next script run;
    // runScript forgets them.
    void checkAtScriptEnd(std::vector<StartRangeCheck> checks) { startChecks_ = std::move(checks); }
    // Why the last script run was refused at its end ("radius: '2' is out of
    // its range (0 to 1.5)"); empty when it was not.
    const std::string& scriptRefusal() const { return scriptRefusal_; }
    // Whether a script run is open (beginScriptRun answered true and
    // endScriptRun has not ended it).
    bool runOpen() const { return runOpen_; }
    // Opens the attached command's dialog: a new dialog (or the lent one)
    // that sends the user's changes to the command, the command's controls built in it,
    // kept (setDialog), then start, whose result it answers. The dialog is
    // open from a true answer until closeDialog. False, nothing called,
    // without a command.
    bool openDialog();
    // Ends the open dialog with OK, refused (false, the dialog stays open)
    // when the dialog's OK button is hidden or disabled; or with Cancel,
    // always possible (the host closes a dialog so when it must). Then
    // finish. Answers ok's or cancel's result; false without an open
    // dialog.
    bool closeDialog(bool ok);
    bool dialogOpen() const { return dialogOpen_; }
    // The dialog of the last script run or menu pick (null before the
    // first), or the one lent with the command.
    StandInDialog* dialog() const { return lentDialog_ ? lentDialog_ : dialog_.get(); }
    // The macro manager told while a script runs (null: none).
    void setMacroManager(StandInMacroMgr* macros) { macros_ = macros; }

    // What the container answers.
    std::vector<INaxDocObject*> objects;  // object(i) is objects[i - 1]
    INaxDocObject* current = nullptr;
    INaxSceneNode* node = nullptr;  // objectNode and sceneNode
    double measureValue = 0.0;
    bool beginActiveAnswer = true;
    bool executeAnswer = true;
    bool beginScriptAnswer = true;
    bool endScriptAnswer = true;

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The position of an object among `objects` as text ("object2"), or "null".
    std::string nameOf(const INaxDocObject* object) const;

protected:
    void record(const std::string& call) { calls_.push_back(call); }

private:
    // A new dialog (or the lent one) with the attached command's controls,
    // kept and given to the command.
    StandInDialog* makeDialog();

    std::vector<std::string> calls_;
    IPtr<INaxUnknown> commandObject_;
    IComponentCommand* command_ = nullptr;  // an interface of commandObject_
    IScriptable* scriptable_ = nullptr;     // null when the command is not scriptable
    IPtr<StandInDialog> dialog_;
    StandInDialog* lentDialog_ = nullptr;
    bool runOpen_ = false;
    bool dialogOpen_ = false;
    StandInMacroMgr* macros_ = nullptr;
    std::vector<StartRangeCheck> startChecks_;
    std::string scriptRefusal_;
};
