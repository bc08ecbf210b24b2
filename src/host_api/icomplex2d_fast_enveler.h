#pragma once
// IComplex2D_FastEnveler: the host's fast triangulator of a point set's
// surface ("IComplex2D_FastEnveler", a new one per look-up, owned by the
// caller), and the triangle mesh it answers (INaxTriangleMesh). The mesh
// joins every point to near neighbours on the surface around it, so each
// point lies in triangles that follow its local surface, also on closed
// patches such as a whole cylinder.
//
// Triangles are numbered from 1; corner codes are t * 8 + 0, 2 or 4 for
// the three corners of triangle t.
//
// Operations in slot order.
#include "frame/nax_object.h"

class BitVector;
class IComplex0D;

class INaxTriangleMesh : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxTriangleMesh";
    // slot 0: The set of the mesh's triangles (bit t for triangle t).
    virtual const BitVector* triangles() const = 0;
    // slot 1: The point number (1-based) at a corner code; 0 for a code
    // that names no corner.
    virtual int cornerVertex(int code) const = 0;
};

class IComplex2D_FastEnveler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex2D_FastEnveler";
    // slot 0: Binds the point set to triangulate (not owned).
    virtual bool bind(IComplex0D* set) = 0;
    // slot 1: Triangulates the set's points (those of `points`, all when
    // null) with edges no longer than `limit`. False without a set, and
    // when cancelled: the run reports through the progress settings of a
    // set that answers "INaxProgressObject" (see IComplex0D), and a cancel
    // leaves no mesh (mesh answers null).
    virtual bool run(const BitVector* points, double limit) = 0;
    // slot 2: A new mesh of the last run (count 0, the caller owns it);
    // `flags` is reserved (the module passes 117), `limit` bounds the
    // edges again. Null before a run, and when cancelled meanwhile (asked
    // of the set's progress settings, as run asks).
    virtual INaxTriangleMesh* mesh(int flags, double limit) = 0;
};
