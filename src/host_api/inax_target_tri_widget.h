#pragma once
// INaxTargetTriWidget: the host's triangulation settings for a command that
// makes a surface (a service looked up by name): the spacing the points are
// thinned to, a target number of triangles, a sampling ratio, the advanced
// flags of the triangulation and the overlap removal with its distance. It
// adds its controls to the command's dialog and keeps their values.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiDialogBuilder;
class INaxGuiPersistence;
class INaxPoints;

class INaxTargetTriWidget : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTargetTriWidget";

    // slot 0: Starts a dialog: the values go back to their defaults (the
    // callers pass 1).
    virtual void init(int flag) = 0;
    // slot 1: Adds the widget's controls to the dialog being built.
    virtual void addToDialog(IGuiDialogBuilder* dialog) = 0;
    // slot 2: Names the widget's controls to the persistence, which keeps
    // them with the command's own.
    virtual void persistWith(INaxGuiPersistence* persistence) = 0;
    // slots 3-12: The values (while in a dialog, as its controls show
    // them).
    virtual bool spacingEnabled() = 0;
    virtual void setSpacingEnabled(bool on) = 0;
    virtual double spacing() = 0;
    virtual void setSpacing(double spacing) = 0;
    virtual bool targetEnabled() = 0;
    virtual void setTargetEnabled(bool on) = 0;
    virtual int target() = 0;
    virtual void setTarget(int triangles) = 0;
    virtual int ratio() = 0;
    virtual void setRatio(int ratio) = 0;
    // slot 13: `write` 0: flags := the advanced flags; 1: the advanced
    // flags := flags (a negative value leaves them).
    virtual void advancedFlags(int& flags, int write) = 0;
    // slot 14: The advanced flags := flags (a negative value leaves them).
    virtual void setAdvancedFlags(int flags) = 0;
    // slots 15-18: Overlap removal and its distance; the distance reads
    // negative while removal is off.
    virtual bool removeOverlapEnabled() = 0;
    virtual void setRemoveOverlapEnabled(bool on) = 0;
    virtual double removeOverlapMaxDist() = 0;
    virtual void setRemoveOverlapMaxDist(double distance) = 0;
    // slot 19: Whether sample would thin the object's live points.
    virtual bool needsSampling(INaxPoints* points) = 0;
    // slot 20: Thins the live points (the others are marked deleted) and
    // answers how many stay.
    virtual int sample(INaxPoints* points, int flag) = 0;
    // slot 21: How many of `count` points a sampling would keep at most;
    // false (out untouched) when no sampling is asked for.
    virtual bool sampledCount(unsigned count, unsigned* out) = 0;
    // slot 22: The size of the model (the greatest extent of the data): the
    // scale of the spacing and overlap distance.
    virtual void setModelSize(double size) = 0;
    // slot 23: The spacing and target the widget proposes when its own are
    // not positive.
    virtual void setDefaults(double spacing, int target) = 0;
    // slot 24: Takes the dialog's values and greys the controls that do
    // not apply (the spacing while spacing is off, the distance while
    // overlap removal is off).
    virtual void update() = 0;
    // slot 25: Leaves the dialog, keeping the values.
    virtual void detach() = 0;
};
