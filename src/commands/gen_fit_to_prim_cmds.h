#pragma once
// The fit commands: immediate commands (no dialog) that move the selected
// points of the active point object onto their best-fitting plane
// (GenFitToPlaneCmd, "Fit to Plane", script "fit_to_plane") or cylinder
// (GenFitToCylinderCmd, "Fit To Cylinder", script "fit_to_cylinder"),
// through one component-modifier tool ("IPointComponentModifier") per
// object, which records the move in the object's history. A fit that fails
// leaves the points and the history as they were, shows its message ("Can't
// fit points to plane.") once, ends the edit with false and answers false;
// objects after it are not fitted. Both run from a script without
// parameters. An object without a point part is passed over.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class BitVector;
class IPointComponentModifier;

// What the two commands share; not registered.
class GenFitToPrimCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // Fit to Plane: the fits, the texts and whether the phase service is
    // bound at the start of the work.
    struct Kind {
        const char* displayName;
        const char* scriptName;
        const char* busyText;
        const char* failureMessage;
        bool (IPointComponentModifier::*fit)(BitVector* subset);
        bool bindsPhase;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;

    // No command or section current, no macro being recorded, exactly one
    // active object, of points, not empty, with selected points.
    bool isEnabled(IComponentCommandState* state) override;
    // Fits every object's selection (see the file comment); answers whether
    // every fit succeeded.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Runs the command at once through the container (executeCommand).
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    // Records nothing.
    bool recordScript(IScriptArgs*) override { return true; }

protected:
    explicit GenFitToPrimCmd(const Kind& kind);

private:
    const Kind& kind_;
};

class GenFitToPlaneCmd : public GenFitToPrimCmd {
public:
    GenFitToPlaneCmd();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFitToPlaneCmd"; }
};

class GenFitToCylinderCmd : public GenFitToPrimCmd {
public:
    GenFitToCylinderCmd();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFitToCylinderCmd"; }
};
