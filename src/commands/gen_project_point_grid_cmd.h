#pragma once
// GenProjectPointGridCmd ("Align Project Debug"): shows how the points of a
// target object would be projected onto the single active object by the
// host's global-aligner projector ("IGlobalAlignerProjector"). The target
// (a point, scan or mesh object other than the active one) is chosen with
// the host's object selector; its candidate points, brought into the active
// object's coordinates, are projected within the dialog's "Max. Distance".
// Points that find a projection are drawn in green with their projections
// in light green, the others in red, under the active object's scene node.
//
// start hides every document object that is not active; finish shows the
// chosen target again and takes the drawing away (the drawn lists are the
// command's). It changes no data; OK and Cancel keep nothing. Not
// scriptable; it runs from the program's dialog line.

#include "commands/object_target.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"

class IPhaseService;
class Matrix4;
class NaxVectorArray;

class GenProjectPointGridCmd : public virtual CompBaseCmdInt {
public:
    // The dialog's distance and point-count fields.
    static constexpr int kMaxDistance = 1;
    static constexpr int kMaximum = 2;

    // The selector's filter: point, scan and mesh objects other than the
    // active object it is made with.
    class ObjFilter : public TargetFilter {
    public:
        explicit ObjFilter(INaxDocObject* active) : active_(active) {}
        bool accepts(INaxDocObject* object) override;

    private:
        INaxDocObject* active_;  // borrowed
    };

    GenProjectPointGridCmd();
    ~GenProjectPointGridCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenProjectPointGridCmd"; }

    // One point, scan or mesh object active and no command running.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // False when the selector finds no target to offer. Otherwise hides the
    // objects that are not active, ranges the distance by the document's
    // size and projects (nothing while no target is chosen).
    bool start() override;
    // Projects the chosen target's points onto the active object anew and
    // draws the three lists; nothing without a target.
    void apply() override;
    // Draws the three lists under the active object's scene node, in place
    // of what was there.
    void refresh() override;
    void finish() override;
    void onToggle(int id, int state) override;
    void onIntChanged(int id, int value, int flag) override;

    // The lists of the last projection (in the active object's coordinates):
    // the target's points without a projection, those with one, and their
    // projections (index-matched with the second).
    const NaxVectorArray& unprojected() const { return *unprojected_; }
    const NaxVectorArray& projected() const { return *projected_; }
    const NaxVectorArray& projections() const { return *projections_; }

private:
    // The target's candidate points in its own coordinates, appended to
    // `out` after the transform `m`.
    // (The phase of the target decides where they come from: a point
    // object's live points, a scan's valid points, a mesh's vertices that
    // are corners of triangles.)
    void collectCandidates(IPhaseService& phases, INaxDocObject* target, const Matrix4& m,
                           NaxVectorArray& out);

    ObjectTarget target_;
    IPtr<NaxVectorArray> unprojected_;
    IPtr<NaxVectorArray> projected_;
    IPtr<NaxVectorArray> projections_;
};
