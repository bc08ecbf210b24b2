#pragma once
// INaxMatrixNode: a scene node that places the nodes after it under the
// same parent: they are drawn transformed by its matrix (points as column
// vectors, p' = M p), in the coordinates of the parent. Made by the node
// factory (INaxNodeFactory::create with "INaxMatrixNode"); the identity
// until a matrix is set.
//
// Operations in slot order, after those of INaxSceneNode.

#include "host_api/inax_scene_node.h"

class Matrix4;

class INaxMatrixNode : public virtual INaxSceneNode {
public:
    static constexpr const char kInterfaceName[] = "INaxMatrixNode";

    // slot 0: The matrix.
    virtual void setMatrix(const Matrix4& matrix) = 0;
};
