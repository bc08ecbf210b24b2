#pragma once
// IComponentCommand: how the host drives a command, slots 19 to 58 of its
// table after the events of IGuiReceiver: attachment to the host's command
// container, the enabled test, the dialog life cycle and pass-through access
// to the container (each pass-through calls the container operation of the
// same name with the same arguments; see IComponentCommandContainerInt).
//
// A command's life as the host drives it: attachContainer, isEnabled; then
// either execute, or buildDialog, start, any number of events and apply,
// then ok or cancel, then finish.

#include "frame/igui_receiver.h"

class IComponentCommandContainerInt;
class IComponentCommandState;
class IGuiDialogBuilder;
class INaxDocObject;
class INaxSceneNode;
class LumWString;

// The host's command enumerations; the module uses only the state word a
// command starts with.
class IComponentCommandEnum {
public:
    static constexpr int kInitialStateWord = 3;
};

class IComponentCommand : public virtual IGuiReceiver, public IComponentCommandEnum {
public:
    static constexpr const char kInterfaceName[] = "IComponentCommand";

    // slot 19: keeps the host object's "IComponentCommandContainerInt"
    // interface (no reference); null clears it. Answers whether there is one.
    virtual bool attachContainer(INaxUnknown* hostObject) = 0;
    // slot 20: keeps the dialog the command reads and sets its values through.
    virtual void setDialog(IGuiDialogBuilder* dialog) = 0;
    // slot 21: the command's display name. (This slot is also described as
    // the command's enumeration part; the host only reads the name here.)
    virtual const LumWString* text() = 0;
    // slot 22 (also called commandState): the state word.
    virtual int stateWord() = 0;
    // slot 23: whether the command can run in the state the host describes.
    virtual bool isEnabled(IComponentCommandState* state) = 0;
    virtual void refresh() = 0;                                // slot 24
    virtual void buildDialog(IGuiDialogBuilder* builder) = 0;  // slot 25
    virtual bool start() = 0;                                  // slot 26
    virtual void finish() = 0;                                 // slot 27
    // slot 28: runs the command at once, without a dialog.
    virtual bool execute() = 0;
    virtual bool ok() = 0;      // slot 29
    virtual bool cancel() = 0;  // slot 30
    // slot 31: the dialog's apply button.
    virtual void apply() = 0;
    // slot 32 (also called flags32): 1.
    virtual int isScriptable() = 0;

    // Pass-through to the container (container slot in brackets).
    virtual void contentChanged(int flag) = 0;  // slot 33 [15]
    virtual void finishChanges(int flag) = 0;   // slot 34 [16]
    virtual INaxSceneNode* sceneNode() = 0;     // slot 35 [17]
    virtual void passThrough36() = 0;           // slot 36 [18]
    // slot 37: the kept container.
    virtual IComponentCommandContainerInt* container() = 0;
    virtual void passThrough38() = 0;                                 // slot 38 [0]
    virtual void passThrough39() = 0;                                 // slot 39 [1]
    virtual void passThrough40() = 0;                                 // slot 40 [2]
    virtual void passThrough41() = 0;                                 // slot 41 [3]
    virtual double measure(int kind) = 0;                             // slot 42 [4]
    virtual int objectCount() = 0;                                    // slot 43 [5]
    virtual INaxDocObject* object(int index) = 0;                     // slot 44 [6]
    virtual INaxDocObject* currentObject() = 0;                       // slot 45 [7]
    virtual bool beginActive() = 0;                                   // slot 46 [8]
    virtual void passThrough47() = 0;                                 // slot 47 [script part 4]
    virtual void passThrough48() = 0;                                 // slot 48 [script part 4]
    virtual void passThrough49() = 0;                                 // slot 49 [script part 6]
    virtual void passThrough50() = 0;                                 // slot 50 [script part 6]
    virtual void endActive() = 0;                                     // slot 51 [9]
    virtual INaxSceneNode* objectNode(INaxDocObject* object) = 0;     // slot 52 [10]
    virtual void objectChanged(INaxDocObject* object, int flag) = 0;  // slot 53 [12]
    virtual int objectIndex(INaxDocObject* object) = 0;               // slot 54 [11]
    virtual void dropObject(INaxDocObject* object) = 0;               // slot 55 [13]
    virtual void refreshObjects() = 0;                                // slot 56 [14]
    virtual bool executeCommand() = 0;                                // slot 57 [script part 7]
    // slot 58 [edit part 2]: passes the flag's value on.
    virtual void endEdit(const bool& flag) = 0;
};
