#pragma once
// INaxDocObject: an object of the host's document, as the command container
// hands it out (IComponentCommandContainerInt::object, currentObject). Its
// data lies in named model parts: "PointModel" (answers "INaxPoints") for a
// point object, "ScanModel" (answers "INaxScan") for an ordered scan.
//
// Operations in slot order; the further operations of a document object
// (name, sub-objects, ...) come with the commands that call them.

#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class NaxID;
class Matrix4;
class NaxVector;

class INaxDocObject : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxDocObject";

    // slot 0: The model part of that name, borrowed (no reference for the
    // caller); null when the object has none.
    virtual INaxUnknown* modelPart(const LumCString& name) = 0;
    // slot 1: Ends the change a command made to the object (an OK calls it
    // once per changed object, with 0).
    virtual void endChange(int flag) = 0;
    // slot 2: Switches a display style of the object on or off, by the
    // style's name ("PrimViewShadedPoints": points drawn shaded by their
    // normals; "PrimColorBackfacingTriangles": faces seen from behind drawn
    // in a colour of their own). The commands pass 1 for `flag`.
    virtual void setDisplayStyle(const LumCString& style, int on, int flag) = 0;
    // slot 3: The box of the object's data in its own coordinates (before
    // its placement transform): for a point object the box of its live
    // points. `flag` is 1 from every command. False, `min` and `max`
    // untouched, when the object has no such point.
    virtual bool bounds(NaxVector& min, NaxVector& max, int flag) = 0;
    // slot 4: Tells the object that its item of that name is out of date,
    // so that the host rebuilds it before it is next shown or used
    // ("cluster": the point groups' display, after points were added or
    // removed).
    virtual void invalidateItem(const LumCString& name) = 0;
    // slot 5: The object's name as the user sees it in the document (the
    // file it was opened from, "name.ptx 2" for the second scan of a file).
    // (Also `name`.)
    virtual LumWString objectName() = 0;
    // slot 6: Drops the object's model part of that name ("ScanModel":
    // its scan); false when it has none.
    virtual bool removeModel(const LumCString& name) = 0;
    // slot 7: The object's phase becomes `phase` (a phase of
    // IPhaseService).
    virtual void setObjectPhase(INaxUnknown* phase) = 0;
    // slot 8: Whether the object is of that type: "Point", "Scan" or
    // "Polygon" (a mesh).
    virtual bool isType(const LumCString& type) = 0;
    // slot 9: An integer property by key, `fallback` for a key the object
    // does not know. "Id": a number given at creation, unique in the
    // document.
    virtual int intProperty(const LumCString& key, int fallback) = 0;
    // slot 10: Shows (1) or hides (0) the object.
    virtual void setVisible(int visible) = 0;
    // slot 11: Whether the object is shown.
    virtual bool isVisible() = 0;
    // slot 12: The largest side of the box of bounds (the object's live
    // points); 0 when the object has no such point. `flag` is 1 from every
    // command.
    virtual double extent(int flag) = 0;
    // slot 13: Whether the object has a sub-object manager of that kind
    // (the identifiers of sub_object_kinds.h).
    virtual bool hasSubObjectMgr(const NaxID& kind) = 0;
    // slot 14: The object's sub-object manager of that kind (answering
    // "INaxSubObjectMgr" and its kind's manager part), borrowed; null when
    // it has none.
    virtual INaxUnknown* subObjectMgr(const NaxID& kind) = 0;
    // slot 15: A boolean property by key, `fallback` for a key the object
    // does not know. "Pinned": the object stays where it is when objects
    // are registered to each other; "Visible": whether it is shown.
    virtual bool boolProperty(const LumCString& key, bool fallback) = 0;
    // slot 16: Whether the object's points carry extra per-point data
    // beyond positions, normals and colours.
    virtual bool hasExtraPointData() = 0;
    // slot 17: Lets go of the model part of that name while a command
    // builds a new object from it: the object keeps it aside, modelPart
    // answers null for it and the object is not drawn from it. False when
    // the object has no such part.
    virtual bool releasePart(const LumCString& name) = 0;
    // slot 18: Takes back a part let go by releasePart (the inverse of
    // releasePart); false when none of that name was let go.
    virtual bool restorePart(const LumCString& name) = 0;
    // slot 19: The number that identifies the object in the document (the
    // "Id" of intProperty).
    virtual int id() = 0;
    // slot 20: How the object is shown (the host's display-setting code).
    virtual int displaySetting() = 0;
    // slot 21: Shows the object with that display setting.
    virtual void setDisplaySetting(int setting) = 0;
    // slot 22: Moves the object's data by `transform` (its own coordinates):
    // points, normals (by the linear part) and, for a scan, its scanner
    // frame; the sub-objects it holds move with them (INaxSubObject::
    // transform). A scan records the step in its history first. The placement
    // stays (the callers reset it). `flag` is not used (the callers pass 1).
    virtual void bakeTransform(const Matrix4& transform, int flag) = 0;
};
