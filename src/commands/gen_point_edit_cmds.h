#pragma once
// The point edit commands: eight immediate commands (no dialog) on the
// active point objects, each runnable from a script by its script name
// without parameters. Their script line asks the container to run them at
// once (executeCommand); they record nothing for macros.
//
//   GenCropCmd        "Crop"        crop        keep only the selected points
//   GenDeleteCmd      "Delete"      delete      delete the selected points
//   GenEraseCmd       "Erase"       erase       as Delete
//   GenShadePointsCmd "Shade Points" shade_points  compute missing normals,
//                                                  show the points shaded
//   GenUnshadePointsCmd "Unshade Points" unshade_points  remove the normals
//   GenFlipPointNormalsCmd "Flip Normals" flip_point_normals  reverse them
//   GenRemoveOrientedPointNormalsCmd "Remove Oriented Normals"
//                     Remove_Point_Normals (these capitals)  drop oriented
//                     normals
//   GenRemoveUnorientedPointNormalsCmd "Remove Unoriented Normals"
//                     remove_unoriented_point_normals  remove the normals
//
// Enabled tests (never while a command or a section is current):
// - Crop, Delete, Erase: the active objects are points, and some active
//   object has selected points or a script is being played (the macro
//   manager's isActive(1)): a script's crop without a selection removes
//   every live point of such an object, which its undo takes back;
// - Shade, Unshade: the active objects are points;
// - Flip, Remove Oriented: some active object has oriented normals;
// - Remove Unoriented: some active object has normals.
//
// Every command that changes normals records a snapshot of an object's
// normals in its history (when it records history) before touching them,
// so that the host's undo takes the change back. Crop, Delete and Erase
// record their step through the eraser, which compacts an object when more
// than a quarter of its points end up deleted (the undo gives back the same
// points in the same order).
//
// Each execute walks the container's objects (the count asked again before
// every pass), skips objects without a point part, reports each changed
// object, asks for a redraw and ends the edit with 1 (Flip Normals ends the
// edit before its redraw); it answers true.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class INaxDocObject;
class INaxPoints;

// What the eight share: the display name, the script form and the walk.
class GenPointEditCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // Answers the class name, "IScriptable", then the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;

    // Declares the script name without parameters.
    IScriptCommand* declareScript() override;
    // Has the container run execute at once; answers its answer.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    // Records nothing; true.
    bool recordScript(IScriptArgs* arguments) override;

    const char* scriptName() const { return scriptName_; }

protected:
    // State word 0, the translated display name.
    GenPointEditCmd(const char* displayName, const char* scriptName);

    // The enabled tests.
    static bool selectionTest(IComponentCommandState* state);
    static bool pointTest(IComponentCommandState* state);
    // Whether any active object's point part answers `has` (every object
    // is asked).
    static bool anyActive(IComponentCommandState* state, bool (*has)(INaxPoints*));

    // Erases from every object (keep: the selection stays, the rest goes)
    // under the busy text.
    void erasePoints(bool keep, const char* busyText);
    // For every object with a point part: the normals snapshot, `edit`, the
    // change report.
    void editNormals(void (*edit)(INaxPoints*));

    const char* scriptName_;
};

class GenCropCmd : public GenPointEditCmd {
public:
    GenCropCmd() : GenPointEditCmd("Crop", "crop") {}
    const char* className() const override { return "GenCropCmd"; }
    bool isEnabled(IComponentCommandState* state) override { return selectionTest(state); }
    bool execute() override;
};

class GenDeleteCmd : public GenPointEditCmd {
public:
    GenDeleteCmd() : GenPointEditCmd("Delete", "delete") {}
    const char* className() const override { return "GenDeleteCmd"; }
    bool isEnabled(IComponentCommandState* state) override { return selectionTest(state); }
    bool execute() override;

protected:
    GenDeleteCmd(const char* displayName, const char* scriptName)
        : GenPointEditCmd(displayName, scriptName) {}
};

class GenEraseCmd : public GenDeleteCmd {
public:
    GenEraseCmd() : GenDeleteCmd("Erase", "erase") {}
    const char* className() const override { return "GenEraseCmd"; }
};

class GenShadePointsCmd : public GenPointEditCmd {
public:
    GenShadePointsCmd() : GenPointEditCmd("Shade Points", "shade_points") {}
    const char* className() const override { return "GenShadePointsCmd"; }
    bool isEnabled(IComponentCommandState* state) override { return pointTest(state); }
    // Per object that holds a point (one without any has no normal to
    // compute or show, and is left as it is): the snapshot; normals
    // computed when it has none (about 40 neighbours each, under
    // "Calculating point normals..." with progress); the shaded display. A
    // failed or cancelled computation ends the walk there: that object gets
    // neither style nor report (its partial normals are gone), the objects
    // before keep theirs.
    bool execute() override;
};

class GenUnshadePointsCmd : public GenPointEditCmd {
public:
    GenUnshadePointsCmd() : GenPointEditCmd("Unshade Points", "unshade_points") {}
    const char* className() const override { return "GenUnshadePointsCmd"; }
    bool isEnabled(IComponentCommandState* state) override { return pointTest(state); }
    // Removes the normals; the display style stays.
    bool execute() override;
};

class GenFlipPointNormalsCmd : public GenPointEditCmd {
public:
    GenFlipPointNormalsCmd() : GenPointEditCmd("Flip Normals", "flip_point_normals") {}
    const char* className() const override { return "GenFlipPointNormalsCmd"; }
    bool isEnabled(IComponentCommandState* state) override;
    bool execute() override;
};

class GenRemoveOrientedPointNormalsCmd : public GenPointEditCmd {
public:
    GenRemoveOrientedPointNormalsCmd()
        : GenPointEditCmd("Remove Oriented Normals", "Remove_Point_Normals") {}
    const char* className() const override { return "GenRemoveOrientedPointNormalsCmd"; }
    bool isEnabled(IComponentCommandState* state) override;
    bool execute() override;
};

class GenRemoveUnorientedPointNormalsCmd : public GenPointEditCmd {
public:
    GenRemoveUnorientedPointNormalsCmd()
        : GenPointEditCmd("Remove Unoriented Normals", "remove_unoriented_point_normals") {}
    const char* className() const override { return "GenRemoveUnorientedPointNormalsCmd"; }
    bool isEnabled(IComponentCommandState* state) override;
    bool execute() override;
};
