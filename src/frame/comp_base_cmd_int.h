#pragma once
// CompBaseCmdInt: the base of every command. It holds what every command
// shares (state word, display name, the host's command container and the
// command's dialog), gives every operation a default (do nothing, or
// succeed; isEnabled answers false) and passes the container operations
// through, so that a command reaches its container as if they were its own.
// Without an attached container the pass-throughs call nothing and answer
// 0, false or null.
//
// A command derives this class virtually (and IScriptable when it can run
// from a script) and chains its own class name, "IScriptable" when
// scriptable, and this class's static helper in its queryInterface.

#include "frame/icomponent_command.h"
#include "frame/lum_wstring.h"

class CompBaseCmdInt : public virtual IComponentCommand {
public:
    // State word 3, empty name, no container, no dialog.
    CompBaseCmdInt() = default;
    ~CompBaseCmdInt() override = default;
    CompBaseCmdInt(const CompBaseCmdInt&) = delete;
    CompBaseCmdInt& operator=(const CompBaseCmdInt&) = delete;

    // Answers "CompBaseCmdInt" and "IComponentCommand".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "CompBaseCmdInt"; }
    // The helper a command's chain calls; closes the class when listing.
    static bool queryInterface(const char* name, void* context, CompBaseCmdInt* self, bool flag);

    // IGuiReceiver: every event does nothing.
    void guiEvent0(int) override {}
    void onToggle(int, int) override {}
    void onListSelect(int, int, int) override {}
    void guiEvent3(int, int, int) override {}
    void onNumberChanged(int, double, int) override {}
    void onIntChanged(int, int, int) override {}
    void guiEvent6(int, int) override {}
    void onButton(int, int) override {}
    void onTextChanged(int, const LumWString&) override {}
    void guiEvent9(int) override {}
    void guiEvent10(int) override {}
    void onMouseDown(IGuiEvent*) override {}
    void onMouseMove(IGuiEvent*) override {}
    void onMouseUp(IGuiEvent*) override {}
    void onEvent(IGuiEvent*) override {}
    void guiEvent15(int) override {}
    void guiEvent16(int) override {}
    void guiEvent17(int, int) override {}
    void guiEvent18(int) override {}

    bool attachContainer(INaxUnknown* hostObject) override;
    void setDialog(IGuiDialogBuilder* dialog) override { dialog_ = dialog; }
    const LumWString* text() override { return &text_; }
    int stateWord() override { return stateWord_; }
    bool isEnabled(IComponentCommandState*) override { return false; }
    void refresh() override {}
    void buildDialog(IGuiDialogBuilder*) override {}
    bool start() override { return true; }
    void finish() override {}
    bool execute() override { return true; }
    bool ok() override { return true; }
    bool cancel() override { return true; }
    void apply() override {}
    int isScriptable() override { return 1; }

    void contentChanged(int flag) override;
    void finishChanges(int flag) override;
    INaxSceneNode* sceneNode() override;
    void passThrough36() override;
    IComponentCommandContainerInt* container() override { return container_; }
    void passThrough38() override;
    void passThrough39() override;
    void passThrough40() override;
    void passThrough41() override;
    double measure(int kind) override;
    int objectCount() override;
    INaxDocObject* object(int index) override;
    INaxDocObject* currentObject() override;
    bool beginActive() override;
    void passThrough47() override;
    void passThrough48() override;
    void passThrough49() override;
    void passThrough50() override;
    void endActive() override;
    INaxSceneNode* objectNode(INaxDocObject* object) override;
    void objectChanged(INaxDocObject* object, int flag) override;
    int objectIndex(INaxDocObject* object) override;
    void dropObject(INaxDocObject* object) override;
    void refreshObjects() override;
    bool executeCommand() override;
    void endEdit(const bool& flag) override;

protected:
    // The command's dialog (null until the host gives one).
    IGuiDialogBuilder* dialog() const { return dialog_; }
    // Sets the display name (commands pass their translated name).
    void setText(const LumWString& text) { text_ = text; }
    // Sets the state word; a command without a dialog (its work done in
    // execute) sets 0.
    void setStateWord(int word) { stateWord_ = word; }
    // The container's script-run brackets; false without a container.
    bool beginScriptRun();
    bool endScriptRun();

private:
    int stateWord_ = kInitialStateWord;
    LumWString text_;
    IComponentCommandContainerInt* container_ = nullptr;  // borrowed from the host
    IGuiDialogBuilder* dialog_ = nullptr;                 // borrowed from the host
};
