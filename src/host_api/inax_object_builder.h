#pragma once
// INaxObjectBuilder: the host's maker of new document objects: a command
// names the new object, gives it its geometry (a point object, a mesh or a
// scan) and commits it into the document. One object per create ... commit.
//
// Operations in slot order.

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class INaxDocObject;

class INaxObjectBuilder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxObjectBuilder";

    // slot 0: The "Id" of the object the new one comes from (0: none).
    virtual void setSourceId(int id) = 0;
    // slot 1: Begins a new object of the phase (a phase of IPhaseService,
    // or null) with the name. `flag` is 1 from every caller.
    virtual bool create(INaxUnknown* phase, const LumWString& name, int flag) = 0;
    // slot 2: Its geometry: a point object ("INaxPoints"), a mesh
    // ("INaxMesh") or an ordered scan ("INaxScan", made by name and given
    // its data; created with the scan phase); the builder holds a
    // reference.
    virtual bool setGeometry(INaxUnknown* geometry) = 0;
    // slot 3: Adds the object to the document, makes it the current and only
    // active object and answers it (no reference added for the caller);
    // null without a created object or a geometry the host can hold.
    // `flag` is 1 from every caller.
    virtual INaxDocObject* commit(int flag) = 0;
    // slot 4: The object being built (after setGeometry), borrowed; null
    // before. It joins the document at commit; an object that is never
    // committed is dropped.
    virtual INaxDocObject* object() = 0;
    // slot 5: Notes an object the new one is made from. `flag` is 0 from
    // every caller.
    virtual void addSource(INaxDocObject* source, int flag) = 0;
};
