#pragma once
// INaxShapeFactory: the host's maker of ready-made display shapes, looked
// up as "INaxShapeFactory". A shape is a scene node hung under the node it
// is made for; it belongs to the scene.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxArrow;
class INaxDocObject;
class INaxMatrixNode;
class INaxSceneNode;
class NaxVector;

class INaxShapeFactory : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxShapeFactory";

    // slot 0: A coordinate frame: three arrows from the origin along the
    // x, y and z axes of the coordinates it is drawn in (so a matrix node
    // before it under the same parent places it), each `axisLength` long
    // with a head `headLength` long, a shaft of radius `shaftRadius` and a
    // head of radius `headRadius`. `style` 0 draws the arrows in the axes'
    // colours (x red, y green, z blue); `labelled` 1 writes "X", "Y" and
    // "Z" at their tips. `object` is the document object the frame belongs
    // to (its display goes with the object's). Made under `parent` (null:
    // nothing is made) and answered, borrowed; null when nothing was made.
    virtual INaxSceneNode* createFrame(INaxSceneNode* parent, int style, double axisLength,
                                       double headLength, double shaftRadius, double headRadius,
                                       int labelled, INaxDocObject* object) = 0;
    // slot 1: An arrow from `base` along the z axis of `frame`'s matrix (the
    // direction it shows), `length` long, in the coordinates of `parent`;
    // the arrow keeps the frame. `flag` is 1 in the commands. Made under
    // `parent` (null: nothing is made) and answered, borrowed; null when
    // nothing was made.
    virtual INaxArrow* addArrow(INaxSceneNode* parent, INaxMatrixNode* frame, const NaxVector& base,
                                double length, int flag) = 0;
};
