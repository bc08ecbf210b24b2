#pragma once
// The host's command container: the host object a command is attached to.
// It holds the document objects the command works on and the host's side of
// the command's edit, and runs a command from a script. Commands reach most
// of its operations through the pass-through operations of their own
// interface (IComponentCommand), under the same names.
//
// The container object has three interface parts: its INaxUnknown part, the
// edit part (second) and the script part (third); operations in each part
// keep their slot order. Slots that no command calls are placeholders.

#include "frame/nax_object.h"

class INaxDocObject;
class INaxSceneNode;

// The second part: the end of the command's edit.
class IComponentCommandContainerEdit : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComponentCommandContainerEdit";

    virtual void editReserved0() {}  // slot 0
    virtual void editReserved1() {}  // slot 1
    // slot 2: ends the command's edit; commands pass 1 at the end of OK and 0
    // at the end of cancel (or in finish).
    virtual void endEdit(bool flag) = 0;
};

// The third part: running a command from a script.
class IComponentCommandContainerScript : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComponentCommandContainerScript";

    virtual void scriptReserved0() {}  // slot 0
    virtual void scriptReserved1() {}  // slot 1
    virtual void scriptReserved2() {}  // slot 2
    virtual void scriptReserved3() {}  // slot 3
    virtual void scriptOp4() {}        // slot 4: reached by two pass-throughs, meaning the host's
    virtual void scriptReserved5() {}  // slot 5
    virtual void scriptOp6() {}        // slot 6: reached by two pass-throughs, meaning the host's
    // slot 7: has the host run the command's execute at once.
    virtual bool executeCommand() = 0;
    virtual void scriptReserved8() {}  // slot 8
    // slot 9: prepares a script run as for an interactive one: builds and
    // keeps the command's dialog and calls its start, answering start's
    // result; false refuses the run. A run is open from a true answer until
    // endScriptRun.
    virtual bool beginScriptRun() = 0;
    // slot 10: ends the script run as OK does (the command's ok, then its
    // finish) and answers ok's result, which is the run's. When a command's
    // runScript answers false while its run is open, the host ends the
    // command with cancel and finish; when no run was begun, or it was
    // already ended, the host only detaches the command.
    virtual bool endScriptRun() = 0;
};

class IComponentCommandContainerInt : public virtual INaxUnknown,
                                      public virtual IComponentCommandContainerEdit,
                                      public virtual IComponentCommandContainerScript {
public:
    static constexpr const char kInterfaceName[] = "IComponentCommandContainerInt";

    virtual void reserved0() {}  // slot 0
    virtual void reserved1() {}  // slot 1
    virtual void reserved2() {}  // slot 2
    virtual void reserved3() {}  // slot 3
    // slot 4: a length of the document that commands scale ranges with.
    virtual double measure(int kind) = 0;
    // slot 5: the number of objects the command works on (the active objects).
    virtual int objectCount() = 0;
    // slot 6: the object with that 1-based index; null outside 1..objectCount.
    virtual INaxDocObject* object(int index) = 0;
    // slot 7: the current active object; null when there is none.
    virtual INaxDocObject* currentObject() = 0;
    // slots 8, 9: bracket a command that holds state over its whole life.
    virtual bool beginActive() = 0;
    virtual void endActive() = 0;
    // slot 10: the scene node of an object.
    virtual INaxSceneNode* objectNode(INaxDocObject* object) = 0;
    // slot 11: the object's 1-based index among the command's objects.
    virtual int objectIndex(INaxDocObject* object) = 0;
    // slot 12: the notice that the object's data changed.
    virtual void objectChanged(INaxDocObject* object, int flag) = 0;
    // slot 13: takes the object out of the command's objects.
    virtual void dropObject(INaxDocObject* object) = 0;
    // slot 14: called after objects were removed.
    virtual void refreshObjects() = 0;
    // slot 15: a dialog event changed point data.
    virtual void contentChanged(int flag) = 0;
    // slot 16: an OK committed its changes.
    virtual void finishChanges(int flag) = 0;
    // slot 17: a scene node for the command's own display.
    virtual INaxSceneNode* sceneNode() = 0;
    virtual void reserved18() {}  // slot 18
};
