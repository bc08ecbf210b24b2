#pragma once
// IGenGfxService: the host's graphics service, looked up by name. Commands
// ask it how the current view looks at an object, and where an object is
// placed.
//
// Spaces of viewTransform: 0 the window (cursor x and y, and a depth from 0
// at the near end of the view to 1 at its far end), 2 the world, 5 the
// object's own coordinates (those of its data).
//
// Placement. Every document object has a placement transform, from its own
// coordinates into the world; it is the identity when the object is opened
// and changes only through setObjectTransform. The object's data stay as
// they are: the placement says where they are shown (and written).
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/matrix4.h"

class INaxDocObject;

class IGenGfxService : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGenGfxService";

    // slot 0: The transform from the space `from` to the space `to` for the
    // object in view `view` (-1: the current view). The commands ask for
    // (2, 5, object, -1): its rotation part carries the view axis (0, 0, 1),
    // which points from the scene towards the viewer, into the object's
    // coordinates. (0, 5, object, -1) maps a cursor position (x, y) at depth
    // 0 and at depth 1 (with the projective divide) to the two ends of a
    // segment in the object's coordinates that crosses everything shown of
    // the object under the cursor.
    virtual Matrix4 viewTransform(int from, int to, INaxDocObject* object, int view) = 0;
    // slot 1: The object's placement transform, written into `out`, which
    // is answered; the identity for an object the host does not place.
    virtual Matrix4& objectTransform(Matrix4& out, INaxDocObject* object) = 0;
    // slot 2: Sets the object's placement transform; objectTransform
    // answers it from then on. A change made while a command runs is part
    // of that command's undo step.
    virtual void setObjectTransform(INaxDocObject* object, const Matrix4& transform) = 0;
    // slot 3: The transform from the object's own coordinates to the
    // window of the current view (x, y the window position; z the depth).
    virtual Matrix4 screenTransform(INaxDocObject* object) = 0;
    // slot 4: Gets the graphics ready for a change of the document's
    // objects (commands call it before they make or merge objects).
    virtual void prepare() = 0;
    // slot 5: Bakes the object's placement into its data (a scan's, a point
    // object's, a mesh's): the points and a scanner's position and axes move
    // through the placement, the normals turn with its linear part (unit
    // length again), its sub-objects move with the points, and the
    // placement becomes the identity, so the object looks as before and its
    // data are in world coordinates. A data change that the object's undo
    // history records. Nothing for an object whose placement is the
    // identity. False for an object that holds no data of this host.
    virtual bool prepareObject(INaxDocObject* object) = 0;
    // slot 6: The transform from the coordinates of object `a` to those of
    // object `b`: inverse(placement of b) times placement of a.
    virtual Matrix4 relativeTransform(INaxDocObject* a, INaxDocObject* b) = 0;
    // slot 7: The object's frame: its placement transform (objectTransform).
    virtual Matrix4 objectFrame(INaxDocObject* object) = 0;
};
